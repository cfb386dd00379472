#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kv {

// What the drill-to-copper alignment found: one line per drill layer, and the
// displacement of the last drill layer (none when it did not match).
struct DRILL_ALIGNMENT {
    bool ran = false;
    std::string results;
    std::optional<lPOINT> last;
};

// Lays each shown plated drill layer onto the shown copper layer (of the first
// two) with more flashes, moving the layers that matched in one undo step;
// ran false, with the error shown, when either kind of layer is missing.
DRILL_ALIGNMENT AlignDrillLayersToComponentLayer(std::int32_t tolerance);

// Lays the drill layer of the data set under test (at or above the first
// layer of that set) onto the reference set's drill layer and moves every
// shown layer of the set under test with it.
bool AlignNutToRef(int firstTestLayer);

// Centres the layers first..last in the frame one by one, or as one group.
bool CenterLayers(const lRECT& frame, int first, int last, bool together);
// Centres the current layer over the other shown layers.
bool CentreCurrentLayer();

// Where the layers' reference points come from.
enum class AlignMethod : std::uint8_t {
    kPadAtCorner = 0,
    kTraceAtCorner = 1,
    kSelectedElementInEachLayer = 2,
    kClosestToGuide = 3,
};
enum class AlignCorner : std::uint8_t {
    kUpperRight = 0,
    kLowerRight = 1,
    kUpperLeft = 2,
    kLowerLeft = 3,
};
// What an element must share with the guide to be its match.
enum class GuideMatch : std::uint8_t {
    kDCodeNumber = 0,
    kShapeType = 1,
    kShapeTypeAndSize = 2,
};
// Which layer stays where it is.
enum class FixedLayer : std::uint8_t {
    kAuto = 0,
    kLowestLayer = 1,
    kCurrentLayer = 2,
};
struct ALIGN_VISIBLE_OPTIONS {
    AlignMethod method = AlignMethod::kPadAtCorner;
    AlignCorner corner = AlignCorner::kUpperRight;
    GuideMatch match = GuideMatch::kDCodeNumber;
    FixedLayer fixed = FixedLayer::kAuto;
};

// Moves the shown layers so that their reference points meet.
bool AlignVisibleLayers(const ALIGN_VISIBLE_OPTIONS& options);

} // namespace kv
