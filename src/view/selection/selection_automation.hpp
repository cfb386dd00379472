#pragma once

#include "geometry/primitives/element_ref.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {
class Job;
}

namespace kv::view {

// The selection members scripts call, as engine functions. Coordinates are
// numbers in the display unit; a mode text's first letter decides (a adds,
// r removes, anything else replaces). Invalid coordinates do nothing.

// With record, statement 27 + mode with the criterion's name and the two
// corners (the line's ends for "Line"); then the area pass over the active
// layers (quiet when not recording) and a redraw. The number of elements
// whose selection changed.
int SelectByCriteria(Job& job, int mode, const std::optional<END_PTS>& corners, int criterion,
                     bool record);
// Every element of the active layers that matches the criteria.
int SelectGlobalEx(Job& job, std::string_view modeText);
// The same restricted to one tool number for the pass; a tool outside
// 1..255 does nothing.
int SelectElementsOfToolNumber(Job& job, int tool, std::string_view modeText);
// A box with the frame-crossing option's criterion (FrameCrossing when on,
// Frame when off).
int Select(Job& job, std::string_view modeText, double x0, double y0, double x1, double y1,
           bool frameCrossing);
// The criterion text compared without case with "frame", "framecrossing"
// and "line"; any other text is "Frame". 0 for an invalid box.
int SelectEx(Job& job, std::string_view modeText, std::string_view criterionText, double x0,
             double y0, double x1, double y1);
// The criterion code of SelectEx's text.
int ParseAreaCriterion(std::string_view text);

// Selects what touches the box (statement 27 with "FrameCrossing") and
// stretches the traces with ends in it by the vector; false for an invalid
// box or vector, or when the stretch failed.
bool StretchTraces(Job& job, double x0, double y0, double x1, double y1, double dx, double dy);

// The shortest distance between the outlines of the two shown selected
// elements, in the display unit; -1 unless exactly two are shown and both
// outlines can be measured.
double EdgeToEdgeDistance(Job& job);
// The shortest segment between the outlines of two elements, from the first
// to the second; kNoPair when either has no outline.
END_PTS ShortestSegmentBetween(const DBP& first, const DBP& second);

// The gap between two elements' outlines, from the first to the second.
struct EDGE_GAP {
    END_PTS segment{kNoPoint, kNoPoint};
    // The distance of the first two crossings, in order along the segment's
    // line, of both outlines taken together, leaving out the segment's own
    // ends; only when the line crosses each outline there besides. For two
    // convex elements it is their span across the gap.
    std::optional<std::uint32_t> across;
};
EDGE_GAP MeasureEdgeGap(const DBP& first, const DBP& second);

// Ends a frame-corner drag and asks a long operation to stop at its next
// abort check; ending the current tool, a pending paste and the precedence
// labels come with their subsystems.
void CancelUserOperation();

// The active layers clipped at the box (corners in the current units), the
// selection cleared first: statement 142 recorded, the inside ends selected
// (or the outside, by the window selection's side); regions only when the
// walk is not limited to the current D-code. False for a box that is no
// place.
bool BreakTraces(Job& job, double x0, double y0, double x1, double y1);
// The same over database corners, as the view's clip tools use it: with
// replaceWithPad the inside is replaced by a pad the window's size and
// nothing is recorded.
bool ClipActiveByBox(Job& job, const END_PTS& corners, bool deselectFirst, bool replaceWithPad);

// Mirroring and rotation with transcoding about PivotPoint; each records its
// statement first.
bool MirrorSelected(Job& job, bool inX, bool useCursor, std::string_view reportPath);
bool RotateSelected(Job& job, double angle, bool useCursor, std::string_view reportPath);

// The chain of traces from the trace picked at the click point (statement
// 108): mode 0 clears the selection first, a negative mode searches among
// the selected traces; every branch followed on request. The chain's first
// and last points, or an empty text when there is none.
std::string ChainSelect(Job& job, int mode, bool branching);

// The elements of the picked element's layer connected to it through
// touching outlines, selected, added or removed by the mode (statement 260
// for the plain mode, which clears the selection first); searched among the
// selected elements when removing. "Could not find connected elements"
// when nothing is picked at the click point.
void SelectContiguous(Job& job, int mode);

// A member whose engine does not exist yet: it says so in the status bar,
// records nothing and changes nothing.
bool MoveLayers(Job& job, std::string_view layers, double dx, double dy);

} // namespace kv::view
