#pragma once

#include "edit/flash/shape_library.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// The old-shape modes of the library run.
enum OldShapesMode : std::int8_t {
    kOldShapesDelete = 0,
    kOldShapesTransfer = 1,
    kOldShapesKeep = 2,
    kOldShapesHighlight = 3,
};
inline constexpr const char* kOldShapesModeNames[] = {"Delete", "Transfer", "Keep", "Highlight"};

// Option bits of the library run.
inline constexpr std::uint8_t kLibraryClearDestination = 0x01;
inline constexpr std::uint8_t kLibraryInsideFrame = 0x02;
inline constexpr std::uint8_t kLibraryRotatedOrientations = 0x04;
inline constexpr std::uint8_t kLibraryInsertRotated = 0x08;
inline constexpr std::uint8_t kLibraryByOutlines = 0x10;
inline constexpr std::uint8_t kLibrarySetDimensions = 0x20;
inline constexpr std::uint8_t kLibraryAutoCentres = 0x40;
inline constexpr std::uint8_t kLibraryInsertFilleted = 0x80;

inline constexpr int kDrawnPadsParametersVersion = 3;

// What a drawn-pads parameters file holds.
struct DRAWN_PADS_PARAMETERS {
    SHAPE_LIBRARY library;
    std::uint8_t options = kLibraryAutoCentres;
    std::int8_t oldShapesMode = kOldShapesDelete;
    int transferLayer = 1;
    // "All" or the first layer number for new shapes.
    std::string newLayerText = "All";
    // Database units.
    std::int32_t tolerance = 0;
    // "All", a layer number, or empty when the file carries none.
    std::string layerMode;
};

// The file's text in the latest version: entries with an empty old text are
// left out.
std::string DrawnPadsParametersText(const DRAWN_PADS_PARAMETERS& parameters);

// The file's text read whole; the tolerance of files before version 3 is in
// display units, unitsPerDisplayUnit of them in a database unit. Nothing,
// with the reason ("" for a syntax error, else the reader's message such as
// "Missing number"), when the text is not such a file.
std::optional<DRAWN_PADS_PARAMETERS>
ParseDrawnPadsParameters(std::string_view text, double unitsPerDisplayUnit, std::string& error);

} // namespace kv
