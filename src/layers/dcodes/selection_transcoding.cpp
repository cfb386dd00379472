/*
 * Rotates or mirrors the selected elements about a centre and gives flashes and traces the D-codes
 * that fit their transformed shapes. RotateOrMirrorSelection first sets GLOBAL_ROTATION, then the
 * pivot, then the current point transform, and the later steps work from that shared state. Inside
 * one edit step a pre-check looks for apertures that cannot follow before anything is changed; the
 * main pass then settles one D-code per group in current_ and stamps it on the group's elements.
 * When nothing is left unselected or hidden, the D-codes' own shapes are changed instead and the
 * numbers stay.
 */
#include "layers/dcodes/selection_transcoding.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_ranges.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/element_transform_step.hpp"
#include "board/edit/element_transforms.hpp"
#include "board/edit/region_copies.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/document_services.hpp"
#include "board/store/text_block_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/primitives/rotation.hpp"
#include "layers/dcodes/dcode_operations.hpp"
#include "platform/wait_cursor.hpp"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

// New D-codes for transformed shapes are looked for and made from here up.
constexpr std::int32_t kFirstTranscodedDCode = 10;

// What the pivot adds after the forward function: the centre stays put.
thread_local lPOINT pivotOffset{0, 0};

void TransformAboutCentre(DPOINT& p) {
    GLOBAL_ROTATION.forward(p);
    p.x += pivotOffset.x;
    p.y += pivotOffset.y;
}

// Turns the centre about the origin and keeps the difference. For a quarter turn counter-clockwise
// about (100, 50) the centre goes to (-50, 100), the offset becomes (150, -50), and adding it
// brings the centre back to (100, 50). The offset is in whole units, so it adds no fraction to the
// points.
void SetPivot(lPOINT centre) {
    DPOINT turned{static_cast<double>(centre.x), static_cast<double>(centre.y)};
    GLOBAL_ROTATION.forward(turned);
    pivotOffset = {centre.x - RoundToInt(turned.x), centre.y - RoundToInt(turned.y)};
}

// The request's transform applied to a shape alone, without the pivot; false
// when the shape comes out unchanged. May throw "Cannot rotate shape".
bool TransformShapeForRequest(DC_SHAPE& shape, const TRANSFORM_REQUEST& request) {
    if (!request.mirror) {
        return TransformShapeByAngle(shape, request.angle, true, true);
    }
    // The mirror is applied here without the pivot; the scope puts the state back, or the elements
    // walked next would lose the pivoted transform.
    const ScopedTransformState saved;
    GLOBAL_ROTATION.SetMirrorAndApply(request.mirrorX);
    return TransformShape(shape, true);
}

// An unrotated shape that the transform cannot change: kinds no turn changes,
// and kinds quarter turns and mirrors keep when the type is one of those.
bool ShapeUnchangedBy(const DC_SHAPE& shape, std::int32_t type) {
    if (shape.rotation != 0) {
        return false;
    }
    const std::uint8_t flags = ShapeKindFlags(shape.kind);
    // A quarter-turn-invariant kind is unchanged for types 0 to 3 but not for type 4; a
    // kCannotRotate kind is unchanged whatever the type.
    return (flags & kCannotRotate) != 0 || (type < 4 && (flags & kQuarterTurnInvariant) != 0);
}

bool IsApertureGroup(std::uint8_t kind) {
    return kind == kFlash || kind == kStraight || kind == kArc || kind == kTextBlock;
}

// The set gives sorted numbers without repeats. With 10, 11, 12 and 20 joined into ranges the text
// is "10-12, 20".
std::string NumbersText(const std::set<std::int32_t>& numbers) {
    DCODES_LIST list;
    AssignDCodesList(list, std::vector<std::int32_t>(numbers.begin(), numbers.end()));
    std::string text;
    for (const DC_RANGE& range : list) {
        if (!text.empty()) {
            text += ", ";
        }
        text += range.first == range.last ? FormatString("%d", range.first)
                                          : FormatString("%d-%d", range.first, range.last);
    }
    return text;
}

// Every element that uses a D-code is selected and shown: the D-codes
// themselves can follow the transform.
bool EveryUseSelected() {
    // One unselected entry, or one hidden layer with data, is enough for false: changing a D-code
    // in place could then alter elements that are not being moved.
    const BOARD_DATABASE& board = Board();
    for (const LAYER_ENTRY& entry : board.banks[kUnselectedBank].entries) {
        if (entry.count != 0) {
            return false;
        }
    }
    const int top = std::max(board.banks[kUnselectedBank].highestUsedLayer,
                             board.banks[kSelectedBank].highestUsedLayer);
    for (int layer = 1; layer <= top; ++layer) {
        if (LayerHasData(layer) && (LayerDesc(layer).cfg.state & kLayerVisible) == 0) {
            return false;
        }
    }
    return true;
}

// One rotation or mirror of the selection with its transcoding.
class SELECTION_TRANSCODING {
public:
    // type_ is read from GLOBAL_ROTATION and inPlace_ from the banks, so the transform must be
    // set, and no element yet moved, when the object is made. The request is kept by reference and
    // must outlive it.
    SELECTION_TRANSCODING(DCODE_TABLE& table, const TRANSFORM_REQUEST& request,
                          std::string_view reportName)
        : table_(table), request_(request), reportName_(reportName),
          type_(GLOBAL_ROTATION.quarterTurns), inPlace_(EveryUseSelected()) {}

    // The trace apertures the transform cannot keep, error 79 with them;
    // false also when a shape's dry run failed (reported by the walk).
    bool PreCheck() {
        // CheckGroup answers ACT_STOP for each group, so the elements are not visited and no
        // element callback is needed.
        const bool walked =
            ForEachSelectedElement([this](REGION& region) { return CheckGroup(region); }, {});
        if (!walked) {
            return false;
        }
        std::vector<std::string> lines;
        if (!notCSR_.empty()) {
            lines.push_back("  Traces can only be mapped to C, S, or R: " + NumbersText(notCSR_));
        }
        if (!notC_.empty()) {
            lines.push_back("  Traces must be mapped to C: " + NumbersText(notC_));
        }
        if (lines.empty()) {
            return true;
        }
        std::string text = lines.front();
        for (std::size_t i = 1; i < lines.size(); ++i) {
            text += "\n" + lines[i];
        }
        ReportError(kErrDCodesCannotBeProcessed, text);
        return false;
    }

    bool MainPass() {
        if (inPlace_) {
            RecordUndoDCodes(nullptr);
        }
        const bool walked =
            ForEachSelectedElement([this](REGION& region) { return TransformGroup(region); },
                                   [this] { return TransformElement(); });
        // ACT_STOP only ends the group, so a full table is remembered in failed_ and turned into a
        // failure here.
        return walked && !failed_;
    }

    std::string StatusText() {
        std::string text =
            CountText(transformed_, "element", request_.mirror ? "mirrored" : "rotated", false);
        if (changedGroups_ != 0) {
            text += ". " + CountText(changedGroups_, "new D Code", "created", false);
            if (!reportName_.empty()) {
                text += FormatString(". Report in %s", reportName_);
            }
        }
        report_.Close(nullptr);
        return text;
    }

private:
    ACT_V CheckGroup(REGION& region) {
        if (!IsApertureGroup(region.kind) || region.dcode == kNoDCode) {
            return ACT_STOP;
        }
        DIX_DESC& record = table_.Record(region.dcode);
        if (ShapeUnchangedBy(record.shape, type_)) {
            return ACT_STOP;
        }
        if (region.kind != kFlash) {
            // A trace aperture is not checked for type 2, and TransformGroup keeps its D-code in
            // the same case; both tests must agree.
            if (type_ == 2) {
                return ACT_STOP;
            }
            // Relies on the order of the shape kinds: those after kShapeRect are refused for
            // traces. With type 1 a rectangle passes, with type 4 it is listed as needing C.
            if (record.shape.kind > kShapeRect) {
                notCSR_.insert(static_cast<std::int32_t>(record.number));
            } else if (type_ == 4) {
                notC_.insert(static_cast<std::int32_t>(record.number));
            }
        }
        // The dry run works on a copy and drops the result; it is there to make a shape that
        // cannot be turned fail before the main pass.
        ModifyDCodeShapeCopy(record, [this](DIX_DESC& copy, const DIX_DESC&) {
            TransformShapeForRequest(copy.shape, request_);
            return true;
        });
        return ACT_STOP;
    }

    ACT_V TransformGroup(REGION& region) {
        switch (region.kind) {
        case kRegionKind:
        case kRoutingPath:
        case kComponent:
            return ACT_KEEP;
        case kTextBlock:
            return TransformTextGroup(region);
        default:
            break;
        }
        current_ = region.dcode;
        DIX_DESC& record = table_.Record(region.dcode);
        if (ShapeUnchangedBy(record.shape, type_) || (region.kind != kFlash && type_ == 2)) {
            return ACT_KEEP;
        }
        if (inPlace_) {
            TransformDCodeItself(record);
            return ACT_KEEP;
        }
        if (!ModifyDCodeShapeCopy(record, [this](DIX_DESC& copy, const DIX_DESC&) {
                return TranscodeTransformedShape(copy.shape, copy.number);
            })) {
            failed_ = true;
            return ACT_STOP;
        }
        return ACT_KEEP;
    }

    ACT_V TransformElement() {
        const std::uint8_t kind = Board().currentDbp.region->kind;
        const ACT_V verdict = TransformCurrentElement();
        // Regions, routing paths and components leave current_ as an earlier group set it, so only
        // kinds up to kArc take it.
        if (kind <= kArc) {
            Board().currentElement.dcode = current_;
        }
        if (verdict == ACT_CHANGED) {
            ++transformed_;
        }
        return verdict;
    }

    // Each D-code once per run, its old shape kept for undo by the step.
    void TransformDCodeItself(DIX_DESC& record) {
        // Several groups can share a D-code; without the mark the second would turn its shape
        // again, so 90 degrees would become 180.
        if ((record.marks & kDCodeShapeTransformedMark) != 0) {
            return;
        }
        record.marks |= kDCodeShapeTransformedMark;
        DC_SHAPE shape;
        CopyShape(shape, record.shape, true, static_cast<std::int32_t>(record.number));
        if (TransformShapeForRequest(shape, request_)) {
            table_.ReplaceDCodeShape(record, shape);
        }
    }

    // The D-code of the transformed shape becomes the group's; false after
    // error 94.
    bool TranscodeTransformedShape(DC_SHAPE& shape, std::uint32_t number) {
        if (!TransformShapeForRequest(shape, request_)) {
            return true;
        }
        std::uint32_t index = kNoDCode;
        if (!FindOrCreateDCode(table_, index, shape, kGenEqualAnyFree, kFirstTranscodedDCode,
                               false)) {
            return false;
        }
        current_ = index;
        const std::uint32_t newNumber = table_.Record(index).number;
        // current_ holds a table index while the count and the report use numbers. If D12 is a 40
        // by 20 rectangle turned a quarter and D15 is 20 by 40, the group takes D15 and the line
        // reads 12 to 15; finding D12 again counts as no change.
        if (newNumber != number) {
            ++changedGroups_;
            WriteReportLine(number, newNumber);
        }
        return true;
    }

    void WriteReportLine(std::uint32_t oldNumber, std::uint32_t newNumber) {
        if (reportName_.empty()) {
            return;
        }
        // Opened at the first changed group, so a run without changes makes no report, and tried
        // once so a failed opening is not repeated.
        if (!report_.IsOpen() && !reportTried_) {
            reportTried_ = true;
            report_.Open("Transcode Report", false, reportName_.c_str(), true);
        }
        report_.WriteTranscodeLine(false, static_cast<int>(oldNumber), static_cast<int>(newNumber));
    }

    // The block moves as a whole: a copy in the work bank with its
    // parameters transformed, rebuilt in a font the program builds, its
    // elements transformed in any other; the original goes with undo.
    ACT_V TransformTextGroup(REGION& block) {
        REGION* copy = CopyRegionIntoNewSelected(block);
        auto& text = static_cast<TEXT_BLOCK_NODE&>(*copy->contents);
        TransformTextBlock(text, request_);
        // A rebuilt block already has its final geometry from the transformed parameters;
        // transforming its elements as well would apply the move twice.
        if (!TextBlockService().BuildTextBlockGeometry(*copy)) {
            TransformRegionChain(text);
        }
        ++transformed_;
        return ACT_UNDO_DELETE;
    }

    DCODE_TABLE& table_;
    const TRANSFORM_REQUEST& request_;
    std::string reportName_;
    std::int32_t type_;
    bool inPlace_;
    std::set<std::int32_t> notCSR_;
    std::set<std::int32_t> notC_;
    std::uint32_t current_ = kNoDCode;
    int transformed_ = 0;
    int changedGroups_ = 0;
    bool failed_ = false;
    bool reportTried_ = false;
    ReportFile report_;
};

} // namespace

// The origin goes through the current point transform, so that must be set first.
void TransformTextBlock(TEXT_BLOCK_NODE& text, const TRANSFORM_REQUEST& request) {
    text.origin.Transform();
    double angle = text.form.angle;
    if (request.mirror) {
        text.form.mirror = !text.form.mirror;
        angle = request.mirrorX ? -angle : 180.0 - angle;
    } else {
        angle += request.angle;
    }
    // fmod keeps the sign: 30 with mirrorX is -30 and ends as 330, 30 mirrored the other way is
    // 150, and 350 turned by 20 ends as 10.
    angle = std::fmod(angle, 360.0);
    text.form.angle = angle < 0 ? angle + 360.0 : angle;
}

void RotateOrMirrorSelection(DCODE_TABLE& table, lPOINT centre, const TRANSFORM_REQUEST& request,
                             std::string_view reportName) {
    if (!CheckSelectionStepRepeat()) {
        return;
    }
    // Restores the global transform on each way out, the early return for a zero angle included.
    const ScopedTransformState savedTransform;
    if (request.mirror) {
        GLOBAL_ROTATION.SetMirror(request.mirrorX);
    } else if (GLOBAL_ROTATION.SetAngle(request.angle) == 0) {
        return;
    }
    const WaitCursorScope wait;
    const CBusyScope busy(1);
    SetPivot(centre);
    SetCurrentTransform(TransformAboutCentre);
    // Marks left by an earlier run would make TransformDCodeItself skip those D-codes.
    table.ClearDCodeFlagBits(kDCodeShapeTransformedMark);
    SELECTION_TRANSCODING run(table, request, reportName);
    EditCommandScope command;
    bool mainPassFailed = false;
    const bool done = command.Run([&] {
        if (!run.PreCheck()) {
            ShowAborted();
            return false;
        }
        if (!run.MainPass()) {
            // Separates a failed main pass from a pre-check refusal, which comes before any
            // element is changed and needs no warning.
            mainPassFailed = true;
            return false;
        }
        SetStatusText(run.StatusText());
        CommitNewElements(true, false);
        DocumentService().NotifyJobChanged(false, true);
        return true;
    });
    if (!done && mainPassFailed) {
        AskContinue(kInformOnly, false,
                    "Operation was aborted, but some shapes may have\nalready been processed. "
                    "Please revert to a known good\nstate of the database.");
        ShowAborted();
    }
}

} // namespace kv
