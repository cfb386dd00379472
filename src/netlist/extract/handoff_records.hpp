#pragma once

#include "board/store/board_database.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv {

class DCODE_TABLE;
struct BLANKOUT_LIST;

// CEX_APP_PARAMS::runKind of the export sequence and of the contour check.
inline constexpr int kExportRun = 1;
inline constexpr int kContourCheckRun = 2;

// What a contour netlist or check engine is given of the job. The engine
// reads the elements and layers through the pointers and leaves its summary
// in resultText and the options it ran with, as "key=value, ...", in
// macroText.
struct CEX_APP_PARAMS {
    CEX_APP_PARAMS();

    std::array<ELEMENT_BANK, kBankCount>* banks = nullptr;
    const LAYER_TABLE* layers = nullptr;
    bool metric = false;
    // The document's path, or its title when it has none.
    std::string jobName;
    // 1 the export sequence, 2 the contour check; 0 otherwise.
    int runKind = 0;
    std::string resultText;
    // The options of a script call or of the connectivity tool; null asks.
    const char* optionsText = nullptr;
    std::string macroText;
    bool lloydDoyle = false;
    // The blankouts while shown and not empty.
    const BLANKOUT_LIST* blankouts = nullptr;
    // The job frame, in Lloyd Doyle mode.
    std::optional<lRECT> frame;
    bool useBlankouts = false;
    // 1000 for 1 nm units, 100 for 10 nm units.
    double resolution = 0;
    // Not rounded: a metric database at factor 1 has 25.4.
    double unitsPerMil = 0;
};

void FillCexAppParams(CEX_APP_PARAMS& params, const char* optionsText, bool lloydDoyle,
                      bool useBlankouts);

// How an engine is to take a D-code.
enum class DCodeUse : std::int32_t {
    kPlatedHole = 0,
    kNonPlatedHole = 1,
    kToolingHole = 2,
    kViaHole = 3,
    kFlashed = 4,
    kDrawsOnly = 5,
    kNotUsable = 6,
};

// An engine's note of the use of the D-code at that index of the table, the
// list grown as needed (kNotUsable between).
void NoteDCodeUse(std::vector<DCodeUse>& uses, std::int32_t index, DCodeUse use);

// One used D-code for a contour engine.
struct CEX_DCODE_DATA {
    std::int32_t number = 0;
    std::int32_t index = 0;
    DCodeUse use = DCodeUse::kNotUsable;
    std::uint8_t kind = 0;
    // A point inside the shape, from its centre.
    std::int32_t probeX = 0;
    std::int32_t probeY = 0;
    // The shape's outline, handed over; null when not asked for.
    GroupListPtr polygons;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t tool = 0;
    // The box centre of a custom shape.
    std::int32_t centreX = 0;
    std::int32_t centreY = 0;
};

// The D-codes marked used (MarkUsedDCodes), by number, each to put until it
// answers other than expected. An unmapped shape is error 192, a flashed
// tool shape of a tool type the engines do not know error 193; rout tools
// are sent as plated holes. handOver gives the engine each flashed shape's
// outline. False on the first failure.
bool SendDCodeData(DCODE_TABLE& dcodes, const std::function<int(CEX_DCODE_DATA&)>& put,
                   int expected, bool handOver);

// What a raster netlist or check engine is given of the job; the raster
// set-up completes it.
struct REX_APP_PARAMS {
    std::array<ELEMENT_BANK, kBankCount>* banks = nullptr;
    const LAYER_TABLE* layers = nullptr;
    bool metric = false;
    // Database units per raster pixel, set by the raster set-up.
    double unitsPerPixel = 0;
    std::string jobName;
    // 1 for the export sequence.
    int exportMode = 0;
    // The run's raster: row width in bits and rows, set by the raster set-up.
    std::int32_t rasterBits = 0;
    std::int32_t rasterRows = 0;
    // The run's block of the settings record.
    std::span<const std::uint8_t> parameters;
    std::string resultText;
    const char* optionsText = nullptr;
    std::string macroText;
    bool lloydDoyle = false;
    // When the engine sets it, called once the raster exists.
    std::function<void()> afterSetup;
};

void FillRexAppParams(REX_APP_PARAMS& params, bool exportMode, bool lloydDoyle,
                      const char* optionsText, std::span<const std::uint8_t> parameters);

// One used D-code for a raster engine.
struct REX_DCODE_DATA {
    std::int32_t number = 0;
    std::int32_t index = 0;
    DCodeUse use = DCodeUse::kNotUsable;
    std::uint8_t kind = 0;
    // Minus half the width, plus half the height.
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t bitmapBits = 0;
    std::int32_t bitmapRows = 0;
    // A filled shape: its kind is solid and has no hole, or a hole of 0.
    bool solid = false;
    const std::uint8_t* bitmap = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t tool = 0;
    std::int32_t centreX = 0;
    std::int32_t centreY = 0;
};

// The D-codes marked used, by number, each to put until it answers other
// than expected: as SendDCodeData, but a flashed tool shape whose tool type
// the engines do not know stays kFlashed and is no error, and no outline is
// made (our raster engine reads the rendered board, not aperture bitmaps).
// False on the first failure.
bool SendRexDCodeData(DCODE_TABLE& dcodes, const std::function<int(REX_DCODE_DATA&)>& put,
                      int expected);

} // namespace kv
