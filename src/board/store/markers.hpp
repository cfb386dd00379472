#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// Marker kinds: a note uses no geometry, an error is found at a point, an
// arrow measures between its corners, a line runs from its first corner.
enum MarkerKind : std::int32_t {
    kMarkerNote = 0,
    kMarkerError = 1,
    kMarkerArrow = 2,
    kMarkerLine = 3,
};

// One entry of a job's marker list: a place on a layer that the user
// is pointed to, with an optional text and polygons. A copy owns a copy of
// the polygons.
struct GX_MARKER {
    GX_MARKER() = default;
    GX_MARKER(const GX_MARKER& other);
    GX_MARKER& operator=(const GX_MARKER& other);
    GX_MARKER(GX_MARKER&&) = default;
    GX_MARKER& operator=(GX_MARKER&&) = default;
    ~GX_MARKER() = default;

    std::int32_t kind = 0;
    std::int32_t layer = 0;
    // The other layer of a finding between two layers; 0 for none.
    std::int32_t second = 0;
    std::string text;
    // x1, y1, x2, y2; divided by scale they are database units.
    std::array<double, 4> box{};
    double scale = 1.0;
    GroupListPtr polygons;
    // Correct adds the polygons in the layer's opposite polarity: the marker
    // shows where copper is to be taken away.
    bool correctByScratch = false;
};

// The two corners in database units, in the marker's order.
struct MARKER_CORNERS {
    lPOINT first;
    lPOINT second;
};

// The markers of the last check and the one the navigator shows.
struct MARKER_LIST {
    std::vector<GX_MARKER> items;
    // Index into items; -1 for none.
    int current = -1;
    // What the list holds, for commands that serve only their own findings;
    // empty when the list was filled otherwise.
    std::string title;
};

// A zero-size kind-1 marker at the point, scale 1, no text, no polygons.
GX_MARKER MakeErrorMarker(std::int32_t layer, lPOINT point);

// Appends a kind-2 arrow from the first to the second corner on the layer:
// no second layer, no text, scale 1, no polygons. The reference lasts until
// the list next grows.
GX_MARKER& AddDistanceMarker(MARKER_LIST& list, std::int32_t layer, lPOINT first, lPOINT second);
// The marker's polygons become a copy of the list grown by offset (a change
// of width, as OffsetPolygonList takes it; below 2 nothing changes).
void SetMarkerPolygons(GX_MARKER& marker, const lPOLYGROUP* polygons, bool correctByScratch,
                       std::int32_t offset);
// Stable: by layer, second layer, the length when both measure, then the
// centres (unscaled) in the navigators' point order. No marker is current.
void SortMarkers(MARKER_LIST& list);
// One point per marker in list order, as the markers file stores them: the
// first corner of points and lines, else the middle of the corners, each
// divided by the scale.
std::vector<lPOINT> MarkerPoints(const MARKER_LIST& list);

// The current job's marker list; UI thread only.
MARKER_LIST& Markers();
// Empties the list; no marker is current.
void ClearMarkerList(MARKER_LIST& list);
// Null when none is current.
GX_MARKER* CurrentMarker(MARKER_LIST& list);
// From none to the first (last); past either end a warning beep and the
// other end. An empty list stays without a current marker.
void NextMarker(MARKER_LIST& list);
void PreviousMarker(MARKER_LIST& list);

// Each corner divided by the scale, rounded half away from zero.
MARKER_CORNERS MarkerBox(const GX_MARKER& marker);
// The first corner for points and lines, else the middle of the box with
// each coordinate halved toward zero.
lPOINT MarkerCentre(const GX_MARKER& marker);
// Corner to corner, exact along the axes, rounded.
std::int32_t MarkerLength(const GX_MARKER& marker);
// The length of an arrow or a line in the display units, above 100 units
// rounded to tens first; "0.0" for other kinds.
std::string MarkerDistanceText(const GX_MARKER& marker);
// "Layer 3: 1.5 2", "Layers 3 & 5: 0.25 at 1 2. remark".
std::string MarkerDescription(const GX_MARKER& marker);

} // namespace kv
