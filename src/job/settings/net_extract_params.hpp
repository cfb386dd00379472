#pragma once

#include <cstdint>

namespace kv {

class CAM_SETTINGS;

// The contour netlist's options as the extraction takes them: the 20-byte
// block {u16 options, u16 export options, i32 length1, i32 length2, u8 flag,
// i32 length3 at byte 16}. Lengths are in tenths of a mil in an inch-based
// database, in microns in a metric one.
struct CNL_PARAMS {
    std::uint16_t options = 0;
    std::uint16_t exportOptions = 0;
    std::int32_t length1 = 0;
    std::int32_t length2 = 0;
    bool flag = false;
    std::int32_t length3 = 0;
};

// The block from the record's contour netlist fields; each length is taken
// in its own units and rounded half away from zero.
CNL_PARAMS ReadNetExtractParams(const CAM_SETTINGS& record);
// Back into the record; each length keeps the units it had (mil where it had
// none).
void WriteNetExtractParams(const CNL_PARAMS& params, CAM_SETTINGS& record);

} // namespace kv
