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

// Half the width of the trace D-code of the record index.
std::int32_t HalfWidthOfDCode(std::uint32_t dcode);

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

// What a walk of one trace's crossings makes.
enum CrossingWalkMode : int {
    // The trace without its parts inside pads: pieces from start to end.
    kWalkOutsidePads = 0,
    // One point per crossing, the trace's half width (plus the extra
    // distance) in from the crossing towards the pad's centre.
    kWalkOnePoint = 1,
    // Two points per crossing about that base point.
    kWalkTwoPoints = 2,
};

struct CROSSING_WALK {
    CrossingWalkMode mode = kWalkOutsidePads;
    // Offsets in the trace's direction frame (x along it): the first for
    // modes 1 and 2, the second for mode 2; a leaving crossing adds them, an
    // entering one subtracts them.
    bool hasOffsets = false;
    lPOINT offsets[2]{};
    std::int32_t extraDistance = 0;
};

struct CROSSING_RUN_RESULT {
    // Where the next trace's run starts.
    std::size_t next = 0;
    // Pieces or points made, zero-length pieces included.
    int produced = 0;
};

// Walks the run of crossings of one trace element that starts at `first`,
// handing each piece (mode 0: start, end) or point (mode 1: start = end; mode
// 2: both points) to the callback; zero-length pieces are counted, not
// handed. A trace that is not cut at all (the one piece starts and ends
// within 0.4 mil of its ends) makes nothing.
CROSSING_RUN_RESULT WalkCrossingRun(const CROSSING_SEARCH& search, std::size_t first,
                                    const CROSSING_WALK& walk,
                                    const std::function<void(const END_PTS&)>& callback);

} // namespace kv
