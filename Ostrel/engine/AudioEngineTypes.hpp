// Values that an apply of the audio engine produces: warnings, its status
// and the resolution of a card's device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

struct AudioEngineWarning {
    enum class Kind { noInput, noOutput, multipleStreams, sampleRateMismatch, ioProcFailed, startFailed };

    Kind kind = Kind::noInput;
    std::string node;        // the card's name; empty for sampleRateMismatch
    std::vector<int> rates;  // sampleRateMismatch only, ascending
    std::int32_t code = 0;   // ioProcFailed and startFailed only

    static AudioEngineWarning noInput(std::string node) { return {Kind::noInput, std::move(node), {}, 0}; }
    static AudioEngineWarning noOutput(std::string node) { return {Kind::noOutput, std::move(node), {}, 0}; }
    static AudioEngineWarning multipleStreams(std::string node) {
        return {Kind::multipleStreams, std::move(node), {}, 0};
    }
    static AudioEngineWarning sampleRateMismatch(std::vector<int> rates) {
        return {Kind::sampleRateMismatch, {}, std::move(rates), 0};
    }
    static AudioEngineWarning ioProcFailed(std::string node, std::int32_t code) {
        return {Kind::ioProcFailed, std::move(node), {}, code};
    }
    static AudioEngineWarning startFailed(std::string node, std::int32_t code) {
        return {Kind::startFailed, std::move(node), {}, code};
    }

    friend bool operator==(const AudioEngineWarning&, const AudioEngineWarning&) = default;
};

struct AudioEngineStatus {
    std::vector<std::string> running;    // cards with a running endpoint
    std::vector<std::string> missing;    // cards whose device was not found
    std::vector<std::string> fallbacks;  // "card → device" for cards on a fallback device
    std::vector<AudioEngineWarning> warnings;

    friend bool operator==(const AudioEngineStatus&, const AudioEngineStatus&) = default;
};

struct DeviceResolution {
    enum class Kind { primary, fallback, unresolved };

    Kind kind = Kind::unresolved;
    std::uint32_t deviceID = 0;

    static DeviceResolution primary(std::uint32_t id) { return {Kind::primary, id}; }
    static DeviceResolution fallback(std::uint32_t id) { return {Kind::fallback, id}; }
    static DeviceResolution unresolved() { return {}; }

    friend bool operator==(const DeviceResolution&, const DeviceResolution&) = default;
};

}  // namespace ostrel
