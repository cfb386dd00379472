/*
 * Swaps stored traces and arcs for new ones, each swap inside one edit command. The old elements
 * go first through DeleteStoredElement; then the insert bank is set, the new records are added,
 * and the commit and the notice to the document follow. When an old element cannot be found, the
 * command's function returns false before anything is added. FindVertexJoin changes nothing: it
 * finds the partner and the vertex that JoinTracesAtVertex takes.
 */
#include "edit/traces/trace_replacement.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/document_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/segment_records.hpp"

namespace kv {

bool DeleteStoredElement(const ELEMENT_REC& rec) {
    if (FindMatchingElement(rec, kBoardBanks) == nullptr) {
        return false;
    }
    // The search leaves its hit in the board's current element; it is copied because the calls
    // below still need it.
    const DBP found = Board().currentDbp;
    // Read while the element is still linked, since the region is not touched after the unlinking.
    const std::uint8_t kind = found.region->kind;
    // The undo record is made while the element is still in place and its memory valid.
    RecordUndoElement(1, found.region, found.element);
    // Uses the same record and banks as the search above, so that the element unlinked is the one
    // recorded and then freed.
    UnlinkMatchingElement(rec, kBoardBanks, false);
    FreeElementRecord(kind, found.element);
    return true;
}

bool ReplaceTraceWithPath(const ELEMENT_REC& picked, std::span<const lPOINT> path,
                          bool selectFirst) {
    EditCommandScope command;
    return command.Run([&] {
        if (!DeleteStoredElement(picked)) {
            BeepWarning();
            return false;
        }
        const BankBytesScope banks;
        ELEMENT_REC leg;
        leg.kind = kStraight;
        leg.dcode = picked.dcode;
        leg.layer = picked.layer;
        leg.sublayer = picked.sublayer;
        // Counts down from the last leg to the first: three points give i = 2 and then 1. With
        // fewer than two points the body never runs.
        for (std::size_t i = path.size(); i-- > 1;) {
            if (path[i - 1] == path[i]) {
                continue;
            }
            leg.segment = {path[i - 1], path[i]};
            // Leg 1 starts at the path's first point. It is the only one that can go to the
            // selected bank, so the bank is set anew for each leg.
            Board().insertBank = selectFirst && i == 1 ? kNewSelectedBank : kNewUnselectedBank;
            AddElementFromRecord(leg, true);
        }
        CommitNewElementsRedraw(false, true, true);
        DocumentService().NotifyJobChanged(true, false);
        SetStatusText("One trace replaced with two");
        return true;
    });
}

bool ReplaceStoredElements(std::span<const ELEMENT_REC* const> old,
                           const std::function<void()>& add) {
    EditCommandScope command;
    return command.Run([&] {
        // All old elements are out before add() runs, so the new ones never meet them in the
        // board.
        for (const ELEMENT_REC* rec : old) {
            if (!DeleteStoredElement(*rec)) {
                BeepWarning();
                return false;
            }
        }
        const BankBytesScope banks;
        // Set before add(), which therefore need not choose a bank itself.
        Board().insertBank = kNewSelectedBank;
        add();
        CommitNewElementsRedraw(true, true, true);
        DocumentService().NotifyJobChanged(true, false);
        return true;
    });
}

// The geometry is left at its default; the caller fills in the segment or the arc that fits the
// kind.
ELEMENT_REC ElementLike(const ELEMENT_REC& old, std::uint8_t kind) {
    ELEMENT_REC rec;
    rec.kind = kind;
    rec.dcode = old.dcode;
    rec.layer = old.layer;
    rec.sublayer = old.sublayer;
    return rec;
}

bool ReplaceTraces(std::span<const ELEMENT_REC* const> old, std::span<const END_PTS> now) {
    return ReplaceStoredElements(old, [&] {
        // Old and new are paired by index. Surplus entries on either side add nothing, though
        // every old trace is taken out.
        for (std::size_t i = 0; i < old.size() && i < now.size(); ++i) {
            if (now[i].start == now[i].end) {
                continue;
            }
            ELEMENT_REC trace = ElementLike(*old[i], kStraight);
            trace.segment = now[i];
            AddElementFromRecord(trace, true);
        }
    });
}

bool ReplaceArc(const ELEMENT_REC& old, const lARC& now) {
    // A one-item array to fit the span; it outlives the call, which uses it before returning.
    const ELEMENT_REC* const olds[] = {&old};
    return ReplaceStoredElements(olds, [&] {
        ELEMENT_REC arc = ElementLike(old, kArc);
        arc.arc = now;
        AddElementFromRecord(arc, true);
    });
}

// Ends must equal the vertex exactly. Without a match the partner stays -1.
VERTEX_JOIN FindVertexJoin(const END_PTS& picked, lPOINT cursor, std::span<const END_PTS> others) {
    VERTEX_JOIN join;
    join.vertex = IsEndNearerToPoint(picked, cursor.x, cursor.y) != 0 ? picked.end : picked.start;
    for (std::size_t i = 0; i < others.size(); ++i) {
        const END_PTS& t = others[i];
        if (SameSegment(t, picked) || (t.start != join.vertex && t.end != join.vertex)) {
            continue;
        }
        // The second match ends the search with partner still naming the first, so callers have to
        // check crowded before they use it.
        if (join.partner >= 0) {
            join.crowded = true;
            return join;
        }
        join.partner = static_cast<std::int32_t>(i);
    }
    return join;
}

bool JoinTracesAtVertex(const ELEMENT_REC& picked, const ELEMENT_REC& partner, lPOINT vertex) {
    EditCommandScope command;
    return command.Run([&] {
        if (!DeleteStoredElement(picked) || !DeleteStoredElement(partner)) {
            BeepWarning();
            return false;
        }
        // The vertex must be an end of both traces, as any other point yields the start. With the
        // vertex (10,0), traces (0,0)-(10,0) and (20,5)-(10,0) become one straight trace from
        // (0,0) to (20,5).
        const auto farEnd = [vertex](const END_PTS& t) {
            return t.start == vertex ? t.end : t.start;
        };
        const BankBytesScope banks;
        Board().insertBank = kNewSelectedBank;
        ELEMENT_REC joined;
        joined.kind = kStraight;
        joined.dcode = picked.dcode;
        joined.layer = picked.layer;
        joined.sublayer = picked.sublayer;
        joined.segment = {farEnd(picked.segment), farEnd(partner.segment)};
        AddElementFromRecord(joined, true);
        CommitNewElementsRedraw(true, true, true);
        DocumentService().NotifyJobChanged(true, false);
        return true;
    });
}

} // namespace kv
