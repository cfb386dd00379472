/*
 * Filters commands and keeps the last two that pass in a function-local static array, created on
 * first use and shared by the functions below. Remembering cuts the command to its id, drops it if
 * it is filtered out or already listed, and otherwise shifts the list.
 */
#include "view/input/recent_commands.hpp"

#include <algorithm>
#include <iterator>

namespace kv::view {

namespace {

constexpr std::uint32_t kFirstRepeatable = 100;
constexpr std::uint32_t kPastRepeatable = 36864;

struct ID_RANGE {
    std::uint32_t first;
    std::uint32_t last;
};

constexpr ID_RANGE kIgnoredRanges[] = {{33194, 33203}, {33629, 33634}};

// Shown by the context menu anyway, or not worth repeating.
constexpr std::uint32_t kIgnoredIds[] = {
    1096,  1097,  1098,  1106,  1232,  32782, 32784, 32797, 32798, 32808, 32809, 32811,
    32814, 32815, 32829, 32878, 32911, 32912, 32933, 32938, 32939, 32990, 32998, 32999,
    33011, 33023, 33024, 33030, 33032, 33066, 33081, 33082, 33083, 33084, 33102, 33109,
    33110, 33119, 33210, 33220, 33257, 33274, 33289, 33321, 33355, 33378, 33385, 33388,
    33524, 33525, 33526, 33530, 33569, 33609, 33730, 33831, 57643};

RecentCommands& Recent() {
    static RecentCommands recent{};
    return recent;
}

// The lower bound is inclusive and the upper one exclusive: 100 can pass, 99 and 36864 cannot.
bool IsIgnored(std::uint32_t id) {
    if (id < kFirstRepeatable || id >= kPastRepeatable) {
        return true;
    }
    const bool inRange =
        std::any_of(std::begin(kIgnoredRanges), std::end(kIgnoredRanges),
                    [id](const ID_RANGE& r) { return id >= r.first && id <= r.last; });
    return inRange ||
           std::find(std::begin(kIgnoredIds), std::end(kIgnoredIds), id) != std::end(kIgnoredIds);
}

} // namespace

const RecentCommands& RecentCommandList() {
    return Recent();
}

void RememberRecentCommand(std::uint32_t command) {
    const std::uint32_t id = command & 0xFFFF;
    // A listed id keeps its slot: with {200, 150}, running 150 again changes nothing.
    if (IsIgnored(id) || IsRecentCommand(id)) {
        return;
    }
    RecentCommands& recent = Recent();
    // The newer id moves down before its slot is overwritten: {200, 150} becomes {300, 200} after
    // 300.
    recent[1] = recent[0];
    recent[0] = id;
}

bool IsRecentCommand(std::uint32_t command) {
    const RecentCommands& recent = Recent();
    // Without the zero test, 0 would match an empty slot.
    return command != 0 && std::find(recent.begin(), recent.end(), command) != recent.end();
}

void ForgetRecentCommands() {
    Recent() = {};
}

} // namespace kv::view
