#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// A 128-bit UUID value. Its text is always the canonical upper-case form
// (8-4-4-4-12 hex digits), because documents, loop keys and virtual device
// UIDs all rely on one spelling per identity.
class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    // The nil UUID (all zero bits).
    constexpr UUID() noexcept = default;
    constexpr explicit UUID(const Bytes& bytes) noexcept : bytes_(bytes) {}

    // A fresh random version-4 UUID. Main thread or any thread; not for the audio thread.
    static UUID random();

    // Parses the 36-character hyphenated form; lower-case hex is accepted too.
    static std::optional<UUID> parse(std::string_view text) noexcept;

    // The canonical 36-character upper-case text.
    std::string text() const;

    const Bytes& bytes() const noexcept { return bytes_; }
    bool isNil() const noexcept;
    std::size_t hash() const noexcept;

    friend constexpr bool operator==(const UUID&, const UUID&) noexcept = default;
    friend constexpr std::strong_ordering operator<=>(const UUID&, const UUID&) noexcept = default;

private:
    Bytes bytes_{};
};

}  // namespace ostrel

template <>
struct std::hash<ostrel::UUID> {
    std::size_t operator()(const ostrel::UUID& u) const noexcept { return u.hash(); }
};
