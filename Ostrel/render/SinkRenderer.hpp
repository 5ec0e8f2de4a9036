// The whole output of one output card (the sink), as a fixed plan.
//
// How it is used:
// - main thread (engine apply): `SinkRenderer(graph, sink, channels, 4096,
//   effectControls, sampleRate, meters, echoStatuses, strips, links,
//   liveParams)` with the active graph and the engine's live controls; it
//   allocates every buffer, processor and input limiter it will need. The
//   engine then reads `sourceNodes()` and makes one LinkTap per source card
//   whose device records.
// - sink's audio callback: `renderChunked(output, frames, reader)` for each
//   device buffer (or `render` for one chunk of at most `maxFrames()`), where
//   reader(node, buffer, frames) is `LinkTap::read(buffer, frames,
//   channels())` of that source's tap, or false when it has none. The
//   reader is called once per source per chunk, in `sourceNodes()` order.
// - anything that changes the plan (cards, cables, kinds) means a new
//   renderer; gains, mutes, parameters and effects reach it live through the
//   controls. A retired renderer is released off the audio thread once its
//   callback can no longer run.
//
// Per chunk: each source is read, then its gain strip, input limiter and
// meter; each processor card upstream, in dependency order, mixes its
// cables (each with its own ramped gain), processes, applies its strip and
// meters; the output mixes its cables, applies its strip, meters and clamps.
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"
#include "Ostrel/live/GainState.hpp"
#include "Ostrel/model/AudioGraph.hpp"
#include "Ostrel/model/CableIndex.hpp"
#include "Ostrel/render/RenderControls.hpp"
#include "Ostrel/render/SourceReader.hpp"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace ostrel {

class SinkRenderer final {
public:
    static constexpr int kDefaultMaxFrames = 4096;

    // Builds a processor card's processor; makeProcessor unless a test
    // puts its own in.
    using ProcessorMaker = std::function<DSPProcessorPtr(const ProcessorSettings& settings, int channels,
                                                         double sampleRate, LiveParamsRef live,
                                                         EffectsControlRef effects, EchoStatusRef echo)>;

    // main thread; allocates. channels and maxFrames below 1 count as 1.
    // `cables` is the graph's cable index when the caller has one; without
    // it the renderer builds its own.
    SinkRenderer(const AudioGraph& graph, const NodeID& sink, int channels, int maxFrames,
                 const EffectsControlMap& effectControls, double sampleRate, const LevelMeterMap& meters,
                 const EchoStatusMap& echoStatuses, const StripControlMap& strips, const LinkControlMap& links,
                 const LiveParamsMap& liveParams, const ProcessorMaker& maker = nullptr,
                 const CableIndex* cables = nullptr);
    SinkRenderer(const SinkRenderer&) = delete;
    SinkRenderer& operator=(const SinkRenderer&) = delete;

    // sink's audio thread; no allocation, no locks. Overwrites frames x
    // channels() interleaved samples of output. More than maxFrames() frames
    // are rendered in chunks, as renderChunked does.
    void render(float* output, int frames, SourceReader read);
    // sink's audio thread; no allocation, no locks. Chunks of maxFrames()
    // frames and a shorter last one; nothing for frames <= 0.
    void renderChunked(float* output, int frames, SourceReader read);

    const NodeID& sink() const { return sink_; }
    int channels() const { return channels_; }
    int maxFrames() const { return maxFrames_; }
    // Source cards in the order of their first cable into the plan.
    const std::vector<NodeID>& sourceNodes() const { return sourceNodes_; }
    // Processor cards in render order.
    const std::vector<NodeID>& stageNodes() const { return stageNodes_; }
    // Sink's audio thread, or once it has stopped: whether source i
    // delivered audio in the last chunk.
    bool sourceActive(int index) const { return sourceActive_[static_cast<size_t>(index)] != 0; }
    bool hasInputLimiter(int index) const { return sourceLimiters_[static_cast<size_t>(index)] != nullptr; }

private:
    struct Input {
        int index;
        std::optional<LinkGain> gain;
    };
    struct Stage {
        DSPProcessorPtr processor;
        DualInputProcessor* dual = nullptr;
        std::vector<float> buffer;
        std::vector<float> referenceBuffer;  // empty unless the card takes a reference
        bool takesReference = false;
        std::vector<Input> processorInputs, sourceInputs;
        std::vector<Input> referenceProcessorInputs, referenceSourceInputs;
        LevelMeterRef meter;
        StripControlRef strip;
        GainRamp ramp;
    };

    using Cables = std::vector<const Connection*>;
    // The processor cards upstream of `sink`, each after every card that
    // feeds it; a loop or a second path ends at a card already placed.
    static std::vector<NodeID> collectStages(const AudioGraph& graph, const CableIndex& cables, const NodeID& sink);
    void makeInputs(const AudioGraph& graph, const Cables& cables, int consumer,
                    const LinkControlMap& links, std::vector<Input>& processorInputs,
                    std::vector<Input>& sourceInputs);
    int sourceIndex(const NodeID& node);

    void renderChunk(float* output, int frames, const SourceReader& read);
    void mix(float* destination, int count, std::vector<Input>& processorInputs, std::vector<Input>& sourceInputs);
    static void applyStrip(float* buffer, int frames, int channels, const StripControl* strip, GainRamp& ramp);

    NodeID sink_;
    int channels_;
    int maxFrames_;
    std::vector<NodeID> sourceNodes_;
    std::vector<std::vector<float>> sourceBuffers_;
    std::vector<LevelMeterRef> sourceMeters_;
    std::vector<DSPProcessorPtr> sourceLimiters_;
    std::vector<StripControlRef> sourceStrips_;
    std::vector<GainRamp> sourceRamps_;
    StripControlRef sinkStrip_;
    GainRamp sinkRamp_;
    std::vector<char> sourceActive_;
    std::vector<NodeID> stageNodes_;
    std::map<NodeID, int> stageIndex_;  // construction only
    std::unordered_map<NodeID, int> sourceIndex_;  // construction only
    std::vector<Stage> stages_;
    std::vector<Input> sinkProcessorInputs_;
    std::vector<Input> sinkSourceInputs_;
    LevelMeterRef sinkMeter_;
};

}  // namespace ostrel
