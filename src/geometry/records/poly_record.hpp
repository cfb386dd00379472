#pragma once

#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kv {

inline constexpr std::uint32_t PF_ARCS = 0x01;
inline constexpr std::uint32_t PF_CW = 0x02;
inline constexpr std::uint32_t PF_DIR_KNOWN = 0x04;
inline constexpr std::uint32_t PF_BORROWED = 0x08;
inline constexpr std::uint32_t PF_OPEN = 0x10;
inline constexpr std::uint32_t PF_NORMALISED = 0x20;
inline constexpr std::uint32_t PF_MARK = 0x40;

// Arc flags word of an arc entry: 1 clockwise, 3 counter-clockwise.
inline constexpr std::int32_t AF_ARC = 1;
inline constexpr std::int32_t AF_CCW = 2;

// Bytes the board database counts for its polygon records, whatever their
// size in memory: per polygon, per vertex word and per group.
inline constexpr std::int64_t kPolyRecordBytes = 44;
inline constexpr std::int64_t kPolyWordBytes = 4;
inline constexpr std::int64_t kPolyGroupBytes = 12;

// Every constructed polygon takes the next id of one process-wide counter,
// so that polygons made on different threads never share one. Reset when the
// whole job is cleared.
void ResetPolySerialCounter();

struct lPOLY;

// Gives the polygons of the chain new ids in chain order: the age by which
// equal polygons are told apart then follows the chain, not the threads that
// made them.
void RenumberPolygons(lPOLY* chain);

struct VERTEX_INDEX;
struct POLY_BUILDER;
struct lPOLY_EDGE_LIST;
struct lROTRECT;
struct SIMPLE_PAD;
struct SEGMENT_OUTLINE;

// One vertex of a polygon, by the word index of its first word.
struct VERTEX_REF {
    const lPOLY* poly;
    std::int32_t index;

    lPOINT NextPoint() const;
    lPOINT EdgeVector() const;
    // An arc entry whose two ends lie at different rounded distances from its centre.
    bool ArcRadiiDiffer() const;
    int EdgeYSign() const;
};

// Walks the vertices of a polygon; index -1 before the first step.
struct VERTEX_ITER {
    std::int32_t user = 0;
    const lPOLY* poly = nullptr;
    std::int32_t index = -1;

    // False for a null or degenerate polygon, and after the last vertex.
    bool Step();
    lPOINT Point() const;
    lPOLY_EDGE Edge() const;
};

// Called by lPOLY::ForEachEdge with every edge.
class EDGE_VISITOR {
public:
    virtual void Visit(const lPOLY_EDGE& edge) = 0;
    virtual ~EDGE_VISITOR() = default;
};

// The nearest point of a polygon's boundary and the vertex index of its edge.
struct BOUNDARY_POINT {
    lPOINT point;
    std::int32_t index;
};

// A place on an outline and the word index of the edge that holds it; the
// point is the no-point marker when there is none.
struct OUTLINE_POSITION {
    lPOINT point;
    std::int32_t index;
};

// A polygon: vertex words in which a plain vertex takes two words {x, y} and
// an arc entry seven {ARC_MARK, centre x, centre y, radius, arc flags, x, y},
// the arc running from its point to the next vertex's point. Vertices are
// addressed by the index of their first word. The words are owned unless
// PF_BORROWED is set; `next` is never owned.
struct lPOLY {
    lPOLY* next = nullptr;
    std::int32_t used = 0;
    std::int32_t capacity = 0;
    std::int32_t count = 0;
    std::int32_t* words = nullptr;
    std::uint32_t flags = 0;
    lRECT box{0, 0, 0, 0};
    std::int32_t id;

    lPOLY();
    // Room for n plain vertices, to be filled by the caller.
    explicit lPOLY(std::int32_t n);
    // A polygon of the word ranges the list names, in order.
    explicit lPOLY(const VERTEX_INDEX& ranges);
    // Built and finished through the vertex builder.
    explicit lPOLY(const lRECT& rect);
    explicit lPOLY(const lROTRECT& rect);
    lPOLY(const lPOINT* points, std::int32_t n);
    // A circle of radius (diameter + 1) / 2: four clockwise quarter arcs from (cx + r, cy).
    lPOLY(std::int32_t cx, std::int32_t cy, std::int32_t diameter);
    explicit lPOLY(const SIMPLE_PAD& pad);
    // An open two-vertex polygon of the edge.
    explicit lPOLY(const lPOLY_EDGE& edge);
    explicit lPOLY(POLY_BUILDER& builder);
    // The closed four-corner outline of a flat-ended draw.
    explicit lPOLY(const SEGMENT_OUTLINE& outline);
    lPOLY(const lPOLY_EDGE_LIST& list, bool normalise);
    lPOLY(const lPOLY& other);
    lPOLY(lPOLY&& other) noexcept;
    lPOLY& operator=(const lPOLY& other);
    lPOLY& operator=(lPOLY&& other) noexcept;
    ~lPOLY();

    // Takes the other's words; keeps this polygon's id.
    void TakeOver(lPOLY& other);
    void MoveAssign(lPOLY& other);

    void ReleaseStorage();
    void AllocateWords(std::int32_t n);
    void ShrinkToFit();
    void Reserve(std::int32_t n);
    void SetVertexWords(std::span<const std::int32_t> source, std::int32_t vertexCount);
    // Reads and writes the caller's words without ever freeing them.
    void SetBorrowedWords(std::span<std::int32_t> borrowed);
    // A plain vertex before the vertex at the index.
    void InsertPoint(std::int32_t index, std::int32_t x, std::int32_t y);
    // Leaves count, flags and box to the caller.
    void RemoveVertexAt(std::int32_t index);
    void RotateStart(std::int32_t k);
    bool RotateStartToPoint(std::int32_t x, std::int32_t y);

    void RecomputeBBox();
    void RecomputeHasArcs();
    void Recount();
    void SetDirection(bool cw);
    // True for null, fewer than two vertices, or two closed plain vertices.
    static bool IsDegenerate(const lPOLY* poly);
    bool HasPlainVertex() const;
    // Read from the words, whatever the flags say.
    bool HasArcEntry() const;
    bool IsOpen() const { return (flags & PF_OPEN) != 0; }
    // The used words are equal; flags, box and id are not compared.
    bool operator==(const lPOLY& other) const;
    std::int32_t IndexOfPoint(std::int32_t x, std::int32_t y) const;

    bool IsArcEntry(std::int32_t index) const { return words[index] == ARC_MARK; }
    std::int32_t NextVertex(std::int32_t index) const {
        const std::int32_t following = index + (IsArcEntry(index) ? 7 : 2);
        return following < used ? following : 0;
    }
    std::int32_t PrevVertex(std::int32_t index) const;
    std::int32_t StepBack(std::int32_t index) const;
    std::int32_t LastVertex() const;
    // The vertex's point: its x word, then its y word.
    std::int32_t* GetVertex(std::int32_t index) {
        return words + index + (IsArcEntry(index) ? 5 : 0);
    }
    const std::int32_t* GetVertex(std::int32_t index) const {
        return words + index + (IsArcEntry(index) ? 5 : 0);
    }
    lPOINT PointOf(std::int32_t index) const {
        const std::int32_t* p = GetVertex(index);
        return {p[0], p[1]};
    }
    END_PTS EdgeEndPoints(std::int32_t index) const {
        return {PointOf(index), PointOf(NextVertex(index))};
    }
    // In the vertex's own direction, no mask computed.
    lPOLY_EDGE GetEdgeUnnormalized(std::int32_t index) const {
        const END_PTS ends = EdgeEndPoints(index);
        if (IsArcEntry(index)) {
            const std::int32_t* w = words + index;
            return lPOLY_EDGE::FromArcWords({w[0], w[1], w[2], w[3], w[4]}, ends);
        }
        return lPOLY_EDGE::Straight(ends.start, ends.end);
    }
    // Normalised: a counter-clockwise arc stores its clockwise twin.
    lPOLY_EDGE GetEdge(std::int32_t index) const;
    lPOLY_EDGE GetEdgeAndAdvance(std::int32_t& index) const;
    lPOLY_EDGE GetEdgeUnnormalizedAndAdvance(std::int32_t& index) const;
    static void ArcWordsToEdge(const std::int32_t* arcWords, lPOLY_EDGE& edge);
    // The normalised edge at the index of a word array, without wrapping.
    static lPOLY_EDGE EdgeFromWords(const std::int32_t* vertexWords, std::int32_t index);
    lPOINT EdgeDirectionAt(std::int32_t index, lPOINT p) const;
    lPOINT EdgeNormalAt(std::int32_t index, lPOINT p) const;

    std::int32_t* GetVertexAndAdvance(std::int32_t& index);
    lPOINT GetPointAndAdvance(std::int32_t& index) const;
    lPOLY_EDGE FirstEdge() const;
    lPOLY_EDGE LastEdge() const;
    lPOINT EdgeMidPoint(std::int32_t index) const;
    void ForEachVertex(std::function<void(lPOINT)> fn) const;
    // Open polygons stop before their last vertex.
    void ForEachEdge(EDGE_VISITOR& visitor) const;
    void ForEachEdge(std::function<void(const lPOLY_EDGE&, std::int32_t)> fn) const;
    void ForEachVertexWhile(const std::function<bool(VERTEX_REF)>& fn) const;

    void Translate(lPOINT d);
    // Runs the other way; a known direction is flipped.
    void Reverse();
    // Reverses when the computed direction differs (1 clockwise, 0 counter-clockwise).
    bool SetOrientation(int direction);

    // Consecutive pieces of one arc (same direction, centres within 2) joined.
    lPOLY_EDGE GetEdgeMergedAndAdvance(std::int32_t& index) const;
    lPOLY_EDGE GetEdgeNormalizedAndAdvance(std::int32_t& index) const;

    // Normalisation (options: 2 protect touch points, 4 repeat, 8 keep the
    // protected table; mode: 1 spikes, 2 near-collinear vertices).
    bool Normalize(std::uint32_t options, std::uint32_t mode);
    bool Renormalize(std::uint32_t mode);
    bool FixArcDirections();
    bool ArcsToChordsWhereDegenerate();
    bool RefitUnevenArcs();
    bool RemoveCollinear(std::int32_t tolerance);
    bool Clean(bool keepTouchPoints);
    bool ChamferAtPoints(const std::vector<lPOINT>& sortedPoints);
    void SplitCrossingArcs();
    // Replaces the vertices by the list's edges; keeps the next link.
    void AssignEdgeList(lPOLY_EDGE_LIST& list, bool normalise);

    // Direction: 1 clockwise, 0 counter-clockwise; cached in the flags.
    std::uint8_t Orientation();
    // Uncached; -1 when every vertex lies on one vertical line.
    int ComputeOrientation() const;
    bool TurnIsNotLeft(std::int32_t index) const;
    bool IsConvex();
    // Needs the polygon simplification that comes with the polygon engine.
    bool IsNearlyConvex(std::int32_t tolerance) const;
    const char* OrientationName() const;
    // The header words of the first arc entry go to circleWords (5 words).
    bool IsCircle(std::int32_t* circleWords) const;
    bool IsAxisRectangle() const;
    bool IsRectangle(std::int32_t* sizes, double* angle) const;
    // Four plain vertices, every edge at 45 degrees (within a unit), the first
    // two edges of nearly one length.
    bool IsAxisDiamond() const;
    // Where a turn goes against the direction, the tangents there differ by no
    // more than the angle.
    bool IsConvexWithinAngle(double degrees);

    // Pseudo-angles (a full turn is 2^32) of the edge's direction at its start
    // and at its end.
    std::uint32_t StartTangentAngle(std::int32_t index) const;
    std::uint32_t EndTangentAngle(std::int32_t index) const;
    // 2^31 where the outline goes straight on, 0 where it turns back.
    std::uint32_t CornerAngleAt(std::int32_t index) const;
    // Degrees -90..90 of the longest straight edge over 5 units; 180 without one.
    double DominantEdgeAngle() const;
    // Degrees -90..90 of the line from the highest to the rightmost vertex; 180
    // when they are one vertex.
    double TopRightLineAngle() const;
    // Degrees 0..360 counter-clockwise from the direction towards the next
    // vertex to the direction towards the previous one: the inside angle of a
    // counter-clockwise outline.
    static double AngleAtVertex(const VERTEX_REF& vertex);
    // The height of an arc entry's piece over its chord; none for a plain vertex.
    std::optional<std::int32_t> ArcSagittaAt(std::int32_t index) const;

    double SignedArea() const;
    lPOINT Centroid() const;
    double Perimeter() const;
    std::int32_t EdgeLengthAt(std::int32_t index) const;
    double Circularity(double area) const;
    double LengthAlong(lPOINT p, std::int32_t a, lPOINT q, std::int32_t b, double limit) const;
    bool PointsCloseAlongBoundary(lPOINT p, std::int32_t a, lPOINT q, std::int32_t b,
                                  double limit) const;

    bool Transform(bool keepDirection);
    void Rotate(double degrees);
    void TransformEdges(bool keepDirection);
    void ApplyMirror();
    void RotateQuarterTurns(int n);
    void ScaleBy(double factor);

    std::int32_t ReferenceVertex() const;
    // Fractions of the perimeter counter-clockwise from the reference vertex.
    lPOINT PointAtFraction(double fraction, std::int32_t& index, std::int32_t snap) const;
    double FractionOfPoint(std::int32_t x, std::int32_t y) const;
    lPOINT PointAtDistance(double distance, lPOLY_EDGE& edge, std::int32_t& index,
                           std::int32_t snap) const;
    OUTLINE_POSITION PointAtDistanceFrom(double distance, std::int32_t x, std::int32_t y,
                                         std::int32_t index, bool forward, double perimeter) const;
    std::int32_t EdgeIndexAtPoint(std::int32_t x, std::int32_t y) const;

    // Boundary queries; each saves and restores the transform state.
    BOUNDARY_POINT NearestBoundaryPoint(std::int32_t x, std::int32_t y) const;
    std::uint32_t DistanceToBoundary(std::int32_t x, std::int32_t y) const;
    // +1 right of the boundary's direction, -1 left, 0 on it.
    int SideOfBoundary(std::int32_t x, std::int32_t y) const;
    BOUNDARY_POINT NearestAxisAlignedBoundaryPoint(int axis, std::int32_t x, std::int32_t y) const;
    std::int32_t FindEdgeInReach(std::int32_t x, std::int32_t y, std::int32_t start) const;
    std::int32_t FindEdgeInReachBackward(std::int32_t x, std::int32_t y, std::int32_t start) const;

    // Crossing tests over the edges; the boundary counts as inside for
    // ContainsPoint, as outside for the other two.
    bool ContainsPoint(std::int32_t x, std::int32_t y) const;
    bool ContainsPointStrictly(std::int32_t x, std::int32_t y) const;
    bool ContainsPointNoBox(std::int32_t x, std::int32_t y) const;
    // A point strictly inside, or the first vertex when no probe finds one.
    lPOINT InteriorPoint() const;

private:
    bool OwnsWords() const { return (flags & PF_BORROWED) == 0; }
    void FreeWords();
    // Puts a fresh owned array of the capacity in place, keeping `keep` words.
    void Reallocate(std::int32_t newCapacity, std::int32_t keep);
};

// The reversal of a run of points (pairs of words).
void ReversePointRange(std::int32_t* begin, std::int32_t* end);

// 1 right (clockwise), 0 left, -1 undecided, from the edge ending at a vertex
// to the edge starting there.
int TurnDirection(const lPOLY_EDGE& in, const lPOLY_EDGE& out, const lPOLY& poly);
lPOLY* NewRotatedRectangle(std::int32_t width, std::int32_t height, double degrees);

} // namespace kv
