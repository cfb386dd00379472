#pragma once

#include "job/settings/net_extract_params.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kv {

// Option bits of CNL_PARAMS.options the runs and the contour engine read.
// All clear is what a new settings record holds: combined, the net count
// given, every pad an end point, no files.
enum ContourNetOption : std::uint16_t {
    // The inner layers' groups are not tested for containment.
    kCnlNoContainment = 0x0001,
    kCnlAdjacency = 0x0004,
    kCnlPhaseTest = 0x0008,
    // The board layers are not joined through their holes ("Combine=False"):
    // only the single drill layer is checked, no custom pad is replaced and
    // no polygons file is written.
    kCnlQuick = 0x0010,
    kCnlExport = 0x0020,
    // The result text leaves out the number of nets ("NetCount=False").
    kCnlNoNetCount = 0x0040,
    // Only the pads inside a soldermask opening of their side are end points.
    kCnlMidpointsByMask = 0x0080,
};
// Export bit: nets are named "N<number>".
inline constexpr std::uint16_t kCnlExportNetNumbers = 0x0100;

// The bit of the option word set or cleared.
void SetContourOption(std::uint16_t& bits, std::uint16_t bit, bool on);

// "Combine=True, Export=False, NetCount=True, IdentifyMidpoints=False,
// Adjacency=False, PhaseTest=False" for the options.
std::string ContourOptionsText(const CNL_PARAMS& params);

// The options of a text of "key=value" items separated by commas, keys
// matched without case; unnamed options keep their bits. Values beginning
// with T or Y are true; IdentifyMidpoints takes "Mask". "BaseFilename" names
// the export's files (baseName). Adjacency and phase-test data are refused,
// as is an unknown key: false with the reason in refusal.
bool ParseContourOptions(std::string_view text, CNL_PARAMS& params, std::string& baseName,
                         std::string& refusal);

// The options dialog of the engine, which the window side installs; true
// when accepted. Without it the options stand as given.
std::function<bool(CNL_PARAMS&)>& ContourOptionsDialog();

} // namespace kv
