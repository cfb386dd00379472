/*
 * Creates, sorts, steps through and describes markers. Corners are stored as doubles with a scale,
 * and the texts and lengths work on the divided and rounded corners from MarkerBox; only the sort
 * compares centres before scaling. The kind decides whether a marker sits at its first corner or
 * in the middle, and whether it has a length. The current marker is a plain index, so code that
 * reorders or empties the items also resets it.
 */
#include "board/store/markers.hpp"

#include "board/job.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

namespace kv {

namespace {

// Arrows and lines longer than this are shown in whole tens of units.
constexpr std::int32_t kMarkerLengthRoundingFrom = 100;
constexpr std::int32_t kMarkerLengthStep = 10;

// Divides first and rounds once at the end: 1005 at scale 10 is 100.5 and becomes 101. The scale
// must not be 0.
std::int32_t ScaledCorner(double value, double scale) {
    return RoundToInt(value / scale);
}

bool IsMeasuringKind(std::int32_t kind) {
    return kind == kMarkerArrow || kind == kMarkerLine;
}

lPOINT MiddleOf(const MARKER_CORNERS& box) {
    // The sum is taken in 64 bits because two large coordinates would overflow 32. Division drops
    // the fraction toward zero, so -3 and 0 give -1.
    const std::int64_t x = (std::int64_t{box.first.x} + box.second.x) / 2;
    const std::int64_t y = (std::int64_t{box.first.y} + box.second.y) / 2;
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

// Where a marker sits before its corners are scaled.
lPOINT UnscaledCentre(const GX_MARKER& marker) {
    // The scale is left out, so markers with different scales are ordered by their stored values,
    // not by where they lie in database units.
    const auto& [x1, y1, x2, y2] = marker.box;
    if (marker.kind == kMarkerError || marker.kind == kMarkerLine) {
        return {RoundToInt(x1), RoundToInt(y1)};
    }
    return {RoundToInt((x1 + x2) / 2), RoundToInt((y1 + y2) / 2)};
}

// What the navigators' order compares, taken once per marker: the length
// and centre cost a square root and rounding each.
struct MARKER_SORT_KEY {
    std::int32_t layer;
    std::int32_t second;
    bool measuring;
    std::int32_t length;
    lPOINT centre;
};

MARKER_SORT_KEY SortKeyOf(const GX_MARKER& marker) {
    const bool measuring = IsMeasuringKind(marker.kind);
    // The length comes from scaled corners, unlike the centre beside it.
    return {marker.layer, marker.second, measuring, measuring ? MarkerLength(marker) : 0,
            UnscaledCentre(marker)};
}

bool SortsBefore(const MARKER_SORT_KEY& a, const MARKER_SORT_KEY& b) {
    if (a.layer != b.layer) {
        return a.layer < b.layer;
    }
    if (a.second != b.second) {
        return a.second < b.second;
    }
    if (a.measuring && b.measuring && a.length != b.length) {
        return a.length < b.length;
    }
    return CompareVectorsByLength(a.centre, b.centre) < 0;
}

std::string PointText(lPOINT point) {
    return FormatPointInUnits(point.x, point.y, " ", false);
}

} // namespace

// Written out because the polygons are owned through a pointer and need a deep copy. A member
// added to the struct must be added here too, or copies would silently carry its default value.
GX_MARKER::GX_MARKER(const GX_MARKER& other)
    : kind(other.kind), layer(other.layer), second(other.second), text(other.text), box(other.box),
      scale(other.scale), polygons(CopyPolyGroupList(other.polygons.get())),
      correctByScratch(other.correctByScratch) {}

GX_MARKER& GX_MARKER::operator=(const GX_MARKER& other) {
    if (this != &other) {
        // The copy is finished before this marker changes, so a throw while copying leaves it
        // whole. The second step uses the defaulted move assignment and does not come back here.
        GX_MARKER copy(other);
        *this = std::move(copy);
    }
    return *this;
}

GX_MARKER MakeErrorMarker(std::int32_t layer, lPOINT point) {
    GX_MARKER marker;
    marker.kind = kMarkerError;
    marker.layer = layer;
    const double x = point.x;
    const double y = point.y;
    marker.box = {x, y, x, y};
    return marker;
}

GX_MARKER& AddDistanceMarker(MARKER_LIST& list, std::int32_t layer, lPOINT first, lPOINT second) {
    GX_MARKER& marker = list.items.emplace_back();
    marker.kind = kMarkerArrow;
    marker.layer = layer;
    marker.box = {static_cast<double>(first.x), static_cast<double>(first.y),
                  static_cast<double>(second.x), static_cast<double>(second.y)};
    return marker;
}

void SetMarkerPolygons(GX_MARKER& marker, const lPOLYGROUP* polygons, bool correctByScratch,
                       std::int32_t offset) {
    marker.correctByScratch = correctByScratch;
    // The caller's list is copied first, so the offset reshapes only the marker's own groups. With
    // nothing copied there is nothing to offset.
    marker.polygons = CopyPolyGroupList(polygons);
    if (marker.polygons) {
        OffsetPolygonList(marker.polygons, offset, false, nullptr);
    }
}

void SortMarkers(MARKER_LIST& list) {
    std::vector<MARKER_SORT_KEY> keys;
    keys.reserve(list.items.size());
    for (const GX_MARKER& marker : list.items) {
        keys.push_back(SortKeyOf(marker));
    }
    // Indexes are sorted instead of markers, so the keys stay matched to their items while the
    // order is worked out. Markers with equal keys keep their list order.
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        return SortsBefore(keys[a], keys[b]);
    });
    std::vector<GX_MARKER> sorted;
    sorted.reserve(order.size());
    for (const std::size_t index : order) {
        // Each index occurs once in the order, so no marker is moved from twice.
        sorted.push_back(std::move(list.items[index]));
    }
    list.items = std::move(sorted);
    // The old index would now point at some other marker.
    list.current = -1;
}

std::vector<lPOINT> MarkerPoints(const MARKER_LIST& list) {
    std::vector<lPOINT> points;
    points.reserve(list.items.size());
    for (const GX_MARKER& marker : list.items) {
        const auto& [x1, y1, x2, y2] = marker.box;
        // Chooses the place as MarkerCentre does, but halves before rounding, so the two can
        // differ by one: corners at 0 and 3 with scale 1 give 1.5 and so 2 here, while
        // MarkerCentre gives 1.
        const bool corner = marker.kind == kMarkerError || marker.kind == kMarkerLine;
        const double x = corner ? x1 : (x1 + x2) / 2;
        const double y = corner ? y1 : (y1 + y2) / 2;
        points.push_back({ScaledCorner(x, marker.scale), ScaledCorner(y, marker.scale)});
    }
    return points;
}

MARKER_LIST& Markers() {
    return CurrentJob().markers;
}

void ClearMarkerList(MARKER_LIST& list) {
    list.items.clear();
    list.current = -1;
    list.title.clear();
}

GX_MARKER* CurrentMarker(MARKER_LIST& list) {
    // The upper bound is tested as well, so an index left over from a longer list answers null.
    // The pointer leads into the vector and lasts only until the items are moved or removed.
    const bool valid =
        list.current >= 0 && static_cast<std::size_t>(list.current) < list.items.size();
    return valid ? &list.items[static_cast<std::size_t>(list.current)] : nullptr;
}

void NextMarker(MARKER_LIST& list) {
    const int count = static_cast<int>(list.items.size());
    if (CurrentMarker(list) == nullptr) {
        list.current = count > 0 ? 0 : -1;
    } else if (++list.current == count) {
        BeepWarning();
        list.current = 0;
    }
}

void PreviousMarker(MARKER_LIST& list) {
    const int count = static_cast<int>(list.items.size());
    if (CurrentMarker(list) == nullptr) {
        // An empty list gives -1, which already means none, so it needs no case of its own.
        list.current = count - 1;
    } else if (--list.current < 0) {
        BeepWarning();
        list.current = count - 1;
    }
}

MARKER_CORNERS MarkerBox(const GX_MARKER& marker) {
    const auto& [x1, y1, x2, y2] = marker.box;
    return {{ScaledCorner(x1, marker.scale), ScaledCorner(y1, marker.scale)},
            {ScaledCorner(x2, marker.scale), ScaledCorner(y2, marker.scale)}};
}

lPOINT MarkerCentre(const GX_MARKER& marker) {
    const MARKER_CORNERS box = MarkerBox(marker);
    return marker.kind == kMarkerError || marker.kind == kMarkerLine ? box.first : MiddleOf(box);
}

std::int32_t MarkerLength(const GX_MARKER& marker) {
    const MARKER_CORNERS box = MarkerBox(marker);
    // One side is made double before subtracting, as corners far apart could overflow a 32-bit
    // difference.
    return RoundToInt(AxisExactLengthD(static_cast<double>(box.second.x) - box.first.x,
                                       static_cast<double>(box.second.y) - box.first.y));
}

std::string MarkerDistanceText(const GX_MARKER& marker) {
    if (!IsMeasuringKind(marker.kind)) {
        return "0.0";
    }
    std::int32_t length = MarkerLength(marker);
    // A length of exactly 100 keeps its units; rounding to tens starts at 101.
    if (length > kMarkerLengthRoundingFrom) {
        length = RoundToStep(length, kMarkerLengthStep);
    }
    return FormatLengthDouble(length);
}

std::string MarkerDescription(const GX_MARKER& marker) {
    std::string text = marker.second != 0
                           ? FormatString("Layers %d & %d", marker.layer, marker.second)
                           : FormatString("Layer %d", marker.layer);
    text += ": ";
    if (IsMeasuringKind(marker.kind)) {
        // A line is placed by its middle here, although MarkerCentre answers its first corner. An
        // arrow gets the same point either way.
        text += MarkerDistanceText(marker) + " at " + PointText(MiddleOf(MarkerBox(marker)));
    } else {
        text += PointText(MarkerCentre(marker));
    }
    if (!marker.text.empty()) {
        text += ". " + marker.text;
    }
    return text;
}

} // namespace kv
