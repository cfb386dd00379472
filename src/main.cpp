/*
 * Starts the program: the commands, tools and engines of the feature areas are installed first,
 * then the application takes over and runs until it returns. The install calls hand nothing to one
 * another here, and main looks at no result from them. The centroid call is the one that takes an
 * argument, a factory through which main joins the centroid commands to the export side's origin
 * page. Nothing is installed once RunApplication has been entered, so a new feature's install call
 * belongs above it.
 */
#include "app/document/edit_engines.hpp"
#include "app/document/polygon_conversions.hpp"
#include "app/ui/commands/component_engines.hpp"
#include "app/ui/frame/shell_application.hpp"
#include "checks/ui/dfm_commands.hpp"
#include "convert/ui/convert_commands.hpp"
#include "edit/ui/delete_pads_sheet.hpp"
#include "edit/ui/draw_to_flash_dialog.hpp"
#include "edit/ui/drawn_pads_sheet.hpp"
#include "edit/ui/layer_alignment_commands.hpp"
#include "edit/ui/scale_dialog.hpp"
#include "edit/ui/swell_dialog.hpp"
#include "edit/ui/text_commands.hpp"
#include "edit/ui/trace_commands.hpp"
#include "generate/ui/centroid_sheet.hpp"
#include "generate/ui/clip_commands.hpp"
#include "generate/ui/fill_commands.hpp"
#include "generate/ui/silkscreen_sheet.hpp"
#include "generate/ui/soldermask_commands.hpp"
#include "generate/ui/stencil_check_plot.hpp"
#include "generate/ui/stencil_model_commands.hpp"
#include "generate/ui/stencil_ratio_commands.hpp"
#include "generate/ui/stencil_sanity_check.hpp"
#include "generate/ui/stencil_sheet_commands.hpp"
#include "generate/ui/step_repeat_commands.hpp"
#include "generate/ui/vent_commands.hpp"
#include "io/ui/aoi_commands.hpp"
#include "io/ui/export_commands.hpp"
#include "io/ui/import_commands.hpp"
#include "io/ui/import_option_commands.hpp"
#include "io/ui/origin_page.hpp"
#include "layers/ui/custom_property_bar.hpp"
#include "layers/ui/dcode_editor_windows.hpp"
#include "layers/ui/dcode_table_commands.hpp"
#include "layers/ui/layer_colour_commands.hpp"
#include "layers/ui/layers_table_commands.hpp"
#include "layers/ui/polygon_dcode_commands.hpp"
#include "layers/ui/select_nc_tools_dialog.hpp"
#include "layers/ui/stencil_dcode_command.hpp"
#include "netlist/ui/netlist_commands.hpp"
#include "rout/ui/drill_commands.hpp"
#include "rout/ui/element_order_commands.hpp"
#include "rout/ui/geometry_file_engines.hpp"
#include "rout/ui/pad_hole_commands.hpp"
#include "rout/ui/routing_commands.hpp"
#include "rout/ui/tool_codes_commands.hpp"

// The command line goes only to RunApplication. No install call receives argc or argv, so an
// install step cannot choose its behaviour from them here.
int main(int argc, char** argv) {
    kv::InstallComponentEngines();
    kv::InstallDfmCommands();
    kv::InstallDrillCommands();
    kv::InstallPadHoleCommands();
    kv::InstallGeometryFileEngines();
    kv::InstallFillCommands();
    kv::InstallVentCommands();
    kv::InstallStepRepeatCommands();
    kv::InstallSoldermaskCommands();
    kv::InstallClipCommands();
    kv::InstallSilkscreenCommands();
    // The factory captures nothing and runs when the centroid side calls it, not now.
    // ExportOptions() is therefore evaluated anew at each call, and the page starts at the cursor
    // given then. The page is created with new and main keeps no pointer to it, so its lifetime is
    // settled by whoever receives it.
    kv::InstallCentroidCommands([](kv::lPOINT cursor) {
        return new kv::COriginPage(kv::ExportOptions(), {cursor.x, cursor.y});
    });
    kv::InstallStencilCheck();
    kv::InstallStencilModelCommands();
    kv::InstallStencilSheetCommands();
    kv::InstallStencilCheckPlotTool();
    kv::InstallStencilRatioCommands();
    kv::InstallElementOrderCommands();
    kv::InstallRoutingCommands();
    kv::InstallToolCodesCommands();
    kv::InstallExportCommands();
    kv::InstallAoiCommands();
    kv::InstallImportOptionCommands();
    kv::InstallImportCommands();
    kv::InstallLayersUiServices();
    kv::InstallDCodeTableCommands();
    kv::InstallLayersTableCommands();
    kv::InstallLayerColourCommands();
    kv::InstallPolygonDCodeCommands();
    kv::InstallStencilDCodeShapeCommand();
    kv::InstallSelectionConversion();
    kv::InstallEditEngines();
    kv::InstallConvertCommands();
    kv::InstallNetlistCommands();
    kv::InstallCustomPropertyBar();
    kv::InstallSelectNcToolsCommand();
    kv::InstallPadEditCommands();
    kv::InstallTextCommands();
    kv::InstallTraceCommands();
    kv::InstallLayerAlignmentCommands();
    kv::InstallSwellCommand();
    kv::InstallScaleCommand();
    kv::InstallDrawToFlashCommands();
    kv::InstallDrawnPadsLibraryCommands();
    // The value returned here becomes the exit code of the process. Main catches nothing, so an
    // exception leaving an install call above would end the program before this point.
    return kv::RunApplication(argc, argv);
}
