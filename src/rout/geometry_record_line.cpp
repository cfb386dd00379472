/*
 * Puts elements into the words of the geometry file, for whole regions being exported and for
 * single picked elements alike. Both GeometryRecordLine overloads copy or point to what they need
 * in a RECORD_PARTS, from which HeadLine builds the line and adds the minus for clear elements.
 * Coordinates and sizes all pass through GeometryLengthWord, so one place decides how many
 * decimals are written. An empty string means that the element has no line, and callers have to
 * test for it.
 */
#include "rout/geometry_record_line.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "geometry/records/poly_group.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kv {

namespace {

// The first contour is the outline, so counting starts at the second; a group without contours has
// no holes.
std::int32_t HoleCount(const lPOLYGROUP& group) {
    std::int32_t holes = 0;
    for (const lPOLY* p = group.polys != nullptr ? group.polys->next : nullptr; p != nullptr;
         p = p->next) {
        ++holes;
    }
    return holes;
}

// What a head line is made of, wherever the element comes from.
struct RECORD_PARTS {
    std::uint8_t kind = kNoKind;
    std::uint32_t dcode = kNoDCode;
    bool clear = false;
    lPOINT offset{0, 0};
    lPOINT point{0, 0};
    END_PTS segment{};
    // These three are borrowed from the element, which must outlive the parts; only the one that
    // goes with the kind is followed.
    const lARC* arc = nullptr;
    const lPOLYGROUP* group = nullptr;
    const ROUTING_PATH* path = nullptr;
};

std::string HeadWords(const RECORD_PARTS& parts) {
    const DIX_DESC& dcode = BoardDCodes().Record(parts.dcode);
    const std::string dcodeWord = FormatString("D%d", dcode.number);
    switch (parts.kind) {
    case kFlash:
        // A flash of a tool shape is a hole and is named by the tool number in shape.y instead of
        // its D code, which is how the reader expects it.
        if (dcode.shape.kind == kShapeTool) {
            return FormatString("Hole, T%d, ", dcode.shape.y) +
                   GeometryPointWords(parts.point + parts.offset);
        }
        return "Pad, " + dcodeWord + ", " + GeometryPointWords(parts.point + parts.offset);
    case kStraight:
    case kArc: {
        // Draws and arcs both become edges, so the offset moves all their points together and the
        // words match those of contour edges.
        lPOLY_EDGE edge = parts.kind == kArc
                              ? ArcRecordEdge(*parts.arc)
                              : lPOLY_EDGE::Straight(parts.segment.start, parts.segment.end);
        edge.Translate(parts.offset);
        return std::string(EdgeKeyword(edge)) + ", " + dcodeWord + ", " + EdgePointWords(edge);
    }
    case kRegionKind: {
        if (parts.group->polys == nullptr) {
            return {};
        }
        // Only width and height are written, so the copy offset makes no difference here.
        lRECT box = parts.group->polys->box;
        return FormatString("Polygon, Start, %s, E%d, H%d", GeometrySizeWords(box),
                            parts.group->polys->count, HoleCount(*parts.group));
    }
    case kRoutingPath:
        return FormatString("Path, T%d, %s, P%d", parts.path->tool,
                            GeometrySizeWords(GetRoutingPathExtent(*parts.path, false)),
                            parts.path->precedence);
    default:
        return {};
    }
}

std::string HeadLine(const RECORD_PARTS& parts) {
    std::string words = HeadWords(parts);
    if (words.empty() || !parts.clear) {
        return words;
    }
    return "-" + words;
}

} // namespace

std::string GeometryLengthWord(double length) {
    // At least as many decimals as one database unit needs: with fewer, the
    // file would lose what the job holds.
    const double perUnit = UnitsPerDisplayUnit();
    // One database unit is 1 / perUnit, so with 1000 units per display unit log10 gives 3 and
    // 0.001 needs three decimals; 25.4 gives 1.405 and so two. The 1e-9 keeps a logarithm that
    // comes out a hair above 3 from being raised to 4.
    const int exact = perUnit > 1 ? static_cast<int>(std::ceil(std::log10(perUnit) - 1e-9)) : 0;
    return FormatNumberTrimmed(length / perUnit, std::max(DisplayDecimals(), exact));
}

std::string GeometryPointWords(lPOINT p) {
    return "X" + GeometryLengthWord(p.x) + ", Y" + GeometryLengthWord(p.y);
}

std::string GeometrySizeWords(const lRECT& box) {
    // Converted before subtracting, since the difference of two 32-bit coordinates can exceed 32
    // bits.
    return "X" + GeometryLengthWord(static_cast<double>(box.maxx) - box.minx) + ", Y" +
           GeometryLengthWord(static_cast<double>(box.maxy) - box.miny);
}

std::string_view EdgeKeyword(const lPOLY_EDGE& edge) {
    return edge.IsArc() ? "Arc" : "Straight";
}

std::string EdgePointWords(const lPOLY_EDGE& edge) {
    if (!edge.IsArc()) {
        return GeometryPointWords(edge.start) + ", " + GeometryPointWords(edge.end);
    }
    // The three points on the arc are what the reader fits it through again; the centre in
    // brackets is extra.
    return GeometryPointWords(edge.StartPoint()) + ", " + GeometryPointWords(edge.MidPoint()) +
           ", " + GeometryPointWords(edge.EndPoint()) + ", (" + GeometryPointWords(edge.centre) +
           ")";
}

lPOLY_EDGE ArcRecordEdge(const lARC& arc) {
    // A record keeps the clockwise twin of a counter-clockwise arc, its ends
    // exchanged; the mask's twin bit tells which.
    const bool ccw = (arc.mask & kTwinMaskBit) != 0;
    return {arc, ccw ? EF_ARC | EF_CCW | EF_NORMALIZED : EF_ARC};
}

std::string GeometryRecordLine(const REGION& region, const ELEMENT_RECORD& record) {
    RECORD_PARTS parts{.kind = region.kind, .dcode = region.dcode, .clear = IsRegionClear(&region)};
    // The region's kind alone tells which record type the casts may use, so the record must come
    // from this region.
    switch (region.kind) {
    case kFlash:
        parts.point = static_cast<const FLASH_RECORD&>(record).point;
        break;
    case kStraight:
        parts.segment = static_cast<const STRAIGHT_RECORD&>(record).segment;
        break;
    case kArc:
        parts.arc = &static_cast<const ARC_RECORD&>(record).arc;
        break;
    case kRegionKind:
        parts.group = &static_cast<const REGION_RECORD&>(record).group;
        break;
    case kRoutingPath:
        parts.path = &static_cast<const ROUTING_PATH_RECORD&>(record).path;
        break;
    default:
        return {};
    }
    return HeadLine(parts);
}

std::string GeometryRecordLine(const ELEMENT_REC& rec) {
    RECORD_PARTS parts{
        .kind = rec.kind,
        .dcode = rec.dcode,
        .clear = IsPositionClear({rec.bank, rec.layer, rec.sublayer}),
        .offset = rec.blockOffset,
        .point = rec.point,
        .segment = rec.segment,
        .arc = &rec.arc,
        .group = rec.group.get(),
        .path = rec.routingPath.get(),
    };
    // Group and path may be null in a picked element, and HeadWords follows them without a test.
    if ((rec.kind == kRegionKind && parts.group == nullptr) ||
        (rec.kind == kRoutingPath && parts.path == nullptr)) {
        return {};
    }
    return HeadLine(parts);
}

} // namespace kv
