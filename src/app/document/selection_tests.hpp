#pragma once

#include "geometry/primitives/element_ref.hpp"

#include <cstdint>
#include <functional>

namespace kv {

class Job;
struct REGION;

// The REGION kinds a select-by-test command looks at, one bit per kind.
inline constexpr std::uint32_t kTestFlashes = 1U << 0;
inline constexpr std::uint32_t kTestDraws = (1U << 1) | (1U << 2);
inline constexpr std::uint32_t kTestPolygons = 1U << 3;
inline constexpr std::uint32_t kTestAllKinds = 0x3F;

// The aperture's width and height as its rotated extent gives them.
struct APERTURE_SIZE {
    std::int32_t larger = 0;
    std::int32_t smaller = 0;
};

// Both select-by-test walks clear the selection first, whatever passes,
// then select over the active layers the shown elements of the kinds that
// pass, commit once and report the count once; they return it.
//
// The test is made once per REGION; every element of a passing REGION is
// selected.
int SelectByRegionTest(Job& job, std::uint32_t kinds,
                       const std::function<bool(const REGION&)>& test);

// A test made per element. With requireCriterion the element must first
// match the selection criterion and its net and property restrictions.
struct ELEMENT_TEST {
    std::uint32_t kinds = 0;
    bool requireCriterion = false;
    // Made once per REGION before its elements; empty passes every REGION.
    std::function<bool(const REGION&)> regionTest;
    std::function<bool(const DBP&)> elementTest;
};
int SelectByElementTest(Job& job, const ELEMENT_TEST& test);

// The size tests, on the REGION's aperture; REGIONs without one fail.
int SelectByApertureSize(Job& job, std::uint32_t kinds,
                         const std::function<bool(const APERTURE_SIZE&)>& test);
// Straight draws and arcs shorter (strictly) than the length.
int SelectTracesShorterThan(Job& job, double length);
// Elements that can become a polygon, by the area of their polygons in
// square database units: below the limit, or within low..high (both
// included).
int SelectAreaSmallerThan(Job& job, double limit);
int SelectAreaInRange(Job& job, double low, double high);
// Every element of the REGIONs that draw clear.
int SelectScratchElements(Job& job);
// Polygons whose outline crosses itself.
int SelectSelfIntersectingPolygons(Job& job);

// The length of a straight draw or an arc (radius x sweep), in double; 0
// for other kinds.
double TraceLength(const DBP& element);
// The area of the element's polygon groups; 0 when it gives none.
double ElementArea(const DBP& element);

} // namespace kv
