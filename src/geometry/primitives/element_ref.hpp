#pragma once

namespace kv {

// The board database's records, known here only by name so that geometry
// never depends on the board.
struct REGION;
struct ELEMENT_RECORD;

// One element: its group and its record.
struct DBP {
    REGION* region;
    ELEMENT_RECORD* element;

    friend bool operator==(const DBP&, const DBP&) = default;
};

} // namespace kv
