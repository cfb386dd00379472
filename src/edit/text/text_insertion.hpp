#pragma once

#include "board/store/board_storage.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <string>

namespace kv {

class CAM_SETTINGS;

// What the text tools keep for the program's run outside the settings
// record.
struct TEXT_TOOL_STATE {
    double angle = 0;
    // The last text entered.
    std::string defaultText;
    std::int32_t dcodeNumber = 10;
    // The last answers of Change Date Part and Select Text by Regex.
    std::string dateFormat = "YYYY-MM-DD";
    std::string regex;
    // Shown after a dimension's value as plus-minus this text; empty for none.
    std::string tolerance;
};

// Where and how one text goes in; the text's look comes from the settings.
struct TEXT_INSERT {
    std::string text;
    lPOINT at{0, 0};
    std::int32_t charSpacing = 0;
    std::int32_t lineSpacing = 0;
    bool mirrored = false;
    bool grouped = true;
};

// The parameters of a new text: font, height and aspect ratio from the
// settings, the angle from the run's state, the rest from the insertion
// (width 0: the width follows from the height and aspect ratio).
TEXT_BLOCK_NODE TextParamsFromSettings(const TEXT_INSERT& insert, const CAM_SETTINGS& settings,
                                       const TEXT_TOOL_STATE& state);

// The text on each layer of the set, drawn with the state's D-code, in the
// work bank of unselected elements for the caller's step to commit. The first
// layer of the set, or 0 when nothing went in (an empty text inserts nothing;
// a failure was shown).
int InsertTextAt(const TEXT_INSERT& insert, const SET_OF_SMALL_INTS& layers,
                 const CAM_SETTINGS& settings, const TEXT_TOOL_STATE& state);

} // namespace kv
