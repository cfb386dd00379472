#pragma once

#include "geometry/primitives/element_ref.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// Shave selected pad(s) given gap (33916): exactly two shown elements are
// selected on one layer, and they are two pads or a pad and a straight or
// arc trace.
bool CanShavePadsToGap();
// Shaves the facing sides back so that the two selected elements lie `gap`
// apart, with clear regions committed into the selection as one edit step;
// only the pad is cut when the other is a trace. A selection the command
// does not take beeps; a pad of more than one group is "Pad shape is too
// complex"; a gap already wide enough is reported with its width. True when
// regions were added.
bool ShavePadsToGap(std::int32_t gap);

// The selection of Shave selected pads vs selected trace (34058): its pads
// and its one straight trace on one layer, or the refusal's text.
struct PADS_AND_TRACE {
    std::int32_t layer = 0;
    std::vector<DBP> pads;
    DBP trace{nullptr, nullptr};
    std::string refusal;
};
PADS_AND_TRACE ClassifyPadsAndTrace();
// Clears the part of each pad nearer the trace than the gap (grown by a
// twentieth of the gap, at most 0.1 inch) with clear regions above the pads,
// as one edit step; "Pads are already at specified gap. No changes made"
// when none is that near. True when regions were added.
bool ShavePadsFromTrace(const PADS_AND_TRACE& selection, std::int32_t gap);

} // namespace kv
