#pragma once

#include "app/menus/menu_model.hpp"

namespace kv {

// Command ids of the main frame's menus that the shell itself knows.
enum MainCommandId : int {
    kCmdFileNew = 57600,
    kCmdFileOpen = 57601,
    kCmdFileSave = 57603,
    kCmdFileSaveAs = 57604,
    kCmdFileReload = 33023,
    kCmdSaveMilestone = 33027,
    kCmdRestoreMilestone = 33028,
    kCmdOpenSampleJob = 33922,
    kCmdSavePreferences = 33408,
    kCmdAppAbout = 57664,
    kCmdAppExit = 57665,
    kCmdHelpTopics = 57667,
    kCmdAutoSave = 33216,
    kCmdAutoSavePeriod = 33217,
    kCmdCommunicator = 33842,
    kCmdStratavane = 33883,
    // Buttons of the AddOns bar.
    kCmdAddOnCorvalent = 33852,
    kCmdAddOnMistrabel = 33853,
    kCmdAddOnQuintaroof = 33854,
    kCmdFabrevue = 33875,
    kCmdConvertTextOcr = 34073,
    kCmdOrvaneDfm = 33559,
    kCmdPcbQuote = 33789,
    kCmdTreatAsScratch = 33465,
    // Edit/Paint And Scratch and Edit/Layer Booleans.
    kCmdCompactLayers = 33413,
    kCmdSeparateLayer = 33418,
    kCmdExposeScratch = 33419,
    kCmdCombineLayers = 33420,
    kCmdCombineAll = 33422,
    kCmdSeparateAll = 33424,
    kCmdReduceSwitches = 33431,
    kCmdRaiseSelection = 33623,
    kCmdConvertNegativeLayers = 33653,
    kCmdConvertCurrentLayer = 33654,
    kCmdCombineByBoardLayer = 33774,
    kCmdOptimizeLayer = 33796,
    kCmdLayersOr = 34090,
    kCmdLayersAnd = 34091,
    kCmdLayersMinus = 34092,
    kCmdScratchHolesToPolygons = 34107,
    // View/position commands.
    kCmdZoomUp = 32808,
    kCmdZoomDown = 32809,
    kCmdShowAllData = 32811,
    kCmdPanLeft = 32894,
    kCmdPanRight = 32896,
    kCmdPanUp = 32898,
    kCmdPanDown = 32899,
    kCmdFirstScreen = 32930,
    kCmdNextScreen = 32931,
    kCmdSetReferenceZoom = 33033,
    kCmdZoomToReference = 33034,
    kCmdRedrawAtCursor = 33097,
    kCmdNextScreenUp = 33830,
    kCmdZoomOnSelection = 34078,
};

// The menu bar as its resource holds it, before the run-time steps.
MenuModel BaseMainMenu();

// The frame's run-time changes to the menu bar: the OCR, DFM and quote
// commands removed; the Design Rules Check, Netlist (with Blankouts), Drill
// and Routing popups and the special modules appended to Tools; DFM, AOI and
// Macro inserted after Tools; Exclusion Zones in DFM and Setup. A popup that
// is not found skips its step.
void AssembleRunTimeMenus(MenuModel& menuBar);

// BaseMainMenu with the run-time steps applied.
MenuModel MainMenu();

} // namespace kv
