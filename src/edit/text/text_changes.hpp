#pragma once

#include "board/store/board_storage.hpp"

#include <cstdint>
#include <string>

namespace kv {

// The fields in which every merged text block agrees.
enum TEXT_SUMMARY_MASK : std::uint8_t {
    kSameText = 0x01,
    kSameFont = 0x02,
    kSameHeight = 0x04,
    kSameAngle = 0x08,
    kSameMirror = 0x10,
    kSameSpacing = 0x20,
    kSameDCode = 0x40,
    kSameAspect = 0x80,
};

// The selected text blocks merged: the first block's parameters (its font
// specification holds the aspect ratio) and which fields all share. The
// change dialog edits it; Change Text applies the fields whose mask bit is
// set.
struct TEXT_SUMMARY {
    TEXT_BLOCK_NODE text;
    std::uint8_t mask = 0;
    std::int32_t dcodeNumber = 0;
    bool grouped = true;
};

// A selected text block names a font of the table: the text commands apply.
bool SelectionHoldsTableFontText();

// The summary of the shown selected text blocks, highest layer first; mask 0
// when there is none.
TEXT_SUMMARY SummariseSelectedText();

// Each selected text block in a font of the table gets the summary's fields
// that the mask names and that differ from its own, as a new block at its
// place (width 0, no properties); not grouped, every block becomes plain
// strokes. The font changes only when the summary's font is one of the table.
// One edit step: a block that cannot be rebuilt is named and the whole step
// taken back. How many changed, -1 on failure; nothing for an empty text.
int ChangeSelectedText(const TEXT_SUMMARY& summary);

// The selected text blocks replaced by their elements as plain elements; the
// number of blocks, -1 on failure.
int ReplaceSelectedTextWithStrokes();

// Every date in the format's shape in the selected text blocks becomes
// today's date; the other parameters stay. A format that cannot be read is
// shown and nothing changes. How many blocks changed, -1 on failure.
int ChangeDatePart(const std::string& format);

} // namespace kv
