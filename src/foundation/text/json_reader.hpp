#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
    std::vector<std::pair<std::string, JSON_VALUE>> members;

    // The first member of that name of an object; null otherwise.
    const JSON_VALUE* Member(std::string_view name) const;
};

// Deeper nesting is refused, so that a hostile file cannot exhaust the stack.
inline constexpr int kJsonDepthLimit = 200;

// The one value the text holds (blanks around it allowed); nothing when the
// text is not JSON.
std::optional<JSON_VALUE> ParseJson(std::string_view text);

} // namespace kv
