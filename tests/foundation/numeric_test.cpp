/*
 * Checks the integer and floating-point helpers: rounding, pseudo angles, triangle legs, quadratic
 * roots, hash table sizes and rounded division. Most tests are tables of inputs and results that
 * mix plain cases with the ends of the 32-bit range, zero divisors and results that do not fit.
 * How such a result is reported depends on the function: some give kNoCoordinate, rounded division
 * gives the nearest limit, and others give 0, -1 or false.
 */
#include "foundation/numbers/hash_table_sizes.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/quadratic.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kv {

namespace {

TEST(Numeric, RoundsHalfAwayFromZeroAndMarksWhatHasNoIntForm) {
    // The range test applies to the rounded value: -2147483648.4 rounds to INT32_MIN and fits,
    // while -2147483648.6 rounds one past it.
    const struct {
        double v;
        int expected;
    } cases[] = {{2.5, 3},
                 {-2.5, -3},
                 {-2.4, -2},
                 {0.49999, 0},
                 {2147483646.6, 2147483647},
                 {-2147483648.4, INT32_MIN},
                 {-2147483648.6, kNoCoordinate},
                 {3e9, kNoCoordinate},
                 {std::numeric_limits<double>::quiet_NaN(), kNoCoordinate},
                 {-std::numeric_limits<double>::infinity(), kNoCoordinate}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToInt(c.v), c.expected) << c.v;
    }
}

TEST(Numeric, RoundToStepRoundsHalvesAwayFromZero) {
    // Step 0 returns the value unchanged and the sign of the step does not matter. INT32_MAX by 2
    // would round to 2147483648 and INT32_MIN by 3 to -2147483649, so neither has an int form.
    // INT32_MIN as a step has no positive int counterpart, yet must still work.
    const struct {
        std::int32_t v, step, expected;
    } cases[] = {{14, 10, 10},
                 {15, 10, 20},
                 {-15, 10, -20},
                 {-14, 10, -10},
                 {7, 0, 7},
                 {INT32_MAX, 2, kNoCoordinate},
                 {INT32_MIN, 3, kNoCoordinate},
                 {-7, -10, -10},
                 {1000, INT32_MIN, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToStep(c.v, c.step), c.expected) << c.v << " by " << c.step;
    }
}

TEST(Numeric, PseudoAngleIsExactOnTheAxesAndMonotonic) {
    // A full turn covers the 32-bit range, so a quarter is 0x40000000 and the diagonal (7, 7) is
    // half of that. The zero vector gives 0, and INT32_MIN in both places must not overflow when
    // its size is taken.
    EXPECT_EQ(PseudoAngle(0, 0), 0U);
    EXPECT_EQ(PseudoAngle(5, 0), 0U);
    EXPECT_EQ(PseudoAngle(0, 5), 0x40000000U);
    EXPECT_EQ(PseudoAngle(-5, 0), 0x80000000U);
    EXPECT_EQ(PseudoAngle(0, -5), 0xC0000000U);
    EXPECT_EQ(PseudoAngle(7, 7), 0x20000000U);
    EXPECT_EQ(PseudoAngle(INT32_MIN, INT32_MIN), 0xA0000000U);
    // One counter-clockwise turn with two directions in each quadrant; every angle must be larger
    // than the one before, with no wrap.
    const int directions[][2] = {{10, 1},   {1, 10},   {-1, 10}, {-10, 1},
                                 {-10, -1}, {-1, -10}, {1, -10}, {10, -1}};
    std::uint32_t previous = 0;
    for (const auto& d : directions) {
        const std::uint32_t angle = PseudoAngle(d[0], d[1]);
        EXPECT_GT(angle, previous) << d[0] << "," << d[1];
        previous = angle;
    }
}

TEST(Numeric, DecimalRoundingSnappingAndCounting) {
    // Halves go upwards here, not away from zero: 2.125 gives 2.13 but -2.125 gives -2.12.
    EXPECT_DOUBLE_EQ(RoundToDecimals(2.125, 2), 2.13);
    EXPECT_DOUBLE_EQ(RoundToDecimals(-2.125, 2), -2.12);
    EXPECT_DOUBLE_EQ(SnapToStep(true, 0.5, 1.2), 1.5);
    EXPECT_DOUBLE_EQ(SnapToStep(false, 0.5, 1.2), 1.0);
    // 0.3 already lies on the third step of 0.1, so snapping up must not move it to the fourth.
    EXPECT_DOUBLE_EQ(SnapToStep(true, 0.1, 0.3), 3 * 0.1);
    EXPECT_EQ(DecimalsNeeded(0), 0);
    EXPECT_EQ(DecimalsNeeded(2.25), 2);
    // One third has no finite decimal form; the search ends at 10.
    EXPECT_EQ(DecimalsNeeded(1.0 / 3), 10);
}

TEST(Numeric, RightTriangleLeg) {
    EXPECT_EQ(RightTriangleLeg(5, 3), 4);
    // A hypotenuse shorter than the leg has no solution and gives -1, which cannot be confused
    // with a length.
    EXPECT_EQ(RightTriangleLeg(3, 5), -1);
    EXPECT_EQ(RightTriangleLeg(3, 3), 0);
    EXPECT_EQ(RightTriangleLeg(7, 0), 7);
    // INT32_MIN + 1 is -INT32_MAX, so both sides have equal length and the result is 0. The
    // squares need far more than 32 bits.
    EXPECT_EQ(RightTriangleLeg(INT32_MAX, INT32_MIN + 1), 0);
    EXPECT_EQ(RightTriangleLeg(INT32_MAX, 1), 2147483647);
    EXPECT_DOUBLE_EQ(RightTriangleLegD(5, 3), 4);
    EXPECT_DOUBLE_EQ(RightTriangleLegD(3, 5), -1);
}

TEST(Numeric, SolveQuadratic) {
    std::array<double, 2> roots{};
    // The larger root comes first, also when both are negative, as in -1 and -2 below.
    ASSERT_TRUE(SolveQuadratic(1, -3, 2, roots));
    EXPECT_EQ(roots, (std::array<double, 2>{2, 1}));
    ASSERT_TRUE(SolveQuadratic(1, 0, -4, roots));
    EXPECT_EQ(roots, (std::array<double, 2>{2, -2}));
    ASSERT_TRUE(SolveQuadratic(1, 3, 2, roots));
    EXPECT_EQ(roots, (std::array<double, 2>{-1, -2}));
    // With no square term, 2x - 4 = 0 has the one root 2, and it fills both places.
    ASSERT_TRUE(SolveQuadratic(0, 2, -4, roots));
    EXPECT_EQ(roots, (std::array<double, 2>{2, 2}));
    EXPECT_FALSE(SolveQuadratic(0, 0, 1, roots));
    // The discriminants here and in the next line are -16 and -3, so there is no real root.
    EXPECT_FALSE(SolveQuadratic(1, 0, 4, roots));
    EXPECT_FALSE(SolveQuadratic(1, 1, 1, roots));
}

TEST(Numeric, HashTableSizes) {
    EXPECT_EQ(HashTableSizeFor(0), 97U);
    // The first size serves counts up to 81; 82 moves on to 241.
    EXPECT_EQ(HashTableSizeFor(81), 97U);
    EXPECT_EQ(HashTableSizeFor(82), 241U);
    EXPECT_EQ(HashTableSizeFor(1000), 1499U);
    EXPECT_EQ(HashTableSizeFor(200000), 200003U);
    EXPECT_EQ(HashTableSizeFor(-1), 200003U);
    EXPECT_TRUE(HashTableShouldGrow(98, 97));
    EXPECT_FALSE(HashTableShouldGrow(97, 97));
    // 200003 entries is the last size, so a table of that size is not asked to grow however full
    // it is.
    EXPECT_FALSE(HashTableShouldGrow(300000, 200003));
}

TEST(Numeric, StepsInPlaceAndRoundedDivision) {
    std::int32_t v = 25;
    // The return value is the number of steps and the rounded value goes back into v: 25 by 10 is
    // 3 steps, 30.
    EXPECT_EQ(RoundToStepInPlace(v, 10), 3);
    EXPECT_EQ(v, 30);
    v = -5;
    EXPECT_EQ(RoundToStepInPlace(v, 10), -1);
    EXPECT_EQ(v, -10);
    v = 7;
    EXPECT_EQ(RoundToStepInPlace(v, 0), 0);
    EXPECT_EQ(v, 7);

    struct Case {
        std::int32_t a, b, q;
    };
    // Halves round away from zero for each mix of signs. A zero divisor gives 0, and INT32_MIN /
    // -1, which would be 2147483648, stops at INT32_MAX.
    const Case cases[] = {{5, 2, 3},
                          {-5, 2, -3},
                          {5, -2, -3},
                          {-5, -2, 3},
                          {4, 3, 1},
                          {7, 0, 0},
                          {INT32_MAX, 1, INT32_MAX},
                          {INT32_MIN, -1, INT32_MAX},
                          {INT32_MIN, 2, -1073741824}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundedDivide(c.a, c.b), c.q) << c.a << " / " << c.b;
    }
}

TEST(Numeric, SignsAndAnglesOfPseudoAngles) {
    struct SignCase {
        std::uint32_t angle;
        int cos, sin;
    };
    const SignCase signs[] = {{0, 1, 0},
                              {0x20000000U, 1, 1},
                              {0x40000000U, 0, 1},
                              {0x80000000U, -1, 0},
                              {0xA0000000U, -1, -1},
                              {0xC0000000U, 0, -1},
                              {0xE0000000U, 1, -1}};
    for (const SignCase& c : signs) {
        EXPECT_EQ(SignOfCos(c.angle), c.cos) << c.angle;
        EXPECT_EQ(SignOfSin(c.angle), c.sin) << c.angle;
    }
    struct AngleCase {
        VECTOR_PAIR vectors;
        double between, directed;
    };
    // The first angle ignores direction and the second turns counter-clockwise from the first
    // vector to the second: from (1, 0) to (0, -1) they are 90 and 270.
    const AngleCase angles[] = {
        {{1, 0, 0, 1}, 90, 90}, {{1, 0, 0, -1}, 90, 270},   {{1, 0, -1, -1}, 135, 225},
        {{1, 0, 2, 0}, 0, 0},   {{3, 3, -1, -1}, 180, 180}, {{0, 5, 1, 1}, 45, 315},
    };
    for (const AngleCase& c : angles) {
        EXPECT_DOUBLE_EQ(AngleBetweenVectors(c.vectors), c.between) << c.between;
        EXPECT_DOUBLE_EQ(DirectedAngleBetweenVectors(c.vectors, true), c.directed);
        // The clockwise angle completes the turn, 360 - 270 = 90, but equal directions must give 0
        // and not 360.
        const double reverse = c.directed == 0 ? 0 : 360 - c.directed;
        EXPECT_DOUBLE_EQ(DirectedAngleBetweenVectors(c.vectors, false), reverse);
    }
}

} // namespace

} // namespace kv
