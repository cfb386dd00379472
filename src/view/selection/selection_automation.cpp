/*
 * Carries out the selection commands that scripts and macros call. Commands that take coordinates
 * convert them to database units first and give up before changing anything if that fails; many
 * also record a macro statement before they act. Box, line and global selections meet in
 * SelectByCriteria, which hands an AREA_SELECTION to SelectInArea. Chain and contiguous selections
 * start from a picked element instead. The edge measurements compare polygon outlines, and the
 * stretch, clip, mirror, rotate and layer commands make the job current and pass the work to the
 * edit functions.
 */
#include "view/selection/selection_automation.hpp"

#include "automation/script_coordinates.hpp"
#include "automation/select_mode.hpp"
#include "board/edit/stretch_align.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_queries.hpp"
#include "board/elements/selected_pair.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/region_visitors.hpp"
#include "board/walks/sorted_dbp_list.hpp"
#include "edit/clip/element_clipping.hpp"
#include "edit/layer_moves.hpp"
#include "edit/traces/contiguous_elements.hpp"
#include "edit/traces/trace_chains.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/edge_distance.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "layers/dcodes/selection_transcoding.hpp"
#include "view/input/pivot_point.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/crosshair_cursor.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/selection/area_selection.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/element_picking.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/selection_moves.hpp"
#include "view/texts/point_texts.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace kv::view {

namespace {

constexpr auto kMacroSelectChain = static_cast<MacroStatementCode>(108);

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal takes b's length from a. The casts matter as
    // well: std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void RecordSelection(int mode, int criterion, const std::optional<END_PTS>& corners) {
    MacroArguments arguments{std::string(AreaCriterionName(criterion))};
    if (corners) {
        arguments.push_back(
            MacroBox{{corners->start.x, corners->start.y}, {corners->end.x, corners->end.y}});
    }
    // The three statements have neighbouring codes around kMacroSelect: mode -1 gives the code
    // below it, 0 the code itself, 1 the one above. Clamping keeps a mode such as 5 at +1 instead
    // of reaching an unrelated code.
    FileService().RecordMacroStatementCode(
        static_cast<MacroStatementCode>(kMacroSelect + std::clamp(mode, -1, 1)), arguments);
}

// The two corners of a script's box in database units.
std::optional<END_PTS> UserCorners(double x0, double y0, double x1, double y1) {
    const auto a = UserXYToPoint(x0, y0);
    const auto b = UserXYToPoint(x1, y1);
    // One corner that cannot be converted voids the whole box, so callers never work with half of
    // one.
    if (!a || !b) {
        return std::nullopt;
    }
    return END_PTS{*a, *b};
}

// Each element's aperture is cached afresh: the two may differ.
GroupListPtr OutlineOf(const DBP& element) {
    // Null stands for an element that cannot be a polygon. The loops over outlines then have
    // nothing to visit, and the result is kNoPair.
    return CanElementBePolygon(*element.region) ? ElementToPolyGroups(element) : nullptr;
}

// Tries every polygon of one list against every polygon of the other. Among equal distances the
// first found stays, and kNoPair comes back when no pair lies below kNoElementDistance.
END_PTS ShortestSegmentBetweenOutlines(const lPOLYGROUP* from, const lPOLYGROUP* to) {
    std::uint32_t best = kNoElementDistance;
    END_PTS segment = kNoPair;
    for (const lPOLYGROUP* a = from; a != nullptr; a = a->next) {
        for (const lPOLY* p = a->polys; p != nullptr; p = p->next) {
            for (const lPOLYGROUP* b = to; b != nullptr; b = b->next) {
                for (const lPOLY* q = b->polys; q != nullptr; q = q->next) {
                    if (PolyToPolyDistance(*p, *q) < best) {
                        // SearchBest and SearchBestPair tell of the latest PolyToPolyDistance
                        // call, so both must be read before the next pair is measured.
                        best = SearchBest();
                        segment = SearchBestPair();
                    }
                }
            }
        }
    }
    return segment;
}

// Where the line through the gap meets the outline, but for the gap's own end
// on it (a crossing found there may be rounded a unit or two away).
std::vector<lPOINT> CrossingsBeyond(const lPOLYGROUP* outline, const END_PTS& gap, lPOINT own) {
    constexpr std::int64_t kRounding = 2;
    std::vector<lPOINT> crossings = LineGroupListIntersections(outline, gap);
    std::erase_if(crossings, [&](const lPOINT& p) {
        // Both axes must be within the rounding to drop a point: with own at (100, 100), (102, 98)
        // goes and (103, 100) stays. The differences are formed in 64 bits because two far-apart
        // coordinates could overflow 32.
        return std::abs(std::int64_t{p.x} - own.x) <= kRounding &&
               std::abs(std::int64_t{p.y} - own.y) <= kRounding;
    });
    return crossings;
}

} // namespace

int ParseAreaCriterion(std::string_view text) {
    if (EqualsIgnoringCase(text, "framecrossing")) {
        return kAreaFrameCrossing;
    }
    if (EqualsIgnoringCase(text, "line")) {
        return kAreaLineCrossing;
    }
    // Any other text, a misspelt or empty one included, selects by frame and raises no error.
    return kAreaFrame;
}

int SelectByCriteria(Job& job, int mode, const std::optional<END_PTS>& corners, int criterion,
                     bool record) {
    if (record) {
        RecordSelection(mode, criterion, corners);
    }
    AREA_SELECTION selection;
    selection.mode = mode;
    selection.layers = GetActiveLayers(job);
    selection.criterion = criterion;
    // Only a recorded call, one made as a command of its own, reports its result.
    selection.quiet = !record;
    // A line keeps its two ends as given, while the other criteria make a box from the corners.
    // Without corners neither is set, as for SelectGlobalEx.
    if (corners && criterion == kAreaLineCrossing) {
        selection.line = corners;
    } else if (corners) {
        selection.box = lRECT::FromCorners(*corners);
    }
    const int count = SelectInArea(job, selection);
    ViewService().RedrawViewIfChanged();
    return count;
}

int SelectGlobalEx(Job& job, std::string_view modeText) {
    return SelectByCriteria(job, ParseSelectMode(modeText), std::nullopt, kAreaFrame, true);
}

int SelectElementsOfToolNumber(Job& job, int tool, std::string_view modeText) {
    // Refused here because 0 means no restriction: passing it on would select elements of every
    // tool.
    if (tool < 1 || tool > 255) {
        return 0;
    }
    CURRENT_STATE& state = CurrentState(job);
    // SelectInArea gets no tool argument; the restriction reaches it through the job's current
    // state. It is set back to 0 afterwards so that later selections are not limited by it.
    state.toolRestriction = tool;
    const int count = SelectGlobalEx(job, modeText);
    state.toolRestriction = 0;
    return count;
}

int Select(Job& job, std::string_view modeText, double x0, double y0, double x1, double y1,
           bool frameCrossing) {
    const std::optional<END_PTS> corners = UserCorners(x0, y0, x1, y1);
    // Returns before SelectByCriteria, so a bad coordinate leaves neither a macro statement nor a
    // changed selection.
    if (!corners) {
        return 0;
    }
    return SelectByCriteria(job, ParseSelectMode(modeText), corners,
                            frameCrossing ? kAreaFrameCrossing : kAreaFrame, true);
}

int SelectEx(Job& job, std::string_view modeText, std::string_view criterionText, double x0,
             double y0, double x1, double y1) {
    const std::optional<END_PTS> corners = UserCorners(x0, y0, x1, y1);
    if (!corners) {
        return 0;
    }
    return SelectByCriteria(job, ParseSelectMode(modeText), corners,
                            ParseAreaCriterion(criterionText), true);
}

bool StretchTraces(Job& job, double x0, double y0, double x1, double y1, double dx, double dy) {
    const std::optional<END_PTS> corners = UserCorners(x0, y0, x1, y1);
    const std::optional<lPOINT> vector = UserVectorToPoint(dx, dy);
    // Corners and vector are both checked before the selection is replaced, so bad input leaves
    // the old one in place.
    if (!corners || !vector) {
        return false;
    }
    SelectByCriteria(job, kSelectReplace, corners, kAreaFrameCrossing, true);
    const CurrentJobScope current(job);
    // StretchSelection is passed only the box; the vector has to be in the board's moveOffset
    // before the call.
    Board().moveOffset = *vector;
    const lRECT box = lRECT::FromCorners(*corners);
    return StretchSelection(&box);
}

double EdgeToEdgeDistance(Job& job) {
    const CurrentJobScope current(job);
    const SELECTED_PAIR pair = CollectUpToTwoShownElements();
    if (pair.foundCount != 2) {
        return -1;
    }
    const END_PTS segment = ShortestSegmentBetween(pair.slots[0], pair.slots[1]);
    // Elements that touch give 0; -1 is kept for a missing pair, as when one of the two has no
    // outline.
    return segment == kNoPair ? -1 : SegmentLengthRounded(segment) / UnitsPerDisplayUnit();
}

END_PTS ShortestSegmentBetween(const DBP& first, const DBP& second) {
    const ShapeCachePassScope cache;
    // The two outlines are temporaries that live to the end of this statement, so the raw pointers
    // hold for the whole search.
    return ShortestSegmentBetweenOutlines(OutlineOf(first).get(), OutlineOf(second).get());
}

// Finds the shortest gap, then follows its line beyond both ends to where it meets the outlines
// again. The gap's own ends are left out, so the remaining crossings lie on other edges of the two
// elements.
EDGE_GAP MeasureEdgeGap(const DBP& first, const DBP& second) {
    const ShapeCachePassScope cache;
    const GroupListPtr from = OutlineOf(first);
    const GroupListPtr to = OutlineOf(second);
    EDGE_GAP gap{ShortestSegmentBetweenOutlines(from.get(), to.get()), std::nullopt};
    // Without a pair there is no line, and a gap of length 0 has no direction to follow.
    if (gap.segment == kNoPair || gap.segment.start == gap.segment.end) {
        return gap;
    }
    std::vector<lPOINT> crossings = CrossingsBeyond(from.get(), gap.segment, gap.segment.start);
    const std::vector<lPOINT> farSide = CrossingsBeyond(to.get(), gap.segment, gap.segment.end);
    // Both elements must be crossed again; otherwise only the gap is given and across stays empty.
    if (crossings.empty() || farSide.empty()) {
        return gap;
    }
    crossings.insert(crossings.end(), farSide.begin(), farSide.end());
    // The order along the line from the first element to the second.
    const lPOINT start = gap.segment.start;
    const double dx = static_cast<double>(std::int64_t{gap.segment.end.x} - start.x);
    const double dy = static_cast<double>(std::int64_t{gap.segment.end.y} - start.y);
    const auto along = [&](const lPOINT& p) {
        // The dot product with the gap's direction orders points along the line. For a gap from
        // (0, 0) to (10, 0), crossings at x = -5 and x = 14 give -50 and 140, so -5 comes first
        // and across is 19: 5 + 10 + 4. Doubles are used because products of two full-range
        // differences can exceed 64 bits.
        return static_cast<double>(std::int64_t{p.x} - start.x) * dx +
               static_cast<double>(std::int64_t{p.y} - start.y) * dy;
    };
    std::sort(crossings.begin(), crossings.end(),
              [&](const lPOINT& a, const lPOINT& b) { return along(a) < along(b); });
    // std::unique removes only neighbouring duplicates, so it has to follow the sort.
    crossings.erase(std::unique(crossings.begin(), crossings.end()), crossings.end());
    if (crossings.size() >= 2) {
        gap.across = SegmentLengthRounded({crossings[0], crossings[1]});
    }
    return gap;
}

void CancelUserOperation() {
    CROSSHAIR_CURSOR& cursor = TheCrosshairCursor();
    EndFrameCornerDrag(TheView(), cursor, TheFrame());
    RequestUserAbort();
}

std::string ChainSelect(Job& job, int mode, bool branching) {
    FileService().RecordMacroStatementCode(kMacroSelectChain, {mode, branching});
    const CurrentJobScope current(job);
    if (mode == 0) {
        // Done before the pick, so that elements selected until now are in the unselected bank it
        // searches.
        DeselectAll();
    }
    CHAIN_REQUEST request;
    request.selectedBank = mode < 0;
    request.allBranches = branching;
    ELEMENT_REC picked;
    const std::optional<PICK_CANDIDATE> pick =
        PickElementAt(job, picked, request.selectedBank ? kSelectedBank : kUnselectedBank, true,
                      false, kNoPickDistance);
    // The chain starts from the picked element and the click point that the pick left in the
    // shared search state. An empty text means that nothing was picked or that the chain could not
    // be followed.
    if (!pick || FollowChain(request, pick->element, ThePickState().search.clickPoint) < 0) {
        return {};
    }
    // Read only after FollowChain has worked on the request. The result is two points with a comma
    // inside each and a space between them.
    return FormatPoint(request.first, ",") + " " + FormatPoint(request.last, ",");
}

void SelectContiguous(Job& job, int mode) {
    // Only the replacing mode is recorded; adding and removing leave no macro statement here.
    if (mode == 0) {
        FileService().RecordMacroStatementCode(kMacroSelectTouching, {});
    }
    const CurrentJobScope current(job);
    if (mode == 0) {
        DeselectAll();
    }
    const std::uint32_t bank = mode < 0 ? kSelectedBank : kUnselectedBank;
    ELEMENT_REC picked;
    const std::optional<PICK_CANDIDATE> pick =
        PickElementAt(job, picked, bank, AlignAtEndpoints(CamSettings()), false, kNoPickDistance);
    if (!pick) {
        ErrorBoxText("Could not find connected elements");
        return;
    }
    std::vector<DBP> candidates;
    const POSITION position = GetRegionPosition(pick->element.region);
    // Candidates come only from the picked element's layer in the searched bank, so the connected
    // set does not spread to other layers.
    VisitLayerEntryRegions(
        BankLayerEntry(bank, position.layer), true, false, true, [&candidates](REGION* region) {
            for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                candidates.push_back({region, r});
            }
            return true;
        });
    SORTED_DBP_LIST members;
    for (const DBP& element : CollectContiguousElements(candidates, pick->element)) {
        members.Add(element);
    }
    // Sorted once, after the last Add and before the first Contains, which looks members up in the
    // sorted list.
    members.Sort();
    // The REGION test lets everything through; membership in the sorted list alone decides.
    SelectMatchingElements(
        mode, [](const REGION*) { return true; },
        [&members](const DBP& element) { return members.Contains(element); });
}

bool BreakTraces(Job& job, double x0, double y0, double x1, double y1) {
    const std::optional<END_PTS> corners = UserCorners(x0, y0, x1, y1);
    // Corners that cannot be converted end the call before anything is recorded or clipped.
    return corners && ClipActiveByBox(job, *corners, true, false);
}

bool ClipActiveByBox(Job& job, const END_PTS& corners, bool deselectFirst, bool replaceWithPad) {
    // The pad variant writes no statement here, since kMacroBreakTraces would replay as a plain
    // break.
    if (!replaceWithPad) {
        FileService().RecordMacroStatementCode(
            kMacroBreakTraces,
            {MacroBox{{corners.start.x, corners.start.y}, {corners.end.x, corners.end.y}}});
    }
    // Needed before CurrentState() is called without a job below. A negative clip result becomes
    // false, while 0 still counts as success.
    const CurrentJobScope current(job);
    // Regions have no D-code: they are clipped only when the walk is not
    // limited to the current one.
    return ClipElementsAtWindow({.window = lRECT::FromCorners(corners),
                                 .deselectFirst = deselectFirst,
                                 .replaceWithPad = replaceWithPad,
                                 .clipRegions = CurrentState().anyDCode}) >= 0;
}

bool MirrorSelected(Job& job, bool inX, bool useCursor, std::string_view reportPath) {
    FileService().RecordMacroStatementCode(kMacroMirrorSelectedEx,
                                           {inX, useCursor, std::string(reportPath)});
    const CurrentJobScope current(job);
    // Mirroring and rotating share one routine; here the angle keeps its default and inX goes in
    // as mirrorX.
    RotateOrMirrorSelection(*job.board.dcodes, PivotPoint(TheView(), useCursor),
                            {.mirror = true, .mirrorX = inX}, reportPath);
    return true;
}

bool RotateSelected(Job& job, double angle, bool useCursor, std::string_view reportPath) {
    FileService().RecordMacroStatementCode(kMacroRotateSelectedEx,
                                           {angle, useCursor, std::string(reportPath)});
    const CurrentJobScope current(job);
    // The mirror fields keep their defaults, and the angle goes on exactly as it was recorded.
    RotateOrMirrorSelection(*job.board.dcodes, PivotPoint(TheView(), useCursor), {.angle = angle},
                            reportPath);
    return true;
}

bool MoveLayers(Job& job, std::string_view layers, double dx, double dy) {
    const CurrentJobScope current(job);
    const std::optional<lPOINT> vector = UserVectorToPoint(dx, dy);
    SET_OF_SMALL_INTS set;
    // The view need not end in a null character, so it is copied for c_str(); the copy lives until
    // the condition has been evaluated. The list is parsed only when the vector is valid.
    if (!vector || !ParseLayerList(set, std::string(layers).c_str())) {
        return false;
    }
    return MoveLayersCommand(*vector, set);
}

} // namespace kv::view
