// Turns the active graph into running audio: one plan per device card with
// a cable, one endpoint (device callback) per plan, link taps from sources
// to outputs, and live controls that keep their identity across applies.
//
// Thread contract: every member function runs on the main thread and the
// engine is not safe for concurrent calls. The device callbacks share with
// it only cells, slot tables and rings. Nothing a callback may still touch
// is freed on the main thread: it goes to a background releaser, which
// drops it after a delay (2 s) and never while a callback that could still
// hold it is inside a call.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Ostrel/devices/AudioDeviceInfo.hpp"
#include "Ostrel/engine/AudioBackend.hpp"
#include "Ostrel/engine/AudioEngineTypes.hpp"
#include "Ostrel/engine/DelayedReleaser.hpp"
#include "Ostrel/engine/HostClock.hpp"
#include "Ostrel/engine/RunningEndpoint.hpp"
#include "Ostrel/live/EchoStatus.hpp"
#include "Ostrel/live/EffectsControl.hpp"
#include "Ostrel/live/LevelMeter.hpp"
#include "Ostrel/live/LiveParams.hpp"
#include "Ostrel/live/StripControl.hpp"
#include "Ostrel/model/AudioGraph.hpp"
#include "Ostrel/model/CableIndex.hpp"
#include "Ostrel/model/EffectSet.hpp"
#include "Ostrel/model/ProcessorSettings.hpp"

namespace ostrel {

class AudioEngine final {
public:
    using Warning = AudioEngineWarning;
    using Status = AudioEngineStatus;
    using RunningEndpoint = ostrel::RunningEndpoint;

    // One device card during one apply.
    struct Plan {
        AudioNode node;
        AudioDeviceInfo info;
        bool isSource = false;  // outgoing cable and input channels
        bool isSink = false;    // incoming cable and output channels
        std::int64_t sinkSignature = 0;
    };

    struct Options {
        std::shared_ptr<AudioBackend> backend;  // none: a SystemAudioBackend
        HostClockRef clock;                     // none: the steady clock
        std::chrono::nanoseconds releaseDelay = std::chrono::seconds(2);
        int maxFrames = kMaxFrames;  // frames a renderer handles at once; longer buffers go in chunks
    };

    static constexpr int kMaxFrames = 4096;
    static constexpr double kDefaultRate = 48000;

    // main thread.
    AudioEngine();
    explicit AudioEngine(Options options);
    // main thread. Stops everything.
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // main thread; allocates. Never fails: what cannot run is reported.
    Status apply(const AudioGraph& graph);
    // main thread.
    void stop();

    // main thread.
    DeviceResolution resolveDevice(const AudioNode& card);
    // main thread; allocates. Brings the live controls in line with the graph.
    void syncControls(const AudioGraph& graph);
    // any thread. Condenses what a running renderer of the sink cannot follow live.
    static std::int64_t sinkSignature(const NodeID& sink, const AudioGraph& graph,
                                      const std::map<NodeID, Plan>& plans);
    static std::int64_t sinkSignature(const NodeID& sink, const AudioGraph& graph, const CableIndex& cables,
                                      const std::map<NodeID, Plan>& plans);
    // main thread. Hands objects to the background releaser.
    void retire(std::vector<std::shared_ptr<void>> objects);
    // main thread. Creates and starts the endpoint's callback; on failure
    // appends the warning and leaves no callback behind.
    bool startEndpoint(RunningEndpoint& endpoint, std::vector<Warning>& warnings);

    // --- Polls (main thread) ---
    std::map<NodeID, std::pair<float, float>> meterLevels();
    std::map<NodeID, double> bufferedMs() const;
    float audioLoad();  // peak callback load in percent since the previous poll
    std::map<NodeID, float> echoReductions() const;
    std::map<NodeID, float> echoReferences() const;

    // --- Live setters (main thread) ---
    bool updateLiveParams(const NodeID& node, const ProcessorSettings& settings);
    void setLinkGain(const Connection& cable, double gainDB, bool muted);
    void setStripGain(const NodeID& node, double gainDB, bool muted);
    void setEffects(EffectSet effects, const NodeID& node);

    // --- Accessors (main thread) ---
    bool isRunning() const { return isRunning_; }
    int targetLatencyFrames() const { return targetLatencyFrames_; }
    void setTargetLatencyFrames(int frames) { targetLatencyFrames_ = frames; }
    AudioBackend& backend() { return *backend_; }
    const std::map<NodeID, RunningEndpointRef>& endpoints() const { return endpoints_; }
    const std::map<NodeID, LevelMeterRef>& meters() const { return meters_; }
    const std::map<NodeID, EffectsControlRef>& effectControls() const { return effectControls_; }
    const std::map<NodeID, EffectSet>& effectApplied() const { return effectApplied_; }
    const std::map<NodeID, EchoStatusRef>& echoStatuses() const { return echoStatuses_; }
    const std::map<NodeID, StripControlRef>& strips() const { return strips_; }
    const std::map<Connection, StripControlRef>& links() const { return links_; }
    const std::map<NodeID, LiveParamsRef>& liveParams() const { return liveParams_; }
    const std::map<NodeID, ProcessorSettings>& liveParamsKind() const { return liveParamsKind_; }
    rt_cell* loadFlags() const { return loadFlags_; }
    const DelayedReleaser& releaser() const { return *releaser_; }

private:
    std::vector<CallbackGateRef> liveGates() const;
    void stopEndpoint(RunningEndpoint& endpoint);

    std::shared_ptr<AudioBackend> backend_;
    std::map<NodeID, RunningEndpointRef> endpoints_;
    std::map<NodeID, LevelMeterRef> meters_;
    std::map<NodeID, EffectsControlRef> effectControls_;
    std::map<NodeID, EffectSet> effectApplied_;
    std::map<NodeID, EchoStatusRef> echoStatuses_;
    std::map<NodeID, StripControlRef> strips_;
    std::map<Connection, StripControlRef> links_;
    std::map<NodeID, LiveParamsRef> liveParams_;
    bool isRunning_ = false;
    int targetLatencyFrames_ = 512;
    rt_cell* loadFlags_ = nullptr;
    std::map<NodeID, ProcessorSettings> liveParamsKind_;
    HostClockRef clock_;
    std::unique_ptr<DelayedReleaser> releaser_;
    int maxFrames_ = kMaxFrames;
};

}  // namespace ostrel
