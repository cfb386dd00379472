/*
 * Turns the board elements lying in a frame into the primitives of one custom shape, measured from
 * the source's origin. The shown layers are converted one after another, each in two passes over
 * its groups. The region filter does more than choose groups for a pass: it also loads the
 * aperture and the turned shape that the element callbacks then read, so it has to run before
 * them. The callbacks append to one shared builder, which is finished into the caller's shape only
 * after every layer has succeeded.
 */
#include "layers/dcodes/frame_shape_builder.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_primitive_adders.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/outlines/area_filter.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/action_loop.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "platform/wait_cursor.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace kv {

namespace {

constexpr char kScreenShapeName[] = "<Screen>";

// Self-clearing pads go first so that what paints over them is not cleared.
enum FramePass : int { kClearingPass = 1, kPaintingPass = 2 };

// One build: the frame's elements converted into the builder's primitives
// about the origin.
class FRAME_CONVERTER {
public:
    FRAME_CONVERTER(CUSTOM_SHAPE_BUILDER& builder, const FRAME_SHAPE_SOURCE& source)
        : builder_(builder), source_(source) {}

    // Runs both passes over the active layers; false when one failed.
    bool ConvertActiveLayers() {
        // Kinds without an action here are also turned down by TakesGroup.
        KIND_ACTION_TABLE actions{};
        actions[kFlash] = [this] { return FlashToPrimitives(); };
        actions[kStraight] = [this] { return DrawToPrimitive(); };
        actions[kArc] = [this] { return ArcToPrimitive(); };
        actions[kRegionKind] = [this] { return PolygonToPrimitive(); };
        for (const int pass : {kClearingPass, kPaintingPass}) {
            // Made anew for each pass, because the filter captures the pass number.
            const ActionRegionFilterScope filter(
                [this, pass](REGION* region) { return TakesGroup(*region, pass); });
            if (!ForEachActiveLayer(actions, {.areaFilter = true, .inPlace = true})) {
                return false;
            }
        }
        return true;
    }

private:
    // Whether the group's elements are converted in this pass; an edited or
    // undefined D-code ends the pass.
    bool TakesGroup(const REGION& region, int pass) {
        // Handled before the D-code is looked up, as polygons are converted without an aperture.
        // Taking them in one pass only keeps them from being added twice.
        if (region.kind == kRegionKind) {
            return pass == kPaintingPass;
        }
        // Relies on the order of the kinds: those up to kArc are drawn with a D-code, and anything
        // above it is left out.
        if (region.kind > kArc) {
            return false;
        }
        const DIX_DESC& record = BoardDCodes().Record(region.dcode);
        // Compares addresses, so edited must point to the table's own record; a copy of it would
        // not be recognized.
        if (&record == source_.edited) {
            ReportError(kErrDCodeInWindow, static_cast<int>(record.number));
            // The error has just been reported, hence the silent code.
            AbortJobLongJump(kErrSilent);
        }
        // Fills aperture_, whose shape and sizes the draw and arc callbacks use for this group.
        if (!SetCurrentAperture(aperture_, record.shape)) {
            ReportError(kErrUndefinedShape, static_cast<int>(record.number));
            AbortJobLongJump(kErrSilent);
        }
        if (record.shape.kind == kShapePolygon) {
            return false;
        }
        turned_ = ShapeTurnedToPrimitives(record.shape);
        // Comparing the two truth values puts a group in exactly one pass: a self-clearing shape
        // matches in the first (true == true), any other in the second (false == false).
        return (pass == kClearingPass) == ClearsPartOfItself(record.shape);
    }

    // A shape clears part of itself through a hole, where y counts only for kinds flagged kYIsHole
    // and 0 means none, or through primitives that are not all paint. Without a primitive list it
    // counts as painting.
    static bool ClearsPartOfItself(const DC_SHAPE& shape) {
        if ((ShapeKindFlags(shape.kind) & kYIsHole) != 0 && shape.y != 0) {
            return true;
        }
        const SHAPE_PRIMITIVES primitives = GetShapeAsPrimitives(shape);
        return primitives.list != nullptr && primitives.list->summary != kSummaryPaintOnly;
    }

    // Reads the walk's current position, so this, Polarity and Element are valid only inside an
    // element callback.
    const REGION& Group() const { return *Board().currentDbp.region; }
    std::uint8_t Polarity() const { return IsRegionClear(&Group()) ? kPrimScratch : kPrimPaint; }
    // With the origin at (1000, 500), the point (1200, 450) becomes (200, -50).
    lPOINT Relative(lPOINT p) const { return {p.x - source_.origin.x, p.y - source_.origin.y}; }
    template <typename Record>
    const Record& Element() const {
        return static_cast<const Record&>(*Board().currentDbp.element);
    }

    ACT_V FlashToPrimitives() {
        const lPOINT offset = Relative(Element<FLASH_RECORD>().point);
        const bool inverted = Polarity() == kPrimScratch;
        ForEachShapePrimitive(turned_, [&](std::span<const std::uint8_t> primitive) {
            // Gap primitives are not carried over.
            if (primitive[1] == kPrimGap) {
                return true;
            }
            // A clear group reverses its pads: a painting primitive becomes scratch and a scratch
            // one becomes paint. In other groups each keeps its own sense.
            const bool paints = primitive[0] != kPrimScratch;
            builder_.AddShapePrimitive(MovePrimitive(primitive, offset),
                                       paints != inverted ? kPrimPaint : kPrimScratch);
            return true;
        });
        return ACT_KEEP;
    }

    ACT_V DrawToPrimitive() {
        lPOINT a = Relative(Element<STRAIGHT_RECORD>().segment.start);
        lPOINT b = Relative(Element<STRAIGHT_RECORD>().segment.end);
        std::int32_t width = aperture_.width;
        if (aperture_.shape.kind == kShapeRound) {
            builder_.AddShapePrimitive(LinePrimitive(kPrimRoundLine, width, a, b), Polarity());
            return ACT_KEEP;
        }
        // Orders the ends by x, then y, so that the extensions below always push outwards; a line
        // drawn from right to left would otherwise be shortened.
        if (std::pair(b.x, b.y) < std::pair(a.x, a.y)) {
            std::swap(a, b);
        }
        // A flat line ends at its end points, so half the aperture is added at each end, rounded
        // up. Width 21 from x 100 to 0 is first swapped, then runs from -11 to 111, and the
        // aperture's height becomes the line's width. A line of no length also comes here and
        // yields the aperture's rectangle.
        if (a.y == b.y) {
            const std::int32_t reach = (aperture_.width + 1) / 2;
            a.x -= reach;
            b.x += reach;
            width = aperture_.height;
        } else if (a.x == b.x) {
            const std::int32_t reach = (aperture_.height + 1) / 2;
            a.y -= reach;
            b.y += reach;
        }
        // Slanted lines arrive unextended, with the aperture's width.
        builder_.AddShapePrimitive(LinePrimitive(kPrimFlatLine, width, a, b), Polarity());
        return ACT_KEEP;
    }

    ACT_V ArcToPrimitive() {
        lARC arc = Element<ARC_RECORD>().arc;
        arc.centre = Relative(arc.centre);
        std::vector<std::uint8_t> primitive = ArcLinePrimitive(aperture_.width, arc);
        // Overwrites the kind byte, the same byte FlashToPrimitives tests for gaps, before the
        // builder sees the primitive.
        primitive[1] = kPrimArcLineAlt;
        builder_.AddShapePrimitive(primitive, Polarity());
        return ACT_KEEP;
    }

    ACT_V PolygonToPrimitive() {
        AddPolygonPrimitive(builder_, Element<REGION_RECORD>().group, Polarity(), source_.origin.x,
                            source_.origin.y);
        return ACT_KEEP;
    }

    CUSTOM_SHAPE_BUILDER& builder_;
    const FRAME_SHAPE_SOURCE& source_;
    // Set by TakesGroup for each group it checks.
    CURRENT_APERTURE aperture_;
    // The group's shape with its rotation in its primitives, for flashes.
    DC_SHAPE turned_;
};

// The shown layers the build takes, in ascending order: the current layer,
// or every layer up to the highest one used.
std::vector<int> FrameShapeLayers() {
    const bool all = AllLayersMode();
    const int first = all ? 1 : CurrentLayer();
    const int last = all ? HighestUsedLayer() : CurrentLayer();
    std::vector<int> layers;
    // In all-layers mode with layers 1 and 3 shown out of 4 used, this gives 1, 3. A hidden
    // current layer gives an empty list, so nothing is converted.
    for (int layer = first; layer <= last; ++layer) {
        if ((LayerDesc(layer).cfg.state & kLayerVisible) != 0) {
            layers.push_back(layer);
        }
    }
    return layers;
}

} // namespace

// The shape is handed on only to FinishCustomShape, so a failed walk leaves it untouched.
bool BuildShapeFromFrame(Job& job, DC_SHAPE& shape, const FRAME_SHAPE_SOURCE& source) {
    const CurrentJobScope current(job);
    const WaitCursorScope wait;
    const CBusyScope busy(1);
    CUSTOM_SHAPE_BUILDER builder(kScreenShapeName, kCustomKindGerberX);
    FRAME_CONVERTER converter(builder, source);
    const AreaFilterScope area(&source.frame, kAreaWhole);
    ACTION_CONTEXT& action = Board().action;
    for (const int layer : FrameShapeLayers()) {
        // Narrowing the active range to one layer makes both passes finish on it before the next
        // begins. Over the whole range, self-clearing pads of higher layers would be added before
        // the painting of lower ones.
        action.firstActiveLayer = action.lastActiveLayer = layer;
        SetCurrentLayer(layer);
        if (!converter.ConvertActiveLayers()) {
            return false;
        }
    }
    if (!FinishCustomShape(builder, shape)) {
        ReportError(kErrNothingSelectedByFrame);
        return false;
    }
    BoardViewService().JobDataChanged();
    InfoBox("Shape primitives: Paint=%d Scratch=%d", static_cast<int>(builder.PaintCount()),
            static_cast<int>(builder.ScratchCount()));
    return true;
}

} // namespace kv
