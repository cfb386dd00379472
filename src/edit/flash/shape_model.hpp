#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

// The shape index of a polygon edge: polygons have no aperture.
inline constexpr std::uint32_t kModelPolygonEdge = 10000;

enum ModelRecordType : std::int8_t {
    kModelFlash = 0,
    kModelStraight = 1,
    kModelArcCcw = 2,
    kModelArcCw = 3,
};

// One flash, draw, arc or polygon edge of a shape; points absolute.
struct MODEL_RECORD {
    lPOINT start{0, 0};
    lPOINT end{0, 0};
    lPOINT centre{0, 0};
    // The index into the model's shapes, or kModelPolygonEdge.
    std::uint32_t shape = kModelPolygonEdge;
    std::int8_t type = kModelFlash;

    friend bool operator==(const MODEL_RECORD&, const MODEL_RECORD&) = default;
};

// A shape file read as records. `origin` is where the file's zero (the
// reference point it was recorded at) lies in the records' coordinates.
struct SHAPE_MODEL {
    std::vector<MODEL_RECORD> records;
    // The apertures the records use, with their D-code numbers in the file.
    std::vector<DC_SHAPE> shapes;
    std::vector<std::int32_t> numbers;
    lPOINT origin{0, 0};

    lRECT Box() const;
};

// Reads the shape file by the Gerber reader into the model; false, said
// why, when it cannot be read.
bool LoadShapeModel(const std::string& path, SHAPE_MODEL& model);

// Each edge of the polygon group as a straight record without an aperture.
void ForEachPolygonEdgeRecord(const lPOLYGROUP& group,
                              const std::function<void(const MODEL_RECORD&)>& take);
// The start made the end when it lies after it by x, then y; an arc so
// turned changes direction.
void OrderRecordEnds(MODEL_RECORD& record);
// Record order: start, end, type, centre for arcs, shape.
bool ModelRecordLess(const MODEL_RECORD& a, const MODEL_RECORD& b);
// Ends ordered by x then y (an arc swapped changes direction), sorted,
// duplicates dropped, moved so that the first record starts at (0, 0).
void NormaliseModel(SHAPE_MODEL& model);
// The model moved so that its box centre is its origin; the centre it had.
lPOINT CentreModel(SHAPE_MODEL& model);
// A quarter turn counter-clockwise about (0, 0), normalised again.
void TurnModelQuarter(SHAPE_MODEL& model);
// The point turned counter-clockwise by quarter turns.
lPOINT TurnQuarters(lPOINT p, int quarters);

} // namespace kv
