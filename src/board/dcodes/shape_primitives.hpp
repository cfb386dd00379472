#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kv {

// The primitives of a custom shape as the job file stores them: packed
// little-endian records, byte 0 the polarity and byte 1 the type.
enum PrimitiveType : std::uint8_t {
    kPrimCircle = 1,
    kPrimRect = 2,
    kPrimFlatLine = 3,  // flat ends at the end points
    kPrimRoundLine = 4, // round ends
    kPrimRing = 5,
    kPrimPolygon = 6,
    kPrimPolygonAlt = 7,
    kPrimArcLine = 8,
    kPrimArcLineAlt = 9,
    kPrimPolyList = 10, // one outline and its holes as polygon record images
    kPrimGap = 11,      // room left where a primitive shrank
};

inline constexpr std::uint8_t kPrimScratch = 0;
inline constexpr std::uint8_t kPrimPaint = 1;

// The polarity summary of a list.
inline constexpr std::uint8_t kSummaryMixed = 0;
inline constexpr std::uint8_t kSummaryPaintOnly = 1;
inline constexpr std::uint8_t kSummaryScratchOnly = 255;

// Bytes of a polygon record image inside a polygon-list primitive.
inline constexpr std::size_t kPolyImageSize = 44;

// A primitive list without its owner: the packed primitives, their count
// (gaps included) and the polarity summary.
struct PRIMITIVE_VIEW {
    std::span<const std::uint8_t> bytes;
    std::uint32_t count = 0;
    std::uint8_t summary = kSummaryPaintOnly;
};

PRIMITIVE_VIEW ViewOf(const CUSTOM_SHAPE_DATA& data);
// 1 paint only, 255 scratch only, 0 both (also for none).
std::uint8_t PolaritySummary(std::uint32_t paint, std::uint32_t scratch);

// The size of the primitive at the start of rest by its type and counts, or 0
// when the type is unknown or the primitive would run past the end of rest.
std::uint32_t PrimitiveSize(std::span<const std::uint8_t> rest);
// Calls fn with each primitive in order; false when a primitive is damaged,
// the count and the size disagree, or fn returns false.
bool ForEachPrimitive(PRIMITIVE_VIEW list,
                      const std::function<bool(std::span<const std::uint8_t>)>& fn);
bool IsPrimitiveListSound(PRIMITIVE_VIEW list);

// Exactly equal lists, polygon lists within 5 units; nothing is allocated for
// primitives other than polygon lists.
bool PrimitiveListsEqual(PRIMITIVE_VIEW a, PRIMITIVE_VIEW b);
// Drops the gaps; false, the list unchanged, on a damaged list.
bool CompactPrimitiveList(CUSTOM_SHAPE_DATA& data);
// A flat line between two circles of its width at its ends, all of one
// polarity and next to each other in any order, becomes one round line.
void MergeLineCaps(CUSTOM_SHAPE_DATA& data);

// The most points a point-list record's 16-bit count holds.
inline constexpr std::size_t kMaxPointListPoints = 65535;

// The primitive records with polarity paint, appended to out; a point list of
// more points than its record holds appends nothing.
void AppendCircle(std::vector<std::uint8_t>& out, std::int32_t diameter, lPOINT centre);
void AppendRect(std::vector<std::uint8_t>& out, std::int32_t width, std::int32_t height,
                lPOINT centre);
void AppendLine(std::vector<std::uint8_t>& out, PrimitiveType type, std::int32_t width,
                lPOINT start, lPOINT end);
void AppendRing(std::vector<std::uint8_t>& out, std::int32_t outer, std::int32_t inner,
                lPOINT centre);
void AppendVertices(std::vector<std::uint8_t>& out, std::span<const lPOINT> vertices);
// The same records alone; each returns the bytes with polarity paint (none for
// a point list too long for its record).
std::vector<std::uint8_t> CirclePrimitive(std::int32_t diameter, lPOINT centre);
std::vector<std::uint8_t> RectPrimitive(std::int32_t width, std::int32_t height, lPOINT centre);
std::vector<std::uint8_t> LinePrimitive(PrimitiveType type, std::int32_t width, lPOINT start,
                                        lPOINT end);
std::vector<std::uint8_t> RingPrimitive(std::int32_t outer, std::int32_t inner, lPOINT centre);
std::vector<std::uint8_t> VertexPrimitive(std::span<const lPOINT> vertices);
// The arc of an arc-line primitive, its ends relative to its centre.
lARC PrimitiveArc(std::span<const std::uint8_t> primitive);
// The arc with its ends relative to its centre.
std::vector<std::uint8_t> ArcLinePrimitive(std::int32_t width, const lARC& arc);
// The outline and holes of the group; next and address words are written 0.
std::vector<std::uint8_t> PolyListPrimitive(const lPOLYGROUP& group);

// The area a primitive covers, as one group: circles and rings by the
// builder, rectangles and flat lines by their corners, round lines and arcs
// as draw outlines, polygons and polygon lists as stored. Null for a gap, a
// damaged record and a degenerate result.
GroupListPtr PrimitiveToPolyGroup(std::span<const std::uint8_t> primitive);
// The box of what the primitive covers; empty for a gap.
lRECT PrimitiveBox(std::span<const std::uint8_t> primitive);

// The little-endian word and the point at a byte offset of a primitive record.
std::int32_t PrimitiveWord(std::span<const std::uint8_t> primitive, std::size_t at);
lPOINT PrimitivePoint(std::span<const std::uint8_t> primitive, std::size_t at);

// A copy of the primitive, with its polarity, changed as named: every length
// and coordinate scaled (a line that shrinks to a point becomes a paint
// circle); moved; through the current point transformation. Empty for a gap
// and for a polygon list that vanishes.
std::vector<std::uint8_t> ScalePrimitive(std::span<const std::uint8_t> primitive, double factor);
std::vector<std::uint8_t> MovePrimitive(std::span<const std::uint8_t> primitive, lPOINT offset);
std::vector<std::uint8_t> TransformPrimitive(std::span<const std::uint8_t> primitive);
// Widths, diameters and rectangle sides raised to at least the minimum.
void WidenPrimitive(std::span<std::uint8_t> primitive, std::int32_t minimum);

} // namespace kv
