#pragma once

#include "job/file/job_side_state.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kv {

// The raster netlist options, kept in the job file as its 64-byte block.
// Only the first byte is used; the rest is kept as read.
using RNL_PARAM_BLOCK = std::array<std::uint8_t, kRasterNetlistBlockSize>;

// Bits of the block's first byte.
enum RasterNetOption : std::uint8_t {
    // Copper pixels that touch only at a corner join.
    kRnlEightConnected = 0x01,
    // The net file is written after a successful extraction.
    kRnlExport = 0x20,
};

inline bool HasRasterNetOption(const RNL_PARAM_BLOCK& block, RasterNetOption bit) {
    return (block[0] & bit) != 0;
}
void SetRasterNetOption(RNL_PARAM_BLOCK& block, RasterNetOption bit, bool on);

// "Connectivity=4, Export=False" for the block.
std::string RasterNetOptionsText(const RNL_PARAM_BLOCK& block);

// The options of a text of "key=value" items separated by commas, keys
// matched without case: Connectivity (4 or 8), Export (values beginning
// with T or Y are true) and BaseFilename (the net file's path without its
// extension, into baseName). Unnamed options keep their bits; an unknown
// key or another connectivity is refused: false with the reason in refusal
// and the block unchanged.
bool ParseRasterNetOptions(std::string_view text, RNL_PARAM_BLOCK& block, std::string& baseName,
                           std::string& refusal);

// The options dialog, which the window side installs; true when accepted.
// Without it the options stand as given.
std::function<bool(RNL_PARAM_BLOCK&)>& RasterNetOptionsDialog();

} // namespace kv
