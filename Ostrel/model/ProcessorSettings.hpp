#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "Ostrel/model/EffectSet.hpp"

namespace ostrel {

// What a processor card does, and with which parameters. A processor card
// without settings is the plain mixer. The case order is fixed: it feeds the
// hash. The member order in each case is fixed too: it is the order of the
// JSON keys, the hash input and the live cells.
struct ProcessorSettings {
    enum class Kind : std::uint8_t {
        gain = 0,
        limiter = 1,
        compressor = 2,
        highPass = 3,
        noiseGate = 4,
        noiseReduction = 5,
        rnnoise = 6,
        echoCancellation = 7,
        monoToStereo = 8,
        ducking = 9,
        effects = 10,
    };
    static constexpr std::size_t kindCount = 11;

    // The member initialisers are the defaults the palette and the templates use.
    struct Gain {
        double db = 0;
        friend bool operator==(const Gain&, const Gain&) = default;
    };
    struct Limiter {
        double ceilingDB = -1;
        double releaseMs = 80;
        friend bool operator==(const Limiter&, const Limiter&) = default;
    };
    struct Compressor {
        double thresholdDB = -24;
        double ratio = 4;
        double attackMs = 10;
        double releaseMs = 200;
        double makeupDB = 6;
        friend bool operator==(const Compressor&, const Compressor&) = default;
    };
    struct HighPass {
        double frequencyHz = 80;
        friend bool operator==(const HighPass&, const HighPass&) = default;
    };
    struct NoiseGate {
        double thresholdDB = -50;
        double releaseMs = 150;
        friend bool operator==(const NoiseGate&, const NoiseGate&) = default;
    };
    struct NoiseReduction {
        double strength = 0.6;  // 0 … 1
        friend bool operator==(const NoiseReduction&, const NoiseReduction&) = default;
    };
    struct RNNoise {
        double strength = 1.0;  // 0 … 1
        friend bool operator==(const RNNoise&, const RNNoise&) = default;
    };
    struct EchoCancellation {
        double strength = 0.7;  // 0 … 1
        friend bool operator==(const EchoCancellation&, const EchoCancellation&) = default;
    };
    struct MonoToStereo {
        std::int64_t mode = 0;  // 0 automatic, 1 signal on the left, 2 signal on the right
        friend bool operator==(const MonoToStereo&, const MonoToStereo&) = default;
    };
    struct Ducking {
        double thresholdDB = -40;
        double reductionDB = 12;
        double attackMs = 40;
        double releaseMs = 600;
        bool includePriority = true;
        friend bool operator==(const Ducking&, const Ducking&) = default;
    };
    struct Effects {
        EffectSet set;  // JSON key "_0"
        friend bool operator==(const Effects&, const Effects&) = default;
    };

    // Alternatives in Kind order: value.index() == static_cast<size_t>(kind()).
    using Value = std::variant<Gain, Limiter, Compressor, HighPass, NoiseGate, NoiseReduction, RNNoise,
                               EchoCancellation, MonoToStereo, Ducking, Effects>;

    Value value;

    template <class T>
    static constexpr bool isCase = []<std::size_t... I>(std::index_sequence<I...>) {
        return (std::is_same_v<T, std::variant_alternative_t<I, Value>> || ...);
    }(std::make_index_sequence<std::variant_size_v<Value>>{});

    // Gain at 0 dB. Spelled out: a defaulted constructor would be deleted,
    // since the cases' member initialisers are not yet usable where the
    // variant is declared.
    ProcessorSettings() : value(Gain{0}) {}
    template <class Case>
        requires isCase<Case>
    ProcessorSettings(Case c) : value(std::move(c)) {}  // NOLINT: implicit on purpose

    Kind kind() const noexcept { return static_cast<Kind>(value.index()); }

    template <class Case>
    const Case* get() const noexcept { return std::get_if<Case>(&value); }
    template <class Case>
    Case* get() noexcept { return std::get_if<Case>(&value); }

    // The case name, which is also the JSON key ("gain", "highPass", …).
    static std::string_view caseName(Kind kind) noexcept;
    static std::optional<Kind> kindFromCaseName(std::string_view name) noexcept;

    static ProcessorSettings defaultCompressor() { return Compressor{}; }
    static ProcessorSettings defaultLimiter() { return Limiter{}; }
    static ProcessorSettings defaultHighPass() { return HighPass{}; }
    static ProcessorSettings defaultNoiseGate() { return NoiseGate{}; }
    static ProcessorSettings defaultNoiseReduction() { return NoiseReduction{}; }
    static ProcessorSettings defaultRNNoise() { return RNNoise{}; }
    static ProcessorSettings defaultMonoToStereo() { return MonoToStereo{}; }
    static ProcessorSettings defaultDucking() { return Ducking{}; }
    static ProcessorSettings defaultEchoCancellation() { return EchoCancellation{}; }

    // Doubles compare as numbers: 0 equals -0, NaN equals nothing.
    friend bool operator==(const ProcessorSettings&, const ProcessorSettings&) = default;

    std::size_t hash() const noexcept;
};

// any thread. Calls f(key, member) for each parameter of one case in the
// fixed member order, with the member's JSON key, so that the JSON coders,
// the hash and the live cells all walk one list. `Case` may be const.
template <class Case, class F>
    requires ProcessorSettings::isCase<std::remove_const_t<Case>>
constexpr void forEachParameter(Case& c, F&& f) {
    using S = ProcessorSettings;
    using T = std::remove_const_t<Case>;
    if constexpr (std::is_same_v<T, S::Gain>) {
        f("db", c.db);
    } else if constexpr (std::is_same_v<T, S::Limiter>) {
        f("ceilingDB", c.ceilingDB);
        f("releaseMs", c.releaseMs);
    } else if constexpr (std::is_same_v<T, S::Compressor>) {
        f("thresholdDB", c.thresholdDB);
        f("ratio", c.ratio);
        f("attackMs", c.attackMs);
        f("releaseMs", c.releaseMs);
        f("makeupDB", c.makeupDB);
    } else if constexpr (std::is_same_v<T, S::HighPass>) {
        f("frequencyHz", c.frequencyHz);
    } else if constexpr (std::is_same_v<T, S::NoiseGate>) {
        f("thresholdDB", c.thresholdDB);
        f("releaseMs", c.releaseMs);
    } else if constexpr (std::is_same_v<T, S::NoiseReduction> || std::is_same_v<T, S::RNNoise> ||
                         std::is_same_v<T, S::EchoCancellation>) {
        f("strength", c.strength);
    } else if constexpr (std::is_same_v<T, S::MonoToStereo>) {
        f("mode", c.mode);
    } else if constexpr (std::is_same_v<T, S::Ducking>) {
        f("thresholdDB", c.thresholdDB);
        f("reductionDB", c.reductionDB);
        f("attackMs", c.attackMs);
        f("releaseMs", c.releaseMs);
        f("includePriority", c.includePriority);
    } else {
        static_assert(std::is_same_v<T, S::Effects>, "every case lists its parameters");
        f("_0", c.set);
    }
}

}  // namespace ostrel

template <>
struct std::hash<ostrel::ProcessorSettings> {
    std::size_t operator()(const ostrel::ProcessorSettings& s) const noexcept { return s.hash(); }
};
