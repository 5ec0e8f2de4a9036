/*
 * Turns the cards and cables upstream of one output into flat arrays once, then runs through those
 * arrays for each chunk without touching the graph again. The constructor orders the processor
 * cards, resolves each cable to an index into the stages or the sources, and sizes every buffer
 * for the largest chunk. Rendering goes through renderChunk, which fills the source buffers, then
 * the stage buffers in order, and at last the output, with mix reading what earlier steps left
 * behind. The activity flags tell mix which source buffers are fresh, and the gain ramps carry
 * each gain from one chunk to the next.
 */
#include "Ostrel/render/SinkRenderer.hpp"

#include "Ostrel/dsp/LimiterProcessor.hpp"
#include "Ostrel/dsp/ProcessorFactory.hpp"
#include "Ostrel/realtime/rt.hpp"
#include "Ostrel/render/SampleGuard.hpp"

#include <algorithm>
#include <string>
#include <tuple>

namespace ostrel {

namespace {

// A missing key gives a default-constructed value and leaves the map unchanged. For the control
// maps that is an empty reference, which is why strips, meters and cable gains are tested before
// use.
template <class Map>
auto lookup(const Map& map, const typename Map::key_type& key) -> typename Map::mapped_type {
    auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

// Decides whether cables into port 1 count for a card. A card without processor settings takes no
// reference.
bool takesReference(const AudioNode& card) {
    if (!card.processor) return false;
    const auto kind = card.processor->kind();
    return kind == ProcessorSettings::Kind::echoCancellation || kind == ProcessorSettings::Kind::ducking;
}

// A new renderer continues each strip from where the control stands: a
// card that is muted right now must stay silent from the first frame
// instead of fading out over a chunk on every rebuild.
GainRamp rampAt(const StripControlRef& strip) { return GainRamp{strip ? strip->linearGain() : 1.0f}; }

}  // namespace

std::vector<NodeID> SinkRenderer::collectStages(const AudioGraph& graph, const CableIndex& cables,
                                                const NodeID& sink) {
    // Depth first with a stack of its own: a long chain of cards must not
    // cost a stack frame per card. A card is placed once all its inputs are.
    struct Frame {
        NodeID card;
        const Cables* inputs;
        std::size_t next;
    };
    // Filled in post-order. With cables B to sink, A to sink and A to B, the walk goes down
    // through B to A, places A, then B, and skips the second way to A, giving A, B.
    std::vector<NodeID> order;
    // The sink counts as visited from the start, so a path that leads back to it ends there.
    std::set<NodeID> visited{sink};
    std::vector<Frame> stack{{sink, &cables.into(sink), 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.inputs->size()) {
            // Copied out before the pop, because top refers to the element that pop_back destroys.
            const NodeID done = top.card;
            stack.pop_back();
            // The sink is the bottom frame, so an empty stack means that it has just finished; it
            // is not a stage itself.
            if (!stack.empty()) order.push_back(done);
            continue;
        }
        // next is advanced before anything is pushed: push_back may move the stack's storage,
        // after which top must not be used.
        const NodeID from = (*top.inputs)[top.next++]->from;
        auto it = graph.nodes.find(from);
        if (it == graph.nodes.end() || it->second.kind != NodeKind::processor) continue;
        if (!visited.insert(from).second) continue;  // a loop or a second path ends here
        stack.push_back({from, &cables.into(from), 0});
    }
    return order;
}

// The index handed out is the node's position in sourceNodes_, and the per-source arrays rely on
// that. The first source gets 0, the next new one 1, and the first one again 0, so a source with
// several cables is still read once per chunk.
int SinkRenderer::sourceIndex(const NodeID& node) {
    const auto [it, added] = sourceIndex_.try_emplace(node, static_cast<int>(sourceNodes_.size()));
    if (added) sourceNodes_.push_back(node);
    return it->second;
}

// consumer is the stage index of the card that the cables run into. The sink passes the number of
// stages, so every stage counts as earlier than it.
void SinkRenderer::makeInputs(const AudioGraph& graph, const Cables& cables, int consumer,
                              const LinkControlMap& links, std::vector<Input>& processorInputs,
                              std::vector<Input>& sourceInputs) {
    for (const Connection* input : cables) {
        const Connection& cable = *input;
        std::optional<LinkGain> gain;
        if (auto strip = lookup(links, cable)) {
            // Read before the strip is moved into the LinkGain, which leaves the local reference
            // empty.
            const float now = strip->linearGain();  // a cable starts at its own gain
            gain = LinkGain{std::move(strip), now};
        }
        auto card = graph.nodes.find(cable.from);
        if (card != graph.nodes.end() && card->second.kind == NodeKind::processor) {
            // For a loop between A and B placed as A = 0, B = 1, the cable from A to B is kept (0
            // < 1) and the one from B to A is dropped (1 < 0 fails).
            auto stage = stageIndex_.find(cable.from);
            // Only earlier stages: a cable that closes a loop of processors
            // carries no audio.
            if (stage != stageIndex_.end() && stage->second < consumer)
                processorInputs.push_back(Input{stage->second, std::move(gain)});
        } else {
            // A card id that the graph does not hold also lands here and is treated as a source.
            sourceInputs.push_back(Input{sourceIndex(cable.from), std::move(gain)});
        }
    }
}

SinkRenderer::SinkRenderer(const AudioGraph& graph, const NodeID& sink, int channels, int maxFrames,
                           const EffectsControlMap& effectControls, double sampleRate, const LevelMeterMap& meters,
                           const EchoStatusMap& echoStatuses, const StripControlMap& strips,
                           const LinkControlMap& links, const LiveParamsMap& liveParams,
                           const ProcessorMaker& maker, const CableIndex* cables)
    : sink_(sink), channels_(std::max(channels, 1)), maxFrames_(std::max(maxFrames, 1)) {
    const size_t bufferSize = static_cast<size_t>(channels_) * static_cast<size_t>(maxFrames_);

    std::optional<CableIndex> ownIndex;
    if (!cables) cables = &ownIndex.emplace(graph);
    stageNodes_ = collectStages(graph, *cables, sink);
    // Has to be complete before the first makeInputs call, which looks up every processor cable
    // here.
    for (size_t i = 0; i < stageNodes_.size(); ++i) stageIndex_[stageNodes_[i]] = static_cast<int>(i);

    stages_.resize(stageNodes_.size());
    for (size_t i = 0; i < stageNodes_.size(); ++i) {
        const NodeID& id = stageNodes_[i];
        const AudioNode& card = graph.nodes.at(id);
        Stage& stage = stages_[i];
        stage.takesReference = takesReference(card);
        Cables main, reference;
        for (const Connection* cable : cables->into(id)) {
            if (cable->port == 0) main.push_back(cable);
            else if (cable->port == 1 && stage.takesReference) reference.push_back(cable);
        }
        makeInputs(graph, main, static_cast<int>(i), links, stage.processorInputs, stage.sourceInputs);
        if (stage.takesReference)
            makeInputs(graph, reference, static_cast<int>(i), links, stage.referenceProcessorInputs,
                       stage.referenceSourceInputs);
        // A processor card without settings remains a stage: it passes its mix on, with strip and
        // meter still applied.
        if (card.processor) {
            stage.processor = (maker ? maker : makeProcessor)(*card.processor, channels_, sampleRate,
                                                              lookup(liveParams, id), lookup(effectControls, id),
                                                              lookup(echoStatuses, id));
            // Points into the object that stage.processor owns. If the cast gives null, the chunk
            // falls back to the single-input process call and the reference is not mixed.
            if (stage.takesReference) stage.dual = dynamic_cast<DualInputProcessor*>(stage.processor.get());
        }
        stage.buffer.assign(bufferSize, 0.0f);
        if (stage.takesReference) stage.referenceBuffer.assign(bufferSize, 0.0f);
        stage.meter = lookup(meters, id);
        stage.strip = lookup(strips, id);
        stage.ramp = rampAt(stage.strip);
    }

    makeInputs(graph, cables->into(sink), static_cast<int>(stages_.size()), links, sinkProcessorInputs_,
               sinkSourceInputs_);

    // Runs after the last makeInputs call, since those calls are what discover the sources. Each
    // pass appends one entry to every per-source array, a null limiter included, so that one index
    // fits them all.
    for (const NodeID& id : sourceNodes_) {
        sourceBuffers_.emplace_back(bufferSize, 0.0f);
        sourceMeters_.push_back(lookup(meters, id));
        StripControlRef strip = lookup(strips, id);
        // The ramp is taken from the strip before the next line moves it away.
        sourceRamps_.push_back(rampAt(strip));
        sourceStrips_.push_back(std::move(strip));
        auto card = graph.nodes.find(id);
        if (card != graph.nodes.end() && card->second.inputLimiter)
            sourceLimiters_.push_back(std::make_unique<LimiterProcessor>(-1.0, 80.0, channels_, sampleRate));
        else
            sourceLimiters_.push_back(nullptr);
    }
    sourceActive_.assign(sourceNodes_.size(), 0);

    sinkMeter_ = lookup(meters, sink);
    sinkStrip_ = lookup(strips, sink);
    sinkRamp_ = rampAt(sinkStrip_);
    stageIndex_.clear();
    sourceIndex_.clear();
}

void SinkRenderer::render(float* output, int frames, SourceReader read) {
    if (frames > maxFrames_) {
        renderChunked(output, frames, read);
        return;
    }
    // A count of zero or less leaves output untouched.
    if (frames > 0) renderChunk(output, frames, read);
}

// With maxFrames_ at 4096, a request for 10000 frames becomes chunks of 4096, 4096 and 1808. The
// output pointer advances by frames times channels, as the samples are interleaved.
void SinkRenderer::renderChunked(float* output, int frames, SourceReader read) {
    int done = 0;
    while (done < frames) {
        const int chunk = std::min(frames - done, maxFrames_);
        renderChunk(output + static_cast<size_t>(done) * static_cast<size_t>(channels_), chunk, read);
        done += chunk;
    }
}

// Moves the gain in a straight line over the chunk, with one factor for all channels of a frame.
// From 1 to 0 over 4 frames the factors are 0.75, 0.5, 0.25 and 0.
void SinkRenderer::applyStrip(float* buffer, int frames, int channels, const StripControl* strip, GainRamp& ramp) {
    if (!strip) return;
    const float target = strip->linearGain();
    float c = ramp.current;
    if (target == c) {
        // Settled: the ramp's step is 0, so this is the same product as a
        // plain scale, which vectorises.
        if (target != 1.0f) {
            const int count = frames * channels;
            for (int k = 0; k < count; ++k) buffer[k] *= target;
        }
    } else {
        const float step = (target - c) / static_cast<float>(std::max(frames, 1));
        for (int j = 0; j < frames; ++j) {
            c += step;
            float* frame = buffer + static_cast<size_t>(j) * static_cast<size_t>(channels);
            for (int ch = 0; ch < channels; ++ch) frame[ch] *= c;
        }
    }
    // Stores the exact target instead of the summed c, whose rounding error could keep the settled
    // branch from being taken in the next chunk.
    ramp.current = target;
}

// Adds to what destination holds, so callers clear it first. count is in samples, not frames.
void SinkRenderer::mix(float* destination, int count, std::vector<Input>& processorInputs,
                       std::vector<Input>& sourceInputs) {
    auto add = [destination, count](const float* source, std::optional<LinkGain>& gain) {
        if (!gain) {
            for (int k = 0; k < count; ++k) destination[k] += source[k];
            return;
        }
        // Read once per chunk, so the ramp's end and the value stored afterwards agree even if the
        // control moves meanwhile.
        const float target = gain->strip->linearGain();
        float c = gain->current;
        if (target == 1.0f && c == 1.0f) {
            for (int k = 0; k < count; ++k) destination[k] += source[k];
        } else if (target == c) {
            // Settled away from unity (and not silent): a constant factor.
            if (target != 0.0f)
                for (int k = 0; k < count; ++k) destination[k] += target * source[k];
        } else {
            const float step = (target - c) / static_cast<float>(std::max(count, 1));
            for (int k = 0; k < count; ++k) {
                c += step;
                destination[k] += c * source[k];
            }
        }
        gain->current = target;
    };
    // These buffers already hold this chunk's audio, because makeInputs admits only stages that
    // render before the consumer.
    for (Input& input : processorInputs) add(stages_[static_cast<size_t>(input.index)].buffer.data(), input.gain);
    for (Input& input : sourceInputs) {
        // A silent source adds nothing, and its cable's ramp waits for it.
        if (sourceActive_[static_cast<size_t>(input.index)])
            add(sourceBuffers_[static_cast<size_t>(input.index)].data(), input.gain);
    }
}

void SinkRenderer::renderChunk(float* output, int frames, const SourceReader& read) {
    const int count = frames * channels_;

    for (size_t i = 0; i < sourceNodes_.size(); ++i) {
        float* buffer = sourceBuffers_[i].data();
        const bool active = read(sourceNodes_[i], buffer, frames);
        sourceActive_[i] = active ? 1 : 0;
        // The buffer may still hold an older chunk, which mix leaves out by the flag just set. The
        // source's strip ramp, limiter and meter also stay as they were.
        if (!active) continue;
        applyStrip(buffer, frames, channels_, sourceStrips_[i].get(), sourceRamps_[i]);
        // Comes after the strip because an infinity times a gain of 0 is NaN, and before the
        // limiter, which keeps state between chunks.
        replaceNonFinite(buffer, count);
        if (sourceLimiters_[i]) sourceLimiters_[i]->process(buffer, frames, channels_);
        if (sourceMeters_[i]) sourceMeters_[i]->record(buffer, frames, channels_);
    }

    for (Stage& stage : stages_) {
        float* buffer = stage.buffer.data();
        std::fill_n(buffer, count, 0.0f);
        mix(buffer, count, stage.processorInputs, stage.sourceInputs);
        if (stage.dual && stage.takesReference) {
            float* reference = stage.referenceBuffer.data();
            std::fill_n(reference, count, 0.0f);
            mix(reference, count, stage.referenceProcessorInputs, stage.referenceSourceInputs);
            replaceNonFinite(buffer, count);
            replaceNonFinite(reference, count);
            stage.dual->process(buffer, reference, frames, channels_);
        } else if (stage.processor) {
            replaceNonFinite(buffer, count);
            stage.processor->process(buffer, frames, channels_);
        }
        applyStrip(buffer, frames, channels_, stage.strip.get(), stage.ramp);
        // Scrubbed again after processing, so that a bad value produced here does not reach the
        // meter or the later stages that mix this buffer.
        replaceNonFinite(buffer, count);
        if (stage.meter) stage.meter->record(buffer, frames, channels_);
    }

    std::fill_n(output, count, 0.0f);
    mix(output, count, sinkProcessorInputs_, sinkSourceInputs_);
    applyStrip(output, frames, channels_, sinkStrip_.get(), sinkRamp_);
    // Records ahead of the clamp, so the meter sees the mix at its unclamped level.
    if (sinkMeter_) sinkMeter_->record(output, frames, channels_);
    rt_clamp_samples(output, static_cast<uint32_t>(count));
}

}  // namespace ostrel
