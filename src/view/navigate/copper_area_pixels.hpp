#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <string>

namespace kv::view {

class RASTER_CONTEXT;

// Covered and counted pixels of a frame, summed in 64 bits.
struct PIXEL_TALLY {
    std::uint64_t set = 0;
    std::uint64_t total = 0;
};

// Renders layers over a frame in tiles of the size the raster context was
// made with, the busy text saying the label and the share done.
class COPPER_TILER {
public:
    // The context's raster is still the size it was made with.
    explicit COPPER_TILER(RASTER_CONTEXT& context);

    // The layers of each board layer compose by themselves; the board layers
    // are ORed. A failed render or the user's abort ends the operation at
    // the error guard.
    PIXEL_TALLY Count(const SET_OF_SMALL_INTS& layers, const lRECT& frame,
                      const std::string& label);

private:
    std::uint64_t CountTile(const SET_OF_SMALL_INTS& layers, const lRECT& window);

    RASTER_CONTEXT& context_;
    std::int64_t tileWidth_;
    std::int64_t tileHeight_;
};

} // namespace kv::view
