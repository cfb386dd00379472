// Runs the primitives over coordinates at and beyond the valid range; the
// sanitizer build fails on any overflow or out-of-range conversion.
#include "foundation/numbers/numeric.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/corners.hpp"
#include "geometry/primitives/endpoint_table.hpp"
#include "geometry/primitives/lines.hpp"
#include "geometry/primitives/orientation.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/range_checks.hpp"
#include "geometry/primitives/rec16_list.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/primitives/segment_records.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

// INT32_MIN has no positive counterpart in 32 bits, so negating it overflows; -0x7FFFFFFF is the
// lowest value that can be negated. Zero and the two units cover division by zero and very short
// vectors.
const std::vector<std::int32_t> kValues = {0,           1,          -1,        1000000000,
                                           -1000000000, 0x7FFFFFFF, INT32_MIN, -0x7FFFFFFF};

// Pairs the eight values with each other, giving 64 points that include the origin, both axes and
// the extreme corners.
std::vector<lPOINT> Points() {
    std::vector<lPOINT> points;
    for (const std::int32_t x : kValues) {
        for (const std::int32_t y : kValues) {
            points.push_back({x, y});
        }
    }
    return points;
}

// The results are thrown away on purpose: a call passes if it finishes without undefined
// behaviour, whatever it returns. A new primitive that takes a single point or two plain numbers
// belongs here.
void SweepPoint(lPOINT p) {
    (void)QuadrantOfVector(p);
    (void)QuadrantOfVectorEnd(p);
    (void)PointLength(p);
    (void)AxisPoint(1, p.x);
    (void)AxisPoint(2, p.y);
    (void)HalfSize(static_cast<std::uint32_t>(p.x), static_cast<std::uint32_t>(p.y));
    (void)PseudoAngle(p.x, p.y);
    (void)RoundToStep(p.x, p.y);
    (void)RightTriangleLeg(p.x, p.y);
    (void)IsValidPoint(p);
    (void)CentredRectCorners(p.x, p.y);
    (void)RectCornersFromHalfSize(p.x, p.y);
    (void)OvalAsDraw(p.x, p.y);
    (void)ObroundAsDraw(p.x, p.y);
    (void)lRECT::CentredBox(p.x, p.y);
    (void)DirectionSinCos(p);
    // The calls below change q in place. It is set back to p between groups so that an earlier
    // result, perhaps already clamped or shortened, does not hide the extreme input from the next
    // call.
    lPOINT q = p;
    q.TurnLeft();
    q.TurnRight();
    q.Transpose();
    RotateLPoint180(q);
    q.RotateDegrees(30);
    q = p;
    q.ScaleToLength(0xFFFFFFFFU, true);
    q = p;
    // A length of 3e9 does not fit in a signed 32-bit coordinate, whose maximum is 2147483647, so
    // an unchecked conversion back from double would be undefined.
    ScaleVectorToLength(q, 3e9);
    q = p;
    RoundPointToSteps(q, 3, INT32_MIN);
    q = p;
    ExtendVector(q, INT32_MAX);
    (void)ScalePoint(p, {3, -3});
    (void)UnscalePoint(p, {0, 0.5});
    // Covers a quarter turn, where sine and cosine are whole numbers, as well as angles that need
    // real multiplication, one of them negative.
    for (const double angle : {90.0, 45.0, 30.0, -135.0}) {
        // Declared inside the loop so that its destructor runs after each angle. The identity
        // check at the end of the sweep relies on the global rotation being put back.
        const ScopedTransformState scope;
        GLOBAL_ROTATION.SetAngleAndApply(angle);
        q = p;
        q.Transform();
        q = p;
        ROTATION::ApplyInverseTo(q);
    }
    const ScopedTransformState scope;
    GLOBAL_ROTATION.SetDirectionAndApply(p.x, p.y);
    // Point and offset are both p, so at 0x7FFFFFFF a plain sum would be 4294967294, beyond 32
    // bits. The offset is a global and is set back to zero by hand below.
    MOVE_OFFSET = p;
    q = p;
    TranslateByOffset(q);
    MOVE_OFFSET = {0, 0};
    (void)TransformLength(static_cast<std::uint32_t>(p.x));
}

// Called with both orders of two points and also with a equal to b, so reversed and zero-length
// segments are covered. Differences can reach 4294967295, which needs more than 32 bits.
void SweepPair(lPOINT a, lPOINT b) {
    const END_PTS s{a, b};
    (void)MidPoint(a, b);
    (void)(a + b);
    (void)(a - b);
    (void)VectorsTurnLeft(a, b);
    (void)ThreePointCrossSign(a, b, {INT32_MIN, INT32_MAX});
    (void)PointsCollinear(a, b, {INT32_MAX, INT32_MIN});
    (void)SegmentDirectionDotSign(s, {b, a});
    (void)VectorPairDotSign(s);
    (void)VectorPairCrossSign(s);
    (void)SegmentsCollinear(s, {{0, 0}, b});
    (void)SegmentsCross(s, {b, {0, 0}});
    (void)PointsNotOpposite(s, {0, 0}, b);
    (void)PointsNear(a, INT32_MAX, b);
    (void)PointWithinDistance(1, a, b);
    (void)CompareVectorsByLength(a, b);
    (void)YAtX(s, INT32_MIN);
    (void)XAtY(s, INT32_MAX);
    (void)MidPointOfEndsD(s);
    (void)SegmentToDoubles(s);
    (void)PointToSegmentDistance(s, INT32_MIN, INT32_MAX);
    (void)PointInSegmentFrameD(INT32_MIN, INT32_MAX, s);
    (void)DirectionAngle(a, b);
    (void)LineAngleDegrees(s);
    (void)AngleBetweenSegments(s, {b, a});
    (void)CounterClockwiseAngle(s);
    (void)BisectorDirection(a, b);
    (void)RectDrawHexagon(s, b);
    (void)MaxEndLength(s);
    // The segment calls below edit t in place, so it is reloaded from s to give them the full-size
    // input.
    END_PTS t = s;
    SetSegmentLength(t, 3e9);
    t = s;
    LengthenSegment(t, INT32_MIN);
    t = s;
    LengthenSegment(t, INT32_MAX);
    t = s;
    DivideSegment(t, 0.25);
    t = s;
    (void)AbsSegmentExtent(t);
    Rec16List list;
    (void)SplitOverlappingSegments(s, {b, a}, list);

    const lRECT box = lRECT::FromCorners(s);
    lRECT grown = box;
    // These three run on without a reload, so the later ones start from sides that have already
    // been pushed outwards.
    grown.Inflate(INT32_MAX);
    grown.InflateXY(INT32_MIN, INT32_MAX);
    grown.InflateD(3e9);
    grown = box;
    grown.TurnLeft();
    grown.TurnRight();
    grown = box;
    (void)grown.CentreOn(a.x, a.y);
    grown = box;
    grown.SymmetricThrough(b.x, b.y);
    grown = box;
    (void)grown.ShrinkToward(a.x, b.y);
    (void)box.Translated(a);
    (void)box.TranslatedBack(b);
    (void)box.IsDisjointMargin(box, INT32_MAX);
    (void)box.OverlapKind(kEmptyRect);
    // Works on a copy, which leaves box unchanged for the calls that follow.
    lRECT checked = box;
    (void)ValidateRectOrClear(checked);
    (void)IsValidOffsetRect(box, a);
    (void)box.ForEachCorner([](lPOINT) { return 1; });
    (void)lROTRECT{a, b.x, b.y, 1.0}.BBox();

    // The arc's values come straight from a and b with no attempt to make ends, centre and radius
    // agree. Inconsistent arcs, including ones with a negative or zero radius, must still be
    // handled without overflow.
    lARC arc{a, b, a, b.x, 0};
    arc.ComputeQuadrantMask();
    arc.SetRadiusFromEnds();
    (void)arc.BBox();
    (void)arc.Sweep();
    (void)arc.IsMoreThanHalfTurn();
    (void)IsValidArc(arc);
    arc.MakeAbsolute();
    arc.MakeRelative();
    for (const std::uint32_t flags : {EF_ARC, EF_ARC | EF_CCW, EF_ARC | EF_CCW | EF_NORMALIZED}) {
        // Built anew for each flag set, because Translate, Reverse and ArcToChord change the edge.
        // Length and MidPoint are called again after ArcToChord to reach the path for straight
        // edges.
        lPOLY_EDGE edge{arc, flags};
        (void)edge.EndPoints();
        (void)edge.ChordVector();
        (void)edge.Length();
        (void)edge.MidPoint();
        (void)edge.MidPointD();
        (void)edge.BBox();
        (void)edge.IsEndPoint(b.x, a.y);
        edge.Translate(b);
        edge.Reverse();
        edge.ArcToChord();
        (void)edge.Length();
        (void)edge.MidPoint();
    }

    // The counts stay at 2 so the walk is short, while the steps a.x and b.y take the extreme
    // values.
    const SR_PTR level{2, 2, a.x, b.y, {}};
    level.ForEachCopy([] {});
    (void)SR_PTR::CopyPosition(a.x, a.y, INT32_MAX, INT32_MIN, level);
}

TEST(Extremes, EveryPrimitiveStaysDefined) {
    const std::vector<lPOINT> points = Points();
    for (const lPOINT& p : points) {
        SweepPoint(p);
    }
    // 64 points give 4096 ordered pairs, so additions to kValues increase the running time with
    // the fourth power of its size.
    for (const lPOINT& a : points) {
        for (const lPOINT& b : points) {
            SweepPair(a, b);
        }
    }
    // Both globals must be back at rest, or the sweep would affect tests that run later in the
    // same process.
    EXPECT_TRUE(IsCurrentTransformIdentity());
    EXPECT_EQ(StepCopyOffset, (lPOINT{0, 0}));
}

TEST(Extremes, EmptyBoxOperations) {
    lRECT box = kEmptyRect;
    // Growing the empty box must leave it exactly as it was; otherwise a large enough margin could
    // turn it into a real box.
    box.Inflate(5);
    box.InflateXY(-5, 5);
    box.InflateD(1.5);
    EXPECT_EQ(box, kEmptyRect);
    EXPECT_EQ(box.Translated({INT32_MIN, INT32_MAX}), kEmptyRect);
    EXPECT_TRUE(box.IsInverted());
    // The callback's 1 comes back, so corners are visited even on an empty box.
    EXPECT_EQ(box.ForEachCorner([](lPOINT) { return 1; }), 1);
    EXPECT_FALSE(box.CentreOn(0, 0));
    box.SymmetricThrough(0, 0);
    // Reloaded because the result of SymmetricThrough is not checked and need not equal
    // kEmptyRect.
    box = kEmptyRect;
    EXPECT_FALSE(box.ShrinkToward(0, 0));
    box.TurnLeft();
    // Turning may move the corners, so the test asks for an inverted box and not for equality with
    // kEmptyRect.
    EXPECT_TRUE(box.IsInverted());
    (void)kEmptyRect.OverlapKind(kEmptyRect);
    (void)kEmptyRect.IsDisjointMargin(kEmptyRect, INT32_MIN);
    lRECT cleared = kEmptyRect;
    EXPECT_FALSE(ValidateRectOrClear(cleared));
    EXPECT_FALSE(IsValidOffsetRect(kEmptyRect, {0, 0}));
}

} // namespace

} // namespace kv
