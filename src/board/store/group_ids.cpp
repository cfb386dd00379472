/*
 * Keeps the last group id in one variable shared by all callers.
 */
#include "board/store/group_ids.hpp"

namespace kv {

namespace {

std::int32_t lastGroupId = 0;

} // namespace

std::int32_t LastGroupId() {
    return lastGroupId;
}

void SetLastGroupId(std::int32_t id) {
    lastGroupId = id;
}

std::int32_t NextGroupId() {
    // The maximum is tested before adding, which would overflow: 7 gives 8, while 0, -5 and
    // INT32_MAX give 1.
    lastGroupId = lastGroupId < 1 || lastGroupId == INT32_MAX ? 1 : lastGroupId + 1;
    return lastGroupId;
}

} // namespace kv
