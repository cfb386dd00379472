#pragma once

#include "board/tables/layer_attributes_scope.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "job/settings/net_extract_params.hpp"
#include "netlist/extract/contour_engine.hpp"
#include "netlist/polygons/board_layer_groups.hpp"

#include <functional>
#include <memory>
#include <string>

namespace kv {

class Job;
struct CEX_APP_PARAMS;

// One contour extraction run, owned by its command: the layer attributes
// come back and the polygons are freed when it ends.
struct NET_EXTRACT_STATE {
    NET_EXTRACT_STATE(bool blankouts, bool lloydDoyleMode)
        : useBlankouts(blankouts), lloydDoyle(lloydDoyleMode) {}
    NET_EXTRACT_STATE(const NET_EXTRACT_STATE&) = delete;
    NET_EXTRACT_STATE& operator=(const NET_EXTRACT_STATE&) = delete;

    LayerAttributesScope savedLayers;
    // The board layers already outlined in this run.
    SET_OF_SMALL_INTS doneBoardLayers;
    bool useBlankouts;
    bool lloydDoyle;
    // The netlist drill layer of the stack-up check; 0 for none.
    int drillLayer = 0;
    BOARD_LAYER_GROUPS layerPolygons;
    // The current pass stamps group numbers on the elements.
    bool assignNets = true;
    // The hole layers that pierce the current board layer.
    SET_OF_SMALL_INTS netLayers;
    CONTOUR_NET_ENGINE engine;
};

// What every netlist run first clears of the job's net information (the
// compare result and the net names); the application installs it.
std::function<void(Job&)>& NetInformationReset();

// The options from the settings record through cnl_init; written back unless
// in Lloyd Doyle mode. Empty when the engine refused or the user cancelled.
std::shared_ptr<CNL_PARAMS> InitCnlParams(CONTOUR_NET_ENGINE& engine, CEX_APP_PARAMS& cex);

// The work of the current board layer (ForEachLayerInBoardOrder's): its
// copper outlined with the piercing hole layers, the groups numbered,
// stamped on the elements and handed to the engine. False ends the pass.
bool BuildBoardLayerNets(NET_EXTRACT_STATE& state);
// The same outlines and numbers of the current board layer's groups into
// the state's table, without stamping an element or calling the engine.
bool CollectBoardLayerGroups(NET_EXTRACT_STATE& state);

// The engine's sequence from cnl_start to cnl_extract_nets over the three
// passes (outer and signal copper, inner copper, soldermask and silkscreen).
// Unusable D-codes are blanked while it runs. On any failure, cancel
// included, every element's net word is back to no net.
bool RunContourExtraction(Job& job, NET_EXTRACT_STATE& state, CEX_APP_PARAMS& cex,
                          CNL_PARAMS& params);

// The engine's export sequence: the net file of the nets just extracted.
bool ExportContourNets(CONTOUR_NET_ENGINE& engine, CEX_APP_PARAMS& cex, CNL_PARAMS& params);

// The whole extraction command (menu: no options text, which asks; a
// script: the options text, and the result only in the status bar). True
// when the extraction, and the export where it runs, succeeded.
bool ExtractContourNets(Job& job, bool lloydDoyle, const char* options);

} // namespace kv
