#pragma once

#include "edit/pads/edge_records.hpp"
#include "edit/pads/pad_reach.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace kv {

struct REGION;

enum CrossingKind : std::int32_t {
    // Going from the trace's start to its end, the centre line enters the
    // reach of a pad here.
    kCrossingEnters = 0,
    kCrossingLeaves = 1,
    // Inside the reach of another pad, or the whole segment lies in pads.
    kCrossingInner = 2,
};

// Where a trace segment's centre line meets the boundary of a pad's reach;
// the segment's ends in the direction order.
struct INT_P {
    lPOINT point{0, 0};
    lPOINT traceStart{0, 0};
    lPOINT traceEnd{0, 0};
    ELEMENT_RECORD* trace = nullptr;
    // None for a segment that lies whole within pads.
    ELEMENT_RECORD* pad = nullptr;
    std::uint32_t traceDcode = 0;
    std::int32_t kind = kCrossingEnters;
};

// One search of traces against the flashes of one D-code: the pads as edge
// records, their reach for the current trace D-code, and the crossings.
struct CROSSING_SEARCH {
    EDGE_RECORD_ARRAY pads;
    CROSSING_PAD pad;
    // Added to the reach when deciding which pads a trace reaches (marking),
    // not to where the crossings lie.
    std::int32_t margin = 0;
    PAD_REACH reach;
    PAD_REACH markReach;
    std::uint32_t traceDcode = 0;
    std::vector<INT_P> crossings;
    // The first crossing of each trace element that has some.
    std::unordered_map<const ELEMENT_RECORD*, std::size_t> runs;
    std::int32_t segmentsWithCrossings = 0;
};

// The REGION's trace D-code made current: false for a D-code without width or
// height. A rectangular trace aperture (error 80) or an undefined one (error
// 50) ends the operation at the error guard.
bool PrepareTraceReach(CROSSING_SEARCH& search, const REGION& traces);
// Adds the crossings of one segment of the trace element and marks the pads
// it reaches.
void AddSegmentCrossings(CROSSING_SEARCH& search, END_PTS segment, ELEMENT_RECORD* trace);

struct CROSSING_PASS {
    std::uint32_t banks = 0;
    bool areaFilter = false;
    // Arcs are cut into chords; without it an arc ends the operation with
    // error 81.
    bool linearise = false;
    // The trace REGIONs to look at, besides being draws or arcs; empty: all.
    std::function<bool(const REGION&)> traceFilter = {};
};

// The crossings of every trace of the active layers; true when any exists.
// A failed walk ends the operation at the error guard.
bool BuildTraceCrossings(CROSSING_SEARCH& search, const CROSSING_PASS& pass);
// The first crossing of the trace, or none.
const INT_P* FindCrossingRun(const CROSSING_SEARCH& search, const ELEMENT_RECORD* trace);

} // namespace kv
