/*
 * Reads JSON values strictly into C++ types and writes doubles back as JSON numbers. Each reader
 * checks the JSON type first and reports a bad value through fail, which turns the Path into text
 * and throws a DecodingError. The integer and UUID readers build on one another, so a nested
 * failure still names the same place. Nothing here keeps state between calls.
 */
#include "Ostrel/model/CodingSupport.hpp"

#include <cmath>
#include <vector>

namespace ostrel {

namespace {

std::string_view kindName(DecodingError::Kind kind) noexcept {
    switch (kind) {
        case DecodingError::Kind::typeMismatch:
            return "typeMismatch";
        case DecodingError::Kind::valueNotFound:
            return "valueNotFound";
        case DecodingError::Kind::keyNotFound:
            return "keyNotFound";
        case DecodingError::Kind::dataCorrupted:
            return "dataCorrupted";
    }
    return "decodingError";
}

// With path "graph.nodes[3].kind" the text begins "typeMismatch at graph.nodes[3].kind: "; an
// empty path reads "at the root".
std::string describe(std::string_view kind, const std::string& path, const std::string& description) {
    std::string text(kind);
    text += " at ";
    text += path.empty() ? std::string("the root") : path;
    text += ": ";
    text += description;
    return text;
}

}  // namespace

// The base class is initialised before the members, so describe sees both strings before they are
// moved from.
DecodingError::DecodingError(Kind kind, std::string codingPath, std::string description)
    : std::runtime_error(describe(kindName(kind), codingPath, description)),
      kind_(kind),
      codingPath_(std::move(codingPath)),
      description_(std::move(description)) {}

EncodingError::EncodingError(std::string codingPath, std::string description)
    : std::runtime_error(describe("invalidValue", codingPath, description)),
      codingPath_(std::move(codingPath)),
      description_(std::move(description)) {}

namespace coding {

// Collects the steps from the innermost outwards, then prints them in reverse; the root has no
// parent and adds nothing. Each step only points at its parent, so the whole chain must still be
// alive when this is called.
std::string Path::text() const {
    std::vector<const Path*> steps;
    for (const Path* p = this; p != nullptr && p->parent_ != nullptr; p = p->parent_) steps.push_back(p);
    std::string out;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if ((*it)->isIndex_) {
            out += '[';
            out += std::to_string((*it)->index_);
            out += ']';
        } else {
            // The dot goes only between steps: a key that follows an index gives "[2].name", while
            // a key at the very start gets none.
            if (!out.empty()) out += '.';
            out += (*it)->key_;
        }
    }
    return out;
}

void fail(DecodingError::Kind kind, const Path& path, std::string description) {
    throw DecodingError(kind, path.text(), std::move(description));
}

std::string_view typeName(const Json& value) noexcept {
    // Must come before is_number, which is true for floating-point values too.
    if (value.is_number_float()) return "a floating-point number";
    if (value.is_number()) return "an integer";
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        default:
            return "an unsupported value";
    }
}

namespace {

[[noreturn]] void mismatch(const Json& value, const Path& path, std::string_view expected) {
    fail(DecodingError::Kind::typeMismatch, path,
         "Expected " + std::string(expected) + " but found " + std::string(typeName(value)) + ".");
}

}  // namespace

void expectObject(const Json& value, const Path& path) {
    if (!value.is_object()) mismatch(value, path, "an object");
}

void expectArray(const Json& value, const Path& path) {
    if (!value.is_array()) mismatch(value, path, "an array");
}

// The pointer refers into `object` and lasts only as long as that value stays unchanged. On a
// value that is not an object, find gives end(), so a wrong type looks like a missing key unless
// expectObject ran first.
const Json* optionalMember(const Json& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

const Json& requiredMember(const Json& object, std::string_view key, const Path& path) {
    auto it = object.find(key);
    // The error path includes the key itself, so it names the absent member rather than the object
    // around it.
    if (it == object.end())
        fail(DecodingError::Kind::keyNotFound, path / key,
             "No value for the required key \"" + std::string(key) + "\".");
    if (it->is_null())
        fail(DecodingError::Kind::valueNotFound, path / key, "The required key \"" + std::string(key) + "\" is null.");
    return *it;
}

// Integers are accepted too; beyond 2^53 in magnitude they may be rounded to the nearest double.
double readDouble(const Json& value, const Path& path) {
    if (!value.is_number()) mismatch(value, path, "a number");
    return value.get<double>();
}

std::int64_t readInt64(const Json& value, const Path& path) {
    // The unsigned form is tested first because is_number_integer is true for it as well, and
    // reading a value above INT64_MAX as signed would turn it negative.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX))
            fail(DecodingError::Kind::typeMismatch, path, "The number does not fit a signed 64-bit integer.");
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 is exact as a double; the range is [-2^63, 2^63).
        if (std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            fail(DecodingError::Kind::typeMismatch, path, "The number is not a signed 64-bit integer.");
        // The checks above must come first, since converting a double outside the target range is
        // undefined. 3.0 arrives here as 3; 1.5 fails the trunc test, and so does NaN, which never
        // equals itself.
        return static_cast<std::int64_t>(d);
    }
    mismatch(value, path, "an integer");
}

// Goes through readInt64, so 7.0 is read as 7, while -1 and 4294967296 pass that step and fail the
// range check here.
std::uint32_t readUInt32(const Json& value, const Path& path) {
    if (!value.is_number()) mismatch(value, path, "an integer");
    const std::int64_t v = readInt64(value, path);
    if (v < 0 || v > static_cast<std::int64_t>(UINT32_MAX))
        fail(DecodingError::Kind::typeMismatch, path, "The number does not fit an unsigned 32-bit integer.");
    return static_cast<std::uint32_t>(v);
}

bool readBool(const Json& value, const Path& path) {
    if (!value.is_boolean()) mismatch(value, path, "a boolean");
    return value.get<bool>();
}

std::string readString(const Json& value, const Path& path) {
    if (!value.is_string()) mismatch(value, path, "a string");
    return value.get<std::string>();
}

// A value that is not a string fails as typeMismatch, a string that does not parse as
// dataCorrupted.
UUID readUUIDText(const Json& value, const Path& path) {
    const std::string text = readString(value, path);
    auto uuid = UUID::parse(text);
    if (!uuid) fail(DecodingError::Kind::dataCorrupted, path, "Attempted to decode UUID from invalid UUID string.");
    return *uuid;
}

Json writeNumber(double value) {
    // Thrown with an empty path; encodingAt puts the steps in front as the error passes outwards.
    if (!std::isfinite(value))
        throw EncodingError({}, "Unable to encode the number " + std::to_string(value) + " directly in JSON.");
    // Negative zero stays a double so that it reads back with its sign.
    if (std::trunc(value) == value && value >= -9223372036854775808.0 && value < 9223372036854775808.0 &&
        !(value == 0 && std::signbit(value)))
        return Json(static_cast<std::int64_t>(value));
    // Fractions such as 0.5, integral values outside the 64-bit range such as 1e19, and negative
    // zero end up here.
    return Json(value);
}

}  // namespace coding

}  // namespace ostrel
