#pragma once

#include <cstdint>

namespace kv {

struct REGION;
struct TEXT_BLOCK_NODE;

// The D-code sizes of imported pens are rounded to this step.
inline constexpr std::int32_t kImportPenStep = 100;

// A text block of the reader's text in the current import layer, drawn with
// the round D-code of the pen width (rounded to the step); whatever the reader had queued is filed
// first. False, the block gone, when its font cannot draw it.
bool AddImportedText(const TEXT_BLOCK_NODE& text, std::int32_t penWidth);

// An empty text block of the current D-code in the current import layer, for
// a reader that fills in the text itself.
REGION* NewImportTextBlock();

} // namespace kv
