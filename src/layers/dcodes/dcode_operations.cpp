/*
 * Carries out bulk operations on listed D-codes and reports how many changed. Rotating, scaling,
 * swelling, rounding and hole removal run through ApplyShapeStep, which edits a copy of each shape
 * and writes it back only when the step accepts it; conversion and deletion work on the table's
 * records directly. A step that fails throws, ApplyShapeStep turns that into a reported error, and
 * the last error number then decides how the result is shown. ApplyDCodeOperation is the common
 * entry, while the Automation functions take the list as text.
 */
#include "layers/dcodes/dcode_operations.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_swell.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/edit/undo.hpp"
#include "board/store/document_services.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "layers/dcodes/dcode_editor_services.hpp"
#include "layers/dcodes/dcode_transcoding.hpp"
#include "layers/dcodes/shape_hole_removal.hpp"
#include "layers/table/layer_table_services.hpp"
#include "platform/wait_cursor.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace kv {

namespace {

constexpr std::uint32_t kDeleteMark = 2;
// Convert To Built-in takes a standard shape this close to the custom one.
constexpr double kBuiltInToleranceMils = 0.05;

// Units of the database per inch at the resolution.
double UnitsPerInch() {
    return 10000.0 * ResolutionFactor();
}

// The editor shows the change, the view redraws the shapes.
void ShowChangedDCodes(bool forced) {
    DCodeEditorService().RefreshEditorList(forced);
    MarkDCodeViewChanged();
}

// A result line: boxed unless an error was reported meanwhile.
void ShowResultLine(const std::string& text) {
    ShowMessageOfKind(LastErrorNumber() <= 0, "%s", text);
}

// The count of a delete: refreshed, shown, the job marked.
int FinishDelete(int deleted) {
    // The count message appears even for zero, but the list is refreshed and the job marked only
    // when something went.
    if (deleted != 0) {
        DCodeEditorService().RefreshEditorList(true);
    }
    ShowCountMessage(deleted, "D Code", "deleted", false);
    if (deleted != 0) {
        LayerTableService().MarkJobModified();
    }
    return deleted;
}

DCODE_OPERATION_RESULT RunShapeStep(DCODE_TABLE& table, const DCODES_LIST& list,
                                    const DCodeShapeStep& step, const char* verb) {
    // The count must be taken first because the text is built from it; after a failure it covers
    // the D-codes changed before the failing one.
    const int count = ApplyShapeStep(table, step, list);
    return {count, CountText(count, "D Code", verb, false)};
}

DCODE_OPERATION_RESULT SwellDCodes(DCODE_TABLE& table, NC_TOOL_TABLE& tools,
                                   const DCODES_LIST& list, std::int32_t amount, bool grow) {
    return RunShapeStep(
        table, list,
        [&, amount, grow](DIX_DESC& copy) {
            if (!SwellShape(copy.shape, {.dx = amount, .dy = amount, .grow = grow}, tools, table)) {
                // Throwing, unlike returning false, ends the whole list: the D-codes after this
                // one are not tried.
                throw QXT_EXCEPTION(FormatString(grow ? "D%d: Cannot grow shape or its primitives"
                                                      : "D%d: Cannot swell shape or its primitives",
                                                 copy.number));
            }
            return true;
        },
        "swelled");
}

DCODE_OPERATION_RESULT ScaleDCodes(DCODE_TABLE& table, const DCODES_LIST& list, double factor) {
    return RunShapeStep(
        table, list,
        [factor](DIX_DESC& copy) {
            if (!ScaleShape(copy.shape, factor, true)) {
                throw QXT_EXCEPTION(FormatString("D%d: Cannot scale shape", copy.number));
            }
            return true;
        },
        "scaled");
}

} // namespace

// Runs fn on a scratch copy, so a step that fails halfway leaves the record's shape as it was. The
// copy carries the number and marks too, which lets a step name the D-code in its error text. The
// copy is gone on return, so fn must move out whatever it wants to keep.
bool ModifyDCodeShapeCopy(const DIX_DESC& record,
                          const std::function<bool(DIX_DESC& copy, const DIX_DESC& real)>& fn) {
    DIX_DESC copy;
    copy.number = record.number;
    copy.marks = record.marks;
    CopyShape(copy.shape, record.shape, true, static_cast<std::int32_t>(record.number));
    return fn(copy, record);
}

// Numbers without a record are skipped, and a step that returns false leaves its D-code unchanged
// and uncounted. An exception stops the walk but undoes nothing: if the third of five D-codes
// throws, the first two keep their new shapes and, if both changed, 2 is returned.
int ApplyShapeStep(DCODE_TABLE& table, const DCodeShapeStep& step, const DCODES_LIST& list) {
    const WaitCursorScope wait;
    int count = 0;
    try {
        ForEachInDCodesList(list, [&](std::int32_t number) {
            DIX_DESC* record = table.FindDCode(number);
            if (record == nullptr) {
                return true;
            }
            DC_SHAPE changed;
            if (ModifyDCodeShapeCopy(*record, [&](DIX_DESC& copy, const DIX_DESC&) {
                    if (!step(copy)) {
                        return false;
                    }
                    // Moved to the outer variable because the copy dies before ReplaceDCodeShape
                    // runs.
                    changed = std::move(copy.shape);
                    return true;
                })) {
                table.ReplaceDCodeShape(*record, changed);
                ++count;
            }
            return true;
        });
    } catch (const QXT_EXCEPTION& e) {
        // An exception without text ends the walk silently, with no error reported.
        if (!e.Text().empty()) {
            ReportError(kErrOperationText, e.Text());
        }
    }
    return count;
}

// The step in database units. In a database that is not metric, a resolution factor of 10 gives
// 100, 10 and 1 for coarse, middle and fine.
std::int32_t DCodeRoundingStep(DCodeOperation op) {
    const std::int32_t r = ResolutionFactor();
    const bool metric = MetricDatabase();
    switch (op) {
    case kDCodeRoundCoarse:
        return 10 * r;
    case kDCodeRoundMiddle:
        return metric ? 100 * r : r;
    default:
        return metric ? r : r / 10;
    }
}

int RoundDCodes(DCODE_TABLE& table, std::int32_t step, const DCODES_LIST& list) {
    // The step is recorded divided by UnitsPerInch, the inverse of what AutomationRoundDCodeSizes
    // does, so a replayed macro arrives at the same step.
    FileService().RecordMacroStatementCode(kMacroRoundDCodeSizes,
                                           {step / UnitsPerInch(), FormatDCodesList(table, list)});
    // An error left from earlier work would otherwise make this rounding count as failed below.
    SetLastErrorNumber(kErrNone);
    const int count = ApplyShapeStep(
        table,
        [step](DIX_DESC& copy) {
            const GridRounding rounded = RoundShapeToGrid(copy.shape, step);
            if (rounded == kGridInvalid) {
                throw QXT_EXCEPTION(FormatString("D%d: Cannot round shape", copy.number));
            }
            // Shapes already on the grid are neither replaced nor counted.
            return rounded == kGridChanged;
        },
        list);
    if (count != 0) {
        ShowChangedDCodes(true);
        LayerTableService().JobDataChanged();
    }
    const bool failed = LastErrorNumber() > 0;
    ShowResultLine(CountText(count, "D Code", "rounded", false));
    // A failure gives -1 even when D-codes before the failing one were rounded and keep their new
    // sizes.
    return failed ? -1 : count;
}

// Converts the records in place and refreshes nothing; the callers do that from the returned
// count.
int ConvertListToCustom(DCODE_TABLE& table, const DCODES_LIST& list) {
    FileService().RecordMacroStatementCode(kMacroConvertDCodesToCustom,
                                           {FormatDCodesList(table, list)});
    int count = 0;
    ForEachInDCodesList(list, [&](std::int32_t number) {
        DIX_DESC* record = table.FindDCode(number);
        if (record != nullptr && ConvertShapeToCustom(record->shape)) {
            ++count;
        }
        return true;
    });
    return count;
}

// Each converted D-code adds a line that begins with a newline, so the result can be put straight
// after a heading; it is empty when nothing was converted. D-codes that are not custom are passed
// over.
std::string ConvertListToBuiltIn(DCODE_TABLE& table, const DCODES_LIST& list) {
    std::string lines;
    ForEachInDCodesList(list, [&](std::int32_t number) {
        DIX_DESC* record = table.FindDCode(number);
        if (record == nullptr || record->shape.kind != kShapeCustom) {
            return true;
        }
        ConvertCustomShapeToStandard(record->shape, MilsToDbUnits(kBuiltInToleranceMils), false,
                                     false);
        // The kind tells whether a standard shape was found within the tolerance: it is still
        // custom when none was.
        if (record->shape.kind != kShapeCustom) {
            lines +=
                FormatString("\nD%d converted to %c", number, ShapeKindLetter(record->shape.kind));
            DocumentService().NotifyJobChanged(false, true);
        }
        return true;
    });
    return lines;
}

int DeleteDCodes(DCODE_TABLE& table, const DCODES_LIST& list) {
    BoardService().ClearDCodeUsageCounts();
    // Marks left from before would otherwise delete D-codes that are not in the list.
    table.ClearDCodeFlagBits(kDeleteMark);
    int marked = 0;
    ForEachInDCodesList(list, [&](std::int32_t number) {
        DIX_DESC* record = table.FindDCode(number);
        // Used D-codes are passed over silently, so the count reported can be smaller than the
        // list.
        if (record != nullptr && !record->IsUsed()) {
            record->marks |= kDeleteMark;
            ++marked;
        }
        return true;
    });
    // The history is kept when nothing is going to go.
    if (marked != 0 && table.Count() > 1) {
        ClearUndo();
    }
    return FinishDelete(table.DeleteDCodesByMark(kDeleteMark, kDeleteMark));
}

int DeleteUnusedDCodes(DCODE_TABLE& table) {
    FileService().RecordMacroStatementCode(kMacroDeleteUnusedDCodes, {});
    std::set<std::int32_t> keep;
    DCODE_ITERATOR it;
    while (table.NextDCodeRecord(it)) {
        const DIX_DESC& record = *it.record;
        if (!record.IsUsed()) {
            continue;
        }
        keep.insert(static_cast<std::int32_t>(record.number));
        if (record.shape.kind == kShapeCross) {
            // For a cross, y is the number of another D-code, not a size. That D-code must stay
            // even when nothing uses it directly: a used cross D20 with y 15 keeps D15.
            keep.insert(record.shape.y);
        }
    }
    // A cross may name a D-code the table lacks, so the size of the set would mislead. With a used
    // cross D20 naming an absent D15 and an unused D30, the set and the table both hold two, yet
    // only one is kept and D30 goes.
    const auto kept = static_cast<std::int32_t>(
        std::count_if(keep.begin(), keep.end(), [&table](std::int32_t number) {
            return table.FindDCode(number) != nullptr;
        }));
    // The history is kept when nothing is going to go.
    if (table.Count() > kept && table.Count() > 1) {
        ClearUndo();
    }
    return FinishDelete(table.DeleteDCodesNotInSet(keep));
}

// Each case fills in the count and text, and the shared end refreshes the windows and shows the
// line. An operation that would change nothing by its options, or a transcode without a result,
// returns an empty result and skips that end.
DCODE_OPERATION_RESULT ApplyDCodeOperation(DCODE_TABLE& table, NC_TOOL_TABLE& tools,
                                           DCodeOperation op, const DCODES_LIST& list,
                                           const DCODE_OPERATION_OPTIONS& options) {
    SetLastErrorNumber(kErrNone);
    BoardService().ClearDCodeUsageCounts();
    DCODE_OPERATION_RESULT result;
    switch (op) {
    case kDCodeTranscodeToRange: {
        std::optional<DCODE_OPERATION_RESULT> transcoded =
            TranscodeDCodesToRange(table, tools, list, options);
        if (!transcoded) {
            return {};
        }
        result = *transcoded;
        break;
    }
    case kDCodeRotate:
        result = RunShapeStep(
            table, list,
            [angle = options.angle](DIX_DESC& copy) {
                TransformShapeByAngle(copy.shape, angle, true, true);
                return true;
            },
            "rotated");
        break;
    case kDCodeScaleDim:
    case kDCodeScaleArea:
        if (options.factor == 1.0) {
            ReportError(kErrNullOperation);
            return {};
        }
        result = ScaleDCodes(table, list,
                             op == kDCodeScaleDim ? options.factor : std::sqrt(options.factor));
        break;
    case kDCodeRoundCoarse:
    case kDCodeRoundMiddle:
    case kDCodeRoundFine: {
        const int count = RoundDCodes(table, DCodeRoundingStep(op), list);
        // Returns here because RoundDCodes has already refreshed the windows and shown its line.
        // The count may be -1 for a failure, while the text then says zero.
        return {count, CountText(count < 0 ? 0 : count, "D Code", "rounded", false)};
    }
    case kDCodeConvertToCustom: {
        const int count = ConvertListToCustom(table, list);
        result = {count, CountText(count, "D Code", "converted", false)};
        break;
    }
    case kDCodeSwell:
    case kDCodeGrow:
        if (options.swell == 0) {
            ReportError(kErrNullOperation);
            return {};
        }
        result = SwellDCodes(table, tools, list, options.swell, op == kDCodeGrow);
        break;
    case kDCodeRemoveHoles:
        result = RunShapeStep(
            table, list, [](DIX_DESC& copy) { return RemoveShapeHole(copy.shape); }, "changed");
        break;
    }
    if (result.count != 0) {
        ShowChangedDCodes(op == kDCodeTranscodeToRange);
    }
    ShowResultLine(result.text);
    return result;
}

int AutomationDeleteDCodesIfUnused(DCODE_TABLE& table, std::string_view text) {
    // Recorded before parsing, so a list that cannot be parsed is recorded as well.
    FileService().RecordMacroStatementCode(kMacroDeleteDCodesIfUnused, {std::string(text)});
    DCODES_LIST list;
    return ParseDCodesList(table, list, text) ? DeleteDCodes(table, list) : 0;
}

int AutomationConvertDCodesToCustom(DCODE_TABLE& table, std::string_view text) {
    DCODES_LIST list;
    if (!ParseDCodesList(table, list, text)) {
        return 0;
    }
    // The macro statement is recorded inside this call, so a list that fails to parse leaves none.
    const int count = ConvertListToCustom(table, list);
    if (count != 0) {
        MarkDCodeViewChanged();
    }
    return count;
}

int AutomationRoundDCodeSizes(DCODE_TABLE& table, double step, std::string_view text) {
    DCODES_LIST list;
    if (!ParseDCodesList(table, list, text)) {
        return 0;
    }
    // The step comes in inches: 0.001 at a resolution factor of 10 is 0.001 * 100000 = 100 units.
    // Rounding to nearest keeps a product just below a whole number from losing a unit.
    return RoundDCodes(table, static_cast<std::int32_t>(std::lround(step * UnitsPerInch())), list);
}

} // namespace kv
