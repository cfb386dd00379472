/*
 * Registers the script members that select, insert and transfer elements by coordinates. Each
 * handler converts its arguments from user units first and does its work only when the conversion
 * gives a value. Exact selections go through SelectExact, which finds one element and moves it to
 * the other bank. Insertions fill an ELEMENT_REC and pass it to Insert, and transfers leave their
 * vector in shared state before calling the routine that uses it.
 */
#include "view/selection/coordinate_members.hpp"

#include "automation/script_coordinates.hpp"
#include "automation/select_mode.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/elements/element_record_outlines.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/layer_moves.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/services.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/search/group_trees.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/active_elements.hpp"
#include "view/selection/element_insert.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/point_selection.hpp"
#include "view/selection/selection_job_state.hpp"
#include "view/selection/selection_transfer.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace kv::view {

namespace {

// Transfer modes of TransferSelection.
constexpr int kTransferCopy = 0;
// Passed as the first argument of TransferSelection, so the values must agree with what that
// function expects.
constexpr int kTransferMove = 1;
constexpr int kTransferReplicate = 2;
constexpr int kTransferToLayer = 3;

// The first top-level element of the kind, in the active layers of the bank,
// whose group box holds the point and that the test accepts. Only groups
// around the point are read.
std::optional<DBP> FindElement(std::uint32_t bank, std::uint8_t kind, lPOINT within,
                               const std::function<bool(const ELEMENT_RECORD&)>& matches) {
    // Layers are searched upwards from 1 and the first match ends the search, so among identical
    // elements the one on the lowest active layer is found.
    for (int layer = 1; layer <= 255; ++layer) {
        if (!IsLayerActive(layer)) {
            continue;
        }
        const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
        for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (REGION* r = s->chain; r != nullptr; r = r->next) {
                // All records of a REGION have its kind, which is what lets the callers' tests
                // cast a record to the matching type.
                if (r->kind != kind || !r->box.ContainsPoint(within)) {
                    continue;
                }
                for (ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    if (matches(*e)) {
                        return DBP{r, e};
                    }
                }
            }
        }
    }
    return std::nullopt;
}

// The mode's pass: New clears the selection first and, like Add, searches
// the unselected bank; Remove searches the selected one. The element found
// changes bank; false when none matched.
bool SelectExact(std::string_view modeText, std::uint8_t kind, lPOINT within,
                 const std::function<bool(const ELEMENT_RECORD&)>& matches) {
    Job& job = CurrentJob();
    const int mode = ParseSelectMode(modeText);
    // Any mode other than Add and Remove counts as New. The selection is cleared before the
    // search, so a New without a match returns false and leaves nothing selected.
    if (mode != kSelectAdd && mode != kSelectRemove) {
        SetAllSelected(false);
    }
    const std::uint32_t bank = mode == kSelectRemove ? kSelectedBank : kUnselectedBank;
    const std::optional<DBP> found = FindElement(bank, kind, within, matches);
    if (!found) {
        return false;
    }
    // The record is loaded while the pair still describes where the element was found; the move to
    // the other bank comes after it.
    LoadElementRecord(*found, PickedElement(job));
    // FindElement looks at top-level elements only, hence the zero step offset. The last argument
    // is true when the element goes from unselected to selected.
    MovePickedElement(job, PICK_CANDIDATE{*found, {0, 0}}, bank == kUnselectedBank);
    return true;
}

// A selected element's area holds the point, its boundary included. Only
// groups whose box holds the point are built into edge trees.
bool SelectionContainsPoint(lPOINT point) {
    const CBusyScope busy(1);
    bool inside = false;
    // The visitor returns false once a hit is found, which ends the walk over the selected bank.
    ForEachActiveElement(
        CurrentJob(),
        [&](const DBP& pair) {
            ELEMENT_REC rec;
            LoadElementRecord(pair, rec, false);
            const GroupListPtr outline = ElementRecordOutline(rec);
            for (const lPOLYGROUP* g = outline.get(); g != nullptr && !inside; g = g->next) {
                // The box test comes first because building the edge trees is the costly part. A
                // group without polygons is passed over.
                if (g->polys != nullptr && g->polys->box.ContainsPoint(point)) {
                    inside = GROUP_EDGE_TREES(*g).ContainsPoint(point.x, point.y);
                }
            }
            return !inside;
        },
        BankBit(kSelectedBank), false);
    return inside;
}

// The point plus the crosshair when fromCursor.
lPOINT FromCursor(lPOINT p, bool fromCursor) {
    // With the crosshair at (1000, 2000), the point (100, 50) becomes (1100, 2050).
    if (fromCursor) {
        p.x += TheView().crosshair.x;
        p.y += TheView().crosshair.y;
    }
    return p;
}

// The shared last step of the insert members, always for the current job and its pick state.
void Insert(ELEMENT_REC& rec) {
    InsertElementRecord(CurrentJob(), ThePickState(), rec, true);
}

// Adds SelectClosest, PointIsInsideSelection, SelectTrace and SelectArc to the table.
void BindSelections(DispatchTable& table) {
    // At end points only when the cursor option says so; recorded with the
    // mode's own statement.
    table.BindMember("SelectClosest", [](ScriptObjectFields&, DispatchArguments a) {
        // Rendering has to finish before the pick starts.
        ViewService().WaitForRendering();
        const int mode = ParseSelectMode(a[0].ToText());
        // The code is computed from the mode: -1 gives kMacroSelectClosestRemove itself, 0 the
        // next code and 1 the one after. The three codes must therefore stay consecutive and in
        // that order.
        FileService().RecordMacroStatementCode(
            static_cast<MacroStatementCode>(kMacroSelectClosestRemove + mode + 1), {});
        SelectElementAtPoint(CurrentJob(), mode, TheView().crosshair,
                             AlignAtEndpoints(CamSettings()));
        return ScriptVariant();
    });
    table.BindMember("PointIsInsideSelection", [](ScriptObjectFields&, DispatchArguments a) {
        const std::optional<lPOINT> p = UserXYToPoint(a[0].ToDouble(), a[1].ToDouble());
        // The result is the number 1 or 0, not a boolean. Coordinates that don't convert give 0
        // without a look at the selection.
        return ScriptVariant(std::int32_t{p && SelectionContainsPoint(*p) ? 1 : 0});
    });
    table.BindMember("SelectTrace", [](ScriptObjectFields&, DispatchArguments a) {
        const std::optional<END_PTS> ends =
            ScriptPointsAB(a[1].ToDouble(), a[2].ToDouble(), a[3].ToDouble(), a[4].ToDouble());
        // Invalid coordinates return before SelectExact is called, so even the New mode keeps the
        // old selection then.
        if (!ends) {
            return ScriptVariant(false);
        }
        // The start point narrows the search: a trace lies in its REGION's box, so REGIONs whose
        // box misses that point can't hold it.
        return ScriptVariant(
            SelectExact(a[0].ToText(), kStraight, ends->start, [&](const ELEMENT_RECORD& e) {
                // The cast is valid because FindElement passes on only records from kStraight
                // REGIONs.
                return static_cast<const STRAIGHT_RECORD&>(e).segment == *ends;
            }));
    });
    table.BindMember("SelectArc", [](ScriptObjectFields&, DispatchArguments a) {
        const std::optional<lARC> arc =
            ScriptArcPoints(a[1].ToDouble(), a[2].ToDouble(), a[3].ToDouble(), a[4].ToDouble(),
                            a[5].ToDouble(), a[6].ToDouble());
        // As with SelectTrace, a failed conversion leaves the selection alone.
        if (!arc) {
            return ScriptVariant(false);
        }
        return ScriptVariant(
            SelectExact(a[0].ToText(), kArc, arc->centre, [&](const ELEMENT_RECORD& e) {
                // Records come from kArc REGIONs only, which makes this cast valid.
                return static_cast<const ARC_RECORD&>(e).arc.Equals(*arc);
            }));
    });
}

// Adds the insert members. In InsertPad, InsertTrace and InsertArc the first argument is the flag
// for coordinates relative to the crosshair, and the geometry starts at the second.
void BindInsertions(DispatchTable& table) {
    table.BindMember("InsertPad", [](ScriptObjectFields&, DispatchArguments a) {
        if (const std::optional<lPOINT> p = UserXYToPoint(a[1].ToDouble(), a[2].ToDouble())) {
            ELEMENT_REC rec;
            rec.kind = kFlash;
            rec.point = FromCursor(*p, a[0].ToLong() != 0);
            Insert(rec);
        }
        return ScriptVariant();
    });
    table.BindMember("InsertTrace", [](ScriptObjectFields&, DispatchArguments a) {
        if (const std::optional<END_PTS> ends = ScriptPointsAB(a[1].ToDouble(), a[2].ToDouble(),
                                                               a[3].ToDouble(), a[4].ToDouble())) {
            const bool fromCursor = a[0].ToLong() != 0;
            ELEMENT_REC rec;
            rec.kind = kStraight;
            // Both ends get the same shift, so the trace keeps its length and direction.
            rec.segment = {FromCursor(ends->start, fromCursor), FromCursor(ends->end, fromCursor)};
            Insert(rec);
        }
        return ScriptVariant();
    });
    // Counter-clockwise from the first point to the second about the centre.
    table.BindMember("InsertArc", [](ScriptObjectFields&, DispatchArguments a) {
        if (const std::optional<lARC> arc =
                ScriptArcPoints(a[1].ToDouble(), a[2].ToDouble(), a[3].ToDouble(), a[4].ToDouble(),
                                a[5].ToDouble(), a[6].ToDouble())) {
            ELEMENT_REC rec;
            rec.kind = kArc;
            rec.arc = *arc;
            rec.arc.centre = FromCursor(arc->centre, a[0].ToLong() != 0);
            Insert(rec);
        }
        return ScriptVariant();
    });
    // The arc through the three points, stored clockwise as InsertArc
    // stores its arcs; collinear points insert nothing.
    table.BindMember("InsertThreePointArc", [](ScriptObjectFields&, DispatchArguments a) {
        // The arguments come in drawing order: start, point on the arc, end. The outer pairs are
        // converted together here and the middle pair separately below.
        const std::optional<END_PTS> ends =
            ScriptPointsAB(a[0].ToDouble(), a[1].ToDouble(), a[4].ToDouble(), a[5].ToDouble());
        // The middle point is converted only when the ends are valid, so the one test below covers
        // all three points.
        const std::optional<lPOINT> through =
            ends ? UserXYToPoint(a[2].ToDouble(), a[3].ToDouble()) : std::nullopt;
        if (!through) {
            return ScriptVariant();
        }
        lPOLY_EDGE edge(ends->start, *through, ends->end);
        // The edge works out centre and radius from the three points. It is no arc when they lie
        // on one line.
        if (!edge.IsArc()) {
            return ScriptVariant();
        }
        // Has to come before the edge's fields are copied into the record.
        edge.NormalizeDirection();
        ELEMENT_REC rec;
        rec.kind = kArc;
        rec.arc = {edge.start, edge.end, edge.centre, edge.radius, 0};
        // The mask was filled with 0 above and is computed once the other fields of the arc are in
        // place.
        rec.arc.ComputeQuadrantMask();
        Insert(rec);
        return ScriptVariant();
    });
}

// Adds the members that move or copy. Unlike the insert members they convert with
// UserVectorToPoint, as their arguments are a displacement and not a position.
void BindTransfers(DispatchTable& table) {
    table.BindMember("MoveActiveLayers", [](ScriptObjectFields&, DispatchArguments a) {
        if (const std::optional<lPOINT> delta =
                UserVectorToPoint(a[0].ToDouble(), a[1].ToDouble())) {
            // MoveLayersInRange is given only the layer range; the displacement is passed through
            // the board and must be set before the call.
            Board().moveOffset = *delta;
            // Refreshes the first and last active layer that are read from the action context just
            // below.
            ComputeActiveLayerRange();
            const ACTION_CONTEXT& action = Board().action;
            MoveLayersInRange(action.firstActiveLayer, action.lastActiveLayer);
        }
        return ScriptVariant();
    });
    // The two members differ only in the transfer mode. The handler captures move by value because
    // it runs long after this loop has ended.
    for (const bool move : {true, false}) {
        table.BindMember(move ? "MoveSelected" : "CopySelected",
                         [move](ScriptObjectFields&, DispatchArguments a) {
                             if (const std::optional<lPOINT> delta =
                                     UserVectorToPoint(a[0].ToDouble(), a[1].ToDouble())) {
                                 // TransferSelection has no parameter for the vector, so it is
                                 // left in the pick state first.
                                 ThePickState().moveVector = *delta;
                                 TransferSelection(move ? kTransferMove : kTransferCopy, 0);
                             }
                             return ScriptVariant();
                         });
    }
    table.BindMember("ReplicateSelected", [](ScriptObjectFields&, DispatchArguments a) {
        // No vector is set here; the script's number goes straight into the second argument, which
        // moving and copying leave at 0.
        TransferSelection(kTransferReplicate, a[0].ToLong());
        return ScriptVariant();
    });
    table.BindMember("TransferSelected", [](ScriptObjectFields&, DispatchArguments a) {
        TransferSelection(kTransferToLayer, a[0].ToLong());
        return ScriptVariant();
    });
}

} // namespace

// The three groups are independent of each other and can be bound in any order.
void BindCoordinateMembers(DispatchTable& table) {
    BindSelections(table);
    BindInsertions(table);
    BindTransfers(table);
}

} // namespace kv::view
