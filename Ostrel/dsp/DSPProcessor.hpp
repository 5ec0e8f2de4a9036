// The processor protocol. A processor is built on the main thread (it sizes
// every buffer then) and afterwards only processes, on the audio callback of
// the output that owns it, one call at a time, in place on interleaved
// 32-bit float samples (frame-major: channel c of frame f at f*channels + c).
#pragma once

#include <memory>

namespace ostrel {

class DSPProcessor {
public:
    virtual ~DSPProcessor() = default;
    // audio thread; no allocation, no locks. frames is at most the renderer's
    // chunk (4096); channels is the value given at construction.
    virtual void process(float* buffer, int frames, int channels) = 0;
    // Frames by which the output lags the input.
    virtual int latencyFrames() const { return 0; }
};

// A processor with a second, read-only input of the same layout: the far-end
// signal of the echo canceller, the priority signal of ducking.
class DualInputProcessor : public DSPProcessor {
public:
    using DSPProcessor::process;
    // audio thread; no allocation, no locks.
    virtual void process(float* main, const float* reference, int frames, int channels) = 0;
};

using DSPProcessorPtr = std::unique_ptr<DSPProcessor>;

}  // namespace ostrel
