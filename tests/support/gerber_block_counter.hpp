#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A second, deliberately simple reading of a Gerber file for tests of the
// reader: it shares no code with it and knows only what a careful reader of
// the format knows, plus the reader's documented defaults (a zero-length draw
// is a flash, a flash repeating the last draw or flash position with the same
// D-code is dropped, a coordinate block before any D operation is a move, an
// arc whose radii differ keeps its centre and gets a joining draw).

struct APERTURE_USES {
    std::uint32_t flashes = 0;
    std::uint32_t draws = 0;
    std::uint32_t arcs = 0;

    bool operator==(const APERTURE_USES&) const = default;
};

// A box in database units; empty until a point is added.
struct COUNTED_BOX {
    std::int64_t minX = 0;
    std::int64_t minY = 0;
    std::int64_t maxX = 0;
    std::int64_t maxY = 0;
    bool empty = true;

    void Add(std::int64_t x, std::int64_t y);
};

struct GERBER_COUNT {
    // By D-code number, outside contours.
    std::map<int, APERTURE_USES> uses;
    // Contours closed by G37, by a D02 inside them or by the end of the image.
    std::uint32_t regions = 0;
    // Each %ADD as D-code number -> what follows the number ("C,0.5X0.25",
    // "MACRO27,0.1"); a later definition of a number replaces the earlier.
    std::map<int, std::string> apertures;
    // The file's units at its end (MO or G70/G71).
    bool inch = true;
    std::uint32_t formatStatements = 0;
    std::uint32_t unitStatements = 0;
    // 'D' or 'C' per LP statement, in order.
    std::string levels;
    // SR statements that start a block of more than one copy.
    std::uint32_t repeatedBlocks = 0;
    // Every position flashed or drawn (contours included).
    COUNTED_BOX box;
    // The largest arc radius (database units): how far an arc may bulge
    // beyond its end points.
    std::int64_t largestArcRadius = 0;
    // Blocks the counter does not know how to read, as written.
    std::vector<std::string> unread;
};

// Database units per inch of the job the file is read into: 1e6 for the
// default inch job (resolution factor 100), 25.4e6 for a fine metric job.
GERBER_COUNT CountGerberBlocks(std::string_view text, double unitsPerInch);

} // namespace kv
