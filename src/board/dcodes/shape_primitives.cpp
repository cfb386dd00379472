/*
 * Builds, measures, compares and changes custom-shape primitives in their packed byte form.
 * PrimitiveSize derives a record's length from its type and counts and refuses one that runs past
 * the buffer; ForEachPrimitive walks a list by it. Apart from PrimitiveToPolyGroup, which checks
 * for itself, the functions that take one record index into it unchecked, so they need a span that
 * PrimitiveSize has accepted. Polygon lists are decoded into an lPOLYGROUP, changed there and
 * packed again by PolyListPrimitive; the other types are changed word by word or rebuilt by the
 * record builders.
 */
#include "board/dcodes/shape_primitives.hpp"

#include "foundation/containers/little_endian.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/segment_outline.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace kv {

// The offset is not checked against the record: four bytes must be present from at, and eight for
// PrimitivePoint.
std::int32_t PrimitiveWord(std::span<const std::uint8_t> primitive, std::size_t at) {
    return LoadLeI32(primitive.data() + at);
}

lPOINT PrimitivePoint(std::span<const std::uint8_t> primitive, std::size_t at) {
    return {PrimitiveWord(primitive, at), PrimitiveWord(primitive, at + 4)};
}

namespace {

constexpr std::uint32_t kGroupMatchTolerance = 5;
constexpr std::size_t kPolyListHeader = 8;
// The polygon flags that go into an image and are taken back from one; other bits are dropped in
// both directions.
constexpr std::uint32_t kImageFlags = PF_ARCS | PF_CW | PF_DIR_KNOWN | PF_OPEN | PF_NORMALISED;

void PutPoint(std::uint8_t* p, lPOINT point) {
    StoreLeI32(p, point.x);
    StoreLeI32(p + 4, point.y);
}

// Room for a paint record of the type at the end of out.
std::uint8_t* AppendRecord(std::vector<std::uint8_t>& out, PrimitiveType type, std::size_t size) {
    const std::size_t at = out.size();
    // The new bytes are filled with 0, so those a builder leaves alone, such as bytes 2 and 3 of a
    // circle, have a fixed value. The returned pointer is good only until out grows again.
    out.resize(at + size);
    out[at] = kPrimPaint;
    out[at + 1] = type;
    return out.data() + at;
}

std::vector<std::uint8_t> Record(PrimitiveType type, std::size_t size) {
    std::vector<std::uint8_t> bytes;
    AppendRecord(bytes, type, size);
    return bytes;
}

// The whole record's bytes, header included. 0 stands both for types whose length depends on their
// content and for unknown types; PrimitiveSize tells them apart.
std::uint32_t FixedSize(std::uint8_t type) {
    switch (type) {
    case kPrimCircle:
        return 16;
    case kPrimRect:
    case kPrimRing:
        return 20;
    case kPrimFlatLine:
    case kPrimRoundLine:
        return 24;
    case kPrimArcLine:
    case kPrimArcLineAlt:
        return 40;
    default:
        return 0;
    }
}

// Plain vertices take two words, arc entries seven; the words must end with
// a whole vertex.
bool VertexWordsWellFormed(std::span<const std::uint8_t> words, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        // With nine words and ARC_MARK at word 2, i goes 0, 2, 9 and the data is well formed. With
        // eight words the same steps end at 9, past n, and it is not.
        i += LoadLeI32(words.data() + 4 * i) == ARC_MARK ? std::size_t{7} : std::size_t{2};
    }
    return i == n;
}

// The polygon list's bytes after its header: count polygon images, each with
// its words; 0 when they run past the end or their words are malformed.
std::uint32_t PolyListSize(std::span<const std::uint8_t> rest) {
    if (rest.size() < kPolyListHeader) {
        return 0;
    }
    const std::uint32_t polygons = LoadLe32(rest.data() + 4);
    std::size_t at = kPolyListHeader;
    for (std::uint32_t k = 0; k < polygons; ++k) {
        // Each polygon uses up at least one image header, so a huge stored count ends here when
        // the bytes run out, not after that many rounds.
        if (rest.size() - at < kPolyImageSize) {
            return 0;
        }
        const std::int32_t used = PrimitiveWord(rest, at + 4);
        // The negative test must come before the cast to an unsigned size. Dividing the bytes left
        // by 4 keeps a large count from overflowing: 20 bytes after the image header allow at most
        // 5 words. Only then may the words themselves be read.
        if (used < 0 || static_cast<std::size_t>(used) > (rest.size() - at - kPolyImageSize) / 4 ||
            !VertexWordsWellFormed(rest.subspan(at + kPolyImageSize),
                                   static_cast<std::size_t>(used))) {
            return 0;
        }
        at += kPolyImageSize + 4 * static_cast<std::size_t>(used);
    }
    return static_cast<std::uint32_t>(at);
}

// Writes the 44-byte image and then the vertex words. The words at 0 and 16 are not stored and
// stay 0 from the resize.
void AppendPolyImage(std::vector<std::uint8_t>& bytes, const lPOLY& poly) {
    const std::size_t at = bytes.size();
    bytes.resize(at + kPolyImageSize + 4 * static_cast<std::size_t>(poly.used));
    std::uint8_t* p = bytes.data() + at;
    StoreLeI32(p + 4, poly.used);
    StoreLeI32(p + 8, poly.used);
    StoreLeI32(p + 12, poly.count);
    StoreLe32(p + 20, poly.flags & kImageFlags);
    StoreLeI32(p + 24, poly.box.minx);
    StoreLeI32(p + 28, poly.box.miny);
    StoreLeI32(p + 32, poly.box.maxx);
    StoreLeI32(p + 36, poly.box.maxy);
    StoreLeI32(p + 40, poly.id);
    for (std::int32_t i = 0; i < poly.used; ++i) {
        StoreLeI32(p + kPolyImageSize + 4 * static_cast<std::size_t>(i), poly.words[i]);
    }
}

// Takes only the word count, the flags and the vertex words from the image; the stored box is
// ignored and computed again. The caller owns the new polygon and must already have checked the
// image with PolyListSize.
lPOLY* PolyFromImage(std::span<const std::uint8_t> image) {
    const auto used = static_cast<std::size_t>(PrimitiveWord(image, 4));
    std::vector<std::int32_t> words(used);
    for (std::size_t i = 0; i < used; ++i) {
        words[i] = PrimitiveWord(image, kPolyImageSize + 4 * i);
    }
    auto* poly = new lPOLY;
    poly->SetVertexWords(words, 0);
    // The flags are assigned after the words are set, so the stored ones replace whatever
    // SetVertexWords left; the arc state is then worked out again.
    poly->flags = LoadLe32(image.data() + 20) & kImageFlags;
    poly->RecomputeBBox();
    poly->RecomputeHasArcs();
    return poly;
}

bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t from,
               std::size_t to) {
    return std::memcmp(a.data() + from, b.data() + from, to - from) == 0;
}

// Both spans must be whole records. Polarity and type have to match first, so a type 6 polygon
// never equals a type 7 one with the same vertices.
bool PrimitivesEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (a[0] != b[0] || a[1] != b[1]) {
        return false;
    }
    switch (a[1]) {
    case kPrimPolygon:
    case kPrimPolygonAlt:
        return a.size() == b.size() && SameBytes(a, b, 2, a.size());
    case kPrimArcLine:
    case kPrimArcLineAlt:
        // Width, ends and centre; the radius and the mask follow from them.
        return SameBytes(a, b, 4, 32);
    case kPrimPolyList: {
        const GroupListPtr ga = PrimitiveToPolyGroup(a);
        const GroupListPtr gb = PrimitiveToPolyGroup(b);
        // Two lists that both yield no group count as equal; one that does and one that does not
        // are different.
        if (!ga || !gb) {
            return !ga && !gb;
        }
        return GroupChainsMatch(*ga, kGroupMatchTolerance, *gb);
    }
    case kPrimGap:
        // The length of a gap carries no shape, so gaps of different sizes are equal.
        return true;
    default:
        // Bytes 2 and 3 are left out, as they hold nothing in the fixed-size records.
        return SameBytes(a, b, 4, FixedSize(a[1]));
    }
}

// The word offsets of a primitive's points (moved and transformed).
std::vector<std::size_t> PointOffsets(std::span<const std::uint8_t> p) {
    switch (p[1]) {
    case kPrimCircle:
        return {8};
    case kPrimRect:
    case kPrimRing:
        return {12};
    case kPrimFlatLine:
    case kPrimRoundLine:
        return {8, 16};
    case kPrimArcLine:
    case kPrimArcLineAlt:
        return {24};
    case kPrimPolygon:
    case kPrimPolygonAlt: {
        std::vector<std::size_t> offsets;
        // The vertices are counted from the span's length, not from the stored count, so the span
        // must end with the record. A record of 28 bytes gives the offsets 4, 12 and 20.
        for (std::size_t at = 4; at + 8 <= p.size(); at += 8) {
            offsets.push_back(at);
        }
        return offsets;
    }
    default:
        return {};
    }
}

// Where the scaled words of a fixed-size or polygon primitive end: every
// word from 4 up is a length or a coordinate, except the arc's mask.
std::size_t ScaledWordsEnd(std::span<const std::uint8_t> p) {
    return p[1] == kPrimArcLine || p[1] == kPrimArcLineAlt ? 36 : p.size();
}

lARC ArcOf(std::span<const std::uint8_t> p) {
    lARC arc{PrimitivePoint(p, 8), PrimitivePoint(p, 16), PrimitivePoint(p, 24),
             PrimitiveWord(p, 32), p[36]};
    return arc;
}

lPOINT Transformed(lPOINT p) {
    p.Transform();
    return p;
}

std::vector<std::uint8_t> WithPolarity(std::vector<std::uint8_t> out, std::uint8_t polarity) {
    if (!out.empty()) {
        out[0] = polarity;
    }
    return out;
}

// A missing or empty group gives no bytes. PolyListPrimitive writes paint, so the polarity of the
// source record has to be put back.
std::vector<std::uint8_t> PolyListOf(const GroupListPtr& group, std::uint8_t polarity) {
    if (!group || group->polys == nullptr) {
        return {};
    }
    return WithPolarity(PolyListPrimitive(*group), polarity);
}

// The result is built by ArcLinePrimitive, so a type 9 record comes back as type 8. The width is
// carried over unchanged.
std::vector<std::uint8_t> TransformedArc(std::span<const std::uint8_t> p) {
    lARC arc = ArcOf(p);
    // Read before the transformation, because it decides whether the mask is computed again from
    // the new ends.
    const bool full = (arc.mask & kFullCircleMask) == kFullCircleMask;
    arc.Transform();
    // A mirror reverses the direction of travel; swapping the ends makes the arc cover the same
    // sweep again.
    if (CurrentTransformMirrors()) {
        std::swap(arc.start, arc.end);
    }
    if (!full) {
        arc.ComputeQuadrantMask();
    }
    return WithPolarity(ArcLinePrimitive(PrimitiveWord(p, 4), arc), p[0]);
}

std::vector<std::uint8_t> TransformedRect(std::span<const std::uint8_t> p) {
    // Subtracting the transformed origin removes any shift from the size, and the absolute value
    // removes signs from turns and mirrors. A quarter turn takes the size (30, 10) to (-10, 30),
    // which gives sides 10 and 30.
    const lPOINT origin = Transformed({0, 0});
    const lPOINT size = Transformed({PrimitiveWord(p, 4), PrimitiveWord(p, 8)});
    return WithPolarity(RectPrimitive(std::abs(size.x - origin.x), std::abs(size.y - origin.y),
                                      Transformed(PrimitivePoint(p, 12))),
                        p[0]);
}

std::vector<std::uint8_t> TransformedVertices(std::span<const std::uint8_t> p) {
    std::vector<std::uint8_t> out(p.begin(), p.end());
    std::vector<std::size_t> offsets = PointOffsets(p);
    // A mirror flips the winding, so the vertices are written back in reverse to keep it. For
    // three vertices, slots 4, 12 and 20 receive the points from 20, 12 and 4; reading from p
    // keeps the copy from overwriting its own source.
    if (CurrentTransformMirrors()) {
        std::reverse(offsets.begin(), offsets.end());
    }
    std::size_t at = 4;
    for (const std::size_t from : offsets) {
        PutPoint(out.data() + at, Transformed(PrimitivePoint(p, from)));
        at += 8;
    }
    return out;
}

std::int32_t Scaled(std::int32_t v, double factor) {
    return RoundToInt(v * factor);
}

// The polygon vertices of a type 6 or 7 record as the group's outline.
GroupListPtr VertexGroup(std::span<const std::uint8_t> p) {
    std::vector<lPOINT> points;
    for (const std::size_t at : PointOffsets(p)) {
        points.push_back(PrimitivePoint(p, at));
    }
    // Fewer than three vertices enclose no area.
    if (points.size() < 3) {
        return nullptr;
    }
    return GroupListPtr(
        NewPolyGroup(new lPOLY(points.data(), static_cast<std::int32_t>(points.size()))));
}

GroupListPtr OutlineGroup(const std::vector<lPOINT>& points) {
    return GroupListPtr(
        NewPolyGroup(new lPOLY(points.data(), static_cast<std::int32_t>(points.size()))));
}

// Counter-clockwise from the low corner; the high corner is the half size
// rounded up.
GroupListPtr RectGroup(std::span<const std::uint8_t> p) {
    const std::int32_t w = PrimitiveWord(p, 4);
    const std::int32_t h = PrimitiveWord(p, 8);
    const lPOINT c = PrimitivePoint(p, 12);
    const lPOINT high = HalfSize(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
    // The low corner is derived from the high one, so the sides stay exact for odd sizes: a width
    // of 5 gives 3 and -2.
    const lPOINT low{high.x - w, high.y - h};
    return OutlineGroup({c + low, c + lPOINT{high.x, low.y}, c + high, c + lPOINT{low.x, high.y}});
}

GroupListPtr FlatLineGroup(std::span<const std::uint8_t> p) {
    const SEGMENT_OUTLINE corners =
        SegmentRectangleCorners({PrimitivePoint(p, 8), PrimitivePoint(p, 16)},
                                static_cast<std::uint32_t>(PrimitiveWord(p, 4)));
    std::vector<lPOINT> points;
    for (const lPOINT corner : {corners.c3, corners.c2, corners.c1, corners.c0}) {
        // Corners can coincide, for example on a line of width 0; a corner equal to the one before
        // it is dropped so that the outline gets no zero-length edge there.
        if (points.empty() || !(points.back() == corner)) {
            points.push_back(corner);
        }
    }
    return OutlineGroup(points);
}

GroupListPtr CirclesGroup(lPOINT centre, std::initializer_list<std::int32_t> diameters) {
    GroupListPtr group(new lPOLYGROUP);
    for (const std::int32_t d : diameters) {
        AddCircleToGroup(*group, centre.x, centre.y, d);
    }
    return group;
}

// The area of every primitive type but the polygon list.
GroupListPtr DrawnPrimitiveGroup(std::span<const std::uint8_t> p) {
    switch (p[1]) {
    case kPrimCircle:
        return CirclesGroup(PrimitivePoint(p, 8), {PrimitiveWord(p, 4)});
    case kPrimRect:
        return RectGroup(p);
    case kPrimFlatLine:
        return FlatLineGroup(p);
    case kPrimRoundLine:
        return TraceOutlineGroup({PrimitivePoint(p, 8), PrimitivePoint(p, 16)},
                                 static_cast<std::uint32_t>(PrimitiveWord(p, 4)), kRoundEnds);
    case kPrimRing:
        return CirclesGroup(PrimitivePoint(p, 12), {PrimitiveWord(p, 4), PrimitiveWord(p, 8)});
    case kPrimPolygon:
    case kPrimPolygonAlt:
        return VertexGroup(p);
    case kPrimArcLine:
    case kPrimArcLineAlt: {
        GroupListPtr group(new lPOLYGROUP);
        MakeArcOutline(*group, ArcOf(p), static_cast<std::uint32_t>(PrimitiveWord(p, 4)), 1);
        return group;
    }
    default:
        return nullptr;
    }
}

// One outline and its holes from the polygon images of a type 10 record.
GroupListPtr PolyListGroup(std::span<const std::uint8_t> primitive) {
    GroupListPtr group(new lPOLYGROUP);
    const std::uint32_t polygons = LoadLe32(primitive.data() + 4);
    std::size_t at = kPolyListHeader;
    lPOLY* last = nullptr;
    // The counts are used as stored, so PrimitiveSize must have accepted the record. Polygons are
    // linked in stored order, the outline first and its holes behind it.
    for (std::uint32_t k = 0; k < polygons; ++k) {
        lPOLY* poly = PolyFromImage(primitive.subspan(at));
        at += kPolyImageSize + 4 * static_cast<std::size_t>(poly->used);
        (last == nullptr ? group->polys : last->next) = poly;
        last = poly;
    }
    // Only the outline, the first polygon, decides here; holes are not tested.
    if (lPOLY::IsDegenerate(group->polys)) {
        return nullptr;
    }
    return group;
}

} // namespace

PRIMITIVE_VIEW ViewOf(const CUSTOM_SHAPE_DATA& data) {
    return {data.primitives, data.primitiveCount, data.summary};
}

std::uint8_t PolaritySummary(std::uint32_t paint, std::uint32_t scratch) {
    // Tested first, so counts of 0 and 0 give paint only, the value a new PRIMITIVE_VIEW also
    // starts with.
    if (scratch == 0) {
        return kSummaryPaintOnly;
    }
    return paint == 0 ? kSummaryScratchOnly : kSummaryMixed;
}

std::uint32_t PrimitiveSize(std::span<const std::uint8_t> rest) {
    // The type byte and the 16-bit vertex count of a polygon both lie within the first four bytes.
    if (rest.size() < 4) {
        return 0;
    }
    std::uint32_t size = FixedSize(rest[1]);
    switch (rest[1]) {
    case kPrimPolygon:
    case kPrimPolygonAlt: {
        // Three vertices make 4 + 8 * 3 = 28 bytes; the largest 16-bit count still fits easily in
        // 32 bits.
        size = 4 + 8 * std::uint32_t{LoadLe16(rest.data() + 2)};
        break;
    }
    case kPrimPolyList:
        return PolyListSize(rest);
    case kPrimGap:
        // A gap holds its whole length, header included, at byte 2, so it needs six bytes to be
        // readable. A stored length below 6 is refused, as it would not even cover its own header.
        size = rest.size() < 6 ? 0 : LoadLe32(rest.data() + 2);
        size = size < 6 ? 0 : size;
        break;
    default:
        break;
    }
    // A returned size is never larger than rest, so callers may cut the span with it directly.
    return size <= rest.size() ? size : 0;
}

bool ForEachPrimitive(PRIMITIVE_VIEW list,
                      const std::function<bool(std::span<const std::uint8_t>)>& fn) {
    std::span<const std::uint8_t> rest = list.bytes;
    for (std::uint32_t k = 0; k < list.count; ++k) {
        const std::uint32_t size = PrimitiveSize(rest);
        // A size of 0 has to stop the walk, since it could not move forward. By then fn has
        // already seen the records before the damaged one, so callers should collect results aside
        // and use them only when the walk returns true.
        if (size == 0 || !fn(rest.first(size))) {
            return false;
        }
        rest = rest.subspan(size);
    }
    // Bytes left over after the last counted record make the list unsound too.
    return rest.empty();
}

bool IsPrimitiveListSound(PRIMITIVE_VIEW list) {
    return ForEachPrimitive(list, [](std::span<const std::uint8_t>) { return true; });
}

// Compares record by record in stored order. Gaps count as records, so a list differs from its
// compacted form, and the same primitives in another order are unequal. A damaged record makes the
// result false, even against an identical list.
bool PrimitiveListsEqual(PRIMITIVE_VIEW a, PRIMITIVE_VIEW b) {
    if (a.count != b.count || a.summary != b.summary) {
        return false;
    }
    std::span<const std::uint8_t> ra = a.bytes;
    std::span<const std::uint8_t> rb = b.bytes;
    for (std::uint32_t k = 0; k < a.count; ++k) {
        const std::uint32_t sa = PrimitiveSize(ra);
        const std::uint32_t sb = PrimitiveSize(rb);
        if (sa == 0 || sb == 0 || !PrimitivesEqual(ra.first(sa), rb.first(sb))) {
            return false;
        }
        ra = ra.subspan(sa);
        rb = rb.subspan(sb);
    }
    return true;
}

bool CompactPrimitiveList(CUSTOM_SHAPE_DATA& data) {
    std::vector<std::uint8_t> kept;
    kept.reserve(data.primitives.size());
    std::uint32_t count = 0;
    // The records are copied to a separate buffer, because p points into data.primitives and the
    // list must stay as it was if damage turns up later. The summary needs no change, since the
    // primitives that are kept keep their polarity.
    const bool sound = ForEachPrimitive(ViewOf(data), [&](std::span<const std::uint8_t> p) {
        if (p[1] != kPrimGap) {
            kept.insert(kept.end(), p.begin(), p.end());
            ++count;
        }
        return true;
    });
    if (!sound) {
        return false;
    }
    data.primitives = std::move(kept);
    data.primitiveCount = count;
    return true;
}

namespace {

// The end is the byte offset of one of the line's points, 8 for the start or 16 for the end. Width
// and position must match exactly, without tolerance.
bool IsCapOf(std::span<const std::uint8_t> cap, std::span<const std::uint8_t> line,
             std::size_t end) {
    return cap[1] == kPrimCircle && PrimitiveWord(cap, 4) == PrimitiveWord(line, 4) &&
           PrimitivePoint(cap, 8) == PrimitivePoint(line, end);
}

// The place (0..2) of the flat line among three primitives capped at both
// ends by the other two, or -1.
int CappedLineIndex(const std::span<const std::uint8_t> (&three)[3]) {
    // Primitives of mixed polarity cannot merge, as the single record left would have only one.
    if (three[0][0] != three[1][0] || three[1][0] != three[2][0]) {
        return -1;
    }
    for (int i = 0; i < 3; ++i) {
        const auto& line = three[i];
        if (line[1] != kPrimFlatLine) {
            continue;
        }
        // The other two places, wrapping round: for a line at place 1 they are 2 and 0.
        const auto& a = three[(i + 1) % 3];
        const auto& b = three[(i + 2) % 3];
        // Each cap must sit on a different end; two circles on the same end do not make a round
        // line.
        if ((IsCapOf(a, line, 8) && IsCapOf(b, line, 16)) ||
            (IsCapOf(a, line, 16) && IsCapOf(b, line, 8))) {
            return i;
        }
    }
    return -1;
}

} // namespace

void MergeLineCaps(CUSTOM_SHAPE_DATA& data) {
    // These spans point into data.primitives, so the new list is built in merged and the old bytes
    // are replaced only at the end.
    std::vector<std::span<const std::uint8_t>> items;
    if (!ForEachPrimitive(ViewOf(data), [&items](std::span<const std::uint8_t> p) {
            items.push_back(p);
            return true;
        })) {
        return;
    }
    std::vector<std::uint8_t> merged;
    merged.reserve(data.primitives.size());
    std::uint32_t count = 0;
    // Triples are taken greedily from the front and a circle is used once. In circle, line,
    // circle, line, circle the first three become one round line and the last two are copied, so
    // five records become three.
    for (std::size_t k = 0; k < items.size();) {
        if (k + 3 <= items.size()) {
            const std::span<const std::uint8_t> three[3] = {items[k], items[k + 1], items[k + 2]};
            const int line = CappedLineIndex(three);
            if (line >= 0) {
                const std::size_t at = merged.size();
                merged.insert(merged.end(), three[line].begin(), three[line].end());
                // Flat and round lines share one 24-byte layout, so changing the type byte is
                // enough; width, ends and polarity stay.
                merged[at + 1] = kPrimRoundLine;
                ++count;
                k += 3;
                continue;
            }
        }
        merged.insert(merged.end(), items[k].begin(), items[k].end());
        ++count;
        ++k;
    }
    data.primitives = std::move(merged);
    data.primitiveCount = count;
}

void AppendCircle(std::vector<std::uint8_t>& out, std::int32_t diameter, lPOINT centre) {
    std::uint8_t* p = AppendRecord(out, kPrimCircle, 16);
    StoreLeI32(p + 4, diameter);
    PutPoint(p + 8, centre);
}

void AppendRect(std::vector<std::uint8_t>& out, std::int32_t width, std::int32_t height,
                lPOINT centre) {
    std::uint8_t* p = AppendRecord(out, kPrimRect, 20);
    StoreLeI32(p + 4, width);
    StoreLeI32(p + 8, height);
    PutPoint(p + 12, centre);
}

void AppendLine(std::vector<std::uint8_t>& out, PrimitiveType type, std::int32_t width,
                lPOINT start, lPOINT end) {
    std::uint8_t* p = AppendRecord(out, type, 24);
    StoreLeI32(p + 4, width);
    PutPoint(p + 8, start);
    PutPoint(p + 16, end);
}

void AppendRing(std::vector<std::uint8_t>& out, std::int32_t outer, std::int32_t inner,
                lPOINT centre) {
    std::uint8_t* p = AppendRecord(out, kPrimRing, 20);
    StoreLeI32(p + 4, outer);
    StoreLeI32(p + 8, inner);
    PutPoint(p + 12, centre);
}

void AppendVertices(std::vector<std::uint8_t>& out, std::span<const lPOINT> vertices) {
    // Checked before anything is appended, so out stays untouched; 65536 points would be stored as
    // a count of 0.
    if (vertices.size() > kMaxPointListPoints) {
        return;
    }
    std::uint8_t* p = AppendRecord(out, kPrimPolygon, 4 + 8 * vertices.size());
    StoreLe16(p + 2, static_cast<std::uint16_t>(vertices.size()));
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        PutPoint(p + 4 + 8 * i, vertices[i]);
    }
}

std::vector<std::uint8_t> CirclePrimitive(std::int32_t diameter, lPOINT centre) {
    std::vector<std::uint8_t> bytes;
    AppendCircle(bytes, diameter, centre);
    return bytes;
}

std::vector<std::uint8_t> RectPrimitive(std::int32_t width, std::int32_t height, lPOINT centre) {
    std::vector<std::uint8_t> bytes;
    AppendRect(bytes, width, height, centre);
    return bytes;
}

std::vector<std::uint8_t> LinePrimitive(PrimitiveType type, std::int32_t width, lPOINT start,
                                        lPOINT end) {
    std::vector<std::uint8_t> bytes;
    AppendLine(bytes, type, width, start, end);
    return bytes;
}

std::vector<std::uint8_t> RingPrimitive(std::int32_t outer, std::int32_t inner, lPOINT centre) {
    std::vector<std::uint8_t> bytes;
    AppendRing(bytes, outer, inner, centre);
    return bytes;
}

std::vector<std::uint8_t> VertexPrimitive(std::span<const lPOINT> vertices) {
    std::vector<std::uint8_t> bytes;
    AppendVertices(bytes, vertices);
    return bytes;
}

lARC PrimitiveArc(std::span<const std::uint8_t> primitive) {
    return ArcOf(primitive);
}

std::vector<std::uint8_t> ArcLinePrimitive(std::int32_t width, const lARC& arc) {
    // Bytes 37 to 39 behind the mask stay 0.
    std::vector<std::uint8_t> bytes = Record(kPrimArcLine, 40);
    StoreLeI32(bytes.data() + 4, width);
    PutPoint(bytes.data() + 8, arc.start);
    PutPoint(bytes.data() + 16, arc.end);
    PutPoint(bytes.data() + 24, arc.centre);
    StoreLeI32(bytes.data() + 32, arc.radius);
    bytes[36] = arc.mask;
    return bytes;
}

// A group without polygons still gives a valid record, eight bytes long with a count of 0.
std::vector<std::uint8_t> PolyListPrimitive(const lPOLYGROUP& group) {
    std::vector<std::uint8_t> bytes = Record(kPrimPolyList, kPolyListHeader);
    std::uint32_t polygons = 0;
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        AppendPolyImage(bytes, *poly);
        ++polygons;
    }
    // The count is known only after the walk, and the buffer may have moved while images were
    // appended, so its address is taken anew here.
    StoreLe32(bytes.data() + 4, polygons);
    return bytes;
}

GroupListPtr PrimitiveToPolyGroup(std::span<const std::uint8_t> primitive) {
    const std::uint32_t size = PrimitiveSize(primitive);
    if (size == 0) {
        return nullptr;
    }
    // A polygon list is walked by its own counts, which have just been checked. The other types
    // are cut to their exact size, because VertexGroup takes the number of vertices from the
    // length of the span.
    if (primitive[1] == kPrimPolyList) {
        return PolyListGroup(primitive);
    }
    GroupListPtr group = DrawnPrimitiveGroup(primitive.first(size));
    return lPOLYGROUP::IsDegenerate(group.get()) ? nullptr : std::move(group);
}

lRECT PrimitiveBox(std::span<const std::uint8_t> p) {
    lRECT box = kEmptyRect;
    switch (p[1]) {
    case kPrimCircle:
        box = lRECT::CentredBox(PrimitiveWord(p, 4), PrimitiveWord(p, 4))
                  .Translated(PrimitivePoint(p, 8));
        break;
    case kPrimRect:
        box = lRECT::CentredBox(PrimitiveWord(p, 4), PrimitiveWord(p, 8))
                  .Translated(PrimitivePoint(p, 12));
        break;
    case kPrimRing:
        // The inner diameter does not matter for the box.
        box = lRECT::CentredBox(PrimitiveWord(p, 4), PrimitiveWord(p, 4))
                  .Translated(PrimitivePoint(p, 12));
        break;
    case kPrimFlatLine:
    case kPrimRoundLine: {
        const lPOINT a = PrimitivePoint(p, 8);
        const lPOINT b = PrimitivePoint(p, 16);
        box.IncludePoint(a.x, a.y);
        box.IncludePoint(b.x, b.y);
        const double half = PrimitiveWord(p, 4) / 2.0;
        const double dx = static_cast<double>(b.x) - a.x;
        const double dy = static_cast<double>(b.y) - a.y;
        const double length = std::hypot(dx, dy);
        // Round ends reach half the width in every direction. A line of no length is treated the
        // same way, which also avoids dividing by 0 below.
        if (p[1] == kPrimRoundLine || length == 0) {
            box.InflateXY(RoundToInt(half), RoundToInt(half));
        } else {
            // Flat ends widen the box only by the perpendicular's share on each axis. Ends (0, 0)
            // and (30, 40) with width 10 have length 50, so x grows by 5 * 40 / 50 = 4 and y by 5
            // * 30 / 50 = 3 on each side.
            box.InflateXY(RoundToInt(half * std::fabs(dy) / length),
                          RoundToInt(half * std::fabs(dx) / length));
        }
        break;
    }
    case kPrimPolygon:
    case kPrimPolygonAlt:
        for (const std::size_t at : PointOffsets(p)) {
            box.IncludePoint(PrimitiveWord(p, at), PrimitiveWord(p, at + 4));
        }
        break;
    case kPrimArcLine:
    case kPrimArcLineAlt: {
        box = ArcOf(p).BBox();
        // The arc's box follows its centre line, so half the width is added all round.
        const std::int32_t half = RoundToInt(PrimitiveWord(p, 4) / 2.0);
        box.InflateXY(half, half);
        break;
    }
    case kPrimPolyList:
        // A list that gives no group leaves the box empty.
        if (const GroupListPtr group = PrimitiveToPolyGroup(p)) {
            for (const lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
                box.Include(poly->box);
            }
        }
        break;
    default:
        break;
    }
    return box;
}

std::vector<std::uint8_t> ScalePrimitive(std::span<const std::uint8_t> p, double factor) {
    if (p[1] == kPrimPolyList) {
        GroupListPtr group = PrimitiveToPolyGroup(p);
        if (group) {
            ScalePolyGroup(*group, factor);
        }
        return PolyListOf(group, p[0]);
    }
    if (p[1] == kPrimGap) {
        return {};
    }
    std::vector<std::uint8_t> out(p.begin(), p.end());
    // Each word is rounded on its own. For arcs the loop stops at byte 36, so the quadrant mask is
    // not scaled as if it were a length.
    for (std::size_t at = 4; at + 4 <= ScaledWordsEnd(p); at += 4) {
        StoreLeI32(out.data() + at, Scaled(PrimitiveWord(p, at), factor));
    }
    const bool line = p[1] == kPrimFlatLine || p[1] == kPrimRoundLine;
    // Rounding can bring both ends together: at factor 0.1, ends (0, 0) and (3, 0) both become (0,
    // 0), and a width of 100 leaves a circle of diameter 10. The test reads the scaled copy, not
    // p.
    if (line && PrimitivePoint(out, 8) == PrimitivePoint(out, 16)) {
        return CirclePrimitive(PrimitiveWord(out, 4), PrimitivePoint(out, 8));
    }
    return out;
}

std::vector<std::uint8_t> MovePrimitive(std::span<const std::uint8_t> p, lPOINT offset) {
    if (p[1] == kPrimPolyList) {
        GroupListPtr group = PrimitiveToPolyGroup(p);
        if (group) {
            TranslatePolyChain(group.get(), offset);
        }
        return PolyListOf(group, p[0]);
    }
    std::vector<std::uint8_t> out(p.begin(), p.end());
    // Only an arc's centre is moved, since its ends are relative to it. A gap has no points and
    // comes back as an unchanged copy.
    for (const std::size_t at : PointOffsets(p)) {
        PutPoint(out.data() + at, PrimitivePoint(p, at) + offset);
    }
    return out;
}

// Types whose sides, vertex order or arc ends depend on the transformation have their own helpers;
// the others need only their points changed.
std::vector<std::uint8_t> TransformPrimitive(std::span<const std::uint8_t> p) {
    switch (p[1]) {
    case kPrimPolyList: {
        GroupListPtr group = PrimitiveToPolyGroup(p);
        if (group) {
            TransformPolyGroup(*group, true);
        }
        return PolyListOf(group, p[0]);
    }
    case kPrimArcLine:
    case kPrimArcLineAlt:
        return TransformedArc(p);
    case kPrimRect:
        return TransformedRect(p);
    case kPrimPolygon:
    case kPrimPolygonAlt:
        return TransformedVertices(p);
    default: {
        std::vector<std::uint8_t> out(p.begin(), p.end());
        // Circles, rings and lines keep their stored diameters and widths; only their positions go
        // through the transformation.
        for (const std::size_t at : PointOffsets(p)) {
            PutPoint(out.data() + at, Transformed(PrimitivePoint(p, at)));
        }
        return out;
    }
    }
}

// Works in place on the record. Polygons, polygon lists and gaps hold no width and are left alone.
void WidenPrimitive(std::span<std::uint8_t> p, std::int32_t minimum) {
    const auto raise = [&p, minimum](std::size_t at) {
        StoreLeI32(p.data() + at, std::max(LoadLeI32(p.data() + at), minimum));
    };
    switch (p[1]) {
    case kPrimRect:
        // The height is raised here and the width by the shared case below: with a minimum of 10,
        // a rectangle of 4 by 25 becomes 10 by 25. For a ring, the word at 8 is the inner diameter
        // and is not raised.
        raise(8);
        [[fallthrough]];
    case kPrimCircle:
    case kPrimFlatLine:
    case kPrimRoundLine:
    case kPrimRing:
    case kPrimArcLine:
    case kPrimArcLineAlt:
        raise(4);
        break;
    default:
        break;
    }
}

} // namespace kv
