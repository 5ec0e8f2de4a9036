// Offline render harness: a patch with the engine's live controls, and a
// scripted source reader in place of link taps and devices.
#pragma once

#include "Ostrel/live/LiveParamsSettings.hpp"
#include "Ostrel/render/SinkRenderer.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::testing {

// An id whose UUID text sorts by n: "00000000-0000-0000-0000-0000000000NN".
inline NodeID orderedID(int n) {
    // The number is stored big-endian in the last two bytes, so text order follows numeric order
    // for n from 0 to 65535. For example, n = 300 gives bytes 1 and 44, which sort after 0 and 99
    // for n = 99. Larger values would lose their upper bits and could collide.
    UUID::Bytes bytes{};
    bytes[14] = static_cast<uint8_t>(n >> 8);
    bytes[15] = static_cast<uint8_t>(n);
    return NodeID(UUID(bytes));
}

// The graph and its control maps have to agree on ids, so cards and cables are added through the
// helpers below. They leave effects and echoes empty. A test that changes a strip or link
// afterwards does so through the shared pointer held in the map.
struct Patch {
    AudioGraph graph;
    EffectsControlMap effects;
    LevelMeterMap meters;
    EchoStatusMap echoes;
    StripControlMap strips;
    LinkControlMap links;
    LiveParamsMap live;

    // The strip starts from the gain and mute stored in the node, so graph and live control begin
    // in agreement. Every card added here also gets its own meter.
    NodeID add(AudioNode node) {
        const NodeID id = node.id;
        strips[id] = std::make_shared<StripControl>(node.gainDB, node.muted);
        meters[id] = std::make_shared<LevelMeter>();
        graph.addNode(node);
        return id;
    }
    NodeID source(int order, bool inputLimiter = false, double gainDB = 0, bool muted = false) {
        return add(AudioNode(orderedID(order), "in" + std::to_string(order), NodeKind::hardwareDevice,
                             NodeDirection::input, std::nullopt, std::nullopt, "dev" + std::to_string(order),
                             std::nullopt, inputLimiter, gainDB, muted));
    }
    NodeID output(int order, double gainDB = 0, bool muted = false) {
        return add(AudioNode(orderedID(order), "out", NodeKind::hardwareDevice, NodeDirection::output,
                             std::nullopt, std::nullopt, "outdev", std::nullopt, false, gainDB, muted));
    }
    // Without settings the card is a plain mixer. A live entry exists only for settings that
    // isLiveTunable accepts, so looking up other cards in live finds nothing.
    NodeID processor(int order, std::optional<ProcessorSettings> settings = std::nullopt, double gainDB = 0,
                     bool muted = false) {
        const NodeID id = add(AudioNode(orderedID(order), "p" + std::to_string(order), NodeKind::processor,
                                        NodeDirection::both, std::nullopt, settings, std::nullopt, std::nullopt,
                                        false, gainDB, muted));
        if (settings && isLiveTunable(*settings)) live[id] = makeLiveParams(*settings);
        return id;
    }
    // The returned connection is also the key into links, so tests keep it to reach the cable's
    // live control. A cable that closes a loop passes allowFeedback as true.
    Connection cable(const NodeID& from, const NodeID& to, int64_t port = 0, double gainDB = 0, bool muted = false,
                     bool allowFeedback = false) {
        graph.connect(from, to, port, allowFeedback);
        Connection c(from, to, port, gainDB, muted);
        // connect takes no gain or mute, so both are written into the stored connection
        // afterwards. This must follow connect, which puts the cable into the graph.
        graph.updateConnection(c, [&](Connection& stored) {
            stored.gainDB = gainDB;
            stored.muted = muted;
        });
        links[c] = std::make_shared<StripControl>(gainDB, muted);
        return c;
    }
    std::unique_ptr<SinkRenderer> render(const NodeID& sink, int channels = 2, int maxFrames = 4096,
                                         double rate = 48000,
                                         const SinkRenderer::ProcessorMaker& maker = nullptr) const {
        return std::make_unique<SinkRenderer>(graph, sink, channels, maxFrames, effects, rate, meters, echoes, strips,
                                              links, live, maker);
    }
};

// Plays a function of (frame index since start, channel) for each scripted
// source; an unscripted source has nothing to deliver. Logs every call.
struct ScriptedReader {
    using Signal = std::function<float(int64_t frame, int channel)>;

    explicit ScriptedReader(int channels_) : channels(channels_) {}

    // Replacing a signal keeps the node's position, so a new signal continues at the frame count
    // already reached instead of at 0.
    void play(const NodeID& node, Signal signal) { signals[node] = std::move(signal); }
    void constant(const NodeID& node, float value) {
        play(node, [value](int64_t, int) { return value; });
    }
    // Only the signal is erased. The position stays and does not advance while the source is
    // silent.
    void silence(const NodeID& node) { signals.erase(node); }

    bool operator()(const NodeID& node, float* buffer, int frames) {
        // The call is logged before the lookup, so a read that delivers nothing is counted too.
        calls.emplace_back(node, frames);
        auto it = signals.find(node);
        if (it == signals.end()) return false;
        int64_t& pos = positions[node];
        // Samples are interleaved: with two channels, frame 3 of channel 1 lands at index 7. The
        // signal gets the running position plus f, so it continues across chunks without a jump.
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c) buffer[f * channels + c] = it->second(pos + f, c);
        pos += frames;
        return true;
    }

    int channels;
    std::map<NodeID, Signal> signals;
    std::map<NodeID, int64_t> positions;
    std::vector<std::pair<NodeID, int>> calls;
};

// Renders one chunk and returns it.
inline std::vector<float> renderChunk(SinkRenderer& renderer, ScriptedReader& reader, int frames) {
    // The fill value lies outside the clamped output range of -1 to 1, so a sample the renderer
    // fails to write shows up in the assertions.
    std::vector<float> out(static_cast<size_t>(frames * renderer.channels()), -5.0f);
    renderer.render(out.data(), frames, reader);
    return out;
}

}  // namespace ostrel::testing
