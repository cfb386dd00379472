#include "board/outlines/stroked_contours.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/walks/board_walks.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/records/poly_lists.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace kv {

namespace {

// An edge by its two ends, whichever way it runs.
struct STROKE_EDGE {
    lPOINT a;
    lPOINT b;

    friend bool operator==(const STROKE_EDGE&, const STROKE_EDGE&) = default;
};

STROKE_EDGE StrokeEdgeOf(lPOINT p, lPOINT q) {
    if (q.x < p.x || (q.x == p.x && q.y < p.y)) {
        std::swap(p, q);
    }
    return {p, q};
}

struct STROKE_EDGE_HASH {
    std::size_t operator()(const STROKE_EDGE& k) const {
        std::size_t h = 0;
        for (const std::int32_t v : {k.a.x, k.a.y, k.b.x, k.b.y}) {
            h = (h ^ static_cast<std::uint32_t>(v)) * 0x9E3779B97F4A7C15ULL;
        }
        return h;
    }
};

// No stroke yet, and strokes of more than one width.
constexpr std::int32_t kEdgeUnstroked = 0;
constexpr std::int32_t kEdgeMixedWidths = -1;

struct STROKED_CONTOUR {
    REGION* region = nullptr;
    ELEMENT_RECORD* record = nullptr;
    // Each edge of non-zero length once, with the width that strokes it.
    std::unordered_map<STROKE_EDGE, std::int32_t, STROKE_EDGE_HASH> edges;
    std::vector<std::pair<const ELEMENT_RECORD*, std::int32_t>> strokes;
};

// A single polygon of straight edges, as a pour's contour is read.
bool IsPlainStrokedContour(const lPOLYGROUP& group) {
    const lPOLY* poly = group.polys;
    return poly != nullptr && poly->next == nullptr && poly->words != nullptr && !poly->IsOpen() &&
           poly->count >= 3 && !poly->HasArcEntry();
}

// The diameter of a round aperture, 0 for any other.
std::int32_t RoundDrawWidth(const REGION& region) {
    if (region.dcode >= kMaxDCodes) {
        return 0;
    }
    const DC_SHAPE& shape = BoardDCodes().Record(region.dcode).shape;
    return shape.kind == kShapeRound ? GetShapeExtent(shape, true).width : 0;
}

// The one width that strokes every edge, else 0.
std::int32_t StrokeWidthAllRound(const STROKED_CONTOUR& contour) {
    std::int32_t width = kEdgeUnstroked;
    for (const auto& [key, stroke] : contour.edges) {
        if (stroke <= 0 || (width != kEdgeUnstroked && stroke != width)) {
            return 0;
        }
        width = stroke;
    }
    return width;
}

// A stroke narrower than this has no round ends to speak of: its outline
// would not be the edge grown by half its width.
constexpr std::int32_t kNarrowestStroke = 2;

// The contour's outline, as the outline pass makes it, grown by half the
// width; null when the polygon engine cannot grow it, and the contour and its
// strokes then go into the union as they are.
GroupListPtr GrownContour(const STROKED_CONTOUR& contour, std::int32_t width) {
    GroupListPtr groups = ElementToPolyGroups(DBP{contour.region, contour.record});
    try {
        OffsetPolygonList(groups, width, false, nullptr);
    } catch (const POLYGON_ENGINE_ERROR&) {
        return nullptr;
    }
    RemoveDegenerateGroups(groups);
    return groups;
}

} // namespace

STROKED_CONTOURS::STROKED_CONTOURS(REGION* chain, bool onlyShown) {
    const auto visited = [onlyShown](const REGION* region) {
        return !onlyShown || IsRegionShown(region);
    };
    std::vector<STROKED_CONTOUR> contours;
    std::unordered_map<STROKE_EDGE, std::vector<std::size_t>, STROKE_EDGE_HASH> owners;
    for (REGION* region = chain; region != nullptr; region = region->next) {
        if (region->kind != kRegionKind || !visited(region)) {
            continue;
        }
        for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
            const lPOLYGROUP& group = static_cast<const REGION_RECORD*>(r)->group;
            if (!IsPlainStrokedContour(group)) {
                continue;
            }
            STROKED_CONTOUR& contour = contours.emplace_back();
            contour.region = region;
            contour.record = r;
            const lPOLY& poly = *group.polys;
            std::int32_t index = 0;
            do {
                const std::int32_t next = poly.NextVertex(index);
                const STROKE_EDGE edge = StrokeEdgeOf(poly.PointOf(index), poly.PointOf(next));
                if (!(edge.a == edge.b) && contour.edges.emplace(edge, kEdgeUnstroked).second) {
                    owners[edge].push_back(contours.size() - 1);
                }
                index = next;
            } while (index != 0);
        }
    }
    if (contours.empty()) {
        return;
    }
    for (const REGION* region = chain; region != nullptr; region = region->next) {
        if (region->kind != kStraight || !visited(region)) {
            continue;
        }
        const std::int32_t width = RoundDrawWidth(*region);
        for (const ELEMENT_RECORD* r = region->records; r != nullptr && width > 0; r = r->next) {
            const END_PTS& s = static_cast<const STRAIGHT_RECORD*>(r)->segment;
            const auto owner = owners.find(StrokeEdgeOf(s.start, s.end));
            if (owner == owners.end()) {
                continue;
            }
            for (const std::size_t c : owner->second) {
                std::int32_t& stroke = contours[c].edges.at(owner->first);
                stroke = stroke == kEdgeUnstroked || stroke == width ? width : kEdgeMixedWidths;
                contours[c].strokes.emplace_back(r, width);
            }
        }
    }
    for (const STROKED_CONTOUR& contour : contours) {
        const std::int32_t width = StrokeWidthAllRound(contour);
        if (width < kNarrowestStroke) {
            continue;
        }
        GroupListPtr grown = GrownContour(contour, width);
        if (!grown) {
            continue;
        }
        grown_.emplace(contour.record, std::move(grown));
        for (const auto& [record, stroke] : contour.strokes) {
            if (stroke == width) {
                strokes_.insert(record);
            }
        }
    }
}

GroupListPtr STROKED_CONTOURS::TakeGrown(const ELEMENT_RECORD* contour) {
    const auto it = grown_.find(contour);
    return it == grown_.end() ? nullptr : std::move(it->second);
}

bool STROKED_CONTOURS::IsBorderStroke(const ELEMENT_RECORD* draw) const {
    return strokes_.contains(draw);
}

} // namespace kv
