/*
 * Generates, parses, prints and hashes 128-bit identifiers held as 16 bytes, most significant
 * first. Parsing and printing share one layout, so text that parses comes back from text() in
 * upper case with the same digits. Random values draw on an engine private to the calling thread,
 * so no locking is needed.
 */
#include "Ostrel/model/UUID.hpp"

#include <random>

namespace ostrel {

namespace {

std::mt19937_64& generator() {
    // One engine per thread, seeded from the system's entropy source once.
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return engine;
}

// Returns -1 for a character that is no hex digit, which parse uses to reject the text.
int hexValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

constexpr bool isHyphenPosition(std::size_t i) noexcept { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

UUID UUID::random() {
    auto& engine = generator();
    Bytes bytes{};
    const std::uint64_t high = engine();
    const std::uint64_t low = engine();
    for (std::size_t i = 0; i < 8; ++i) {
        // The shift runs from 56 down to 0, so the top byte of each word comes first.
        bytes[i] = static_cast<std::uint8_t>(high >> (56 - 8 * i));
        bytes[8 + i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
    }
    // Only the high four bits are replaced: 0xAB becomes 0x4B. With the two variant bits below,
    // 122 random bits remain.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return UUID(bytes);
}

std::optional<UUID> UUID::parse(std::string_view text) noexcept {
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    std::size_t byte = 0;
    int pending = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length check and the four fixed hyphens leave exactly 32 digits, so byte stops at 16
        // and no half-read pair is left over at the end.
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        const int v = hexValue(text[i]);
        if (v < 0) return std::nullopt;
        if (pending < 0) {
            pending = v;
        } else {
            bytes[byte++] = static_cast<std::uint8_t>(pending * 16 + v);
            pending = -1;
        }
    }
    return UUID(bytes);
}

std::string UUID::text() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // These are byte indices, not text positions: a hyphen before byte 4 falls after eight
        // digits, at text position 8.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(digits[bytes_[i] >> 4]);
        out.push_back(digits[bytes_[i] & 0x0F]);
    }
    return out;
}

bool UUID::isNil() const noexcept {
    for (auto b : bytes_)
        if (b != 0) return false;
    return true;
}

std::size_t UUID::hash() const noexcept {
    // FNV-1a over the 16 bytes: cheap and spreads random UUIDs well.
    std::uint64_t h = 1469598103934665603ULL;
    for (auto b : bytes_) {
        h ^= b;
        h *= 1099511628211ULL;
    }
    return static_cast<std::size_t>(h);
}

}  // namespace ostrel
