/*
 * Builds the frame's menu bar as a tree of MenuModel objects, in two stages. Small functions list
 * the texts and command ids of each menu, and BaseMainMenu joins them under the top-level titles.
 * AssembleRunTimeMenus then edits that tree: it deletes a few commands, adds further menus under
 * Tools and Setup, and inserts DFM, AOI and Macro after Tools. The second stage finds most of its
 * places by item name, so a changed title in the first stage can make an insertion drop out
 * silently. No command is run here and the job is not looked at.
 */
#include "app/menus/main_menu_layout.hpp"

#include "app/document/recent_files.hpp"
#include "app/menus/command_ids.hpp"
#include "view/navigate/layer_stepping.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

namespace kv {

namespace {

// One row of a menu list. It has no place for a submenu, which is why the builders push popups
// separately with PopupItem. The text is only a view, which holds because the rows are written
// with string literals. The id defaults to 0, the value MenuOf reads as a separator.
struct MenuEntry {
    std::string_view text;
    int id = 0;
};

// The text follows the Windows menu convention: '&' makes the next character the access key, '&&'
// shows one '&', and what follows a tab is shown as the shortcut. So "&NC Drill && Rout Files..."
// reads "NC Drill & Rout Files..." with N as its key. The shortcut part is a label and binds no
// key here.
MenuItem CommandItem(std::string_view text, int id) {
    MenuItem item;
    item.text = std::string(text);
    item.id = id;
    return item;
}

// Only the flag is set; text and id stay at MenuItem's defaults.
MenuItem SeparatorItem() {
    MenuItem item;
    item.separator = true;
    return item;
}

// Takes the menu by value and moves it into a heap object that the item owns, so a submenu belongs
// to one place in the tree. Callers that pass a named menu give it up with std::move and must not
// use it afterwards. No id is set, since a popup opens a menu instead of sending a command.
MenuItem PopupItem(std::string_view title, MenuModel menu) {
    MenuItem item;
    item.text = std::string(title);
    item.popup = std::make_unique<MenuModel>(std::move(menu));
    return item;
}

// Entries with id 0 are separators.
MenuModel MenuOf(std::initializer_list<MenuEntry> entries) {
    // The id alone decides what a row becomes. {"&Reload", 33023} gives a command, {"", 0} a line,
    // and a text given with id 0 would be dropped. The rows keep the order of the list, and their
    // texts are copied into the items, so nothing refers to the list afterwards.
    MenuModel menu;
    for (const MenuEntry& entry : entries) {
        menu.items.push_back(entry.id == 0 ? SeparatorItem() : CommandItem(entry.text, entry.id));
    }
    return menu;
}

// The flat rows come first through MenuOf, then the two option popups are pushed behind them. The
// list's last row is a separator, which therefore stands between the rows and the popups. A row
// written after it would appear below the line, directly above File Path Options.
MenuModel ImportMenu() {
    MenuModel menu = MenuOf({{"Gerber &Files...", kCmdImportGerber},
                             {"Gerber F&lat Files...", kCmdImportGerberFlat},
                             {"&NC Drill && Rout Files...", kCmdImportDrillRout},
                             {"&Job File...", kCmdImportJob},
                             {"G&uess And Import File...", kCmdImportGuessed},
                             {"Files In Director&y", kCmdImportFolder},
                             {"&Zip File", kCmdImportZip},
                             {"From Layer Na&mes", kCmdImportFromLayerNames},
                             {"&Aperture Files...", kCmdImportApertureFiles},
                             {"", 0},
                             {"&HPGL Files...", kCmdImportHpgl},
                             {"&Barco DPF Files...", kCmdImportDpf},
                             {"&Valor ODB++...", kCmdImportOdb},
                             {"B&itmap File...", kCmdImportBitmap},
                             {"AutoCAD D&XF Files...", kCmdImportDxf},
                             {"Adobe &PDF Files...", kCmdImportPdf},
                             {"IP&C-2581 File...", kCmdImportIpc2581},
                             {"GDS-&TXT File...", kCmdImportGdsText},
                             {"", 0},
                             {"N&etlist File...", kCmdImportNetlist},
                             {"Net In&fo From File...", kCmdImportNetInfo},
                             {"", 0},
                             {"&Gerber Options...", kCmdGerberImportOptions},
                             {"&Drill Options...", kCmdDrillImportOptions},
                             {"D&XF Options...", kCmdDxfImportOptions},
                             {"", 0}});
    menu.items.push_back(PopupItem(
        "File Path &Options",
        MenuOf({{"\"From Layers\" &Uses Current Directory", kCmdFromLayersUsesCurrentDirectory},
                {"&Path Not Stored In Layers Table", kCmdImportDiscardPaths},
                {"Current &Directory Set To Imported Path", kCmdImportSetsCurrentFolder}})));
    menu.items.push_back(PopupItem("Transcode &Report",
                                   MenuOf({{"&None", kCmdTranscodeReportNone},
                                           {"To Import Folder", kCmdTranscodeReportImportFolder},
                                           {"In Report File", kCmdTranscodeReportFile}})));
    return menu;
}

// One list is enough because this menu has no submenu. The last two rows carry setup ids, not
// export ids: they open the settings that belong to the Gerber and drill writers above.
MenuModel ExportMenu() {
    return MenuOf({{"&Gerber...", kCmdExportGerber},
                   {"&MDA Autoplot...", kCmdExportMda},
                   {"&NC Drill && Rout...", kCmdExportNC},
                   {"CAD To CAM E&xchange NC (XNC)...", kCmdExportXnc},
                   {"&HPGL For Cutter...", kCmdExportCutterHpgl},
                   {"", 0},
                   {"Barco &DPF...", kCmdExportDpf},
                   {"D&XF...", kCmdExportDxf},
                   {"&ODB++...", kCmdExportOdb},
                   {"GDS-&TXT As BOUNDARYs...", kCmdExportGdsText},
                   {"Brisvel &Environment...", kCmdExportEnvironment},
                   {"", 0},
                   {"Gerber Export &Format...", kCmdSetupGerberExport},
                   {"Drill && Rout &Export Parameters...", kCmdSetupNCExport}});
}

MenuModel CamParametersMenu() {
    return MenuOf({{"&Save To File...", kCmdSaveCamParameters},
                   {"&Restore From File...", kCmdRestoreCamParameters}});
}

// The rows appear in the order in which they are pushed: the file commands, the popups from Import
// to Save Options, the recent files and Exit. A new popup has to be pushed at the point where it
// should show, since nothing sorts the items later.
MenuModel FileMenu() {
    MenuModel menu = MenuOf({{"&New\tCtrl+N", kCmdFileNew},
                             {"&Open...\tCtrl+O", kCmdFileOpen},
                             {"&Save\tCtrl+S", kCmdFileSave},
                             {"Save &As...", kCmdFileSaveAs},
                             {"Save By &Board Layer...", kCmdSaveByBoardLayer},
                             {"&Reload", kCmdFileReload},
                             {"", 0},
                             {"&Print...\tCtrl+P", kCmdPrintView},
                             {"Print Pre&view", kCmdPrintPreviewView},
                             {"P&rint Setup...", kCmdFilePrintSetup},
                             {"", 0},
                             {"Save &Milestone", kCmdSaveMilestone},
                             {"Restore M&ilestone", kCmdRestoreMilestone},
                             {"Open Sample &Job", kCmdOpenSampleJob},
                             {"", 0}});
    menu.items.push_back(PopupItem("&Import", ImportMenu()));
    menu.items.push_back(PopupItem("&Export", ExportMenu()));
    menu.items.push_back(PopupItem("CAM &Parameters", CamParametersMenu()));
    menu.items.push_back(PopupItem("Repor&t", MenuOf({{"&Generate", kCmdGenerateReport},
                                                      {"&View", kCmdViewReport},
                                                      {"Set &Name...", kCmdSetReportName}})));
    menu.items.push_back(
        PopupItem("Print To \".sv&g\" File",
                  MenuOf({{"Combined On &Black...", kCmdSvgCombinedOnBlack},
                          {"Combined On &White...", kCmdSvgCombinedOnWhite},
                          {"&Layer By Layer On Black...", kCmdSvgPerLayerOnBlack},
                          {"La&yer By Layer On White...", kCmdSvgPerLayerOnWhite}})));
    // The last two rows use plain numbers, because CommandId has no names for 33399 and 33642. A
    // search for a constant will not find them, and they must keep their values like the named
    // ids.
    menu.items.push_back(
        PopupItem("Save &Options", MenuOf({{"Auto&Save", kCmdAutoSave},
                                           {"AutoSave &Period...", kCmdAutoSavePeriod},
                                           {"", 0},
                                           {"Jobfile P&references...", kCmdSavePreferences},
                                           {"&Ignore Preferences From Jobfiles", 33399},
                                           {"Do Not Restore Custom &Colors", 33642}})));
    menu.items.push_back(SeparatorItem());
    // Placeholders: the frame shows the entries in them and hides the rest.
    for (int i = 0; i < static_cast<int>(RecentFileList::kSize); ++i) {
        // The ids count up from kCmdRecentFileFirst, 57616, so the fourth placeholder gets 57616 +
        // 3 = 57619. As many ids as the list has places must stay free of other commands from
        // there on; kCmdAppAbout at 57664 is 48 above the start. All placeholders share one text,
        // so only the id tells them apart.
        menu.items.push_back(CommandItem("Recent File", kCmdRecentFileFirst + i));
    }
    menu.items.push_back(SeparatorItem());
    menu.items.push_back(CommandItem("E&xit", kCmdAppExit));
    return menu;
}

// The order of the rows has nothing to do with the order of the ids: the first five are 33419,
// 33418, 33420, 33424 and 33422. A row can be moved freely as long as it takes its id along.
MenuModel PaintAndScratchMenu() {
    return MenuOf({{"E&xpose Scratch", kCmdExposeScratch},
                   {"&Separate", kCmdSeparateLayer},
                   {"&Combine", kCmdCombineLayers},
                   {"Separate &All", kCmdSeparateAll},
                   {"Combine A&ll", kCmdCombineAll},
                   {"", 0},
                   {"&Optimize", kCmdOptimizeLayer},
                   {"&Reduce Switches In Selection", kCmdReduceSwitches},
                   {"Rais&e Selection", kCmdRaiseSelection},
                   {"", 0},
                   {"Convert Negative Layers To &Positive...", kCmdConvertNegativeLayers},
                   {"Convert &To Positive", kCmdConvertCurrentLayer},
                   {"Combine By &Board Number", kCmdCombineByBoardLayer},
                   {"Co&mpact", kCmdCompactLayers}});
}

// The texts use the names of set operations and the ids those of logic: Union is kCmdLayersOr,
// Intersection is kCmdLayersAnd and Difference is kCmdLayersMinus. Look for both forms when
// tracing one of these commands.
MenuModel LayerBooleansMenu() {
    return MenuOf({{"&Union...", kCmdLayersOr},
                   {"&Intersection...", kCmdLayersAnd},
                   {"&Difference...", kCmdLayersMinus},
                   {"&Clip One Layer By Another...", kCmdClipLayerByLayer},
                   {"", 0},
                   {"Scratch &Holes To Polygons...", kCmdScratchHolesToPolygons}});
}

// The document's commands on whole layers.
MenuModel LayerTransferMenu() {
    // The arc rows carry the kCmdActiveArcs ids and speak of the frame. Edit Selection has rows
    // with similar texts and the kCmdSelectedArcs ids. Exchanging the two pairs would change which
    // arcs a command takes.
    return MenuOf({{"&Swap Current And Destination...", kCmdSwapLayers},
                   {"&Transfer Current To Destination...", kCmdTransferLayer},
                   {"&Replicate Current To Destination...", kCmdReplicateLayer},
                   {"", 0},
                   {"Sort By Point To Point &Distance", kCmdSortByDistance},
                   {"Sort By &Largest Of X And Y", kCmdSortByLargestXY},
                   {"", 0},
                   {"Arcs In Frame To &Quadrant Arcs", kCmdActiveArcsToQuadrants},
                   {"Arcs In Frame To &Chords...", kCmdActiveArcsToChords},
                   {"", 0},
                   {"C&enter In Frame...", kCmdCenterLayers},
                   {"Center C&urrent Layer", kCmdCenterCurrentLayer},
                   {"Align &Visible Layers...", kCmdAlignVisibleLayers},
                   {"Al&ign Drill Layers To Component Layer...", kCmdAlignDrillLayers},
                   {"Align Reference Netlist Layers To &NUT", kCmdAlignNutToRef},
                   {"&Move Layers...", kCmdMoveLayers}});
}

// The conversions of the selected polygons.
MenuModel PolygonConversionsMenu() {
    // Conversions between chords and arcs also stand in other menus under nearly equal texts, with
    // ids of their own: kCmdRoutingChordsToArcs in Routing and kCmdSelectedArcsToChords in Edit
    // Selection. The id picks the command, so copying a row by its text alone would bind the wrong
    // one.
    return MenuOf({{"&F To Polygons...", kCmdFTracesToPolygons},
                   {"Polygons To F &Traces...", kCmdPolygonsToFTraces},
                   {"&Make Well-Formed", kCmdMakePolygonsWellFormed},
                   {"", 0},
                   {"&Chords To Arcs...", kCmdChordsToArcs},
                   {"&Arcs To Chords...", kCmdArcsToChords},
                   {"Round Cha&mfers...", kCmdRoundChamfers},
                   {"Combine Short Strai&ghts...", kCmdCombineShortStraights},
                   {"&Enlarge Or Shrink...", kCmdOffsetPolygons},
                   {"", 0},
                   {"Decompose Into &Strips", kCmdPolygonsToStrips},
                   {"Separate &Holes", kCmdSeparatePolygonHoles},
                   {"Attac&h Holes", kCmdAttachPolygonHoles},
                   {"", 0},
                   {"Fill With T&races...", kCmdFillPolygonsWithTraces},
                   {"S&keletons...", kCmdPolygonsToSkeletons},
                   {"Ma&ximum Inscribed Round Pad", kCmdPolygonsToInscribedPads}});
}

// The commands that change the selected elements.
MenuModel EditSelectionMenu() {
    // The list closes with a separator so that the Polygons and Text popups pushed after it stand
    // apart from the flat rows. New flat rows belong before that last entry.
    MenuModel menu =
        MenuOf({{"Shave Pads To &Gap...", kCmdShavePadsToGap},
                {"Shave Pads &Vs Trace...", kCmdShavePadsFromTrace},
                {"", 0},
                {"Convert To One &Pad", kCmdConvertSelectionToOnePad},
                {"&Flash Contours In Selection", kCmdFlashContoursInSelection},
                {"Convert Full C&ircles To Pads", kCmdConvertFullCirclesToPads},
                {"&Obround Pads To Traces", kCmdObroundPadsToTraces},
                {"Move M Shape &Center To Cursor", kCmdMoveMacroCenter},
                {"Replace M Pads With P&rimitives", kCmdReplaceMPadsWithPrimitives},
                {"Replace M Pads With Polygon An&d C Pad", kCmdReplaceMPadsWithRoundPads},
                {"&Align Selected Elements...", kCmdAlignSelection},
                {"Move Selectio&n Center Over Frame Center", kCmdCentreSelectionInFrame},
                {"Move Selection B&y...", kCmdMoveSelectionBy},
                {"Move By &Last Displacement", kCmdMoveSelectionByLast},
                {"Snap To Grid...", kCmdSnapSelectionToGrid},
                {"&Scale...", kCmdScaleSelection},
                {"S&well...", kCmdSwellSelection},
                {"", 0},
                {"E&xtend Traces...", kCmdExtendTraces},
                {"&Merge Colinear Traces", kCmdMergeColinearTraces},
                {"Tr&im Traces...", kCmdTrimSelectedTraces},
                {"&Break Intersecting Traces", kCmdBreakIntersectingTraces},
                {"&Expand/Contract Loops...", kCmdExpandContractLoops},
                {"&Ungroup To Traces", kCmdUngroupToTraces},
                {"", 0},
                {"Arcs To C&hords...", kCmdSelectedArcsToChords},
                {"Arcs To &Quadrant Arcs", kCmdSelectedArcsToQuadrants},
                {"", 0}});
    menu.items.push_back(PopupItem("P&olygons", PolygonConversionsMenu()));
    menu.items.push_back(
        PopupItem("&Text", MenuOf({{"&Change Text...", kCmdChangeText},
                                   {"&Replace Text With Strokes", kCmdReplaceTextWithStrokes},
                                   {"Change &Date Part...", kCmdChangeDatePart}})));
    return menu;
}

// Step and repeat; the recent parameter sets follow, each shown once used.
MenuModel StepAndRepeatMenu() {
    // The recent rows take kCmdRecentStepAndRepeatFirst + 0 to + 4, so the number in the text is
    // the offset plus one: row 3 sends First + 2. Text and offset have to be kept in step when a
    // row is added or removed.
    return MenuOf({{"Step And &Repeat Selection...\tShift+K", kCmdStepAndRepeat},
                   {"&Change Parameters...", kCmdChangeStepAndRepeat},
                   {"&Ungroup Selection", kCmdUngroupSelectedStepAndRepeat},
                   {"Ungroup &All", kCmdUngroupAllStepAndRepeat},
                   {"&Remove From Selection", kCmdRemoveSelectedStepAndRepeat},
                   {"Make All &One-Up", kCmdAllStepAndRepeatOneUp},
                   {"", 0},
                   {"Recent step and repeat &1", kCmdRecentStepAndRepeatFirst},
                   {"Recent step and repeat &2", kCmdRecentStepAndRepeatFirst + 1},
                   {"Recent step and repeat &3", kCmdRecentStepAndRepeatFirst + 2},
                   {"Recent step and repeat &4", kCmdRecentStepAndRepeatFirst + 3},
                   {"Recent step and repeat &5", kCmdRecentStepAndRepeatFirst + 4}});
}

// The selection's own editing commands; Del, J and Ctrl+J reach them
// through the view's keys.
void AddSelectionEditItems(MenuModel& menu) {
    // The rows are appended to the caller's menu instead of being returned as a menu, so they sit
    // on its own level and not in a popup. The closing separator lets the caller go straight on
    // with its next group.
    menu.items.push_back(CommandItem("&Delete", kCmdDeleteSelection));
    menu.items.push_back(CommandItem("Trans&fer...", kCmdTransferSelection));
    menu.items.push_back(CommandItem("Replicat&e...", kCmdReplicateSelection));
    menu.items.push_back(SeparatorItem());
}

MenuModel EditMenu() {
    // The four numbers have no names in CommandId. They lie in the same block as kCmdFileNew,
    // 57600, and kCmdAppExit, 57665, so take care not to give one of them to a new command there.
    MenuModel menu = MenuOf({{"&Undo\tCtrl+Z", 57643},
                             {"", 0},
                             {"Cu&t\tCtrl+X", 57635},
                             {"&Copy\tCtrl+C", 57634},
                             {"&Paste\tCtrl+V", 57637}});
    // There is no separator after Paste, so Delete, Transfer and Replicate join the clipboard
    // commands in one group.
    AddSelectionEditItems(menu);
    menu.items.push_back(PopupItem("&Paint And Scratch", PaintAndScratchMenu()));
    menu.items.push_back(PopupItem("La&yer Booleans", LayerBooleansMenu()));
    menu.items.push_back(PopupItem("&Layers", LayerTransferMenu()));
    menu.items.push_back(PopupItem("Edit Selectio&n", EditSelectionMenu()));
    menu.items.push_back(PopupItem("&Step And Repeat", StepAndRepeatMenu()));
    menu.items.push_back(SeparatorItem());
    menu.items.push_back(CommandItem("Ort&hogonal Stretch Only", 33805));
    menu.items.push_back(CommandItem("When inserting, chamfer will be an arc", kCmdChamferAsArc));
    menu.items.push_back(CommandItem("T&ransform By Two Points", kCmdTwoPointTransform));
    // This id is on the delete list in AssembleRunTimeMenus; look there before expecting the row
    // in the finished bar.
    menu.items.push_back(CommandItem("Convert To Te&xt Using OCR", kCmdConvertTextOcr));
    return menu;
}

// Used in two places: ToolbarsMenu takes the rows in flat at its end, and SetupMenu hangs them as
// a popup under Preferences. Both send the same ids, 33891 to 33894, so a size added here shows in
// both menus.
MenuModel ToolbarButtonSizeMenu() {
    return MenuOf({{"&16x16", 33891}, {"&24x24", 33892}, {"&32x32", 33893}, {"&48x48", 33894}});
}

// The group commands, each bar's toggle and the icon sizes.
MenuModel ToolbarsMenu() {
    // Each bar has its own id between 59392 and 59413, but the rows are not in id order: Main is
    // 59392, Current 59402 and Position 59413. Only Navigation is written with a constant,
    // kCmdToggleNavigation, which is 59407. Check the whole list before giving a number from this
    // range to a new bar.
    MenuModel menu = MenuOf({{"All O&ff", 33047},
                             {"&All On", 33048},
                             {"Common", 33442},
                             {"Default", 33750},
                             {"", 0},
                             {"Main", 59392},
                             {"Current", 59402},
                             {"Selection", 59403},
                             {"Additiona; Tools", 59412},
                             {"Favorite Comman&ds", 59411},
                             {"Custom Properties", 59409},
                             {"Position", 59413},
                             {"Screen", 59398},
                             {"Visibility", 59400},
                             {"Custom Scripts", 59408},
                             {"Macro", 59405},
                             {"Scripts", 59406},
                             {"Layers", 59401},
                             {"Editing", 59399},
                             {"Insert", 59404},
                             {"Routing", 59410},
                             {"&Navigation\tShift+F12", kCmdToggleNavigation},
                             {"", 0}});
    // The loop runs over a member of a temporary menu. Binding the range to .items keeps the whole
    // returned menu alive until the loop ends, so its items can be moved out one by one. They are
    // moved because an item owns its submenu and the temporary is dropped afterwards anyway.
    for (MenuItem& item : ToolbarButtonSizeMenu().items) {
        menu.items.push_back(std::move(item));
    }
    return menu;
}

// The menu is built from top to bottom in display order. The visibility popup is the exception: it
// is prepared in a local variable, because a submenu has to go between its flat rows before it is
// attached.
MenuModel ViewMenu() {
    // This Units row sends kCmdGridUnits, 32790, while the Units row of the Setup menu sends
    // 33581. Equal texts, but two commands, so neither can stand in for the other.
    MenuModel menu =
        MenuOf({{"&Units...", kCmdGridUnits},
                {"Set &Level...", 32812},
                {"&All Layers Visible", 1261},
                {"Toggle &Current", 33009},
                {"", 0},
                {"Navigate Mar&kers...", 33928},
                {"", 0},
                {"Show all data (Home)\tHome", kCmdShowAllData},
                {"\"To Show All\" always includes (0, 0)", kCmdShowAllIncludesOrigin},
                {"Zoom Up", kCmdZoomUp},
                {"Zoom Down", kCmdZoomDown},
                {"Zoom on selection", kCmdZoomOnSelection},
                {"Redraw at cursor (End)\tEnd", kCmdRedrawAtCursor},
                {"Redraw (Shift+End)\tShift+End", kCmdRedraw},
                {"Set reference zoom level", kCmdSetReferenceZoom},
                {"Zoom to reference zoom level", kCmdZoomToReference},
                {"Pan Left\tCtrl+Left", kCmdPanLeft},
                {"Pan Right\tCtrl+Right", kCmdPanRight},
                {"Pan Up\tCtrl+Up", kCmdPanUp},
                {"Pan Down\tCtrl+Down", kCmdPanDown},
                {"First Screen (Shift+F)\tShift+F", kCmdFirstScreen},
                {"Next Screen (Shift+N)\tShift+N", kCmdNextScreen},
                {"Next Screen Up", kCmdNextScreenUp},
                {"", 0},
                {"Align crosshair to &closest active element", kCmdAlignToClosest},
                {"Align crosshair to closest active element and display &properties",
                 kCmdAlignShowProperties},
                {"Align crosshair to c&enter of closest active element", kCmdAlignToCentre},
                {"Align crosshair to f&irst active element", kCmdFirstActive},
                {"Align crosshair to &next active element", kCmdNextActive},
                {"Align crosshair to pre&vious active element", kCmdPreviousActive},
                {"Elements Overlappin&g Crosshair", kCmdListElementsAtCrosshair}});
    menu.items.push_back(SeparatorItem());
    // The grid's state can be reached in two ways. Four rows each name one state, with the ids
    // 32914 to 32917, and the last two are toggles with the shortcuts Shift+G and Ctrl+G and the
    // ids 1287 and 1288. "Anchored Grid" occurs in both groups, so a lookup by name is ambiguous
    // here and the id should be used.
    menu.items.push_back(
        PopupItem("&Grid", MenuOf({{"&Display Grid\tG", kCmdDisplayGrid},
                                   {"", 0},
                                   {"&Anchored Grid", kCmdGridAnchored},
                                   {"D&raggable Grid", kCmdGridDraggable},
                                   {"", 0},
                                   {"&Fixed Interval", kCmdGridFixedInterval},
                                   {"&Zoom-Dependent Interval", kCmdGridZoomInterval},
                                   {"", 0},
                                   {"Anchored Grid\tShift+G", kCmdToggleGridAnchoring},
                                   {"Fixed Grid\tCtrl+G", kCmdToggleGridInterval}})));
    menu.items.push_back(CommandItem("&Mark current position (H to jump back)", kCmdMarkPosition));
    menu.items.push_back(CommandItem("Toggle &frame visibility", kCmdToggleFrameVisible));
    menu.items.push_back(
        CommandItem("Crosshair cursor &follows mouse cursor", kCmdCrosshairFollowsMouse));
    menu.items.push_back(CommandItem("Full-&Screen Cursor", kCmdFullScreenCursor));
    menu.items.push_back(
        CommandItem("&Pan image when cursor is moved into margins", kCmdPanIntoMargins));
    menu.items.push_back(PopupItem("Coordinates &Origin",
                                   MenuOf({{"&Absolute Origin (0, 0)", kCmdAbsoluteCoordinates},
                                           {"&Relative Origin", kCmdRelativeOrigin},
                                           {"&Set Relative Origin", kCmdSetRelativeOrigin},
                                           {"A&utoset Rel. Origin", kCmdAutosetRelativeOrigin}})));
    menu.items.push_back(PopupItem("&Distance", MenuOf({{"&Measure\tD", kCmdMeasureTool},
                                                        {"From &Edge", kCmdMeasureFromEdges}})));
    menu.items.push_back(CommandItem("Only One &Tool Can Be Active", kCmdOnlyOneTool));
    // Kept in a named variable until the Layer popup is in place, since MenuOf takes flat rows
    // only. The five element switches in the middle take their ids from the view namespace.
    MenuModel visibility =
        MenuOf({{"&All Visible", kCmdAllVisible},
                {"", 0},
                {"&Pads\tShift+P", view::kCmdPadsVisible},
                {"&Traces\tShift+T", view::kCmdTracesVisible},
                {"Pol&ygons\tShift+I", view::kCmdPolygonsVisible},
                {"&Selected\tShift+S", view::kCmdSelectedVisible},
                {"&Unselected\tShift+U", view::kCmdUnselectedVisible},
                {"", 0},
                {"&Next Layer\tShift+=", kCmdNextLayer},
                {"&Previous Layer\tShift+Backspace", kCmdPreviousLayer},
                {"Make visible next &boardlayer only", kCmdNextBoardLayerOnly},
                {"Make visible previous boa&rdlayer only", kCmdPreviousBoardLayerOnly},
                {"Board layer number &0 is always on", kCmdBoardLayerZeroAlwaysOn}});
    // Index 1 is directly after All Visible, and the separator that was there moves to index 2.
    // The place is a bare number, so a row added before All Visible would shift the popup. The
    // insertion has to come before the menu is moved into its item below.
    visibility.items.insert(
        visibility.items.begin() + 1,
        PopupItem("&Layer",
                  MenuOf({{"With &Selection", kCmdLayersWithSelection},
                          {"", 0},
                          {"&Current Layer...", kCmdPickCurrentLayer},
                          {"&Only Active And Visible Layer...", kCmdOnlyActiveAndVisibleLayer},
                          {"&Toggle Visibility Of...", kCmdToggleLayersVisibility},
                          {"Make &Visible Only...", kCmdMakeVisibleOnly},
                          {"Turn &On A Group...", kCmdLayerGroupOn},
                          {"Turn O&ff A Group...", kCmdLayerGroupOff}})));
    menu.items.push_back(PopupItem("&Visibility", std::move(visibility)));
    // White, Contrast and Dim are kCmdSelectedInWhite + 0, + 1 and + 2, so these three ids must
    // stay consecutive and in this order. Gray has a constant of its own and does not depend on
    // the run.
    menu.items.push_back(PopupItem(
        "Selected &Elements",
        MenuOf({{"&White", kCmdSelectedInWhite},
                {"&Contrast", kCmdSelectedInWhite + 1},
                {"&Dim", kCmdSelectedInWhite + 2},
                {"&Gray", kCmdSelectedInGray},
                {"", 0},
                {"&XOR is used to combine layer colors (instead of OR)", kCmdXorCombination},
                {"For intensity contrast: &flip the high-order bit of each RGB component",
                 kCmdIntensityContrastFlip}})));
    menu.items.push_back(CommandItem("Set element display options...", kCmdElementViewingOptions));
    menu.items.push_back(
        CommandItem("Visibility and display settings...", kCmdVisibilityAndDisplay));
    menu.items.push_back(
        CommandItem("Snap cursor to closest active element before operations...", kCmdAutoSnap));
    menu.items.push_back(
        CommandItem("Copy the current view to the clip&board", kCmdCopyViewToClipboard));
    // View and frame each come in two forms, a single one and one by board layer, with a separate
    // id for each of the four rows.
    menu.items.push_back(PopupItem(
        "Save As B&itmap", MenuOf({{"Current &View...", kCmdBitmapOfView},
                                   {"View By &Board Layer...", kCmdBitmapOfViewByBoardLayer},
                                   {"Inside &Frame...", kCmdBitmapOfFrame},
                                   {"Frame By Board &Layer...", kCmdBitmapOfFrameByBoardLayer}})));
    menu.items.push_back(PopupItem("&Toolbars", ToolbarsMenu()));
    return menu;
}

// The selections made by a test over the active layers.
MenuModel SelectByTestMenu() {
    // The trace rows say Wider and Narrower where the ids say LargerThan and SmallerThan. The row
    // about length has the separate id kCmdSelectTracesShorterThan, so do not take SmallerThan for
    // it.
    return MenuOf({{"Pads &Larger Than...", kCmdSelectPadsLargerThan},
                   {"Pads &Smaller Than...", kCmdSelectPadsSmallerThan},
                   {"Pads In Size &Range...", kCmdSelectPadsInSizeRange},
                   {"Traces &Wider Than...", kCmdSelectTracesLargerThan},
                   {"Traces &Narrower Than...", kCmdSelectTracesSmallerThan},
                   {"Traces S&horter Than...", kCmdSelectTracesShorterThan},
                   {"", 0},
                   {"Small &Area...", kCmdSelectSmallArea},
                   {"Area In Ran&ge...", kCmdSelectAreaInRange},
                   {"S&cratch Elements", kCmdSelectScratchElements},
                   {"Self-&intersecting Polygons", kCmdSelectSelfIntersecting},
                   {"", 0},
                   {"&Duplicates", kCmdSelectDuplicates},
                   {"A&pproximate Duplicates...", kCmdSelectApproximateDuplicates},
                   {"C&overed Elements", kCmdSelectCovered},
                   {"Copper Pads With Plated &Holes...", kCmdSelectPadsWithPlatedHoles},
                   {"Off-C&enter Pads...", kCmdSelectOffCenterPads},
                   {"", 0},
                   {"In&tersecting Traces", kCmdSelectIntersectingTraces},
                   {"Traces With &Uncovered Ends", kCmdSelectDanglingTraces}});
}

// Appends in place like AddSelectionEditItems, so the rows stay on the level of the caller's menu
// and only the tests go one level deeper. The closing separator starts a new group for whatever
// the caller pushes next.
void AddSelectionDocumentItems(MenuModel& menu) {
    menu.items.push_back(CommandItem("Selection P&roperties", kCmdSelectionProperties));
    menu.items.push_back(CommandItem("Move Cursor To Cen&ter", kCmdCursorToSelectionCentre));
    menu.items.push_back(PopupItem("By &Test", SelectByTestMenu()));
    menu.items.push_back(SeparatorItem());
}

MenuModel SelectMenu() {
    // The list ends in a separator and so do the rows added after it. Those rows therefore form a
    // group of their own, and Custom Properties stands alone at the bottom of the menu.
    MenuModel menu = MenuOf({{"Select &All", kCmdSelectAll},
                             {"&Clear Selection", kCmdClearSelection},
                             {"&Invert Selection", kCmdInvertSelection},
                             {"&Layers...", kCmdSelectLayers},
                             {"", 0},
                             {"&By Intersection...", kCmdSelectByIntersection},
                             {"Navigate Selection&...", kCmdNavigateSelection},
                             {"By Tool &Number...", kCmdSelectByToolNumber},
                             {"&Text Matching Regex...", kCmdSelectTextByRegex},
                             {"", 0},
                             {"&Options...", kCmdSelectionOptions},
                             {"Align At &Endpoints", kCmdAlignToEndpoints},
                             {"&D Codes Of Selection...", kCmdSelectionDCodes},
                             {"Tool Code&s Of Selection...", kCmdSelectionToolCodes},
                             {"", 0}});
    AddSelectionDocumentItems(menu);
    menu.items.push_back(CommandItem("Custom &Properties...", kCmdSelectionCustomProperties));
    return menu;
}

// Built in several steps because the Export popup stands between Import and Remove Unused. The
// first list holds just what comes before it, and the later rows are pushed singly.
MenuModel PackagesMenu() {
    MenuModel menu = MenuOf({{"&View...", kCmdViewPackages}, {"&Import...", kCmdImportPackages}});
    menu.items.push_back(
        PopupItem("&Export", MenuOf({{"In &Tessaralon Format...", kCmdExportPackagesTessaralon},
                                     {"In &Valor EDA Format...", kCmdExportPackagesOdb}})));
    menu.items.push_back(CommandItem("&Remove Unused", kCmdRemoveUnusedPackages));
    menu.items.push_back(SeparatorItem());
    menu.items.push_back(CommandItem("&Generate CAM Data...", kCmdGeneratePackageCamData));
    menu.items.push_back(CommandItem("&New From CAM Data...", kCmdCreatePackageFromCamData));
    return menu;
}

// The menu opens with two popups, so it starts empty instead of coming from MenuOf. The flat rows
// are built in a second menu and moved over behind the popups, and Pin 1 Rendering is pushed after
// them to end the menu.
MenuModel ComponentsMenu() {
    MenuModel menu;
    menu.items.push_back(PopupItem("&Packages", PackagesMenu()));
    menu.items.push_back(
        PopupItem("&Select", MenuOf({{"&Components Of Package...", kCmdSelectComponentsOfPackage},
                                     {"&Pads Of Package...", kCmdSelectPadsOfPackage},
                                     {"&SMD Components", kCmdSelectSmdComponents},
                                     {"Similar &Footprints", kCmdSelectSimilarFootprints},
                                     {"", 0},
                                     {"By &Reference Designator...", kCmdSelectComponentByRefDes},
                                     {"Components &Dialog...", kCmdComponentsDialog}})));
    MenuModel rest =
        MenuOf({{"Con&vert Selected And Similar To Components...", kCmdConvertSimilarToComponents},
                {"", 0},
                {"&Import Components...", kCmdImportComponents},
                {"E&xport Components...", kCmdExportComponents},
                {"Save Cen&troid File...", kCmdSaveCentroidFile},
                {"View &Last Imported Component Data", kCmdViewComponentText},
                {"", 0},
                {"Generate S&tencil Layer", kCmdGenerateStencilLayer},
                {"Generate &Footprints", kCmdGenerateFootprints},
                {"Component Layers To P&ads", kCmdComponentLayersToPads},
                {"", 0},
                {"&Validate", kCmdValidateComponents},
                {"Validation &Options...", kCmdComponentValidationOptions},
                {"&Documentation", kCmdComponentsDocumentation},
                {"", 0},
                {"Show Text Horizontally", kCmdShowTextHorizontally}});
    for (MenuItem& item : rest.items) {
        menu.items.push_back(std::move(item));
    }
    menu.items.push_back(PopupItem("Pin 1 Rendering", MenuOf({{"&Text", kCmdPinOneText},
                                                              {"&Filled", kCmdPinOneFilled},
                                                              {"&None", kCmdPinOneNone}})));
    return menu;
}

// Each row's offset from kCmdPlotterResolutionFirst stands for its resolution, and the offsets do
// not rise with the dpi: 8000 is + 4, 2500 is + 5 and 5000 is + 6. To sort the rows differently,
// move each text together with its offset; renumbering them would change what a command means.
MenuModel PlotterResolutionMenu() {
    return MenuOf({{"&Don't Care", kCmdPlotterResolutionFirst},
                   {"&1000 dpi", kCmdPlotterResolutionFirst + 1},
                   {"&2000 dpi", kCmdPlotterResolutionFirst + 2},
                   {"&4000 dpi", kCmdPlotterResolutionFirst + 3},
                   {"&8000 dpi", kCmdPlotterResolutionFirst + 4},
                   {"2500 dpi", kCmdPlotterResolutionFirst + 5},
                   {"&5000 dpi", kCmdPlotterResolutionFirst + 6},
                   {"1&0000 dpi", kCmdPlotterResolutionFirst + 7},
                   {"20000 dp&i", kCmdPlotterResolutionFirst + 8}});
}

MenuModel FavouritePositionsMenu() {
    MenuModel menu = MenuOf({{"&Add Current XYZ", kCmdAddFavouritePosition},
                             {"&Remove All", kCmdRemoveFavouritePositions},
                             {"", 0}});
    // Placeholders: the frame shows the entries in them, the first one always.
    for (int i = 0; i < 6; ++i) {
        // Six consecutive ids, from kCmdFavouritePositionFirst + 0 to + 5. The count is a plain
        // number here, not a constant shared with the list of positions, so a change in the number
        // of positions has to be made in this loop as well.
        menu.items.push_back(CommandItem("Favorite Position", kCmdFavouritePositionFirst + i));
    }
    return menu;
}

// Paint and scratch are two rows with an id each, not one toggle. In their texts the '&' stands
// before '+' and '-', which makes those characters the access keys.
MenuModel InsertMenu() {
    MenuModel menu = MenuOf({{"Paint (&+)", kCmdInsertAsPaint},
                             {"Scratch (&-)", kCmdInsertAsScratch},
                             {"", 0},
                             {"C&lockwise Arc Mode", kCmdClockwiseArcMode},
                             {"Into La&yers...", kCmdIntoLayers},
                             {"", 0}});
    menu.items.push_back(PopupItem("Frame-&Sized", MenuOf({{"&Contour", kCmdFrameSizedContour},
                                                           {"Pol&ygon", kCmdFrameSizedPolygon},
                                                           {"&Pad...", kCmdFrameSizedPad}})));
    menu.items.push_back(
        PopupItem("Text &Font", MenuOf({{"&Load Current Definition", kCmdLoadTextFont},
                                        {"&Update From Loaded Data", kCmdUpdateTextFont}})));
    return menu;
}

// The list ends in a separator, which sets the Favorite Positions popup apart as the last entry.
MenuModel GoMenu() {
    MenuModel menu = MenuOf({{"Coo&rdinates...", kCmdGoToCoordinates},
                             {"&Polar...", kCmdGoToPolar},
                             {"", 0},
                             {"&Frame Corner", kCmdGoToFrameCorner},
                             {"&4 Corners Mode", kCmdFourCornersMode},
                             {"&Center Of Data", kCmdGoToCentreOfData},
                             {"Absolute &Origin\tCtrl+Home", kCmdGoToAbsoluteOrigin},
                             {"", 0}});
    menu.items.push_back(PopupItem("Favorite &Positions", FavouritePositionsMenu()));
    return menu;
}

MenuModel FavouriteDirectoriesMenu() {
    MenuModel menu = MenuOf({{"&Add Current", kCmdAddCurrentFavouriteFolder},
                             {"Add &To Favorites...", kCmdAddFavouriteFolder},
                             {"", 0}});
    // Placeholders: the frame shows the entries in them, the first one always.
    for (int i = 0; i < 5; ++i) {
        // Five consecutive ids, from kCmdFavouriteFolderFirst + 0 to + 4. As with the favorite
        // positions, the count is written out here and has to be changed by hand.
        menu.items.push_back(CommandItem("Favorite Directory", kCmdFavouriteFolderFirst + i));
    }
    return menu;
}

// The default and the factory colors are two different targets: one row saves the current colors
// as the default and the next returns to it, while the factory settings have their own id. The
// rows below the second separator deal with colors by layer type and have their own save and
// restore pair.
MenuModel LayerColorsMenu() {
    return MenuOf({{"Change Current Layer &Color...", kCmdChangeCurrentLayerColor},
                   {"", 0},
                   {"&Save Current Layer Colors As The Default", kCmdSaveColorsAsDefault},
                   {"Set Layer Colors To The &Default", kCmdSetColorsToDefault},
                   {"Restore To Match Standard &Factory Settings", kCmdRestoreFactoryColors},
                   {"Save Current Colors To A F&ile...", kCmdSaveColorsToFile},
                   {"&Restore Layer Colors From A File...", kCmdRestoreColorsFromFile},
                   {"", 0},
                   {"Set Layer Colors By Layer &Type", kCmdSetLayerColorsFromTypes},
                   {"Save The Type To Color Index &Map...", kCmdSaveTypeColorMap},
                   {"Restore The Type To Color Index M&ap...", kCmdRestoreTypeColorMap}});
}

// The number of rows before Preferences matters, because AssembleRunTimeMenus inserts Exclusion
// Zones at the fixed index 12. The list fills the indexes 0 to 10, Startup Directory is 11 and
// Preferences 12, so the zones land between those two. A row added to or taken from the list moves
// that place by one.
MenuModel SetupMenu() {
    MenuModel menu = MenuOf({{"&Units...", 33581},
                             {"Remem&ber Directories", 33319},
                             {"&Drag View In Real Time", 33396},
                             {"Info To &Clipboard When Selecting", kCmdInfoToClipboard},
                             {"Surround &All Data...", kCmdSurroundAllData},
                             {"", 0},
                             {"&Undo Memory...", kCmdUndoMemory},
                             {"Restore &Factory Defaults...", kCmdRestoreFactoryDefaults},
                             {"Drop Layer &Path On Import", kCmdDropLayerPath},
                             {"&Layers (F10)\tF10", kCmdLayersTable},
                             {"&Tool Codes...\tShift+F5", kCmdToolCodes}});
    menu.items.push_back(
        PopupItem("Start&up Directory", MenuOf({{"Set By &Operating System", kCmdStartupBySystem},
                                                {"&Last Used Directory", kCmdStartupLastUsed},
                                                {"&Chosen Directory...", kCmdStartupChosen}})));
    menu.items.push_back(PopupItem(
        "&Preferences", MenuOf({{"Center On Wheel &Zoom", kCmdCentreOnWheelZoom},
                                {"Wheel &Forwards Decreases Zoom", kCmdWheelForwardsDecreasesZoom},
                                {"&Splash Screen", kCmdSplashScreen},
                                {"Zoom On Center Of Selection", kCmdZoomOnSelectionCentre},
                                {"Show Layer Type in Layers Toolbar", kCmdShowLayerTypeInLayersBar},
                                {"Confirm &Deleting Selected Elements", kCmdConfirmDelete},
                                {"Confirm Layer D&rag In Layers Toolbar", kCmdConfirmLayerDrag},
                                {"&Open .bin Files With This Program", kCmdAssociateJobFiles}})));
    // back() is the Preferences item pushed just before. With another push in between, the button
    // sizes would go into that item instead, and a plain command or separator has no popup to take
    // them. The sizes end up as the last entry of Preferences.
    menu.items.back().popup->items.push_back(
        PopupItem("Toolbar &Button Size", ToolbarButtonSizeMenu()));
    // Advanced begins with a popup, so it starts empty and both entries are pushed. It is then
    // moved into its item and is not used again here.
    MenuModel advanced;
    advanced.items.push_back(PopupItem("Plotter &Resolution", PlotterResolutionMenu()));
    advanced.items.push_back(
        CommandItem("Self-intersecting Poly&gon Correction...", kCmdWellFormedMethod));
    menu.items.push_back(PopupItem("&Advanced", std::move(advanced)));
    menu.items.push_back(
        PopupItem("&Messages Mode", MenuOf({{"Back&ground", kCmdMessagesBackground},
                                            {"&Batch", kCmdMessagesBatch},
                                            {"&Interactive", kCmdMessagesInteractive},
                                            {"&Detailed", kCmdMessagesDetailed}})));
    menu.items.push_back(SeparatorItem());
    // The 3DView menu has a row with the same id, so a state set by id concerns both places.
    menu.items.push_back(CommandItem("&Stratavane...", kCmdStratavane));
    menu.items.push_back(PopupItem("&Frame", MenuOf({{"Grab &LL Corner", kCmdGrabFrameLowerLeft},
                                                     {"Grab &UR Corner", kCmdGrabFrameUpperRight},
                                                     {"&Corners...", kCmdFrameCorners},
                                                     {"", 0},
                                                     {"&Make Default", kCmdFrameMakeDefault},
                                                     {"F&rom Default", kCmdFrameFromDefault}})));
    menu.items.push_back(PopupItem("Favorite &Directories", FavouriteDirectoriesMenu()));
    menu.items.push_back(PopupItem("Layer &Colors", LayerColorsMenu()));
    return menu;
}

// This is only the beginning of the Tools menu. AssembleRunTimeMenus takes the quote row out again
// and has AssembleTools append the large menus, so Communicator is what stays of this list in the
// finished bar.
MenuModel ToolsMenu() {
    return MenuOf({{"Communicator...", kCmdCommunicator}, {"Get a PCB &Quote...", kCmdPcbQuote}});
}

// The two viewer rows differ by id: Loaded data sends kCmd3DViewerWithJob and Sample sends
// kCmd3DViewerAlone.
MenuModel ThreeDViewMenu() {
    return MenuOf({{"Loaded &data...", kCmd3DViewerWithJob},
                   {"&Save Image To File...", kCmdSave3DImage},
                   {"Sampl&e...", kCmd3DViewerAlone},
                   {"&Stratavane...", kCmdStratavane}});
}

MenuModel HelpMenu() {
    return MenuOf({{"&Help Topics...\tF1", kCmdHelpTopics},
                   {"", 0},
                   {"Product &Web Site", kCmdProductWebSite},
                   {"User &Forum", kCmdUserForum},
                   {"&Documentation Folder", kCmdDocumentationFolder},
                   {"Display &Log File", kCmdDisplayLogFile},
                   {"Check For &Updates", kCmdCheckForUpdates},
                   {"&Pop Up When New Version Is Available", kCmdUpdatePopUp},
                   {"", 0},
                   {"&About...", kCmdAppAbout}});
}

// The first popups of the menu resources the frame copies in at run time;
// the commands of later subsystems come with those subsystems.
MenuModel DesignRulesResource() {
    // Three rows start a check, each with its own id. Run DRC sends kCmdDrcRunContour, while the
    // raster and vector runs are one level down under Legacy Methods. NetlistResource divides its
    // extract commands in the same way and also has a popup called Legacy Methods, so that title
    // is not unique below Tools.
    MenuModel menu =
        MenuOf({{"Run DR&C...", kCmdDrcRunContour}, {"&Display Errors...", kCmdDrcDisplayErrors}});
    menu.items.push_back(SeparatorItem());
    menu.items.push_back(CommandItem("&Save Errors To File...", kCmdDrcSaveErrors));
    menu.items.push_back(CommandItem("&Load Errors From File...", kCmdDrcLoadErrors));
    menu.items.push_back(CommandItem("&Add Errors From File...", kCmdDrcAddErrors));
    menu.items.push_back(SeparatorItem());
    menu.items.push_back(
        PopupItem("Legacy Methods", MenuOf({{"Run &Raster DRC...", kCmdDrcRunRaster},
                                            {"Run &Vector DRC...", kCmdDrcRunVector},
                                            {"Generate &Histogram...", kCmdDrcHistogram}})));
    return menu;
}

// AssembleTools finds this menu by its title Netlist right after adding it and appends the
// Blankouts popup. NetCompare is therefore the last entry here but not in the finished menu.
MenuModel NetlistResource() {
    MenuModel menu =
        MenuOf({{"E&xtract...", kCmdExtractNetlistContour},
                {"&Import Copper Polygons", kCmdImportCopperPolygons},
                {"Select &Electrically Connected Elements", kCmdSelectConnectedElements},
                {"Find Path Connecting Two &Holes", kCmdFindHolePath},
                {"&Show Short Circuits...", kCmdShowShortCircuits}});
    menu.items.push_back(
        PopupItem("Legacy Methods", MenuOf({{"Extract &Raster...", kCmdExtractNetlistRaster},
                                            {"Extract &Vector...", kCmdExtractNetlistVector}})));
    menu.items.push_back(PopupItem("Convert Netlist &File",
                                   MenuOf({{"To &IPC...", kCmdConvertNetlistToIpc},
                                           {"To &Consultek...", kCmdConvertIpcToConsultek}})));
    menu.items.push_back(
        PopupItem("&NetCompare", MenuOf({{"&Compare Two Netlists...", kCmdCompareNetlists},
                                         {"&Display Errors...", kCmdDisplayNetCompareErrors}})));
    return menu;
}

// Each call returns a new menu, since a submenu can hang in one place only. It is used four times:
// under Netlist, under AOI, and as Exclusion Zones under DFM and Setup. The copies share their
// ids, so a row changed here changes in all four places. AoiWithBlankouts also looks for the row
// named Delete All, so renaming that one needs care.
MenuModel BlankoutsResource() {
    return MenuOf({{"&Read From File...", kCmdReadBlankouts},
                   {"&Write To File...", kCmdWriteBlankouts},
                   {"&Show", kCmdShowBlankouts},
                   {"&Insert", kCmdInsertBlankout},
                   {"&Delete", kCmdDeleteBlankout},
                   {"Delete &All", kCmdDeleteAllBlankouts}});
}

// LL and UL in the texts are LowerLeft and UpperLeft in the ids. The serpentine sort has three
// forms: a general one and one each for X and Y.
MenuModel DrillResource() {
    return MenuOf({{"Sho&w Path...", kCmdShowDrillPath},
                   {"&Proximity Sort LL...", kCmdProximitySortLowerLeft},
                   {"Proximity Sort &UL...", kCmdProximitySortUpperLeft},
                   {"&Serpentine Sort...", kCmdSerpentineSort},
                   {"Serpentine Sort &X...", kCmdSerpentineSortX},
                   {"Serpentine Sort &Y...", kCmdSerpentineSortY}});
}

MenuModel RoutingResource() {
    // The Lead-In Options popup belongs in the middle of this menu, so the rows come in two lists
    // with the popup pushed between them. 33776 and 33565 are written as numbers, because
    // CommandId has no names for them.
    MenuModel menu = MenuOf({{"&Selection Properties", kCmdRoutingSelectionProperties},
                             {"Selection &Measurements", kCmdRoutingMeasurements},
                             {"Length Statistics...", kCmdLengthStatistics},
                             {"&Properties Tool", kCmdRoutPropertiesTool},
                             {"Show &Precedence", 33776},
                             {"Reset Precedences", kCmdResetPrecedences},
                             {"S&et Plunge", kCmdSetPlunge},
                             {"Set Plunge At Mid Edge", kCmdSetPlungeAtMidEdge},
                             {"Show &Direction and Plunge", 33565},
                             {"Insert Brea&k Tabs...", kCmdInsertBreakTabs},
                             {"Break Tabs At &Corners For Selected...", kCmdBreakTabsAtCorners},
                             {"Set &Lead-In", kCmdSetLeadIn}});
    menu.items.push_back(PopupItem(
        "Lead-In &Options", MenuOf({{"&Curved Lead Segment", kCmdCurvedLeadSegment},
                                    {"&Blend Segment Length...", kCmdBlendSegmentLength},
                                    {"Auto Lead &Offset From Edge...", kCmdAutoLeadOffset}})));
    // As in ToolbarsMenu, the temporary menu lives until the loop ends, and its items are moved
    // out behind the popup.
    for (MenuItem& item : MenuOf({{"&Remove Lead-In", kCmdRemoveLeadIn},
                                  {"Au&to Lead-In", kCmdAutoLeadIn},
                                  {"&Group To Paths", kCmdGroupToPaths},
                                  {"Strict Group To Paths", kCmdStrictGroupToPaths},
                                  {"&Chords To Arcs...", kCmdRoutingChordsToArcs}})
                              .items) {
        menu.items.push_back(std::move(item));
    }
    menu.items.push_back(PopupItem(
        "Arc Cham&fers",
        MenuOf({{"&Add...", kCmdAddArcChamfers}, {"&Remove...", kCmdRemoveArcChamfers}})));
    menu.items.push_back(CommandItem("Proximit&y Sort...", kCmdRoutingProximitySort));
    return menu;
}

// This menu does not appear under a title of its own: AssembleTools moves its items straight into
// Tools, behind a separator. What is added here therefore becomes a row or popup of Tools itself,
// and its name shares that level with Netlist and the other popups there.
MenuModel SpecialModulesResource() {
    MenuModel menu = MenuOf({{"&Calculate Copper Area...", kCmdCalculateCopperArea},
                             {"Add &Filleting...", kCmdAddFilleting},
                             {"Trace/Pad &Overlap...", kCmdTracePadOverlap},
                             {"Pads To &Holes...", kCmdPadsToHoles},
                             {"Holes To Pads...", kCmdHolesToPads}});
    menu.items.push_back(
        PopupItem("D&elete Pads", MenuOf({{"&Vector...", kCmdDeletePadsVector},
                                          {"Select &Unused Pads", kCmdSelectUnusedPads}})));
    menu.items.push_back(CommandItem("&Snap To Padmaster...", kCmdSnapToPadmaster));
    // Built in a local variable because two popups, Shape File and Parameters File, stand between
    // its flat rows. The finished menu is then moved into the Convert Drawn Pads item in one
    // piece.
    MenuModel drawnPads = MenuOf({{"&Single Shape...\tCtrl+Shift+P", kCmdDrawnPadsSingleShape},
                                  {"Conversion &Library...", kCmdDrawnPadsLibrary}});
    drawnPads.items.push_back(
        PopupItem("S&hape File", MenuOf({{"&Autorecord", kCmdDrawnPadsAutorecord},
                                         {"&Store...", kCmdDrawnPadsStoreShape},
                                         {"&Load...", kCmdDrawnPadsLoadShape}})));
    drawnPads.items.push_back(
        PopupItem("&Parameters File", MenuOf({{"&Save...", kCmdDrawnPadsSaveParameters},
                                              {"&Restore...", kCmdDrawnPadsRestoreParameters}})));
    drawnPads.items.push_back(CommandItem("&Global...", kCmdConvertDrawnPadsGlobal));
    menu.items.push_back(PopupItem("Convert Dra&wn Pads", std::move(drawnPads)));
    // The first four kinds are kCmdPolygonFillFirst + 0 to + 3, and the fifth is written as
    // kCmdPolygonFillLast. First and Last thus mark the ends of the popup's range, and a kind
    // added at the end has to move Last along.
    menu.items.push_back(PopupItem("F&ill F-Polygonal Outlines",
                                   MenuOf({{"&Solid...", kCmdPolygonFillFirst},
                                           {"&Outlines Only...", kCmdPolygonFillFirst + 1},
                                           {"&Hatched...", kCmdPolygonFillFirst + 2},
                                           {"&Crosshatched...", kCmdPolygonFillFirst + 3},
                                           {"&Inside Elements...", kCmdPolygonFillLast}})));
    // The same scheme as for the polygon fills, with seven rows: kCmdVentingFirst + 0 to + 5 and
    // then kCmdVentingLast. Hatched is + 5 here but + 2 there, so an offset means nothing without
    // its own First.
    menu.items.push_back(PopupItem("&Venting", MenuOf({{"&Pads...", kCmdVentingFirst},
                                                       {"Positive &VPI...", kCmdVentingFirst + 1},
                                                       {"&Negative VPI...", kCmdVentingFirst + 2},
                                                       {"Sta&rburst...", kCmdVentingFirst + 3},
                                                       {"&Solid...", kCmdVentingFirst + 4},
                                                       {"&Hatched...", kCmdVentingFirst + 5},
                                                       {"&Crosshatched...", kCmdVentingLast}})));
    menu.items.push_back(CommandItem("Generate Polygon Out&lines...", kCmdGeneratePolygonOutlines));
    menu.items.push_back(CommandItem("Generate Cent&roid Data...", kCmdGenerateCentroidData));
    menu.items.push_back(CommandItem("Clip Sil&kscreen Traces...", kCmdClipSilkscreen));
    menu.items.push_back(
        PopupItem("Solder&mask/paste",
                  MenuOf({{"Generate Solder&mask From Padmaster...", kCmdGenerateSoldermask},
                          {"&Enforce Min Spacing...", kCmdEnforcePadSpacing},
                          {"&Adjust Existing Soldermask", kCmdAdjustSoldermask}})));
    // The apertures are listed first, then the Ratios popup is pushed and the check rows follow.
    // The menu stays in a local variable until all three parts are in, because it is moved into
    // its item afterwards.
    MenuModel stencil = MenuOf({{"&Homebase...", kCmdStencilHomebase},
                                {"&Inverted Homebase...", kCmdStencilInvertedHomebase},
                                {"&V Homebase...", kCmdStencilVHomebase},
                                {"&D Code Shape...", kCmdStencilDCodeShape},
                                {"&General Component...", kCmdStencilComponent},
                                {"&Windows...", kCmdStencilWindows},
                                {"Use Existing &Model", kCmdStencilUseModel},
                                {"Save Existing Model...", kCmdStencilSaveModel},
                                {"Load Model From File...", kCmdStencilLoadModel},
                                {"Convert From Library...", kCmdStencilConvertLibrary}});
    stencil.items.push_back(
        PopupItem("&Ratios", MenuOf({{"Stencil &Thickness...", kCmdStencilThickness},
                                     {"Area &Ratio", kCmdStencilAreaRatio},
                                     {"&Aspect Ratio", kCmdStencilAspectRatio},
                                     {"&Surface Area Ratio", kCmdStencilSurfaceRatio}})));
    // A second list is needed because these rows stand after the Ratios popup. Pushed before it,
    // they would join the model and library rows above.
    for (MenuItem& item : MenuOf({{"Sanity Chec&k...", kCmdStencilCheck},
                                  {"&Display Check Results...", kCmdStencilCheckResults},
                                  {"Store Check Results As &Pads", kCmdStoreCheckMarkers},
                                  {"Check P&lot", kCmdStencilCheckPlot}})
                              .items) {
        stencil.items.push_back(std::move(item));
    }
    menu.items.push_back(PopupItem("Stencil Apert&ures", std::move(stencil)));
    menu.items.push_back(CommandItem("Validate &Ratios...", kCmdValidateRatios));
    menu.items.push_back(PopupItem(
        "Compare La&yers", MenuOf({{"&Find Differences...", kCmdCompareFindDifferences},
                                   {"&Show Differences...", kCmdCompareShowDifferences},
                                   {"Save Differences &To File...", kCmdCompareSaveDifferences},
                                   {"Compare B&y Layer Name...", kCmdCompareByLayerName}})));
    return menu;
}

MenuModel DfmResource() {
    return MenuOf({{"&All Violations...", kCmdDfmAllViolations},
                   {"&Spacing Violations...", kCmdDfmSpacingViolations},
                   {"&Feature Size Violations...", kCmdDfmFeatureSizeViolations},
                   {"Dri&ll Violations...", kCmdDfmDrillViolations},
                   {"T&hermal Violations...", kCmdDfmThermalViolations},
                   {"Soldermas&k Violations...", kCmdDfmSoldermaskViolations},
                   {"Tombstone Violations...", kCmdDfmTombstoneViolations},
                   {"", 0},
                   {"Find Minimum Feature Si&ze...", kCmdDfmFindMinimumFeature},
                   {"Find &Minimum Spacing...", kCmdDfmFindMinimumSpacing},
                   {"Find Min All...", kCmdDfmFindMinAll},
                   {"Find Smallest &Drill Holes...", kCmdDfmFindSmallestDrillHoles},
                   {"", 0},
                   {"Display &Results...", kCmdDfmDisplayResults},
                   {"Save Parameters To File...", kCmdDfmSaveParameters},
                   {"Restore Parameters From File...", kCmdDfmRestoreParameters},
                   {"Save &XML Report...", kCmdSaveDfmXmlReport},
                   {"Find Min Pitch", kCmdFindMinPitch}});
}

// Holds only the entries that are peculiar to this menu. AoiWithBlankouts calls it and adds the
// Blankouts popup before the result goes into the bar.
MenuModel AoiResource() {
    MenuModel menu;
    menu.items.push_back(PopupItem("&CAMTEK", MenuOf({{"CAMTEK.&INI...", kCmdCamtekIni}})));
    menu.items.push_back(CommandItem("&D.U.D. Ozizadazarode...", kCmdAoiRleOutput));
    menu.items.push_back(CommandItem("&Lloyd Doyle...", kCmdLloydDoyle));
    return menu;
}

MenuModel MacroResource() {
    MenuModel menu = MenuOf({{"&Record", kCmdMacroRecord},
                             {"&Done", kCmdMacroDone},
                             {"Ru&n\tCtrl+F11", kCmdMacroRun},
                             {"&Stop", kCmdMacroStop},
                             {"&Pause", kCmdMacroPause},
                             {"Resu&me", kCmdMacroResume},
                             {"", 0},
                             {"&Editor...\tAlt+F11", kCmdMacroEditor},
                             {"&Load...", kCmdMacroLoad},
                             {"Load &And Run...", kCmdMacroLoadAndRun},
                             {"&Unload", kCmdMacroUnload},
                             {"", 0},
                             {"Librar&y", kCmdMacroLibrary},
                             {"", 0}});
    // Placeholders: the frame shows the entries in them and hides the rest.
    for (int i = 0; i < static_cast<int>(RecentFileList::kSize); ++i) {
        // Macros get as many placeholders as files do, since both loops use RecentFileList::kSize.
        // Changing that size lengthens both menus, and as many consecutive ids have to be free
        // from kCmdRecentMacroFirst on.
        menu.items.push_back(CommandItem("Recent Macro", kCmdRecentMacroFirst + i));
    }
    return menu;
}

// Positions count from 0, and the item goes in front of the one that is there now. A position
// below 1 or beyond the size means the end, so nothing can be put at the front this way. With 6
// items, 5 inserts before the last one, while 6, 0 and 9 all append. An empty menu takes the item
// as its first.
void InsertAt(MenuModel& menu, int position, MenuItem item) {
    const auto size = static_cast<int>(menu.items.size());
    const auto at = position < 1 || position > size ? size : position;
    menu.items.insert(menu.items.begin() + at, std::move(item));
}

// After the item of that name; skipped when there is none.
void InsertAfter(MenuModel& menuBar, std::string_view anchor, MenuItem item) {
    const int position = FindMenuItemByName(menuBar, anchor);
    // The test is needed because InsertAt would take the -1 + 1 = 0 of a missing anchor as the end
    // of the bar. An anchor in the last place is fine: with 12 entries, index 11 gives position
    // 12, which appends.
    if (position >= 0) {
        InsertAt(menuBar, position + 1, std::move(item));
    }
}

// Gives null in two cases: there is no entry of that name, or the entry is a plain command without
// a popup. The menu it points to lives on the heap, owned by its item, so the pointer outlasts
// insertions into the bar, but not the deletion of the item.
MenuModel* TopLevelPopup(MenuModel& menuBar, std::string_view name) {
    const int position = FindMenuItemByName(menuBar, name);
    return position < 0 ? nullptr : menuBar.items[static_cast<std::size_t>(position)].popup.get();
}

// Appends to the Tools menu in display order. Starting from the Communicator row, it adds four
// popups, a separator and the 17 entries of SpecialModulesResource. Nothing tests whether they are
// there already, so running it twice on one menu would double them.
void AssembleTools(MenuModel& tools) {
    tools.items.push_back(PopupItem("&Design Rules Check", DesignRulesResource()));
    tools.items.push_back(PopupItem("&Netlist", NetlistResource()));
    // The popup was added on the line before and is found by its title without the '&'. A result
    // equal to the Tools menu itself counts as not found; without that comparison Blankouts would
    // be hung directly into Tools.
    if (MenuModel* netlist = FindSubMenu(tools, {"Netlist"}); netlist != &tools) {
        netlist->items.push_back(PopupItem("&Blankouts", BlankoutsResource()));
    }
    tools.items.push_back(PopupItem("Drill", DrillResource()));
    tools.items.push_back(PopupItem("Routin&g", RoutingResource()));
    MenuModel special = SpecialModulesResource();
    // The separator goes in only when entries follow it, so an empty list would leave no line at
    // the end of Tools. The items are then moved, not copied, and their submenus change owner with
    // them.
    if (!special.items.empty()) {
        tools.items.push_back(SeparatorItem());
        std::move(special.items.begin(), special.items.end(), std::back_inserter(tools.items));
    }
}

// Changes its own copy of the Blankouts menu, so Treat As Scratch shows under AOI only and not in
// the other three places that use BlankoutsResource.
MenuModel AoiWithBlankouts() {
    MenuModel aoi = AoiResource();
    // Delete All has index 5 of 6, so the position passed below is 6, the end. If the name were
    // not found, -1 + 1 = 0 would also append, and the row would still arrive at the bottom.
    MenuModel blankouts = BlankoutsResource();
    // After Delete All, where it stood before the file commands came first.
    InsertAt(blankouts, FindMenuItemByName(blankouts, "Delete All") + 1,
             CommandItem("&Treat As Scratch", kCmdTreatAsScratch));
    aoi.items.push_back(PopupItem("&Blankouts", std::move(blankouts)));
    return aoi;
}

} // namespace

// The bar before the run-time changes: twelve entries, from File at index 0 to Help at 11, with
// Setup at 7 and Tools at 8. The entry at 9 is a plain command on the bar, not a popup, and
// AssembleRunTimeMenus deletes it. Tools and Setup are looked up by these titles later, so
// renaming them means changing the lookups too.
MenuModel BaseMainMenu() {
    MenuModel bar;
    bar.items.push_back(PopupItem("&File", FileMenu()));
    bar.items.push_back(PopupItem("&Edit", EditMenu()));
    bar.items.push_back(PopupItem("&View", ViewMenu()));
    bar.items.push_back(PopupItem("&Go", GoMenu()));
    bar.items.push_back(PopupItem("Se&lect", SelectMenu()));
    bar.items.push_back(PopupItem("&Insert", InsertMenu()));
    bar.items.push_back(PopupItem("&Components", ComponentsMenu()));
    bar.items.push_back(PopupItem("&Setup", SetupMenu()));
    bar.items.push_back(PopupItem("&Tools", ToolsMenu()));
    bar.items.push_back(CommandItem("Orvane &DFM", kCmdOrvaneDfm));
    bar.items.push_back(PopupItem("&3DView", ThreeDViewMenu()));
    bar.items.push_back(PopupItem("&Help", HelpMenu()));
    return bar;
}

// Turns the base bar into the finished one, in place. It may run only once on a bar, because a
// second run would insert the menus again. With Tools at index 8 and the command behind it
// deleted, DFM goes to 9, AOI to 10 and Macro to 11, and 3DView and Help move to 12 and 13.
void AssembleRunTimeMenus(MenuModel& menuBar) {
    // Deleting comes first. The bar's own command stands right behind Tools, where the DFM popup
    // is about to go, and its text contains DFM as well; with it gone, a search for that name can
    // mean only the new popup.
    DeleteMenuCommands(menuBar, {kCmdConvertTextOcr, kCmdOrvaneDfm});
    if (MenuModel* tools = TopLevelPopup(menuBar, "Tools")) {
        // Done before AssembleTools appends its menus, so only the short base list has to be
        // searched.
        DeleteMenuCommands(*tools, {kCmdPcbQuote});
        AssembleTools(*tools);
    }
    // Each inserted menu is the anchor of the next: DFM follows Tools, AOI follows DFM and Macro
    // follows AOI. The order of these calls must stay as it is. Should Tools be missing, all three
    // are skipped, because InsertAfter does nothing without its anchor. The lookup just below also
    // relies on DFM being in the bar by then.
    InsertAfter(menuBar, "Tools", PopupItem("&DFM", DfmResource()));
    if (MenuModel* dfm = TopLevelPopup(menuBar, "DFM")) {
        dfm->items.push_back(PopupItem("E&xclusion Zones", BlankoutsResource()));
    }
    InsertAfter(menuBar, "DFM", PopupItem("&AOI", AoiWithBlankouts()));
    InsertAfter(menuBar, "AOI", PopupItem("&Macro", MacroResource()));
    if (MenuModel* setup = TopLevelPopup(menuBar, "Setup")) {
        // This place is a fixed index, not a name, and depends on the order of rows in SetupMenu.
        // If that menu had 12 entries or fewer, the popup would go to its end.
        InsertAt(*setup, 12, PopupItem("E&xclusion Zones", BlankoutsResource()));
    }
}

// Builds a new base bar on each call, so the run-time changes meet a bar that does not have them
// yet. The bar is returned by value and the caller owns the whole tree, submenus included.
MenuModel MainMenu() {
    MenuModel bar = BaseMainMenu();
    AssembleRunTimeMenus(bar);
    return bar;
}

} // namespace kv
