#pragma once

#include "board/store/board_storage.hpp"

#include <cstdint>
#include <vector>

namespace kv {

class DCODE_TABLE;
struct lPOLYGROUP;

// The round pad that replaces an M pad: its centre and diameter.
struct ROUND_PAD {
    lPOINT centre{0, 0};
    std::int32_t diameter = 0;
};

// Where the round pad of an outline (one outline with its holes) goes: a
// rectangle's box centre and shorter side; else the largest inscribed circle,
// or the pad's own position q when the distance from q to a hole-free
// outline comes near the circle. Diameters of five mil and more are rounded
// down to tenths of a mil.
ROUND_PAD RoundPadOfOutline(const lPOLYGROUP& outline, lPOINT q);

// Every selected M pad with a single outline becomes that outline as a
// polygon and a round pad; the number converted, -1 after error 94.
std::int32_t ConvertMPadsToC(DCODE_TABLE& table);

// The conversion as one edit step, the new elements committed: the number
// converted, -1 when it failed or was cancelled (the step taken back).
std::int32_t ReplaceMPadsSelected(DCODE_TABLE& table);

// Command 33587 and the automation method: records the statement, converts
// and shows the count; -1 when refused or failed, the edit step then taken
// back.
std::int32_t MToCSelected(DCODE_TABLE& table);

} // namespace kv
