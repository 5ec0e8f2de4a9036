#pragma once

// The strict reading and the number writing shared by the model's JSON
// coders. Not for use outside Ostrel/model.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Ostrel/model/CodingError.hpp"
#include "Ostrel/model/UUID.hpp"

namespace ostrel::coding {

using Json = nlohmann::json;

// Where the reader stands, built on the stack as it descends; turned into
// text only when something fails, so a successful read pays nothing for it.
class Path {
public:
    Path() noexcept = default;

    Path operator/(std::string_view key) const noexcept { return Path(this, key, 0, false); }
    Path operator[](std::size_t index) const noexcept { return Path(this, {}, index, true); }

    // "graph.nodes[3].kind"; empty at the root.
    std::string text() const;

private:
    Path(const Path* parent, std::string_view key, std::size_t index, bool isIndex) noexcept
        : parent_(parent), key_(key), index_(index), isIndex_(isIndex) {}

    const Path* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
};

[[noreturn]] void fail(DecodingError::Kind kind, const Path& path, std::string description);

// The JSON type name of a value, for error texts.
std::string_view typeName(const Json& value) noexcept;

void expectObject(const Json& value, const Path& path);
void expectArray(const Json& value, const Path& path);

// The value under `key`, or nullptr when the key is missing or null; the
// caller then uses the member's default.
const Json* optionalMember(const Json& object, std::string_view key);
// The value under `key`; throws keyNotFound or valueNotFound.
const Json& requiredMember(const Json& object, std::string_view key, const Path& path);

double readDouble(const Json& value, const Path& path);  // any JSON number
// Integral numbers within the type's range; 1.0 counts, 1.5 does not.
std::int64_t readInt64(const Json& value, const Path& path);
std::uint32_t readUInt32(const Json& value, const Path& path);
bool readBool(const Json& value, const Path& path);
std::string readString(const Json& value, const Path& path);
UUID readUUIDText(const Json& value, const Path& path);  // a string holding UUID text

// A double as a JSON number: integral values as integers (-24, not -24.0),
// the rest as they are (written in shortest round-trip form). Throws
// EncodingError for NaN and the infinities, which have no JSON form.
Json writeNumber(double value);

// Adds the step `key` (or `[index]`) in front of the path of an
// EncodingError thrown by `encode`, so the error names the bad value.
template <class F>
Json encodingAt(std::string_view key, F&& encode) {
    try {
        return encode();
    } catch (const EncodingError& e) {
        throw EncodingError(e.codingPath().empty() || e.codingPath().front() == '['
                                ? std::string(key) + e.codingPath()
                                : std::string(key) + "." + e.codingPath(),
                            e.description());
    }
}

}  // namespace ostrel::coding
