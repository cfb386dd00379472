/*
 * Rotates, mirrors, scales and transforms polygons, singly, in groups and in lists of groups.
 * General transforms send each edge through the current global transform and rebuild the vertices,
 * while mirrors, quarter turns and scaling work on the vertex words directly. Functions given an
 * angle or a mirror axis set the global transform for their own scope; the others that use it rely
 * on the caller having set it. New points are checked against the storable range before a
 * polygon's words change.
 */
#include "foundation/numbers/numeric.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/primitives/coordinate_range.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/records/arc_centre_fixup.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_lists.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

namespace {

constexpr double kDegree = 0.017453292519943295;

double SweepDegrees(const lPOLY_EDGE& edge) {
    return edge.IsFullCircle() ? 360.0 : edge.Sweep() / kDegree;
}

lPOINT Storable(lPOINT p) {
    if (!IsStorablePoint(p)) {
        throw CoordinateRangeError();
    }
    return p;
}

// Refuses before anything is built when a point of the edge would leave the
// coordinate range through the current transform.
void CheckTransformedEdge(const lPOLY_EDGE& edge) {
    for (lPOINT p : {edge.StartPoint(), edge.EndPoint()}) {
        p.Transform();
        Storable(p);
    }
    if (edge.IsArc()) {
        lPOINT centre = edge.centre;
        centre.Transform();
        Storable(centre);
    }
}

// A copy of the words with every arc centre and vertex moved, refused when a
// moved point cannot be stored; a mirror also turns each arc's sense.
template <typename Move>
std::vector<std::int32_t> MovedWords(const lPOLY& poly, bool mirror, Move move) {
    // The polygon must hold at least one vertex, since the loop reads before it tests. The steps
    // follow the polygon's own unchanged words, and the radius word stays as it was.
    std::vector<std::int32_t> moved(poly.words, poly.words + poly.used);
    std::int32_t index = 0;
    do {
        std::int32_t* w = moved.data() + index;
        if (w[0] == ARC_MARK) {
            lPOINT centre{w[1], w[2]};
            move(centre);
            centre = Storable(centre);
            w[1] = centre.x;
            w[2] = centre.y;
            if (mirror) {
                w[4] ^= AF_CCW;
            }
            w += 5;
        }
        lPOINT p{w[0], w[1]};
        move(p);
        p = Storable(p);
        w[0] = p.x;
        w[1] = p.y;
        index = poly.NextVertex(index);
    } while (index != 0);
    return moved;
}

// Every arc centre and vertex moved in place, as MovedWords would; the
// moved points are checked first, so a refused move leaves the polygon as
// it was without a copy of its words.
template <typename Move>
void MoveWordsInPlace(lPOLY& poly, bool mirror, Move move) {
    // The first pass only checks and the second writes, so move runs twice on each point and has
    // to give the same result both times. Radii are not touched, which suits only moves that keep
    // distances, such as mirrors and quarter turns.
    for (const bool write : {false, true}) {
        std::int32_t index = 0;
        do {
            std::int32_t* w = poly.words + index;
            index = poly.NextVertex(index);
            const bool arc = w[0] == ARC_MARK;
            for (std::int32_t* at : {arc ? w + 1 : nullptr, arc ? w + 5 : w}) {
                if (at == nullptr) {
                    continue;
                }
                lPOINT p{at[0], at[1]};
                move(p);
                p = Storable(p);
                if (write) {
                    at[0] = p.x;
                    at[1] = p.y;
                }
            }
            if (write && arc && mirror) {
                w[4] ^= AF_CCW;
            }
        } while (index != 0);
    }
}

// The point of the vertex at the index.
lPOINT VertexPoint(const std::int32_t* words, std::int32_t index) {
    const std::int32_t* w = words + index + (words[index] == ARC_MARK ? 5 : 0);
    return {w[0], w[1]};
}

// Every arc entry fitted to its scaled ends: the radius measured from both
// ends, the centre moved when they disagree by more than rounding.
void FitScaledArcs(const lPOLY& poly, std::vector<std::int32_t>& words) {
    std::int32_t index = 0;
    do {
        std::int32_t* w = words.data() + index;
        const std::int32_t next = poly.NextVertex(index);
        if (w[0] == ARC_MARK) {
            // The centre and both ends are already scaled here, while the radius word is still the
            // old one until Refit measures it. The far end has to come from the scaled words too,
            // so only the step to it is taken from the polygon.
            lPOLY_EDGE edge = lPOLY_EDGE::FromArcWords(
                {w[0], w[1], w[2], w[3], w[4]}, {{w[5], w[6]}, VertexPoint(words.data(), next)});
            edge.Refit();
            // A radius word holding a marker would make the entry read as a chord.
            if (!IsStorableCoordinate(edge.radius)) {
                throw CoordinateRangeError();
            }
            const lPOINT centre = Storable(edge.centre);
            w[1] = centre.x;
            w[2] = centre.y;
            w[3] = edge.radius;
        }
        index = next;
    } while (index != 0);
}

} // namespace

bool lPOLY::Transform(bool keepDirection) {
    if (IsDegenerate(this)) {
        return false;
    }
    // Edges collect in the builder and this polygon's words are replaced only at the end, so a
    // range error thrown midway leaves them as they were.
    POLY_BUILDER builder(nullptr);
    ForEachEdge([&](const lPOLY_EDGE& stored, std::int32_t at) {
        lPOLY_EDGE edge = stored;
        CheckTransformedEdge(edge);
        if (edge.IsArc()) {
            const double before = SweepDegrees(GetEdge(at));
            edge.Transform(keepDirection);
            lPOLY_EDGE normal = edge;
            normal.NormalizeDirection();
            // Rounding can carry the ends of a tiny arc past each other, so that a sweep of 1
            // degree reads as about 359. Such an arc is dropped instead of growing into almost a
            // circle. Both sweeps are taken in the normalised direction to be comparable.
            if (before < 90.0 && SweepDegrees(normal) > 270.0) {
                return;
            }
        } else {
            edge.Transform(keepDirection);
            if (edge.IsDegenerate()) {
                return;
            }
        }
        builder.AddEdge(edge);
    });
    const bool filled = builder.MoveWordsTo(*this);
    if (filled) {
        PolyArcCentreFixUp(*this);
    } else {
        count = 0;
        box = kEmptyRect;
    }
    return filled;
}

void lPOLY::Rotate(double degrees) {
    const ScopedTransformState saved;
    if (GLOBAL_ROTATION.SetAngleAndApply(degrees) != 0) {
        Transform(true);
        flags &= ~PF_NORMALISED;
        // Option 4 repeats the passes, and mode 3 joins 1, spikes, with 2, near-collinear
        // vertices.
        Normalize(4, 3);
    }
}

void lPOLY::TransformEdges(bool keepDirection) {
    lPOLY_EDGE_LIST list;
    list.open = IsOpen() ? 1U : 0U;
    if (count >= 2 && words != nullptr) {
        ForEachEdge([&list, keepDirection](const lPOLY_EDGE& stored, std::int32_t) {
            lPOLY_EDGE edge = stored;
            CheckTransformedEdge(edge);
            edge.Transform(keepDirection);
            list.AddEdge(edge);
        });
    }
    AssignEdgeList(list, false);
    if (!keepDirection) {
        flags &= ~(PF_CW | PF_DIR_KNOWN);
    }
}

// The current transform must already be a mirror, because the arc senses are flipped whatever it
// is. The cached direction is dropped since a mirrored outline runs the other way.
void lPOLY::ApplyMirror() {
    if (words != nullptr && used > 0) {
        MoveWordsInPlace(*this, true, [](lPOINT& p) { p.Transform(); });
    }
    flags &= ~(PF_CW | PF_DIR_KNOWN);
    RecomputeBBox();
}

void lPOLY::RotateQuarterTurns(int n) {
    void (*turn)(lPOINT&) = nullptr;
    // Turns that end alike share a case, as one forward and three back; 0, 4 or a count past three
    // leaves the polygon alone.
    if (n == 1 || n == -3) {
        turn = RotateLPoint90;
    } else if (n == 2 || n == -2) {
        turn = RotateLPoint180;
    } else if (n == 3 || n == -1) {
        turn = RotateLPoint270;
    }
    if (turn == nullptr || words == nullptr || used == 0) {
        return;
    }
    MoveWordsInPlace(*this, false, turn);
    RecomputeBBox();
}

void lPOLY::ScaleBy(double factor) {
    if (words != nullptr && used > 0) {
        // Halves away from zero; a product beyond the range becomes a value
        // the range check refuses.
        const auto scale = [factor](std::int32_t v) {
            // For example 5 at factor 0.5 gives 2.5 and becomes 3, and -5 becomes -3. The limits
            // keep the conversion to 64 bits defined, and a NaN fails the comparison and takes the
            // refused value.
            const double r = std::round(v * factor);
            return r > -3e9 && r < 3e9 ? static_cast<std::int64_t>(r) : std::int64_t{kNoCoordinate};
        };
        std::vector<std::int32_t> scaled = MovedWords(*this, false, [&scale](lPOINT& p) {
            const std::int64_t x = scale(p.x);
            const std::int64_t y = scale(p.y);
            p = IsStorableCoordinate(x) && IsStorableCoordinate(y)
                    ? lPOINT{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}
                    : kNoPoint;
        });
        FitScaledArcs(*this, scaled);
        // Copied back only after the range checks and the arc fit have passed, so a throw leaves
        // the words unscaled.
        std::copy(scaled.begin(), scaled.end(), words);
    }
    flags &= ~PF_NORMALISED;
    RecomputeBBox();
    Normalize(0, 3);
}

void lPOLYGROUP::Rotate(double degrees) {
    if (degrees == 0.0) {
        return;
    }
    const ScopedTransformState saved;
    if (GLOBAL_ROTATION.SetAngleAndApply(degrees) == 0) {
        return;
    }
    for (lPOLY* poly = polys; poly != nullptr; poly = poly->next) {
        if (!lPOLY::IsDegenerate(poly)) {
            poly->Transform(true);
        }
        poly->flags &= ~PF_NORMALISED;
        poly->Normalize(4, 3);
    }
}

void lPOLYGROUP::Transform(bool keepDirection) {
    for (lPOLY* poly = polys; poly != nullptr; poly = poly->next) {
        if (!lPOLY::IsDegenerate(poly)) {
            poly->Transform(keepDirection);
        }
        poly->flags &= ~PF_NORMALISED;
        poly->Normalize(4, 3);
    }
    PrunePolyGroup(*this);
}

void RotatePolyGroupList(lPOLYGROUP* head, double degrees, bool adjustBox) {
    if (degrees == 0.0 || head == nullptr) {
        return;
    }
    for (lPOLYGROUP* group = head; group != nullptr; group = group->next) {
        if (group->polys == nullptr) {
            continue;
        }
        // The box is taken before the turn. With adjustBox the first polygon gets the box around
        // its turned old box, which can be larger than the outline needs: a circle 100 wide turned
        // by 45 degrees gets a box about 141 wide.
        lPOLY frame(group->polys->box);
        group->Rotate(degrees);
        if (adjustBox && group->polys != nullptr) {
            frame.Rotate(degrees);
            group->polys->box = frame.box;
        }
    }
}

void RotatePolyGroupListAbout(lPOLYGROUP* head, std::int32_t cx, std::int32_t cy, double degrees) {
    if (degrees == 0.0) {
        return;
    }
    const lPOINT centre{cx, cy};
    for (lPOLYGROUP* group = head; group != nullptr; group = group->next) {
        if (centre == ORIGIN) {
            group->Rotate(degrees);
            continue;
        }
        // Group rotation turns about the origin, so the centre goes there first and back
        // afterwards: with centre (100, 0) and 180 degrees, (110, 0) goes through (10, 0) and
        // (-10, 0) to (90, 0).
        TranslatePolyChainBack(group, centre);
        group->Rotate(degrees);
        TranslatePolyChain(group, centre);
    }
}

void RotatePolyGroupQuarterTurns(lPOLYGROUP& group, int n) {
    for (lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        poly->RotateQuarterTurns(n);
    }
}

void ApplyMirrorToPolyGroup(lPOLYGROUP& group) {
    for (lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        poly->ApplyMirror();
    }
}

void MirrorPolyGroup(lPOLYGROUP& group, bool negateX) {
    const ScopedTransformState saved;
    GLOBAL_ROTATION.SetMirrorAndApply(negateX);
    ApplyMirrorToPolyGroup(group);
}

void ScalePolyGroup(lPOLYGROUP& group, double factor) {
    for (lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        poly->ScaleBy(factor);
    }
    PrunePolyGroup(group);
}

void TransformPolyGroup(lPOLYGROUP& group, bool keepArcs) {
    // An identity returns before normalising or pruning, so the group keeps its words exactly.
    if (IsCurrentTransformIdentity()) {
        return;
    }
    for (lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        poly->TransformEdges(keepArcs);
        poly->flags &= ~PF_NORMALISED;
        poly->Normalize(6, 3);
    }
    PrunePolyGroup(group);
}

void RotatePolyGroupListQuarterTurns(lPOLYGROUP* head, int n) {
    for (; head != nullptr; head = head->next) {
        RotatePolyGroupQuarterTurns(*head, n);
    }
}

void MirrorPolyGroupList(lPOLYGROUP* head, bool negateX) {
    const ScopedTransformState saved;
    GLOBAL_ROTATION.SetMirrorAndApply(negateX);
    for (; head != nullptr; head = head->next) {
        ApplyMirrorToPolyGroup(*head);
    }
}

void TransformPolyGroupList(lPOLYGROUP*& head, bool keepArcs) {
    for (lPOLYGROUP* group = head; group != nullptr; group = group->next) {
        TransformPolyGroup(*group, keepArcs);
    }
    // Takes head by reference because the first group may go; this runs even when the transform is
    // the identity.
    RemoveDegenerateGroups(head);
}

// Takes radians, unlike the other rotations here: pi / 2 is passed on as 90 degrees. Each node
// must hold a polygon.
void RotatePolyNodeList(POLY_NODE* list, double radians) {
    for (; list != nullptr; list = list->next) {
        list->poly->Rotate(radians / kDegree);
    }
}

} // namespace kv
