#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <string>

namespace kv {

enum CentroidFormat : std::uint8_t {
    // "(n) x y" in the display units.
    kCentroidOwnFormat = 0,
    // The universal pick-and-place line, in mils or hundredths of a mm.
    kCentroidUniversalFormat = 1,
};

// The centroid command's values, kept while the program runs.
struct CENTROID_VALUES {
    std::uint32_t nextNumber = 1;
    std::uint8_t format = kCentroidOwnFormat;
    // Each D-code group's pads written by x, then y.
    bool sorted = false;
    // Of the numbers drawn beside the pads, database units; 0 until first
    // use, which makes it 18 mils.
    std::int32_t textHeight = 0;
    // The destination chosen last time; 0 is "Same".
    std::uint32_t destinationLayer = 0;
};
CENTROID_VALUES& CentroidValues();
// The text height, set to its default on first use.
std::int32_t CentroidTextHeight(CENTROID_VALUES& values);

struct CENTROID_RUN {
    // The layers whose flashes are numbered.
    SET_OF_SMALL_INTS layers;
    // Where the markers and numbers go; 0 is each pad's own layer.
    std::uint32_t destination = 0;
    // Subtracted from every written centre.
    lPOINT origin{0, 0};
    // Appended to.
    std::string path;
};

// Numbers the flashes of the layers from values.nextNumber on, appends one
// line per pad to the file, and outlines each pad with a rectangle and draws
// its number at its centre, committed (with undo) as the pad's selection state
// when a destination is chosen, else selected. The number of records; 0 with
// error 89 when there is no pad, -1 when the file cannot be opened or
// written (reported) or a number cannot be drawn.
int WriteCentroidData(CENTROID_VALUES& values, const CENTROID_RUN& run);

// One line of the file, without its line end.
std::string CentroidLine(std::uint8_t format, std::uint32_t number, lPOINT at);

} // namespace kv
