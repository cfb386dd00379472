#pragma once

#include <cstdint>
#include <string>

namespace kv {

class Job;

// The runs of the script method DRC, by its numbers.
enum class DrcRunMode : std::int32_t {
    kRaster = 0,
    kVector = 1,
    kHistogram = 2,
    kClearErrors = 3,
    kContour = 4,
};

// Which pages the DRC sheet shows.
enum class DrcEngineKind : int { kVector = 0, kRaster = 1, kContour = 2 };

// Via, silkscreen and solderpaste layers only ever help check the others.
bool IsAuxiliaryDrcLayerType(int type);
// Records the statement DRC and clears the errors; then true for clearing,
// or when a picked layer switched on is not auxiliary. Otherwise error 180 (with
// the auxiliary note when such layers were picked) and false.
bool PrepareDRCRun(Job& job, DrcRunMode mode);
// What the DRC sheet's OK checks before a run: a vector run names the picked
// layers without a name "layer<n>"; a check (not the histogram) with the
// annular ring rule needs a shown drill layer holding data, else error 99
// and false.
bool CheckDrcSheetChoices(DrcEngineKind kind, bool histogram, std::uint32_t rules);
// The raster resolution's unit: "0.01mm" in a metric database, else "mils".
std::string RasterResolutionUnitText();

} // namespace kv
