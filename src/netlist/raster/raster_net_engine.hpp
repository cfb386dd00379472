#pragma once

#include "geometry/primitives/point.hpp"
#include "netlist/extract/contour_nets.hpp"
#include "netlist/extract/handoff_records.hpp"
#include "netlist/raster/raster_net_options.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kv {

struct REGION;

// What the raster netlist engine's calls answer.
enum RasterEngineAnswer : int {
    kRnlDone = 0,
    kRnlFailed = 1,
};

// One board layer's 1-bit raster as the run hands it over: row 0 on top,
// MSB first, bytesPerRow bytes a row; origin is the board point at the
// centre of pixel (0, 0), and pixels step REX_APP_PARAMS::unitsPerPixel
// right and down.
struct RNL_LAYER_RASTER {
    int boardLayer = 0;
    std::int32_t bitsPerRow = 0;
    std::int32_t rows = 0;
    DPOINT origin{0, 0};
    std::span<const std::uint8_t> bits;
};

// This program's raster netlist engine (docs/raster-engines.md) behind the
// call sequence of the raster extraction. Each copper board layer's raster
// is labelled as it arrives and the element words of its layers and of the
// hole layers that pierce it take the label under their anchor points;
// the nets are joined and numbered as the contour engine's (CONTOUR_NETS),
// so no raster outlives its call. One object per run, on the UI thread.
class RASTER_NET_ENGINE {
public:
    // The options from the options text, or else from the options dialog
    // (Cancel answers nonzero); macroText gets them as "key=value, ...". A
    // refused text answers nonzero, the reason shown.
    int rnl_init(REX_APP_PARAMS& rex, RNL_PARAM_BLOCK& block);
    int rnl_start(REX_APP_PARAMS& rex, RNL_PARAM_BLOCK& block);
    int rnl_put_dcode_data(const REX_DCODE_DATA& data);
    int rnl_build_layer_data(const RNL_LAYER_RASTER& raster);
    // The nets numbered into the words; resultText "<n> nets found".
    int rnl_extract_nets(REX_APP_PARAMS& rex);
    // The IPC-D-356 file of the nets in the words, "<base>.f01" (base the
    // options' BaseFilename, else the job's path without its extension).
    int rnl_export_net_list();
    void rnl_cleanup(REX_APP_PARAMS& rex);

    // The net file's path without its extension, and the file itself.
    const std::string& BaseName() const { return baseName_; }
    std::string NetFilePath() const { return baseName_ + ".f01"; }

private:
    // Elements of unusable D-codes and non-plated holes are blanked for the
    // run: drawn nowhere, they take no net from the copper under them.
    bool IsDrawn(const REGION& region) const;

    std::string jobName_;
    std::string baseName_;
    bool eightConnected_ = false;
    double unitsPerPixel_ = 0;
    int drillLayer_ = 0;
    std::vector<DCodeUse> uses_;
    std::unique_ptr<CONTOUR_NETS> nets_;
};

} // namespace kv
