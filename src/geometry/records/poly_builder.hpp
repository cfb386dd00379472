#pragma once

#include "foundation/containers/byte_buffer.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/records/poly_record.hpp"

#include <array>
#include <cstdint>
#include <span>

namespace kv {

// A growable run of polygon vertex words (plain vertices and arc entries, as
// in lPOLY) with an optional pen position. Arcs are appended as pieces of at
// most a quarter turn, cut at the axis points of their circle.
struct POLY_BUILDER {
    lPOINT start{0, 0};
    BYTE_BUFFER buffer;
    // PF_ARCS once an arc entry is appended; callers set PF_OPEN here.
    std::uint32_t flags = 0;
    lPOINT pen{0, 0};

    POLY_BUILDER() = default;
    explicit POLY_BUILDER(const lPOINT* startPoint) { Start(startPoint); }
    POLY_BUILDER(const POLY_BUILDER&) = delete;
    POLY_BUILDER& operator=(const POLY_BUILDER&) = delete;

    // With a point: start and pen; without: no pen.
    void Start(const lPOINT* point);
    // Empty again for a new polygon, as Start leaves a new builder; the
    // buffer keeps its room.
    void Restart(const lPOINT* point);
    bool HasPen() const { return !(pen == kNoPoint); }

    void AddPoint(std::int32_t x, std::int32_t y);
    void MoveTo(std::int32_t x, std::int32_t y);
    void AddSegmentFromPen(const END_PTS& segment);
    void AddArcHeader(const std::array<std::int32_t, 5>& header);
    // direction < 0 chooses it from the pen (a full circle from mask bit 5),
    // 0 clockwise, above 0 counter-clockwise. The end is left to the next
    // vertex unless keepEnd.
    void AddArc(const lARC& arc, int direction, bool keepEnd);
    void AddArcRecord(const lARC& arc);
    // Its start, its arc pieces and its end; nothing for a zero-length straight edge.
    void AddEdge(const lPOLY_EDGE& edge);
    void AddVertexEntry(VERTEX_REF vertex);
    void AddPointWithArcOf(std::int32_t x, std::int32_t y, VERTEX_REF vertex);
    // Words [from, to); when to <= from, from `from` to the end and then from 0 to `to`.
    void AddWordRange(const lPOLY& poly, std::int32_t from, std::int32_t to);
    // d between the cap centres, width w, centred on the origin, clockwise.
    void AddHorizontalObround(std::int32_t d, std::int32_t w);
    void AddVerticalObround(std::int32_t d, std::int32_t w);

    bool RotateStartToPoint(std::int32_t x, std::int32_t y);
    lPOINT StartPoint() const;
    lPOINT LastPoint() const;
    lPOINT PointAt(std::int32_t index) const;
    // False, index unchanged, at the last vertex.
    bool NextIndex(std::int32_t& index) const;
    std::int32_t WordCount() const { return static_cast<std::int32_t>(buffer.used / 4); }
    std::int32_t WordAt(std::int32_t index) const;
    // The outline run backward from its last vertex.
    void Reverse();

    // A read-only view of the words; valid until the next append.
    std::span<const std::int32_t> Words() const;
    // The polygon reads the builder's words in place; it must not outlive the
    // builder nor be used after the builder grows.
    void BorrowInto(lPOLY& poly);
    // Copies the words; the builder keeps them. False when empty.
    bool MoveWordsTo(lPOLY& poly) const;
    // Fix-up, normalisation and edge clean-up; false for an empty or
    // degenerate result.
    bool Finish(lPOLY& poly) const;
    // Options bit 4 (16) cleans, with bit 1 (2) keeping touch points.
    lPOLY ToPoly(std::uint32_t options) const;

private:
    void AppendWords(std::span<const std::int32_t> words);
    void AppendArcPoints(const std::array<std::int32_t, 5>& header, const lPOINT* points,
                         std::int32_t n);
};

// Walks the vertices of a builder; index -1 before the first step.
struct BUILDER_CURSOR {
    std::int32_t user = 0;
    const POLY_BUILDER* builder = nullptr;
    std::int32_t index = -1;

    bool Step();
    lPOINT Point() const { return builder->PointAt(index); }
};

// The split points of an arc edge in its direction of travel, absolute; the
// count. The edge's stated direction decides the order.
std::int32_t ArcTravelPoints(const lPOLY_EDGE& edge, std::array<lPOINT, 7>& out);

// A straight edge as written by EdgeToSegmentOrArc: kind 1 straight, 2 arc.
struct SEGMENT_OR_ARC {
    std::int32_t kind;
    END_PTS segment;
    lARC arc;
};
void EdgeToSegmentOrArc(SEGMENT_OR_ARC& record, const lPOLY& poly, std::int32_t& index);

} // namespace kv
