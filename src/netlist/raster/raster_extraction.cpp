/*
 * Extracts the job's nets by drawing its board layers as 1-bit rasters and handing them to a
 * RASTER_NET_ENGINE, which puts net numbers into the elements' words. ExtractRasterNets checks the
 * job, initialises the engine, sets up a RASTER_RUN, feeds in the D-codes and then the layers, and
 * ends the run before it reports. The option block lives in the job's side state, so an export
 * that follows reads the options the extraction used. RasterNetExport repeats the init, start and
 * D-code calls on an engine of its own but draws nothing, because it works from the words already
 * in the job.
 */
#include "netlist/raster/raster_extraction.hpp"

#include "automation/script_arguments.hpp"
#include "board/dcodes/run_dcode_marks.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_attributes_scope.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/board_layer_order.hpp"
#include "checks/drc/copper_drc_run.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/timing_texts.hpp"
#include "foundation/text/format.hpp"
#include "io/import/import_services.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "netlist/extract/cleared_words.hpp"
#include "netlist/extract/contour_extraction.hpp"
#include "netlist/extract/contour_nets.hpp"
#include "netlist/extract/extraction_shorts.hpp"
#include "netlist/extract/netlist_layer_types.hpp"
#include "netlist/extract/netlist_stackup.hpp"
#include "platform/wait_cursor.hpp"

#include <functional>

namespace kv {

namespace {

// Bits that combine into the mode of RasterNetInit: 3 is an export in Lloyd Doyle mode, 0 a plain
// extraction.
enum RasterNetMode : int {
    kModeExport = 1,
    kModeLloydDoyle = 2,
};

bool RunPass(RASTER_RUN& run, RASTER_NET_ENGINE& engine, bool withHoles,
             const std::function<bool(int)>& filter) {
    // Set before the walk, because BuildRasterBoardLayer reads it from the run for each layer it
    // is called on.
    run.withHoles = withHoles;
    return ForEachLayerInBoardOrder([&](int) { return BuildRasterBoardLayer(run, engine); }, 0,
                                    filter) >= 0;
}

// The three passes over the board layers with the unusable D-codes blanked
// and the layer attributes saved, both back on every way out.
bool RunRasterPasses(RASTER_RUN& run, RASTER_NET_ENGINE& engine) {
    // Must stand before the passes: they clear negative and scratch flags on mask and hole layers,
    // and this scope brings the flags back even when a cancel is thrown out of a pass.
    const LayerAttributesScope savedLayers;
    BlankedDCodes blanked = BlankUnusableDCodes(BoardDCodes(), true);
    // A board layer is sent by the first pass that reaches it, so the order decides whether its
    // holes are drawn: inner layers with holes, then mask and silk without, then signal and outer
    // copper with them. A refusal in one pass keeps the later ones from running.
    return RunPass(run, engine, true, [](int layer) { return IsInnerLayerType(layer); }) &&
           RunPass(run, engine, false,
                   [](int layer) {
                       const int type = LayerTypeOf(layer);
                       if (type == kUpperMaskType || type == kLowerMaskType) {
                           ClearLayerFlags(layer, kLayerNegative);
                           return true;
                       }
                       return type == kUpperSilkType || type == kLowerSilkType;
                   }) &&
           RunPass(run, engine, true, [](int layer) {
               const int type = LayerTypeOf(layer);
               return type == kSignalLayerType || type == kUpperCopperType ||
                      type == kLowerCopperType;
           });
}

// From rnl_start to rnl_extract_nets; false on the first refusal.
bool ExtractOverRaster(RASTER_RUN& run, RASTER_NET_ENGINE& engine, REX_APP_PARAMS& rex,
                       RNL_PARAM_BLOCK& block) {
    // The order matters: rnl_start creates the net store without which the D-code and layer calls
    // fail, and the D-code uses must be in place before a layer arrives, since the engine looks
    // them up while it labels the elements.
    return engine.rnl_start(rex, block) == kRnlDone &&
           SendRexDCodeData(
               BoardDCodes(),
               [&engine](REX_DCODE_DATA& data) { return engine.rnl_put_dcode_data(data); },
               kRnlDone) &&
           RunRasterPasses(run, engine) && engine.rnl_extract_nets(rex) == kRnlDone;
}

} // namespace

bool RasterRunSetup(RASTER_RUN& run, REX_APP_PARAMS& rex, int level) {
    lRECT box = GetBoardExtent(true, false, true, 0);
    box.Normalize();
    run.window = view::RasterWindowOver(box, CamSettings().Get(settings::kRasterResolution));
    if (!run.window || !view::RasterWindowFits(*run.window)) {
        return false;
    }
    run.context = std::make_unique<view::RASTER_CONTEXT>(
        static_cast<std::uint32_t>(run.window->width), static_cast<std::uint32_t>(run.window->rows),
        CamSettings().Get(settings::kRasterResolution));
    // Entered before the context is checked, so a failed setup can leave the run busy. The caller
    // has to end or drop the run after a false return too.
    run.busy.emplace(level);
    if (!run.context->Valid()) {
        return false;
    }
    view::RASTER_BUFFER& raster = run.context->Raster();
    rex.unitsPerPixel = run.window->unitsPerPixel;
    // The row width counts whole stored bytes, padding included: a stride of 128 bytes gives 1024
    // bits even when the window is narrower.
    rex.rasterBits = static_cast<std::int32_t>(raster.Stride() * 8);
    rex.rasterRows = raster.Rows();
    // Called last, when the record already holds the pixel size and the raster's dimensions.
    if (rex.afterSetup) {
        rex.afterSetup();
    }
    return true;
}

void RasterRunEnd(RASTER_RUN& run) {
    run.busy.reset();
    run.context.reset();
}

bool RasterNetInit(RASTER_NET_ENGINE& engine, REX_APP_PARAMS& rex, int mode, const char* options) {
    const bool exportMode = (mode & kModeExport) != 0;
    const bool lloydDoyle = (mode & kModeLloydDoyle) != 0;
    if (!exportMode) {
        MarkUsedDCodes(BoardDCodes());
    }
    RNL_PARAM_BLOCK& block = JobSideState().rasterNetlist;
    FillRexAppParams(rex, exportMode, lloydDoyle, options, block);
    if (engine.rnl_init(rex, block) != kRnlDone) {
        return false;
    }
    // Recorded after rnl_init because that call writes macroText, and not at all when it refused
    // or the dialog was cancelled. The export that ExtractRasterNets starts itself comes through
    // in export mode and so adds no second statement.
    if (!exportMode) {
        FileService().RecordMacroStatementCode(lloydDoyle ? kMacroLloydDoyle : kMacroExtractNetlist,
                                               {std::string("Raster"), rex.macroText});
    }
    return true;
}

bool BuildRasterBoardLayer(RASTER_RUN& run, RASTER_NET_ENGINE& engine) {
    const int boardLayer = CurrentBoardLayer();
    // The walk goes layer by layer, but one raster covers the whole board layer. The first of its
    // layers to arrive draws them all and the others return here.
    if (run.sentBoardLayers.IsMember(boardLayer)) {
        return true;
    }
    run.sentBoardLayers.Set(boardLayer, true);
    // Throwing leaves all the passes at once. ExtractRasterNets catches it and treats the run as
    // failed.
    if (PollUserAbort()) {
        throw USER_CANCEL_EXCEPTION();
    }
    ProgressText("Extracting nets in board layer %d", boardLayer);
    SET_OF_SMALL_INTS layers = LayersOfBoardLayer(boardLayer);
    if (run.withHoles) {
        const SET_OF_SMALL_INTS holes = PiercingHoleLayers(boardLayer, run.drillLayer);
        holes.ForEach([](int layer) { ClearLayerFlags(layer, kLayerNegative | kLayerScratch); });
        layers = layers.Union(holes);
    }
    const int rendered = run.context->RenderLayersOver(layers, run.window->window);
    // Neither case reaches the engine: zero returns false and ends the pass, a negative answer
    // returns true and the walk goes on.
    if (rendered <= 0) {
        return rendered < 0;
    }
    const view::RASTER_BUFFER& raster = run.context->Raster();
    const auto [x, y] = run.window->Centre(0, 0);
    RNL_LAYER_RASTER data;
    data.boardLayer = boardLayer;
    data.bitsPerRow = static_cast<std::int32_t>(raster.Stride() * 8);
    data.rows = raster.Rows();
    data.origin = {x, y};
    // The span borrows the context's raster, which the next board layer is drawn into, so the
    // engine has to be finished with it when the call returns.
    data.bits = {raster.Bits(), raster.Stride() * static_cast<std::size_t>(raster.Rows())};
    return engine.rnl_build_layer_data(data) == kRnlDone;
}

bool ExtractRasterNets(Job& job, bool lloydDoyle, const char* options, bool forceExport) {
    if (IsResolution1nm()) {
        ReportError(kErrNanometreResolution);
        return false;
    }
    if (!CheckRasterResolution(CamSettings().Get(settings::kRasterResolution))) {
        return false;
    }
    const NETLIST_STACKUP stackup = CheckNetlistStackup(false);
    if (!stackup.ok) {
        return false;
    }
    RASTER_NET_ENGINE engine;
    REX_APP_PARAMS rex;
    // Comes before anything is cleared, so that a refused options text or a cancelled dialog
    // leaves the job's net words as they were.
    if (!RasterNetInit(engine, rex, lloydDoyle ? kModeLloydDoyle : 0, options)) {
        return false;
    }
    RNL_PARAM_BLOCK& block = JobSideState().rasterNetlist;
    std::string text;
    bool ok = false;
    {
        const WaitCursorScope wait;
        CLOCK_TIMER clock;
        clock.Start();
        if (const auto& reset = NetInformationReset()) {
            reset(job);
        }
        // Guards the words from here to the end of the block: unless Succeeded is called, they go
        // back to no net.
        ClearedWordsOnFailure words;
        ClearNetWords(LayersWithData());
        RASTER_RUN run;
        run.drillLayer = stackup.drillLayer;
        // A cancel becomes an ordinary failure, so the run is still ended, the engine cleaned up
        // and the stopped time reported.
        try {
            ok = RasterRunSetup(run, rex, 3) && ExtractOverRaster(run, engine, rex, block);
        } catch (const USER_CANCEL_EXCEPTION&) {
            ok = false;
        }
        RasterRunEnd(run);
        if (ok) {
            words.Succeeded();
            ImportShellService().NotifyJobChanged(false, false);
        }
        // Formatted before the export, so the time shown covers the extraction alone.
        text = FormatRunResult("Netlist", ok, clock, ok ? rex.resultText : std::string(),
                               options == nullptr);
        // A run with an options text never exports. Otherwise forceExport stands in for a cleared
        // kRnlExport bit. The words are already marked as succeeded here, so they stay even when
        // the export fails.
        if (ok && options == nullptr && (HasRasterNetOption(block, kRnlExport) || forceExport)) {
            std::string exported;
            ok = RasterNetExport(lloydDoyle, nullptr, exported);
            if (ok) {
                text += "\n" + exported;
            }
        }
        engine.rnl_cleanup(rex);
    }
    if (options == nullptr) {
        InfoBoxText(text);
    }
    SetStatusText(text);
    ShowExtractionShorts(rex.macroText);
    return ok;
}

bool RasterNetExport(bool lloydDoyle, const char* options, std::string& text) {
    RASTER_NET_ENGINE engine;
    REX_APP_PARAMS rex;
    if (!RasterNetInit(engine, rex, kModeExport | (lloydDoyle ? kModeLloydDoyle : 0), options)) {
        return false;
    }
    RNL_PARAM_BLOCK& block = JobSideState().rasterNetlist;
    // The start is needed although no raster follows, since it finds the drill layer that the
    // export passes on.
    const bool ok = engine.rnl_start(rex, block) == kRnlDone &&
                    SendRexDCodeData(
                        BoardDCodes(),
                        [&engine](REX_DCODE_DATA& data) { return engine.rnl_put_dcode_data(data); },
                        kRnlDone) &&
                    engine.rnl_export_net_list() == kRnlDone;
    engine.rnl_cleanup(rex);
    if (ok) {
        text = lloydDoyle ? std::string("Done")
                          : FormatString("Netlist exported (%s.f0?)", engine.BaseName());
    }
    return ok;
}

bool ExportRasterNets(bool lloydDoyle, const char* options, std::string& text) {
    const WaitCursorScope wait;
    return RasterNetExport(lloydDoyle, options, text);
}

} // namespace kv
