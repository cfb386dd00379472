/*
 * Turns pads, and on request draws, arcs and routing paths, into outlines grown by the margins,
 * and files these as polygons or as F traces. GeneratePolygonOutlines opens the edit command and
 * the abort guard, then has OUTLINES_RUN pass over one source layer after another. In each pass
 * Prepare sets up the aperture and shape cache for a REGION, the action for the element's kind
 * builds the outline, and Add files it. The remaining functions carry the options to and from the
 * settings record and their text form, where margins are halved and doubled.
 */
#include "edit/polygon_outlines.hpp"

#include "automation/script_arguments.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_poly_cache.hpp"
#include "board/dcodes/shape_swell.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/draw_outline_groups.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_record_outlines.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/action_loop.hpp"
#include "convert/trace_steps.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/field_checks.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/records/poly_record.hpp"
#include "job/settings/cam_settings.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace kv {

namespace {

// The values are the positions of the names in kOutlinesKeys, so both lists must keep the same
// order: MinSize is at index 2, which is kMinSizeKey.
enum OUTLINES_KEY : int { kTracesAlsoKey, kFKey, kMinSizeKey, kXMarginKey, kYMarginKey, kDCodeKey };
constexpr std::array<std::string_view, 6> kOutlinesKeys{"TracesAlso", "F",       "MinSize",
                                                        "XMargin",    "YMargin", "DCode"};

const char* TrueFalse(bool on) {
    return on ? "True" : "False";
}

// A length of the settings text, checked as the page checks it (a size or
// a signed margin); false for one it cannot read.
bool ReadLength(const std::string& item, std::int32_t& out,
                std::optional<std::string> (*check)(const std::string&)) {
    const std::string value = ValueOfKeyValue(item);
    // The check returns a text when it objects, so a value here means failure, and out is left
    // untouched.
    if (check(value)) {
        return false;
    }
    out = ParseLengthWithUnits(value);
    return true;
}

// The run: its options, the aperture of the REGION being visited and what
// it made.
class OUTLINES_RUN {
public:
    // Only references are kept, so the settings and the target must outlive the run.
    OUTLINES_RUN(const OUTLINES_SETTINGS& settings, const OUTLINES_TARGET& target)
        : settings_(settings), target_(target) {}

    // The new elements filed so far.
    int Made() const { return made_; }

    // One source layer, current and active; true when it gave outlines.
    bool LayerPass() {
        const int before = made_;
        // Prepare sees a REGION before its elements are acted on, so the actions below can rely on
        // aperture_ and the shape cache being set for it. The filter lasts for this pass only.
        const ActionRegionFilterScope filter([this](REGION* region) { return Prepare(*region); });
        KIND_ACTION_TABLE table{};
        table[kFlash] = [this] { return Add(PadOutlineOfCurrentElement(false)); };
        // Without this option the table has no action for draws, arcs and paths, so just the pads
        // give outlines.
        if (Has(kOutlinesTraces)) {
            table[kStraight] = [this] {
                const auto* draw = static_cast<const STRAIGHT_RECORD*>(Board().currentDbp.element);
                return Add(MakeDrawOutlineGroup(draw->segment, aperture_.shape));
            };
            table[kArc] = [this] {
                const auto* arc = static_cast<const ARC_RECORD*>(Board().currentDbp.element);
                return Add(MakeArcDrawOutline(arc->arc, aperture_.shape));
            };
            table[kRoutingPath] = [this] {
                const auto* path =
                    static_cast<const ROUTING_PATH_RECORD*>(Board().currentDbp.element);
                GroupListPtr outline = MakePathOutline(path->path);
                // Prepare sets no aperture for a path, so the margin is applied to the finished
                // outline instead. An outline offset knows one distance for all directions, and
                // the x margin supplies it.
                if (settings_.xMargin2 != 0) {
                    OffsetPolygonList(outline, settings_.xMargin2, false, nullptr);
                }
                return Add(std::move(outline));
            };
        }
        const ActiveLayerWalk walk{.areaFilter = Has(kOutlinesInsideFrame),
                                   .dcodeNumber =
                                       Has(kOutlinesCurrentDCode) ? target_.currentDcode : 0};
        if (!ForEachActiveLayer(table, walk)) {
            throw QXT_EXCEPTION(std::string());
        }
        // Compares with the count at the start of this pass, since made_ runs on over all layers.
        // A layer that gave nothing thus uses up no destination layer.
        return made_ > before;
    }

private:
    bool Has(std::uint8_t flag) const { return (settings_.flags & flag) != 0; }

    // The REGION's aperture grown by the margins into the run's aperture and
    // the shape cache; false skips the REGION.
    bool Prepare(const REGION& region) {
        // Kinds after kArc do not use the REGION's aperture here. The cache is freed so that no
        // shape of an earlier REGION lingers, and components are skipped altogether.
        if (region.kind > kArc) {
            FreeShapePolyCache();
            return region.kind != kComponent;
        }
        const DIX_DESC& record = BoardDCodes().Record(region.dcode);
        if (!SetCurrentAperture(aperture_, record.shape)) {
            throw QXT_EXCEPTION(kErrUndefinedShape, record.number);
        }
        // The larger side decides, measured before any margin is added: with a minimum of 20, an
        // aperture of 10 by 40 stays in and one of 10 by 15 is skipped.
        if (std::max(aperture_.width, aperture_.height) < settings_.minimumSize) {
            return false;
        }
        // Growing comes before the cache is prepared, so that the cached polygons are made from
        // the grown shape.
        const bool swollen = Swell(record.number);
        if (!PrepareRegionShapeCache(region.kind, aperture_.shape)) {
            return false;
        }
        GroupListPtr& cached = ShapePolyCache().polys;
        // A shape that could not be grown by its dimensions has its cached polygons offset
        // instead, again by the x margin in all directions. Doing this to a swollen shape too
        // would apply the margin twice.
        if (!swollen && settings_.xMargin2 != 0 && cached != nullptr) {
            OffsetPolygonList(cached, settings_.xMargin2, false, nullptr);
        }
        return true;
    }

    // Grows the run's aperture by the margins where its kind allows; false
    // when it is left as it was.
    bool Swell(std::uint32_t number) {
        // A reference into aperture_, so each change below alters the run's aperture directly.
        DC_SHAPE& shape = aperture_.shape;
        switch (shape.VisibleKind()) {
        case kShapeSquare:
            // A square with a zero y becomes a rectangle, a side of 50 giving 50 by 50, because
            // the x and y margins may differ and the result need not be square. With any other y
            // it is left as it was.
            if (shape.y != 0) {
                return false;
            }
            shape = MakeShape(kShapeRect, shape.x, shape.x, shape.rotation);
            break;
        case kShapeTool:
            shape = MakeShape(kShapeRound, shape.x, 0, shape.rotation);
            break;
        case kShapeRound:
        case kShapeRect:
        case kShapeObround:
        case kShapeObroundX:
        case kShapeDiamond:
        case kShapeOctagon:
        case kShapeRoundRect:
        case kShapeBullet:
            break;
        // Kinds not listed above keep their shape; the false result makes Prepare offset the
        // cached polygons.
        default:
            return false;
        }
        // A margin the shape cannot take ends the whole run with a message naming the D-code,
        // rather than skipping the REGION.
        if (!SwellShape(shape, {.dx = settings_.xMargin2, .dy = settings_.yMargin2}, BoardTools(),
                        BoardDCodes())) {
            throw QXT_EXCEPTION(FormatString("Margin too big for D Code %d", number));
        }
        // The argument is a copy because shape refers to the very aperture this call sets; a plain
        // reference could change while it is being read.
        SetCurrentAperture(aperture_, DC_SHAPE(shape));
        return true;
    }

    // The outline filed in the current destination; the source stays when
    // the outlines go to other layers, else it is replaced. Its undo is
    // recorded first: adding makes the new record the current element.
    ACT_V Add(GroupListPtr outline) {
        const ELEMENT_REC& current = Board().currentElement;
        // Put together before anything is added, while the current element is still the source
        // whose sublayer the outline takes over.
        const POSITION position{Board().insertBank, Board().action.destinationLayer,
                                current.sublayer};
        ACT_V verdict = ACT_KEEP;
        if (target_.destination == 0) {
            RecordUndoCurrentElement(1);
            verdict = ACT_DELETE;
        }
        if (Has(kOutlinesFTraces)) {
            for (const lPOLYGROUP* group = outline.get(); group != nullptr; group = group->next) {
                if (!DrawGroupAsFTraces(position, BoardDCodes(), target_.fTraceDCode, *group)) {
                    return ACT_ABORT;
                }
                // Each edge counts as one new trace, over all contours of the group: one with four
                // edges and one with three add 7.
                for (const lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
                    poly->ForEachEdge([this](const lPOLY_EDGE&, std::int32_t) { ++made_; });
                }
            }
        } else if (outline != nullptr) {
            OpenRegion(position, kRegionKind, kNoDCode);
            // The list leaves its owning pointer here and is handed on as a bare head.
            lPOLYGROUP* head = outline.release();
            made_ += AddPolygonListElements(head);
            DiscardCurrentRegionIfEmpty();
        }
        return verdict;
    }

    const OUTLINES_SETTINGS& settings_;
    const OUTLINES_TARGET& target_;
    CURRENT_APERTURE aperture_;
    int made_ = 0;
};

// Deletes the elements of the layers the run writes into, with undo.
void ClearDestinations(const OUTLINES_TARGET& target) {
    // Each source layer fills at most one destination layer, so this is the furthest the run can
    // get: destination 10 with 3 layers gives 10 to 12. The cap holds for 250 with 10 layers,
    // which would otherwise reach 259.
    const int last = std::min(target.destination + target.layers.Count() - 1, 255);
    for (int layer = target.destination; layer <= last; ++layer) {
        // Selected elements are removed along with the unselected ones.
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            ClearLayerEntryWithUndo(Board().banks[bank].entries[static_cast<std::size_t>(layer)],
                                    true);
        }
    }
}

} // namespace

OUTLINES_SETTINGS OutlinesSettingsOf(const CAM_SETTINGS& record) {
    // The values go in by position, so their order must follow the fields of OUTLINES_SETTINGS.
    return {record.Get(settings::kOutlinesOptions), record.Get(settings::kOutlinesMinimumSize),
            record.Get(settings::kOutlinesXMargin), record.Get(settings::kOutlinesYMargin)};
}

void StoreOutlinesSettings(CAM_SETTINGS& record, const OUTLINES_SETTINGS& settings) {
    record.Set(settings::kOutlinesOptions, settings.flags);
    record.Set(settings::kOutlinesMinimumSize, settings.minimumSize);
    record.Set(settings::kOutlinesXMargin, settings.xMargin2);
    record.Set(settings::kOutlinesYMargin, settings.yMargin2);
}

// The stored margins are halved for the text. Dividing by 2.0 keeps the half of an odd value: 5 is
// written as 2.5 units, not 2.
std::string OutlinesSettingsText(const OUTLINES_SETTINGS& settings) {
    return FormatString("TracesAlso=%s, F=%s, MinSize=%s, XMargin=%s, YMargin=%s",
                        TrueFalse((settings.flags & kOutlinesTraces) != 0),
                        TrueFalse((settings.flags & kOutlinesFTraces) != 0),
                        FormatLengthDouble(settings.minimumSize).c_str(),
                        FormatLengthDouble(settings.xMargin2 / 2.0).c_str(),
                        FormatLengthDouble(settings.yMargin2 / 2.0).c_str());
}

bool ParseOutlinesSettingsText(std::string_view text, OUTLINES_SETTINGS& settings) {
    // Work goes on in a copy of the present settings, so keys absent from the text keep their
    // values and a bad item halfway through changes nothing.
    OUTLINES_SETTINGS parsed = settings;
    const auto setFlag = [&parsed](std::uint8_t flag, const std::string& item) {
        const bool on = IsYesText(ValueOfKeyValue(item));
        // Switches one bit and keeps the others: flags 0x04 with F on become 0x14, and TracesAlso
        // off then leaves 0x10.
        parsed.flags = static_cast<std::uint8_t>(on ? parsed.flags | flag : parsed.flags & ~flag);
        return true;
    };
    const bool read = ParseScriptOptions(
        ",", text, kOutlinesKeys,
        [&](const std::string& item, int key) {
            std::int32_t length = 0;
            switch (key) {
            case kTracesAlsoKey:
                return setFlag(kOutlinesTraces, item);
            case kFKey:
                return setFlag(kOutlinesFTraces, item);
            case kMinSizeKey:
                return ReadLength(item, parsed.minimumSize, CheckDimensionText);
            // The length is doubled for storage, 5 becoming 10. The comma operator makes the
            // result true whatever was assigned; without it, a margin of 0 would count as a failed
            // read.
            case kXMarginKey:
                return ReadLength(item, length, CheckCoordinateText) &&
                       (parsed.xMargin2 = 2 * length, true);
            case kYMarginKey:
                return ReadLength(item, length, CheckCoordinateText) &&
                       (parsed.yMargin2 = 2 * length, true);
            default:
                return true;
            }
        },
        false);
    if (read) {
        settings = parsed;
    }
    return read;
}

int GeneratePolygonOutlines(const OUTLINES_SETTINGS& settings, const OUTLINES_TARGET& target) {
    const auto flag = [&settings](std::uint8_t bit) { return (settings.flags & bit) != 0; };
    const CBusyScope busy(1);
    EditCommandScope command;
    FileService().RecordMacroStatementCode(
        kMacroGenerateOutlines, {false, flag(kOutlinesClearDestination),
                                 flag(kOutlinesCurrentDCode), flag(kOutlinesInsideFrame)});
    // Spans all layer passes, since Prepare fills and frees the shape cache REGION by REGION.
    const ShapeCachePassScope cache;
    OUTLINES_RUN run(settings, target);
    const bool done = command.Run([&] {
        // The D-codes for F traces must be there before the first contour is drawn; if they cannot
        // be provided, the command fails before any layer is touched.
        if (flag(kOutlinesFTraces) && !EnsureFillDCode(BoardDCodes(), target.fTraceDCode)) {
            return false;
        }
        // Stays false when an abort leaves the guarded function early, and the command then
        // reports failure, which becomes -1 below.
        bool completed = false;
        RunWithLongJumpGuard(
            [&](int) {
                // Clearing happens inside the command, so it is taken back together with the
                // outlines. Destination 0 is excluded because the outlines then go into the source
                // layers and there is no separate range to empty.
                if (flag(kOutlinesClearDestination) && target.destination != 0) {
                    ClearDestinations(target);
                }
                ForEachLayerOfSetCommitted(
                    [&run] { return run.LayerPass(); }, target.destination, 0,
                    [&target](int layer) { return target.layers.IsMember(layer); });
                completed = true;
            },
            false, 0);
        return completed;
    });
    if (!done) {
        return -1;
    }
    const char* noun = flag(kOutlinesFTraces) ? "F trace" : "polygon";
    SetStatusText(CountText(run.Made(), noun, "generated", false));
    // A run that made nothing still returns 0 as a success, but does not report the job as
    // changed.
    if (run.Made() != 0) {
        DocumentService().NotifyJobChanged(true, true);
    }
    return run.Made();
}

} // namespace kv
