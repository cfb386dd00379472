#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "netlist/extract/handoff_records.hpp"
#include "netlist/raster/raster_net_engine.hpp"
#include "raster/raster_context.hpp"
#include "raster/raster_window.hpp"

#include <memory>
#include <optional>
#include <string>

namespace kv {

class Job;

// One raster run, owned by its command: the window over the job's elements,
// the raster context drawing into it and the busy scope while it lives; the
// board layers already sent, so that one falling into two passes is sent
// once. Ending it (RasterRunEnd, or its destructor) gives the view back.
struct RASTER_RUN {
    std::optional<view::RASTER_WINDOW> window;
    std::unique_ptr<view::RASTER_CONTEXT> context;
    std::optional<CBusyScope> busy;
    SET_OF_SMALL_INTS sentBoardLayers;
    // The netlist drill layer of the stack-up check; 0 for none.
    int drillLayer = 0;
    // The current pass adds the hole layers that pierce each board layer.
    bool withHoles = false;
};

// The window over every element of the unselected and selected banks at the
// saved raster resolution and the context over it, the busy scope of level
// entered, and the raster's pixel size, row bits and rows in the record.
// False when there is nothing to draw or the raster is refused (too large:
// the refusal told).
bool RasterRunSetup(RASTER_RUN& run, REX_APP_PARAMS& rex, int level);
void RasterRunEnd(RASTER_RUN& run);

// The engine's init: the record filled (mode bit 0 the export sequence, bit
// 1 Lloyd Doyle), the used D-codes marked unless exporting, rnl_init, and
// an extraction recorded as its statement.
bool RasterNetInit(RASTER_NET_ENGINE& engine, REX_APP_PARAMS& rex, int mode, const char* options);

// The current board layer (ForEachLayerInBoardOrder's) rendered, with the
// piercing hole layers when the pass asks, and handed to the engine; a board
// layer with nothing to render sends nothing. False ends the pass; the
// user's cancel throws USER_CANCEL_EXCEPTION.
bool BuildRasterBoardLayer(RASTER_RUN& run, RASTER_NET_ENGINE& engine);

// The raster extraction (menu: no options text, whose options are asked;
// a script: its options text, the result in the status bar only, and no
// export). Error 198 in a nanometre database, 115 for a saved raster
// resolution out of its range; the stack-up check first.
// The result "Netlist finished: <time>" with the engine's text, or "Netlist
// stopped after <time>". Every net word is back to no net after a failed or
// cancelled run; D-codes and layer attributes come back on every path.
bool ExtractRasterNets(Job& job, bool lloydDoyle, const char* options, bool forceExport);

// The export sequence alone: "<base>.f01" of the nets in the words, text
// "Netlist exported (<base>.f0?)" (in Lloyd Doyle mode "Done").
bool RasterNetExport(bool lloydDoyle, const char* options, std::string& text);
// The same with a wait cursor, as the script's export runs it.
bool ExportRasterNets(bool lloydDoyle, const char* options, std::string& text);

} // namespace kv
