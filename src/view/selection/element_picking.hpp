#pragma once

#include "board/store/board_database.hpp"
#include "view/selection/pick_candidates.hpp"

#include <optional>

namespace kv {
class Job;
}

namespace kv::view {

// A general pick at the point over the active layers: the kinds the
// criterion and the select tool allow, the criteria hook.
PICK_REQUEST GeneralPickRequest(Job& job, lPOINT point, std::uint32_t maxDistance,
                                std::uint32_t bank, bool traceEnds, unsigned walkMode);
// The criteria hook: the REGION passes the REGION test and the element the
// restrictions and the criterion.
bool CriteriaHook(Job& job);

// Chooses among the candidates (cycling past the previous pick's key when
// one is given) and fills the target, owning its data: the geometry as
// stored, in block coordinates, with the copy's offset as the record's block
// offset; the end or edge nearest the pick point current. An element inside
// a text block gives the block. Empty without candidates.
std::optional<PICK_CANDIDATE> ChooseCandidate(ELEMENT_REC& target, const ELEMENT_REC* previous,
                                              bool traceEnds);
// The point of the element nearest the pick point (a component's centre;
// with traceEnds or for a flash the current point).
lPOINT PickedPoint(ELEMENT_REC& rec, bool traceEnds);
// A pick at the click point with walk mode 7 cycling past the record's own
// previous content; with centre the picked point is brought into view.
std::optional<PICK_CANDIDATE> PickElementAt(Job& job, ELEMENT_REC& rec, std::uint32_t bank,
                                            bool traceEnds, bool centre, std::uint32_t maxDistance);

// The pad nearest the click point over the visible layers (the current one
// when all-layers is off), both banks, blocks entered; with
// leaveOutNegativeAndScratch, negative and scratch-flagged layers and blocks
// are left out.
bool PickPad(Job& job, ELEMENT_REC& rec, bool leaveOutNegativeAndScratch);

// The draw or arc nearest the click point over the active layers, both
// banks, negative layers walked and blocks not entered, by its ends or its
// line; arcs left out with tracesOnly. The view follows the picked point.
bool PickTraceOrArc(Job& job, ELEMENT_REC& rec, bool traceEnds, bool tracesOnly);

// The routing path nearest the point over the active layers, both banks,
// blocks entered, whatever the criterion; measured by its compensated path
// where it has one, else its centre line. Cycles past the record's previous
// content; with centre the picked point is brought into view.
bool PickRoutingPath(Job& job, ELEMENT_REC& rec, lPOINT point, bool centre, bool traceEnds);

// The component whose package outline's edge is nearest the click point over
// the visible layers (the current one when all-layers is off), both banks.
bool PickComponent(Job& job, ELEMENT_REC& rec);

// The trace end nearest the click point over every visible layer (or the
// current layer when visible): ends in the visible window first; when none
// lies at the point, draws and arcs by their line may come nearer. The
// record gets the end chosen as current when no line came nearer than the
// nearest end; with outPoint, the picked point.
bool PickTraceAtEnds(Job& job, bool allVisible, ELEMENT_REC& rec, lPOINT* outPoint);

// The closest active element to the click point in both banks (by its ends
// with the align-at-endpoints option) becomes the picked and the current
// element (with centre the view follows). Nothing: a beep and "Nothing
// found", with the restrictions in parentheses.
bool FindClosestActiveElement(Job& job, bool centre);

} // namespace kv::view
