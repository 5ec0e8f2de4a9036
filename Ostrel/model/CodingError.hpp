#pragma once

#include <stdexcept>
#include <string>

namespace ostrel {

// A JSON value of the patch could not be read. `codingPath` names the value
// that failed, such as "graph.nodes[3].kind"; it is empty for the root.
// Carries only technical text; the caller decides what the user sees.
class DecodingError : public std::runtime_error {
public:
    enum class Kind {
        typeMismatch,   // a value of the wrong JSON type, or out of the type's range
        valueNotFound,  // a required key holds null
        keyNotFound,    // a required key is missing
        dataCorrupted,  // not JSON, or a text that names no case or identity
    };

    DecodingError(Kind kind, std::string codingPath, std::string description);

    Kind kind() const noexcept { return kind_; }
    const std::string& codingPath() const noexcept { return codingPath_; }
    const std::string& description() const noexcept { return description_; }

private:
    Kind kind_;
    std::string codingPath_;
    std::string description_;
};

// A value of the patch has no JSON form: a number that is not finite, or a
// text that is not valid UTF-8. Nothing is written when this is thrown.
class EncodingError : public std::runtime_error {
public:
    enum class Kind { invalidValue };

    EncodingError(std::string codingPath, std::string description);

    Kind kind() const noexcept { return Kind::invalidValue; }
    const std::string& codingPath() const noexcept { return codingPath_; }
    const std::string& description() const noexcept { return description_; }

private:
    std::string codingPath_;
    std::string description_;
};

}  // namespace ostrel
