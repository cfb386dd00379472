#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// The view a job file keeps: its centre, zoom and cursor. A cursor x of
// plus or minus 0x7FFFFFFF means the file gave none.
struct JOB_VIEW_RECORD {
    lPOINT centre{0, 0};
    double zoom = 0.0;
    lPOINT cursor{0x7FFFFFFF, 0x7FFFFFFF};
};

inline constexpr std::size_t kJobPaletteSize = 68;
inline constexpr std::size_t kRasterNetlistBlockSize = 64;
inline constexpr std::size_t kCopperAreaBlockSize = 8;

// What a job file keeps beside the board database and the settings record:
// the header's frame and grid, the marker, the view, the option blocks kept
// beside the settings, the reference job of the layer comparison and the
// colour palette; the blank-out boxes are the board's (board/blankouts.hpp).
// Also the environment file version the job last met.
// The view and the colour setup read theirs from here once their owners are
// built. UI thread only.
struct JOB_SIDE_STATE {
    lRECT frame{0, 0, 0, 0};
    lPOINT gridStep{1, 1};
    std::optional<lPOINT> marker;
    // Commands work on the current layer only.
    bool currentLayerOnly = false;
    JOB_VIEW_RECORD view;
    std::array<std::uint8_t, kCopperAreaBlockSize> copperArea{};
    std::array<std::uint8_t, kRasterNetlistBlockSize> rasterNetlist{};
    // 0 none, 1 to 8 one of the plotter's dots-per-inch choices.
    std::uint8_t plotterResolution = 0;
    // The REF start record: the first layer of the reference netlist (an
    // imported job or netlist), and the file name part of its file.
    std::uint32_t referenceJobLayer = 0;
    std::string referenceJobName;
    std::array<std::uint8_t, kJobPaletteSize> palette{};
    // The environment file version last read or chosen, minus 2 (0, 1 or 2):
    // the writer's version question starts from it.
    std::uint8_t environmentVersion = 0;
};

// The current job's.
JOB_SIDE_STATE& JobSideState();

// Makes the layer the REF start layer with the file name part of the path
// (empty without one); layers below 2 leave the record as it was.
void SetREFStart(int layer, std::optional<std::string_view> path);
// Back to no REF start layer.
void ClearREFStart();

} // namespace kv
