/*
 * Looks up the editor limits of a processor parameter, first by processor case and then by JSON
 * key. The case comes first because one key has different limits in different cases: "releaseMs"
 * runs 10 to 500 for the limiter but 50 to 3000 for ducking. Keys are compared exactly and no
 * state is kept.
 */
#include "app/model/setup/EditorRanges.hpp"

namespace velorin {

std::optional<ValueRange> parameterRange(ostrel::ProcessorSettings::Kind kind, std::string_view key) noexcept {
    using K = ostrel::ProcessorSettings::Kind;
    switch (kind) {
        case K::gain:
            if (key == "db") return ValueRange{-36, 24};
            break;
        case K::limiter:
            if (key == "ceilingDB") return ValueRange{-24, 0};
            if (key == "releaseMs") return ValueRange{10, 500};
            break;
        case K::compressor:
            if (key == "thresholdDB") return ValueRange{-60, 0};
            if (key == "ratio") return ValueRange{1, 20};
            if (key == "attackMs") return ValueRange{1, 100};
            if (key == "releaseMs") return ValueRange{20, 1000};
            if (key == "makeupDB") return ValueRange{0, 24};
            break;
        case K::highPass:
            if (key == "frequencyHz") return ValueRange{20, 400};
            break;
        case K::noiseGate:
            if (key == "thresholdDB") return ValueRange{-80, -10};
            if (key == "releaseMs") return ValueRange{20, 1000};
            break;
        case K::noiseReduction:
        case K::rnnoise:
        case K::echoCancellation:
            // The third number is shownScale: a stored 0.35 is shown as 35, while clamping works
            // on the stored 0 to 1.
            if (key == "strength") return ValueRange{0, 1, 100};
            break;
        case K::monoToStereo:
            // No range: 1 and 2 pick a side and every other value means
            // automatic, so a stored value is kept as it is.
            break;
        case K::ducking:
            if (key == "thresholdDB") return ValueRange{-70, -10};
            if (key == "reductionDB") return ValueRange{3, 40};
            if (key == "attackMs") return ValueRange{1, 500};
            if (key == "releaseMs") return ValueRange{50, 3000};
            break;
        case K::effects: break;
    }
    // A key foreign to its case, such as "ratio" for gain, ends here. ValueRange{} would not do as
    // an answer, since its 0 to 0 clamps every number to 0.
    return std::nullopt;
}

}  // namespace velorin
