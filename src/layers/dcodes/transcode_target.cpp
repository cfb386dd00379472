/*
 * Searches upwards from 10 for a D-code number that is free to propose, counting a defined record
 * with an empty shape as free.
 */
#include "layers/dcodes/transcode_target.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"

namespace kv {

namespace {

constexpr std::int32_t kFirstProposed = 10;
constexpr std::int32_t kLastProposed = 99999;

} // namespace

std::int32_t FirstUnmappedDCode(DCODE_TABLE& table) {
    std::int32_t number = kFirstProposed;
    // The last number is returned without being looked up, so 99999 may itself be in use.
    for (; number < kLastProposed; ++number) {
        const DIX_DESC* record = table.FindDCode(number);
        if (record == nullptr || record->shape.kind == kShapeEmpty) {
            break;
        }
    }
    return number;
}

} // namespace kv
