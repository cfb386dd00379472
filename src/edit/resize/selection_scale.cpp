/*
 * Scales the selection about a fixed point. ScaleSelection makes its checks, puts centre and
 * factors into a per-thread state that the point transform reads, and hands a SCALE_RUN to
 * RunResizeWalk. The run changes the apertures first if asked to, then takes each region and its
 * elements through the transform, giving elements their aperture's new index. Text blocks take a
 * path of their own, as a copy that is built or transformed anew. Points follow both factors,
 * while apertures, tools and text sizes follow X alone.
 */
#include "edit/resize/selection_scale.hpp"

#include "board/dcodes/shape_transforms.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/element_transform_step.hpp"
#include "board/edit/element_transforms.hpp"
#include "board/edit/region_copies.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/selection_summary.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/document_services.hpp"
#include "board/store/text_block_services.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "edit/resize/resize_transcoding.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/timing_texts.hpp"
#include "foundation/text/format.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rotation.hpp"
#include "platform/wait_cursor.hpp"

#include <string>

namespace kv {

namespace {

// The scale the point transform applies; a plain function reads it.
struct SCALE_STATE {
    DPOINT centre{0, 0};
    double x = 1.0;
    double y = 1.0;
};
// The transform is passed as a plain function and can capture nothing, so its values live here.
// They must be set before anything is transformed; each scale overwrites those of the last.
constinit thread_local SCALE_STATE scaleState;

// Scales the distance from the centre and leaves the centre itself in place: with centre 100 and
// factor 2, 150 goes to 200 and 100 stays.
void ScaleAboutCentre(DPOINT& p) {
    p.x = scaleState.centre.x + (p.x - scaleState.centre.x) * scaleState.x;
    p.y = scaleState.centre.y + (p.y - scaleState.centre.y) * scaleState.y;
}

// Takes doubles so that a point far outside can be judged without first being forced into an
// integer. The limit itself is still in range.
bool IsInCoordinateRange(DPOINT p) {
    return std::abs(p.x) <= kMaxCoordinate && std::abs(p.y) <= kMaxCoordinate;
}

// The selection's box with apertures, its corners scaled, stays in range:
// the scale is linear, so no element point lands outside their box.
bool ScaledSelectionStaysInRange() {
    const lRECT box = GetBankExtent(kSelectedBank, true, true, true, nullptr);
    // An inverted box means there is no extent to check, so nothing can leave the range.
    if (box.IsInverted()) {
        return true;
    }
    // Two opposite corners are enough: the axes scale independently, and these two hold the
    // smallest and largest value of each.
    for (const lPOINT corner : {lPOINT{box.minx, box.miny}, lPOINT{box.maxx, box.maxy}}) {
        DPOINT p{static_cast<double>(corner.x), static_cast<double>(corner.y)};
        ScaleAboutCentre(p);
        if (!IsInCoordinateRange(p)) {
            return false;
        }
    }
    return true;
}

lPOINT ScaleCentre(const SCALE_REQUEST& request) {
    switch (request.location) {
    case ScaleLocation::kCursor:
        return request.cursor;
    case ScaleLocation::kOrigin:
        return {0, 0};
    // Any other value falls to the selection's centre, and a selection without an extent to the
    // origin.
    default: {
        const lRECT box = GetBankExtent(kSelectedBank, false, true, true, nullptr);
        return box.IsInverted() ? lPOINT{0, 0} : box.Centre();
    }
    }
}

std::string ScalePhrase(const SCALE_REQUEST& request) {
    // Equal factors are shown once, as in "scaled by 2"; different ones as a pair, as in "scaled
    // by (2, 0.5)".
    if (request.x == request.y) {
        return FormatString("scaled by %g", request.x);
    }
    return FormatString("scaled by (%g, %g)", request.x, request.y);
}

// The walk of one scale: every selected element through the point transform,
// with its aperture's new index when apertures change; text blocks set again.
class SCALE_RUN {
public:
    // The request is kept by reference and must outlive the run. Both resize callbacks hold their
    // own copy of the X factor: at 1.5 a tool of diameter 40 becomes 60.
    SCALE_RUN(DCODE_TABLE& dcodes, NC_TOOL_TABLE& tools, const SCALE_REQUEST& request)
        : request_(request),
          transcoding_(
              dcodes, tools,
              {.verb = "scale",
               .inPlaceError = kErrCannotScaleDCode,
               .transcodeAll = false,
               .resizeShape =
                   [x = request.x](DC_SHAPE& shape) { return ScaleShape(shape, x, true); },
               .toolDiameter =
                   [x = request.x](std::int32_t diameter) { return RoundToInt(diameter * x); }}) {}

    bool Apply() {
        // Without the switch no use is marked and no index mapped, so ChangedApertures stays false
        // and the report names elements only.
        if (!request_.scaleDCodes) {
            return true;
        }
        transcoding_.MarkUses();
        return transcoding_.Apply(request_.range);
    }

    ACT_V Region(REGION& region) {
        if (region.kind == kTextBlock) {
            return ScaleTextBlock(region);
        }
        if (request_.scaleDCodes && IsApertureRegionKind(region.kind)) {
            // Looked up once per region and used by Element for the elements that follow. An
            // aperture that was not copied gives its own index, so the later assignment changes
            // nothing for it.
            current_ = transcoding_.NewIndexFor(region);
        }
        return ACT_KEEP;
    }

    ACT_V Element() {
        const ACT_V verdict = TransformCurrentElement();
        // Other verdicts go back to the walk uncounted, so an element that the transform deletes
        // is not reported as scaled and gets no new index.
        if (verdict == ACT_CHANGED) {
            ++changed_;
            if (request_.scaleDCodes && IsApertureRegionKind(Board().currentDbp.region->kind)) {
                Board().currentElement.dcode = current_;
            }
        }
        return verdict;
    }

    std::string ResultText() const { return transcoding_.Report(changed_, ScalePhrase(request_)); }
    bool ChangedApertures() const { return transcoding_.ChangedApertures(); }

private:
    // A copy of the block in the work bank, its place scaled and its sizes
    // by X, built again in a font the program builds, its elements scaled in
    // any other; the original goes with undo.
    ACT_V ScaleTextBlock(REGION& block) {
        // The cast below holds because Region sends only text blocks here.
        REGION* copy = CopyRegionIntoNewSelected(block);
        auto& text = static_cast<TEXT_BLOCK_NODE&>(*copy->contents);
        // The origin goes through the current point transform and so follows both factors, unlike
        // the sizes below. At X factor 1.5 a height of 60 becomes 90.
        text.origin.Transform();
        const auto byX = [this](std::int32_t size) { return RoundToInt(size * request_.x); };
        text.form.height = byX(text.form.height);
        text.form.width = byX(text.form.width);
        for (std::int32_t& size : text.form.sizes) {
            size = byX(size);
        }
        // One or the other, never both: geometry built from the new origin and sizes is already
        // scaled, and transforming it as well would scale it twice.
        if (!TextBlockService().BuildTextBlockGeometry(*copy)) {
            TransformRegionChain(text);
        }
        // A text block counts as one element, however many it contains.
        ++changed_;
        return ACT_UNDO_DELETE;
    }

    const SCALE_REQUEST& request_;
    RESIZE_TRANSCODING transcoding_;
    std::uint32_t current_ = kNoDCode;
    int changed_ = 0;
};

bool SelectionHoldsTextBlocks() {
    KindCounts counts{};
    return CountSelectedByKind(counts).textBlocks;
}

} // namespace

bool ScaleSelection(DCODE_TABLE& dcodes, NC_TOOL_TABLE& tools, const SCALE_REQUEST& request) {
    if (!CheckSelectionStepRepeat()) {
        return false;
    }
    // The macro statement is handed over before the checks below, so a refusal there does not keep
    // it out.
    FileService().RecordMacroStatementCode(
        kMacroScaleSelected,
        {request.x, request.y, request.scaleDCodes, static_cast<std::int32_t>(request.location)});
    // Only 1 on both axes is refused here; factors of 1 and 2 are a real change.
    if (request.x == request.y && request.x == 1.0) {
        InfoBoxText("Scale by 1.0 is a null operation");
        return false;
    }
    // Text sizes have only the X factor to follow, so unequal factors cannot be applied to text
    // faithfully and the user is asked first.
    if (request.x != request.y && SelectionHoldsTextBlocks() &&
        !AskWarning(kWarnTextScaleNotUniform, kAskNoDefault)) {
        return false;
    }
    const lPOINT centre = ScaleCentre(request);
    const ScopedTransformState savedTransform(ScaleAboutCentre);
    // Must come before the range check, which already runs points through ScaleAboutCentre.
    scaleState = {
        {static_cast<double>(centre.x), static_cast<double>(centre.y)}, request.x, request.y};
    if (!ScaledSelectionStaysInRange()) {
        ErrorBoxText("Scaling would move elements outside the coordinate range");
        return false;
    }
    // The callbacks refer to this local object, which works because RunResizeWalk has finished
    // with them when it returns.
    SCALE_RUN run(dcodes, tools, request);
    return RunResizeWalk({.apply = [&run] { return run.Apply(); },
                          .region = [&run](REGION& region) { return run.Region(region); },
                          .element = [&run] { return run.Element(); },
                          .result = [&run] { return run.ResultText(); },
                          .changedApertures = [&run] { return run.ChangedApertures(); }});
}

} // namespace kv
