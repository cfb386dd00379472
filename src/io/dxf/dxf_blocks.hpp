#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/placement/two_d_transformation.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kv {

// What a DXF drawing holds before it is written: element records of the
// board's kinds, collected into blocks, and the inserts of other blocks.
// Layers are DXF layer indexes until the writing gives them board layers.

// A text in database units, drawn with the first stroke font of the table.
struct DXF_TEXT {
    std::string text;
    std::int32_t height = 0;
    // The character width; 0 for the font's own proportion.
    std::int32_t width = 0;
    // Degrees, counter-clockwise.
    double angle = 0;
    bool mirror = false;
    lPOINT anchor{0, 0};
};

struct DXF_ELEMENT {
    std::int32_t layer = -1;
    // Draw width in database units; 0 for none.
    std::int32_t width = 0;
    // The board's element kind (flash, straight, arc, region, text block).
    std::uint8_t kind = 0;
    lPOINT start{0, 0};
    lPOINT end{0, 0};
    lARC arc{};
    GroupListPtr group{};
    std::unique_ptr<DXF_TEXT> text{};
};

struct DXF_INSERT {
    std::string name;
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double angle = 0;
    int columns = 1;
    int rows = 1;
    double columnSpacing = 0;
    double rowSpacing = 0;
    std::int32_t layer = -1;
};

struct DXF_BLOCK {
    // Empty for the drawing's own entities.
    std::string name;
    // The BLOCK entity's layer; -1 when it had none.
    std::int32_t layer = -1;
    lPOINT base{0, 0};
    // A deque: records are many and large, and never move once made.
    std::deque<DXF_ELEMENT> elements;
    std::vector<DXF_INSERT> inserts;
};

// What the writing asks of the reader: file units, the layer table and the
// board. Each may end the import by exception.
class DXF_BLOCK_TARGET {
public:
    virtual ~DXF_BLOCK_TARGET() = default;
    virtual lPOINT ToDatabasePoint(double x, double y) = 0;
    virtual const DXF_BLOCK* FindBlock(const std::string& name) const = 0;
    // The board layer of a DXF layer index, named the first time.
    virtual int BoardLayerFor(std::int32_t layer) = 0;
};

// Draw widths are rounded to whole tens of database units.
inline constexpr std::int32_t kDxfWidthStep = 10;

// Limits of the insert expansion: a cycle, a deep nesting or an array that
// would write without bound ends the import with an error.
inline constexpr std::size_t kMaxInsertDepth = 64;
inline constexpr std::int64_t kMaxWrittenElements = 10000000;

// Writes blocks into the board's current job.
class DXF_BLOCK_WRITER {
public:
    // The placement puts the drawing's zero where the import wants it.
    DXF_BLOCK_WRITER(DXF_BLOCK_TARGET& target, const TWO_D_TRANSFORMATION& placement)
        : target_(target), placements_{placement} {}

    // The block under the current placement; a named block on the layer given
    // (or its own when the layer is -1).
    void Write(const DXF_BLOCK& block, std::int32_t layer);

private:
    void WriteElements(const DXF_BLOCK& block, std::int32_t layer,
                       const TWO_D_TRANSFORMATION& placement);
    void WriteInsert(const DXF_BLOCK& block, const DXF_INSERT& insert);
    void CountWritten(std::int64_t n);

    DXF_BLOCK_TARGET& target_;
    // Innermost last; the transforms of the inserts being written.
    std::vector<TWO_D_TRANSFORMATION> placements_;
    std::vector<const DXF_BLOCK*> writing_;
    std::uint32_t polygonDCode_ = 0xFFFFFFFF;
    std::int64_t written_ = 0;
};

} // namespace kv
