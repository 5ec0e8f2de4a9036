#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ostrel {

// A small streaming hasher (64-bit FNV-1a). Values feed it their members in
// declaration order so that equal values hash alike.
class Hasher {
public:
    void bytes(const void* data, std::size_t size) noexcept {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            state_ ^= p[i];
            state_ *= 1099511628211ULL;
        }
    }
    void word(std::uint64_t v) noexcept { bytes(&v, sizeof v); }
    void byte(std::uint8_t v) noexcept { bytes(&v, 1); }
    void boolean(bool v) noexcept { byte(v ? 1 : 0); }
    // Negative zero is fed as positive zero, since the two compare equal.
    void real(double v) noexcept {
        if (v == 0.0) v = 0.0;
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        word(bits);
    }
    void text(std::string_view s) noexcept {
        word(s.size());
        bytes(s.data(), s.size());
    }
    std::size_t value() const noexcept { return static_cast<std::size_t>(state_); }

private:
    std::uint64_t state_ = 1469598103934665603ULL;
};

}  // namespace ostrel
