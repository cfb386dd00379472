#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/element_ref.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv {

class Job;
struct MARKER_LIST;

// Bits of the compare options byte (the settings' and the automation's).
inline constexpr std::uint8_t kCompareInsideFrame = 0x01;
inline constexpr std::uint8_t kCompareMethodBits = 0x06;
// A raster compare without memory falls back to the copper-area method.
inline constexpr std::uint8_t kCompareRasterFallback = 0x08;

enum class CompareMethod : int { kElements = 0, kCopperArea = 1, kRaster = 2 };

CompareMethod CompareMethodOf(std::uint8_t options);
std::uint8_t WithCompareMethod(std::uint8_t options, CompareMethod method);

// The title of a marker list that holds layer differences.
inline constexpr const char* kLayerCompareTitle = "Layer Compare";

// Tolerances up to this many database units are raised to it.
inline constexpr std::int32_t kSmallestCompareTolerance = 5;

// Thrown by the difference that uses up the budget; it ends the pair.
struct COMPARE_LIMIT_REACHED {};

// One comparison's state: the job's markers, the tolerance, the frame and the
// differences left. A negative stop count means no limit.
class LAYER_COMPARE {
public:
    LAYER_COMPARE(MARKER_LIST& markers, std::int32_t tolerance, std::int32_t stopCount,
                  std::optional<lRECT> frame);

    std::int32_t Tolerance() const { return tolerance_; }
    const std::optional<lRECT>& Frame() const { return frame_; }
    bool BudgetLeft() const { return unlimited_ || left_ > 0; }
    // A compare marker at the point on the layer against the other, counted;
    // throws COMPARE_LIMIT_REACHED when that used up the budget.
    void AddDifference(int layer, int other, lPOINT point);
    // An element the element method found different, to end selected.
    void MarkElement(const DBP& element) { marked_.push_back(element); }
    const std::vector<DBP>& MarkedElements() const { return marked_; }

private:
    MARKER_LIST& markers_;
    std::vector<DBP> marked_;
    std::int32_t tolerance_;
    std::int64_t left_;
    bool unlimited_;
    std::optional<lRECT> frame_;
};

// Every element of p whose outline has no coinciding outline on q, and every
// text block of p without its like on q (same text, place, angle, mirroring
// and font), as differences on p; such elements outside step-and-repeat
// blocks are marked. Throws "Cannot process text blocks inside
// step and repeat blocks" for such a text block on either layer.
void FindDifferentElements(LAYER_COMPARE& compare, int p, int q);

// The areas covered on one layer and not on the other whose inscribed circle
// (diameter plus 3) exceeds the tolerance, both ways round.
void CompareCopperAreas(LAYER_COMPARE& compare, int a, int b);

// The first place where the two layers differ over a square of about 1.4
// times the tolerance, drawn at a pixel size from a quarter of the tolerance
// up. Throws "Insufficient memory for given tolerance: %s" when no pixel
// size keeps both rasters under the budget.
std::optional<lPOINT> RasterCompareLayers(int a, int b, std::int32_t tolerance,
                                          const std::optional<lRECT>& frame);

// The pair by the method; false when its comparison ended by an exception
// (the budget used up among them). A raster compare without memory reports
// error 197 with errorOnRasterFailure, else says so in the status bar and
// compares the copper areas.
bool CompareLayerPair(LAYER_COMPARE& compare, int a, int b, CompareMethod method,
                      bool errorOnRasterFailure);

struct COMPARE_REQUEST {
    SET_OF_SMALL_INTS a;
    SET_OF_SMALL_INTS b;
    std::uint8_t options = 0;
    // Negative: no limit; 0: nothing is compared.
    std::int32_t stopCount = 50;
    std::int32_t tolerance = 0;
};

// The switched-on layers of a and b paired in ascending order and compared;
// the markers of the differences replace the job's. The number of
// differences, or -1 (markers emptied) when the user aborted or a pair
// failed otherwise than by the budget.
int CompareLayerSets(Job& job, const COMPARE_REQUEST& request);

// Titles a non-empty marker list as layer differences and shows it; the
// number of markers.
int ShowCompareMarkers(Job& job);
bool HasCompareMarkers(const Job& job);
// The differences as a markers file; false unless the list holds layer
// differences and the file was written.
bool SaveDifferenceMarkers(Job& job, const std::string& path);

// Pairs of shown layers with the same comparable name, compared by raster at
// 1.5 mil until the first pair that differs, whose markers are shown. The
// number of pairs compared when all matched; -1 when stopped or failed.
int CompareLayersByName(Job& job);

} // namespace kv
