/*
 * Grows or shrinks the selection by a fixed amount or a percentage. Elements drawn with an
 * aperture are swelled through the aperture: RESIZE_TRANSCODING changes or copies it, and the walk
 * only moves elements onto copies and counts the rest. Polygons have no aperture, so each is
 * repaired, offset and added as new polygons in place of the old one. Both ways get their amount
 * from AmountFor, which decides what a percentage refers to. Apply must run before the walk,
 * because Region acts on what became of each aperture.
 */
#include "edit/resize/selection_swell.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_swell.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "edit/resize/resize_transcoding.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/timing_texts.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/medial_axis.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "platform/wait_cursor.hpp"

#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace kv {

namespace {

// Given in mils and converted to database units where the polygon repair uses it.
constexpr double kRepairToleranceMils = 0.01;

// A size of 60 at 10 percent gives 6; a negative percentage gives a negative amount and so
// shrinks.
std::int32_t HalfAwayPercent(double size, double percent) {
    return RoundToInt(size * percent / 100.0);
}

// The diameter of the largest circle inside the largest group, holes
// ignored; 0 for an empty list.
double InscribedDiameterOfLargest(const lPOLYGROUP* list) {
    const lPOLY* largest = nullptr;
    double area = 0;
    for (const lPOLYGROUP* group = list; group != nullptr; group = group->next) {
        // The absolute value is compared because the sign of the area depends on the outline's
        // direction. A group without polygons or without area is never chosen, and of two equal
        // ones the first stays.
        if (group->polys != nullptr && std::fabs(group->polys->SignedArea()) > area) {
            largest = group->polys;
            area = std::fabs(largest->SignedArea());
        }
    }
    // The radius is doubled to give a diameter: for a square of side 100 the circle has radius 50
    // and the result is 100.
    return largest != nullptr ? 2 * InscribedCircleOfPolygon(*largest).radius : 0;
}

// The D-code and tool changes of one swell, and the element walk over them.
class SWELL_RUN {
public:
    // The callbacks capture this object, so a run must stay where it was built; a copied or moved
    // one would still call into the old object. They are first used in Apply, when all members are
    // ready.
    SWELL_RUN(DCODE_TABLE& dcodes, NC_TOOL_TABLE& tools, const SWELL_SELECTION_REQUEST& request)
        : dcodes_(dcodes), tools_(tools), request_(request),
          transcoding_(dcodes, tools,
                       {.verb = "swell",
                        .inPlaceError = kErrCannotResizeDCode,
                        .transcodeAll = (request.options & kSwellTranscodeAll) != 0,
                        .resizeShape = [this](DC_SHAPE& shape) { return SwellOne(shape); },
                        .toolDiameter =
                            [this](std::int32_t diameter) {
                                // A tool of 40 swelled by 10 percent becomes 44. At minus 100
                                // percent it would become 0, which ChangeTools refuses.
                                return diameter +
                                       AmountFor(diameter, [diameter] { return double(diameter); });
                            }}) {}

    bool Apply() {
        transcoding_.MarkUses();
        return transcoding_.Apply(request_.range);
    }

    // ACT_KEEP lets the walk go on to the region's elements, ACT_STOP passes them over. Only
    // polygons and elements that move to a copied aperture need a visit.
    ACT_V Region(REGION& region) {
        if (!IsApertureRegionKind(region.kind)) {
            return region.kind == kTextBlock ? ACT_STOP : ACT_KEEP;
        }
        // Tested before the lookups below, since there is no record to ask for without a D-code
        // and no size to change in an outline or empty shape.
        if (region.dcode == kNoDCode || HasNoResizeSize(dcodes_.Record(region.dcode).shape)) {
            return ACT_STOP;
        }
        // The copy's index is stored for Element, which assigns it to each element of this region.
        if (transcoding_.IsTranscoded(region)) {
            current_ = transcoding_.NewIndexFor(region);
            return ACT_KEEP;
        }
        if (transcoding_.ChangedInPlace(region)) {
            // These elements already have their new size through the aperture and Element will not
            // see them, so they are counted here from the record chain.
            for (const ELEMENT_RECORD* r = region.records; r != nullptr; r = r->next) {
                ++changed_;
            }
        }
        return ACT_STOP;
    }

    ACT_V Element() {
        const std::uint8_t kind = Board().currentDbp.region->kind;
        // The cast is valid only for this kind, whose elements are polygon records.
        if (kind == kRegionKind) {
            return Polygon(*static_cast<REGION_RECORD*>(Board().currentDbp.element));
        }
        if (!IsApertureRegionKind(kind)) {
            return ACT_KEEP;
        }
        // Recorded before the assignment, so that undo holds the old D-code.
        RecordUndoCurrentElement(1);
        Board().currentElement.dcode = current_;
        ++changed_;
        return ACT_CHANGED;
    }

    std::string ResultText(const std::string& amountText) const {
        return transcoding_.Report(changed_, "swelled by " + amountText);
    }

    bool ChangedApertures() const { return transcoding_.ChangedApertures(); }

private:
    // The base of a percentage is passed as a callable, so the costly search for an inscribed
    // circle runs only when a percentage is asked for. The reference matters only to a fixed
    // amount.
    template <typename SIZE>
    std::int32_t AmountFor(std::int32_t reference, SIZE percentBase) const {
        if (!request_.amount.isPercent) {
            return request_.amount.ToDatabase(reference);
        }
        return HalfAwayPercent(percentBase(), request_.amount.percent);
    }

    // Round, square and tool shapes take the percentage of their size, any
    // other the percentage of the widest circle inside it.
    std::int32_t ShapeAmount(const DC_SHAPE& shape) const {
        // A round shape of size 50 at 10 percent gives 5. For other shapes x alone would not tell
        // how wide they are, so they are turned into polygons and measured.
        return AmountFor(shape.x, [&shape] {
            if (shape.kind == kShapeRound || shape.kind == kShapeSquare || IsToolShape(shape)) {
                return double(shape.x);
            }
            GroupListPtr groups;
            ShapeToPolyGroups(groups, shape, false);
            return InscribedDiameterOfLargest(groups.get());
        });
    }

    bool SwellOne(DC_SHAPE& shape) const {
        const std::int32_t amount = ShapeAmount(shape);
        // Both axes get the same amount, so an oblong shape does not grow in proportion to its
        // sides.
        return SwellShape(shape,
                          {.dx = amount,
                           .dy = amount,
                           .sharpCorners = (request_.options & kSwellSharpCorners) != 0},
                          tools_, dcodes_);
    }

    // Returns ACT_DELETE for the original whatever the outcome; the undo record taken first is
    // what can bring it back.
    ACT_V Polygon(const REGION_RECORD& record) {
        ++changed_;
        RecordUndoCurrentElement(1);
        // Repair and offset work on a copy, so the record's own group stays as it is.
        GroupListPtr copy(new lPOLYGROUP(record.group));
        NormalizePolyGroupList(copy, {true, SELF_INTERSECTION_TEST::Strict, false,
                                      MilsToDbUnits(kRepairToleranceMils)});
        // The list is tested after each step, since the repair or a strong shrink can leave
        // nothing. The polygon then disappears without a replacement, but still counts as changed.
        if (copy) {
            const std::int32_t distance =
                AmountFor(0, [&copy] { return InscribedDiameterOfLargest(copy.get()); });
            OffsetPolygonList(copy, distance, (request_.options & kSwellSharpCorners) != 0,
                              nullptr);
        }
        if (copy) {
            // The list gives up its ownership here and must not be used afterwards.
            AddPolygonListAtCurrentPosition(copy.release(), record.props);
        }
        return ACT_DELETE;
    }

    DCODE_TABLE& dcodes_;
    NC_TOOL_TABLE& tools_;
    const SWELL_SELECTION_REQUEST& request_;
    RESIZE_TRANSCODING transcoding_;
    std::uint32_t current_ = kNoDCode;
    int changed_ = 0;
};

// A percentage is tested as entered, a fixed amount after its conversion to database units, so one
// that converts to 0 counts as no swell.
bool IsZeroAmount(const SWELL_AMOUNT& amount) {
    return amount.isPercent ? amount.percent == 0 : amount.ToDatabase(0) == 0;
}

} // namespace

bool SwellSelection(DCODE_TABLE& dcodes, NC_TOOL_TABLE& tools,
                    const SWELL_SELECTION_REQUEST& request) {
    // Nothing to do counts as success: no check, no macro statement and no edit step. A scale by 1
    // returns false instead.
    if (IsZeroAmount(request.amount)) {
        return true;
    }
    if (!CheckSelectionStepRepeat()) {
        return false;
    }
    // The statement holds an amount in database units and the range, with no place for a
    // percentage, so percentage swells are not recorded.
    if (!request.amount.isPercent) {
        FileService().RecordMacroStatementCode(
            kMacroSwellSelected,
            {request.amount.ToDatabase(0), request.range.first, request.range.last});
    }
    // Made once for both the working status and the result line; the result callback refers to
    // this string, so it has to live until the walk is over.
    const std::string amountText = FormatSwellAmount(request.amount);
    WorkingStatus("Swelling by %s", amountText.c_str());
    SWELL_RUN run(dcodes, tools, request);
    return RunResizeWalk({.apply = [&run] { return run.Apply(); },
                          .region = [&run](REGION& region) { return run.Region(region); },
                          .element = [&run] { return run.Element(); },
                          .result = [&run, &amountText] { return run.ResultText(amountText); },
                          .changedApertures = [&run] { return run.ChangedApertures(); }});
}

} // namespace kv
