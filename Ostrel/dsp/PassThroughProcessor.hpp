// A processor that leaves its buffer as it is: what the factory builds for a
// kind value outside the enumeration, so a stage always has a processor.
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
