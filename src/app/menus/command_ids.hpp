#pragma once

namespace kv {

// The ids of the commands the shell binds. They keep their numbers: macros,
// scripts and the string table name commands by them.
enum CommandId : int {
    // File.
    kCmdFileNew = 57600,
    kCmdFileOpen = 57601,
    kCmdFileSave = 57603,
    kCmdFileSaveAs = 57604,
    kCmdFileReload = 33023,
    kCmdSaveMilestone = 33027,
    kCmdRestoreMilestone = 33028,
    kCmdOpenSampleJob = 33922,
    kCmdSavePreferences = 33408,
    kCmdAutoSave = 33216,
    kCmdAutoSavePeriod = 33217,
    // The first recent file's; the others follow.
    kCmdRecentFileFirst = 57616,
    kCmdAppExit = 57665,
    // Macro.
    kCmdMacroRecord = 33116,
    kCmdMacroPause = 33136,
    // Help.
    kCmdAppAbout = 57664,
    kCmdHelpTopics = 57667,
    // Setup, with the startup directory modes and the developer commands,
    // which have no menu item.
    kCmdRestoreFactoryDefaults = 33090,
    kCmdUndoMemory = 33094,
    kCmdStartupBySystem = 33211,
    kCmdStartupLastUsed = 33212,
    kCmdStartupChosen = 33213,
    kCmdDeveloperTest = 33584,
    kCmdDeveloperNothing = 33799,
    kCmdDropLayerPath = 33979,
    kCmdStratavane = 33883,
    // Tools and the companion programs.
    kCmdCommunicator = 33842,
    kCmdPcbQuote = 33789,
    kCmdOrvaneDfm = 33559,
    kCmdConvertTextOcr = 34073,
    // Buttons of the AddOns bar.
    kCmdAddOnCorvalent = 33852,
    kCmdAddOnMistrabel = 33853,
    kCmdAddOnQuintaroof = 33854,
    kCmdFabrevue = 33875,
    // Blankouts: Treat As Scratch, Show and Delete All.
    kCmdTreatAsScratch = 33465,
    kCmdShowBlankouts = 33154,
    kCmdDeleteAllBlankouts = 33157,
    // Edit ▸ Paint And Scratch and Edit ▸ Layer Booleans.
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
    // View: zoom and position.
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
    kCmdToggleNavigation = 59407,
    kCmdZoomOnSelection = 34078,
    // View: the grid, the mark, the frame and the cursor.
    kCmdDisplayGrid = 32789,
    kCmdGridUnits = 32790,
    kCmdGridAnchored = 32914,
    kCmdGridDraggable = 32915,
    kCmdGridFixedInterval = 32916,
    kCmdGridZoomInterval = 32917,
    kCmdToggleGridAnchoring = 1287,
    kCmdToggleGridInterval = 1288,
    kCmdMarkPosition = 32990,
    kCmdInspectedOtherEnd = 32998,
    kCmdInspectedArcCentre = 32999,
    kCmdToggleFrameVisible = 33360,
    kCmdCrosshairFollowsMouse = 32933,
    kCmdFullScreenCursor = 32792,
    // View: the crosshair on active elements.
    kCmdAlignToClosest = 32938,
    kCmdAlignShowProperties = 32939,
    kCmdAlignToCentre = 33309,
    kCmdFirstActive = 33016,
    kCmdNextActive = 33017,
    kCmdPreviousActive = 33018,
    // Setup: selection preferences.
    kCmdInfoToClipboard = 34098,
};

} // namespace kv
