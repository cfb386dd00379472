#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace kv {

struct REGION;

namespace view {
class RASTER_BUFFER;
class RASTER_CONTEXT;
} // namespace view

// The two pads a user selects to mark the board for the inspection machine:
// count is the pads met (at most 2), or -1 once a selected element that is
// no flash was met.
struct AOI_REFERENCE_PADS {
    std::int32_t count = 0;
    lPOINT pad1{0, 0};
    lPOINT pad2{0, 0};

    // Both pads found and apart.
    bool Usable() const { return count == 2 && pad1 != pad2; }
};

// The selection walk's callback: false stops the walk.
bool CollectReferencePads(AOI_REFERENCE_PADS& pads, REGION* region);
// The pads among the selected elements of the layers the predicate accepts.
AOI_REFERENCE_PADS FindReferencePads(const std::function<bool(int)>& layers);

// What the header of an ".rle" file says beyond the raster's size.
struct AOI_RLE_HEADER {
    std::string title;
    int boardLayer = 0;
    bool metric = false;
    std::tm written{};
    // In pixels from the raster's lower-left corner; used when usable.
    bool withPads = false;
    std::array<std::int64_t, 4> pads{};
};

inline constexpr std::size_t kAoiRleHeaderSize = 512;

// The 512-byte header of a raster width columns by height pixels a column.
std::array<std::uint8_t, kAoiRleHeaderSize>
BuildAoiRleHeader(const AOI_RLE_HEADER& header, std::uint32_t width, std::uint32_t height);

// The ".rle" file of the raster (its padded width in columns, its rows less
// the last as pixels a column) written at path; false after the error is
// shown. The file replaces the old one only when all of it was written.
bool WriteAoiRleRaster(const std::string& path, const AOI_RLE_HEADER& header,
                       const view::RASTER_BUFFER& raster);

// One run of the run-length output: where the files go, the frame that clips
// the rendered area (null: none) and the job's title for the headers.
struct AOI_RLE_RUN {
    std::string folder;
    const lRECT* frame = nullptr;
    std::string title;
};

// The current board layer rendered at one pixel per mil (10 micrometres in
// a metric database) and written; false ends the walk over board layers.
bool WriteAoiRleForBoardLayer(const AOI_RLE_RUN& run);

// Every board layer of the picked layers in turn: the number written; 0
// after error 93 when no layer is picked, -1 when one failed. "Done" in the
// status bar after a full run.
int RunAoiRleOutput(const AOI_RLE_RUN& run);

} // namespace kv
