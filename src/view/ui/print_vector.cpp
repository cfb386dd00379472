/*
 * Draws a print page as vector shapes by walking the board's elements with a set of routines that
 * paint instead of rendering to the screen. DrawVectorPage fills the ground for negative layers,
 * switches the painter to board coordinates, then walks each layer's shown banks and their
 * sublayers, giving each sublayer one colour. An element becomes a filled or outlined path, or a
 * single dot when its outline has no area. The shared walk state is changed for the pass and put
 * back at the end. DrawPrintFrame works in page pixels and needs only the set-up.
 */
#include "view/ui/print_vector.hpp"

#include "board/elements/element_outlines.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/ui/group_paths.hpp"
#include "view/colours/render_colours.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/print/print_context.hpp"
#include "view/render/element_walker.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <optional>

namespace kv::view {

namespace {

constexpr std::uint32_t kPrintWhite = 0xFFFFFF;
constexpr std::uint32_t kPrintBlack = 0x000000;
constexpr int kClipGrowth = 9;

// Red sits in the low byte: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor PrintColour(std::uint32_t bgr) {
    return {static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
            static_cast<int>((bgr >> 16) & 0xFF)};
}

bool HasArea(const QPainterPath& path) {
    const QRectF box = path.boundingRect();
    return box.width() > 0 && box.height() > 0;
}

// Gives a point only if the first and last vertices coincide, which includes a path of one vertex.
// An empty or open path gives none.
std::optional<lPOINT> PathDot(const lPOLY& path, lPOINT offset) {
    std::optional<lPOINT> first;
    lPOINT last{0, 0};
    path.ForEachVertex([&first, &last](lPOINT p) {
        if (!first) {
            first = p;
        }
        last = p;
    });
    if (!first || *first != last) {
        return std::nullopt;
    }
    return *first + offset;
}

// Where an element that gives no outline is shown as a dot: a flash at
// itself, a draw or arc at its midpoint, a region at its first point, a
// routing path whose ends meet at its start.
std::optional<lPOINT> DotOfOutlineless(std::uint8_t kind, const CURRENT_GEOMETRY& g) {
    switch (kind) {
    case kFlash:
        return g.flash;
    case kStraight:
        return MidPoint(g.straight.start, g.straight.end);
    case kArc:
        return g.arc.MidPoint();
    case kRegionKind:
        if (g.polygons == nullptr || g.polygons->polys == nullptr) {
            return std::nullopt;
        }
        return g.polygons->polys->PointOf(0) + g.offset;
    case kRoutingPath:
        return PathDot(g.path->path, g.offset);
    default:
        return std::nullopt;
    }
}

// Draws the walk's elements in one colour.
class VECTOR_PAINTER {
public:
    VECTOR_PAINTER(QPainter& painter, QColor colour) : painter_(painter), colour_(colour) {}

    // The routines hold a pointer to this object, so it must outlive the walk that calls them.
    // Each captures its own kind by value, as the loop variable changes.
    WALK_ROUTINES Routines() {
        WALK_ROUTINES routines;
        for (std::size_t kind = 0; kind < routines.size(); ++kind) {
            routines[kind] = [this, kind] { Element(static_cast<std::uint8_t>(kind)); };
        }
        return routines;
    }

private:
    void Element(std::uint8_t kind) {
        const CURRENT_GEOMETRY& g = CurrentGeometry();
        // Done once each time the walk enters another region, before any of its elements is
        // converted; the returned value is not used.
        if (g.region != region_) {
            region_ = g.region;
            CanElementBePolygon(*region_);
        }
        // Components leave here, before the geometry fetch, as their outlines come from the record
        // and its package.
        if (kind == kComponent) {
            Component(static_cast<const COMPONENT_RECORD&>(*g.record), g.offset);
            return;
        }
        FetchCurrentGeometry(kind);
        // The temporary polygon groups live until the end of this statement, so the path has to be
        // built within it.
        const QPainterPath path =
            kind == kRegionKind
                ? GroupsPainterPath(g.polygons, g.offset)
                : GroupsPainterPath(ElementToPolyGroups(DBP{g.region, g.record}).get(), g.offset);
        // A path of zero width or height would fill nothing, so it falls back to a dot; a kind
        // without a dot position is then left out.
        if (HasArea(path)) {
            Draw(path, kind);
        } else if (const std::optional<lPOINT> dot = DotOfOutlineless(kind, g)) {
            Dot(*dot);
        }
    }

    // The outline polygons and both lists of detail outlines, none filled.
    void Component(const COMPONENT_RECORD& record, lPOINT offset) {
        const GroupListPtr outline = ComponentPackageOutline(record);
        Outline(GroupsPainterPath(outline.get(), offset));
        const COMPONENT_PACKAGE* package =
            record.component != nullptr
                ? ElementGeometryService().GetComponentPackage(*record.component)
                : nullptr;
        // The package outline above is drawn even when there is no package to take details from.
        if (package == nullptr) {
            return;
        }
        for (const lPOLYGROUP* details : package->detailOutlines) {
            Outline(GroupsPainterPath(details, offset));
        }
    }

    // One printer pixel, so an element without area still shows.
    void Dot(lPOINT at) {
        // The position is mapped first and the transform dropped afterwards, so the square stays
        // one pixel at any scale: a point at pixel (100, 200) covers 99.5 to 100.5 by 199.5 to
        // 200.5.
        const QPointF pixel = painter_.transform().map(QPointF(at.x, at.y));
        painter_.save();
        painter_.resetTransform();
        painter_.fillRect(QRectF(pixel.x() - 0.5, pixel.y() - 0.5, 1, 1), colour_);
        painter_.restore();
    }

    // Filled, or outlined as the view shows the kind in outline display.
    void Draw(const QPainterPath& path, std::uint8_t kind) {
        const RENDER_SETTINGS& settings = RenderSettings();
        // Flashes need both settings to be outlined; the other kinds need only the trace setting.
        const bool outlined =
            settings.tracesAsOutlines && (kind != kFlash || settings.padsAsOutlines);
        if (outlined) {
            Outline(path);
        } else if (!path.isEmpty()) {
            painter_.fillPath(path, colour_);
        }
    }

    void Outline(const QPainterPath& path) {
        if (!path.isEmpty()) {
            // A pen of width 0 is cosmetic: one pixel wide whatever the board scale.
            painter_.strokePath(path, QPen(colour_, 0));
        }
    }

    QPainter& painter_;
    QColor colour_;
    // Starts null so that the first element counts as a change of region.
    const REGION* region_ = nullptr;
};

// Board y points up and page y down, so y is negated. With 2 pixels a unit, origin (100, 500) and
// page width 1000, board point (150, 450) maps to (100, 100), or to (900, 100) when mirrored.
QTransform BoardToPage(const PRINT_TRANSFORM& t) {
    const double sx = t.mirrorX ? -t.pixelsPerUnit.x : t.pixelsPerUnit.x;
    const double dx =
        t.mirrorX ? t.pageWidth + t.origin.x * t.pixelsPerUnit.x : -t.origin.x * t.pixelsPerUnit.x;
    return {sx, 0, 0, -t.pixelsPerUnit.y, dx, t.origin.y * t.pixelsPerUnit.y};
}

// The growth never reaches into the header: with y0 at 140 and a header of 136, the top is 136 and
// not 131. QRect includes its lower right point, hence the -1.
QRect GrownClip(const PRINT_SETUP& setup) {
    const PIXEL_BOX& box = setup.printable;
    const int top = std::max(box.y0 - kClipGrowth, setup.page.headerHeight);
    return QRect(QPoint(box.x0 - kClipGrowth, top),
                 QPoint(box.x1 + kClipGrowth - 1, box.y1 + kClipGrowth - 1));
}

bool IsNegative(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerNegative) != 0;
}

// The colour a sublayer draws in.
std::uint32_t SublayerColour(const PRINT_CONTEXT& context, int layer, bool scratch) {
    // White is used for scratch on a positive layer and for normal sublayers on a negative one;
    // the other two cases draw in ink.
    if (IsNegative(layer) != scratch) {
        return kPrintWhite;
    }
    if (context.Options().Monochrome()) {
        return kPrintBlack;
    }
    const std::uint32_t ink = LayerColourPair(layer, RenderSettings().padTraceContrast).draw;
    // White ink would vanish on white paper, so it prints black.
    return ink == kPrintWhite ? kPrintBlack : ink;
}

} // namespace

void DrawVectorPage(QPainter& painter, const PRINT_CONTEXT& context,
                    const std::vector<int>& layers) {
    const PRINT_SETUP& setup = *context.Setup();
    painter.save();
    painter.setClipRect(GrownClip(setup));
    std::uint32_t negative = 0;
    bool anyNegative = false;
    for (const int layer : layers) {
        if (IsNegative(layer)) {
            anyNegative = true;
            // Colours of several negative layers are combined by OR: red 0x0000FF and green
            // 0x00FF00 give 0x00FFFF, yellow. A result of white becomes black below.
            negative |= BaseLayerColour(layer);
        }
    }
    if (anyNegative) {
        if (context.Options().Monochrome() || negative == kPrintWhite) {
            negative = kPrintBlack;
        }
        const PIXEL_BOX& box = setup.printable;
        // Filled while the painter still works in page pixels, so this must come before the board
        // transform is set, and before the layers so that they paint over it.
        painter.fillRect(QRect(box.x0, box.y0, box.Width(), box.Height()), PrintColour(negative));
    }
    painter.setTransform(BoardToPage(setup.transform));
    painter.setRenderHint(QPainter::Antialiasing, false);
    const ShapeCachePassScope shapes;
    WALK_STATE& walk = TheWalkState();
    // The walk state is shared with other code, so the whole of it is copied here and written back
    // after the last layer.
    const WALK_STATE savedWalk = walk;
    walk.noCulling = true;
    for (const int layer : layers) {
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            if (!IsBankShown(bank)) {
                continue;
            }
            const LAYER_ENTRY& entry = BankLayerEntry(bank, layer);
            for (const SUBLAYER* sub = entry.first; sub != nullptr; sub = sub->next) {
                // Even sublayer numbers are scratch: 1 draws in ink on a positive layer, and 2
                // erases from it in white. Later sublayers paint over earlier ones, so the chain's
                // order matters.
                const bool scratch = sub->number % 2 == 0;
                VECTOR_PAINTER vector(painter,
                                      PrintColour(SublayerColour(context, layer, scratch)));
                WalkRegionChainForPrint(*sub, vector.Routines(),
                                        kWalkEnterBlocks | kWalkClearLevels);
            }
        }
    }
    walk = savedWalk;
    painter.restore();
}

void DrawPrintFrame(QPainter& painter, const PRINT_CONTEXT& context) {
    const PRINT_SETUP& setup = *context.Setup();
    const lRECT& frame = TheFrame().rect;
    // The frame's maximum y is the top edge on the page. Mirroring swaps which corner lies to the
    // left, so the rectangle takes the smaller and larger x.
    const DPOINT a = setup.transform.ToPixel(frame.minx, frame.maxy);
    const DPOINT b = setup.transform.ToPixel(frame.maxx, frame.miny);
    painter.save();
    painter.setClipRect(GrownClip(setup));
    // White on a black sheet, black on white paper, and one pixel wide at any resolution.
    painter.setPen(QPen(context.Options().WhitePaper() ? Qt::black : Qt::white, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(std::min(a.x, b.x), a.y), QPointF(std::max(a.x, b.x), b.y)));
    painter.restore();
}

} // namespace kv::view
