#pragma once

#include "checks/drc/drc_parameters.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kv {

class GRP_QT;
struct DRC_VIOLATION_ARRAY;

// The violation codes our DRC engines find.
enum DrcViolationCode : std::int32_t {
    kCodeTraceToTrace = 1,
    kCodePadToPad = 2,
    kCodeTraceToPad = 3,
    kCodeRingOuter = 5,
    kCodeRingOther = 6,
    kCodeRingPlane = 7,
    kCodeRingNoPad = 9,
};

// The limits of a run, each 0 when its rule is off.
struct DRC_LIMITS {
    std::uint32_t traceToTrace = 0;
    std::uint32_t traceToPad = 0;
    std::uint32_t padToPad = 0;
    std::uint32_t ringOuter = 0;
    std::uint32_t ringOther = 0;
    std::uint32_t ringPlane = 0;

    std::uint32_t LargestGap() const { return std::max({traceToTrace, traceToPad, padToPad}); }
};

DRC_LIMITS LimitsOf(const DRC_PARAMETERS& parameters);

// A layer with data whose copper the DRC checks: no drill, auxiliary,
// soldermask or board outline layer.
bool IsCheckedCopperLayer(int layer);
// A checked copper layer that is shown; the layers of one board layer.
bool IsShownCopperLayer(int layer);
SET_OF_SMALL_INTS CopperLayersOf(int boardLayer);

// Thrown by the violation that reaches the error limit.
struct ERROR_LIMIT_REACHED {};

// Where the violations go, up to the error limit (none when not above 0).
class VIOLATION_SINK {
public:
    VIOLATION_SINK(DRC_VIOLATION_ARRAY& out, std::int32_t maxErrors)
        : out_(out), maxErrors_(maxErrors) {}

    void Add(std::int32_t code, int layer, lPOINT a, lPOINT b, double distance);

private:
    DRC_VIOLATION_ARRAY& out_;
    std::int32_t maxErrors_;
};

struct COPPER_GAP_OPTIONS {
    DRC_LIMITS limits;
    // Also the gaps across one area.
    bool sameNet = false;
    // Between areas only the nearest gap of each pair of outlines.
    bool onePerPair = false;
    // The layer field of the violations.
    int reportedLayer = 0;
};

// The gaps between the copper areas of the set narrower than their rule,
// each judged trace to trace, trace to pad or pad to pad by the elements of
// the layers found at its two ends (flashes are pads). The set's tree is
// built here.
// check with each board layer of the shown copper in ascending order and its
// copper layers, that board layer current meanwhile (the old one back
// after); progress is asked first, false there cancels
// (USER_CANCEL_EXCEPTION). check's false ends the walk and gives false; the
// error limit ends it, the violations found standing.
bool ForEachCheckedBoardLayer(
    const std::function<bool(int boardLayer)>& progress,
    const std::function<bool(int boardLayer, const SET_OF_SMALL_INTS& layers)>& check);

// Every element of the layers (flashes, draws, arcs, polygons that can be
// outlined) as its own outline groups, the pads told apart; the tree built.
std::unique_ptr<GRP_QT> PadTaggedOutlines(const SET_OF_SMALL_INTS& layers);

// The code of a gap of that length between p and q, judged by whether pads
// of the outlines lie at its ends; nothing when it keeps its rule.
std::optional<std::int32_t> JudgeGap(GRP_QT& elements, const DRC_LIMITS& limits, lPOINT p, lPOINT q,
                                     std::uint32_t distance);

void CheckCopperGaps(GRP_QT& copper, const SET_OF_SMALL_INTS& elementLayers,
                     const COPPER_GAP_OPTIONS& options, VIOLATION_SINK& sink);

} // namespace kv
