#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One value of a JSON text, as read. Objects keep their members in file order.
struct JSON_VALUE {
    enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
    Kind kind = Kind::kNull;
    bool boolean = false;
    double number = 0.0;
    // The string, UTF-8.
    std::string text;
    std::vector<JSON_VALUE> items;
    // Not std::pair, which needs JSON_VALUE complete here (clang with
    // libstdc++ refuses it): a struct completed after this one.
    struct MEMBER;
    std::vector<MEMBER> members;

    // The first member of that name of an object; null otherwise.
    const JSON_VALUE* Member(std::string_view name) const;
};

struct JSON_VALUE::MEMBER {
    std::string first;
    JSON_VALUE second;
};

// Deeper nesting is refused, so that a hostile file cannot exhaust the stack.
inline constexpr int kJsonDepthLimit = 200;

// The one value the text holds (blanks around it allowed); nothing when the
// text is not JSON.
std::optional<JSON_VALUE> ParseJson(std::string_view text);

} // namespace kv
