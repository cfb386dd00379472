#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <map>
#include <string>

class DL_Dxf;
class DL_WriterA;

namespace kv {

struct DXF_EXPORT_OPTIONS;
struct REGION;
struct SR_NODE;
struct TEXT_BLOCK_NODE;

// One DXF file being written: dxflib's writer, the options, the board layer
// and its DXF layer name, and the offset of the step-and-repeat copy being
// written out. Lengths go out divided by the units factor.
struct DXF_EXPORT_CONTEXT {
    DL_Dxf& dxf;
    DL_WriterA& writer;
    const DXF_EXPORT_OPTIONS& options;
    // Database units per output unit.
    double unitsFactor = 1.0;
    int layer = 0;
    std::string layerName = "0";
    lPOINT stepOffset{0, 0};
    // The block of each step-and-repeat block written as an arrayed insert,
    // "SnR1", "SnR2", ... in the order found.
    std::map<const SR_NODE*, std::string> arrayBlocks;

    double Out(double v) const { return v / unitsFactor; }
};

// The elements of one REGION of a layer (a block as one REGION): flashes as
// inserts of their D-code's block, draws and arcs as wide polylines, polygons
// as hatches or outlines, texts as TEXT or MTEXT, step-and-repeat blocks as an
// arrayed insert (at the top of a layer) or their copies. Routing paths are
// not written.
void WriteDxfRegion(DXF_EXPORT_CONTEXT& context, const REGION& region, bool topLevel);

// The block "D<number>" of a D-code's aperture, in the BLOCKS section.
void WriteDxfDCodeBlock(DXF_EXPORT_CONTEXT& context, std::int32_t number);

// One polygon with its holes: closed LWPOLYLINEs, or one solid HATCH of a
// loop per polygon.
void WriteDxfPolyGroup(DXF_EXPORT_CONTEXT& context, const lPOLYGROUP& group, bool outlinesOnly);
void WriteDxfPolyGroupList(DXF_EXPORT_CONTEXT& context, const lPOLYGROUP* list, bool outlinesOnly);

} // namespace kv
