// A simulated audio system with a fixed set of devices, installed as the
// process-wide system, and an engine on it.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "Ostrel/engine/AudioEngine.hpp"
#include "platform/hal/SimulatedSystem.hpp"
#include "tests/Ostrel/engine/EngineFixtures.hpp"

namespace ostrel::testing {

// Holds the graph a test edits and the maps that lead from readable names to the identities handed
// out for them. `device` registers hardware with the simulated system and `card` puts a node into
// the graph, but the engine knows of neither until the test passes `graph` to `apply`; `endpoint`
// then looks up what runs for a card. Names and UIDs are map keys, so using one twice replaces the
// earlier entry.
struct EngineRig {
    explicit EngineRig(hal::Clocking clocking = hal::Clocking::manual,
                       std::chrono::nanoseconds releaseDelay = std::chrono::milliseconds(0))
        : sys(std::make_shared<hal::SimulatedSystem>(options(clocking))),
          installed(sys),
          engine(std::make_unique<AudioEngine>(AudioEngine::Options{nullptr, nullptr, releaseDelay})) {}

    static hal::SimulatedSystemOptions options(hal::Clocking clocking) {
        hal::SimulatedSystemOptions o;
        o.clocking = clocking;
        o.pluginFolder = "/nonexistent/velorin-test-plugins";
        o.withDefaultDevices = false;
        return o;
    }

    hal::ObjectID device(const std::string& uid, const std::string& name, std::vector<std::uint32_t> in,
                         std::vector<std::uint32_t> out, double rate = 48000, std::uint32_t bufferFrames = 512) {
        hal::SimulatedDeviceSpec spec;
        spec.uid = uid;
        spec.name = name;
        spec.inputStreams = std::move(in);
        spec.outputStreams = std::move(out);
        spec.sampleRate = rate;
        spec.bufferFrames = bufferFrames;
        return ids[uid] = sys->addDevice(spec);
    }

    // Adds a card and remembers it by name.
    const NodeID& card(const AudioNode& node) { return cards[node.name] = add(graph, node); }
    const NodeID& operator[](const std::string& name) const { return cards.at(name); }
    // Null when the card is known but has no running endpoint; a name that was never added throws
    // from `cards.at`.
    RunningEndpointRef endpoint(const std::string& name) const {
        const auto it = engine->endpoints().find(cards.at(name));
        return it == engine->endpoints().end() ? nullptr : it->second;
    }

    // Member order matters: the system is created and installed before the engine, and destruction
    // runs backwards, so the engine goes while its system is still installed.
    std::shared_ptr<hal::SimulatedSystem> sys;
    hal::ScopedSystem installed;
    std::unique_ptr<AudioEngine> engine;
    AudioGraph graph;
    std::map<std::string, NodeID> cards;
    std::map<std::string, hal::ObjectID> ids;
};

}  // namespace ostrel::testing
