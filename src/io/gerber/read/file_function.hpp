#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

inline constexpr std::uint8_t kNoFileFunctionType = 255;
inline constexpr std::int32_t kNoDrillSpanLow = 0x7FFFFFFF;
inline constexpr std::int32_t kNoDrillSpanHigh = static_cast<std::int32_t>(0x80000000u);

// Layer types an X2 file function maps to.
enum FileFunctionType : std::uint8_t {
    kFunctionCopper = 0,
    kFunctionDrill = 2,
    kFunctionViaFill = 3,
    kFunctionCopperTop = 5,
    kFunctionCopperBottom = 6,
    kFunctionLegendTop = 7,
    kFunctionLegendBottom = 8,
    kFunctionSolderMaskTop = 9,
    kFunctionSolderMaskBottom = 10,
    kFunctionPasteTop = 11,
    kFunctionPasteBottom = 12,
    kFunctionOther = 33,
    kFunctionProfile = 34,
    kFunctionPlane = 36,
    kFunctionNonPlatedDrill = 136,
    kFunctionRout = 139,
    kFunctionScoring = 145,
    kFunctionComponentTop = 148,
    kFunctionComponentBottom = 149,
};

// What an X2 FileFunction value says about the layer.
struct FILE_FUNCTION_INFO {
    // From a field "L<n>"; 0 when none.
    std::int32_t layerNumber = 0;
    std::uint8_t type = kNoFileFunctionType;
    // The smaller and the larger layer number of a drill span.
    std::int32_t drillSpanLow = kNoDrillSpanLow;
    std::int32_t drillSpanHigh = kNoDrillSpanHigh;
    std::uint8_t plated = 1;
};

// The value after "FileFunction,": "Copper,L1,Top", "Plated,1,4,PTH", ...
FILE_FUNCTION_INFO MapFileFunction(std::string_view value);

bool IsComponentFileFunction(std::uint8_t type);

} // namespace kv
