// A processor that leaves its buffer as it is. Stands in for every kind whose
// processor has not been built yet.
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"

namespace ostrel {

class PassThroughProcessor final : public DualInputProcessor {
public:
    // audio thread; touches nothing.
    void process(float*, int, int) override {}
    // audio thread; the main input passes unchanged, the reference is ignored.
    void process(float*, const float*, int, int) override {}
};

}  // namespace ostrel
