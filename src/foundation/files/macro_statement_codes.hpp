/*
 * Numbers the statements of a macro recording and defines the values that travel as their
 * arguments. A caller pairs one code with a sequence of MacroArgument values, whose order and
 * meaning depend on that code: true is the export format for kMacroGerberFormat but the import
 * format for kMacroDrillFormat. The argument structs are plain values with equality, so whole
 * argument lists can be compared. That comparison includes the type held: a flag passed as bool
 * true differs from one passed as std::int32_t 1.
 */
#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kv {

// The action codes of recorded macro statements, 0..295; the recorder writes
// each code's statement from its arguments. The codes are stored in no file
// but name the statements of every command, so their numbers never change.
enum MacroStatementCode : int {
    // Each value is written out, so inserting or removing an entry shifts no other. The numbering
    // has gaps, 5, 13 and 24 among them, so a number in range need not have a name here.
    kMacroImport = 0,
    kMacroLoadJob = 1,
    // True for the export format, false for the import format.
    kMacroGerberFormat = 2,
    kMacroGerberReaderOptions = 3,
    kMacroGerberAutoFeatures = 4,
    kMacroAddToFileList = 6,
    kMacroImportFromLayers = 7,
    kMacroHpglOptions = 8,
    kMacroStepAndRepeatSelected = 9,
    kMacroExport = 10,
    kMacroOriginAtZero = 11,
    kMacroExtendedGerberOptions = 12,
    kMacroLayerName = 14,
    kMacroLayerType = 15,
    kMacroLayerBoardNum = 16,
    kMacroLayerVisible = 17,
    kMacroLayerNegative = 18,
    kMacroLayerScratch = 19,
    kMacroLayerFill = 20,
    kMacroLayerColor = 21,
    kMacroUnits = 22,
    kMacroElementKindVisible = 23,
    // 27 + the selection mode: 26 removes, 27 selects, 28 adds.
    kMacroSelectRemove = 26,
    // The mode runs from -1 to 1: 27 + -1 is 26, remove, and 27 + 1 is 28, add. The three must
    // stay adjacent for that sum to work.
    kMacroSelect = 27,
    kMacroSelectAdd = 28,
    // SelectClosest: 30 removes, 31 selects anew, 32 adds.
    kMacroSelectClosestRemove = 30,
    // Centre of its own group of three: the same mode added to 31 gives 30, 31 or 32.
    kMacroSelectClosest = 31,
    kMacroSelectClosestAdd = 32,
    // SelectLayer: 34 removes, 35 selects anew, 36 adds.
    kMacroSelectLayerRemove = 34,
    // Again the centre, 35 + the mode. kMacroSelectLayers, 206, is a separate code outside this
    // group.
    kMacroSelectLayerNew = 35,
    kMacroSelectLayerAdd = 36,
    kMacroZoomLevel = 38,
    kMacroMoveCursor = 39,
    kMacroSetCurrentLayer = 40,
    kMacroSetOnlyCurrentLayer = 41,
    kMacroInsertElement = 42,
    kMacroInsertText = 43,
    kMacroSetTextParameters = 44,
    kMacroFrame = 45,
    kMacroSaveJob = 47,
    kMacroAllLayersVis = 48,
    kMacroSetCurrentDCode = 49,
    kMacroSetCurrentNet = 50,
    kMacroSetOnlyCurrentDCode = 51,
    kMacroSetOnlyCurrentNet = 52,
    kMacroSetSelectionCriterion = 53,
    kMacroSelectionInside = 54,
    kMacroDeleteSelected = 55,
    kMacroSelectAll = 56,
    kMacroZoomShowAll = 57,
    kMacroClearSelection = 58,
    kMacroInvertSelection = 59,
    kMacroCopyOrMoveSelection = 61,
    kMacroReplicateSelection = 62,
    kMacroRasterResolution = 63,
    kMacroDrc = 64,
    kMacroMessagesMode = 65,
    kMacroMirrorSelectedEx = 67,
    kMacroRotateSelectedEx = 68,
    kMacroTransferSelection = 69,
    kMacroTranscodeSelected = 70,
    kMacroMaxUndo = 71,
    kMacroGrid = 72,
    // The list is not in numeric order: 66 and 139 stand here among the 70s, and 83, 131 and 244
    // follow 245. Search the whole list before giving out a number, since two enumerators with the
    // same value compile without an error.
    kMacroScaleSelected = 66,
    kMacroSnapToGrid = 73,
    kMacroSnapToPadmaster = 139,
    // True for point-to-point distance, false for the larger of X and Y.
    kMacroSortByProximity = 74,
    kMacroReportFileName = 75,
    kMacroCalculateCopperArea = 76,
    kMacroBlankDCode = 77,
    kMacroSelectedVisible = 78,
    kMacroUnselectedVisible = 79,
    kMacroViewSelectionProperties = 80,
    kMacroLayerMoveCopySwap = 81,
    kMacroStretchTraces = 82,
    kMacroFillPolygons = 87,
    kMacroGerberOutputOptions = 88,
    kMacroFillSetupCircuit = 89,
    kMacroFillSetupPolygon = 90,
    kMacroFillSetupGeneral = 91,
    kMacroFillSetupOverlap = 92,
    kMacroFillSetupOutline = 93,
    kMacroFillSetupHatch = 94,
    // Lies between the fill setup codes, 89 to 94, and the vent setup codes, 96 to 98, so an
    // interval test for setup codes from 89 to 98 would take it in.
    kMacroVentPolygons = 95,
    kMacroVentSetupStarburst = 96,
    kMacroVentSetupHatch = 97,
    kMacroVentSetup = 98,
    kMacroGenerateReportFile = 99,
    kMacroCurrentDCodeShape = 100,
    kMacroLayerDelete = 101,
    kMacroToolShape = 102,
    kMacroDeleteUnusedDCodes = 103,
    kMacroChosenLayers = 105,
    kMacroToolsDestinationLayer = 106,
    kMacroAutoblob = 109,
    kMacroDrcMaxAirGap = 113,
    kMacroDrcSetupOptions = 114,
    kMacroDrcRules = 116,
    kMacroDrawnPadsOptions = 118,
    kMacroSetSaveOptions = 120,
    kMacroImportX = 121,
    kMacroImportNetlist = 122,
    kMacroImportApertures = 123,
    kMacroMakeOnlyVisibleLayers = 124,
    // These three are far from kMacroStepAndRepeatSelected, 9: related statements need not share a
    // range, so test for them by name.
    kMacroStepAndRepeatUngroup = 125,
    kMacroStepAndRepeatOneUp = 126,
    kMacroStepAndRepeatChange = 127,
    kMacroWorkspace = 129,
    kMacroRemovePads = 130,
    kMacroNcExportOptions = 132,
    kMacroGenerateOutlines = 133,
    kMacroOutlinesSettings = 134,
    // The method and the options text.
    kMacroExtractNetlist = 135,
    kMacroExportNetlist = 136,
    // True for the drill import format, false for the export format.
    kMacroDrillFormat = 137,
    kMacroMilestone = 140,
    kMacroCrosshairDragged = 141,
    kMacroBreakTraces = 142,
    kMacroTranscodeSimilarDCodes = 143,
    kMacroExportMdaOptions = 144,
    kMacroImportDirectory = 145,
    kMacroImportZip = 146,
    kMacroSaveEnvironment = 147,
    kMacroFourCornersMode = 148,
    // The method and the options text of a Lloyd Doyle extraction.
    kMacroLloydDoyle = 149,
    kMacroSaveByLayer = 150,
    kMacroPlotterResolution = 151,
    kMacroGenerateSoldermask = 152,
    kMacroSoldermaskSetupDCodes = 153,
    kMacroSoldermaskSetupSwell = 154,
    kMacroReplaceSelectionWithOutlines = 158,
    kMacroRevertToSaved = 159,
    // The clear and frame options, the operation's index and the margin.
    kMacroTracePadOverlap = 160,
    kMacroSwellSelected = 161,
    // True for the next board layer, false for the previous one.
    kMacroShowBoardLayer = 162,
    kMacroPolarDisplay = 163,
    kMacroGoToActive = 164,
    // The board layers, the options text and the tolerance.
    kMacroNetCompare = 165,
    kMacroReferenceStartLayer = 166,
    kMacroPrintToBmpFile = 167,
    kMacroSelectByIntersection = 168,
    kMacroConvertStandaloneDrawnPads = 170,
    kMacroSnapOptions = 171,
    kMacroConvertDrawnPads = 172,
    kMacroCompareTwoLayersEx = 173,
    kMacroAddTeardropFilleting = 177,
    kMacroAddSnowmanFilleting = 178,
    kMacroClipSilkscreenTraces = 180,
    kMacroUngroupSelectedText = 181,
    kMacroSelectedText = 182,
    kMacroDrcMaskToMask = 183,
    kMacroDisplayFilledElements = 184,
    kMacroShowAllIncludesOrigin = 185,
    kMacroFrameVisible = 187,
    kMacroSetOnlyCurrentCustomProperty = 188,
    kMacroSetCurrentCustomProperty = 189,
    kMacroCopperAreaOfSelection = 190,
    kMacroSetupDCodesDialog = 192,
    kMacroReplaceSelectedPolygonsWithOverlaps = 194,
    kMacroSelectUnusedPads = 195,
    kMacroConvertSelectionToPolygons = 196,
    kMacroReorderLayers = 197,
    kMacroPolarityCombineAll = 198,
    kMacroPolaritySeparateAll = 199,
    kMacroMergeColinearTraces = 200,
    kMacroSelectedRoutingPaths = 201,
    kMacroRoutingGroupToPaths = 202,
    kMacroUngroupToTracesEx = 203,
    kMacroToolNumbersTranscode = 204,
    kMacroCursorRelative = 205,
    kMacroSelectLayers = 206,
    kMacroCamtekParameters = 207,
    kMacroCamtekWriteReference = 208,
    kMacroCamtekIni = 209,
    kMacroDrillImportOptions = 210,
    kMacroMarker = 211,
    kMacroSelectCoveredElements = 214,
    kMacroSelectDuplicateElements = 215,
    kMacroOptimizePaintScratch = 216,
    kMacroInsertAsPaint = 218,
    kMacroBuildCustomFromFrame = 220,
    kMacroAlignToEndpointsOnly = 221,
    kMacroRoutingChordsToArcs = 222,
    kMacroRoutingArcsToChords = 223,
    kMacroSaveCompareLayersErrors = 224,
    // The layer forms come in the opposite order to the forms for all: 198 combines and 199
    // separates, but 225 separates and 226 combines. Adding a fixed offset of 27 would therefore
    // swap the operations.
    kMacroPolaritySeparateLayer = 225,
    kMacroPolarityCombineAtLayer = 226,
    kMacroClipSilkscreen = 227,
    kMacroImportGuess = 228,
    kMacroSelectionCrossing = 229,
    kMacroSetLayersForInsert = 230,
    kMacroConvertNegativeToPositive = 231,
    kMacroRoundDCodeSizes = 232,
    // True for the minimum feature width, false for the minimum spacing.
    kMacroDfmFindMinimum = 233,
    kMacroDfmWidthViolations = 234,
    kMacroDfmSpacingViolations = 235,
    kMacroSetupLayerColorDialog = 236,
    kMacroColorsSetup = 237,
    kMacroCompactLayers = 239,
    kMacroDeleteDCodesIfUnused = 240,
    kMacroIntersectLayers = 241,
    kMacroExportGbxOptions = 242,
    kMacroSelectIntersectingTraces = 243,
    kMacroMToCSelected = 245,
    kMacroCenterLayersToFrame = 83,
    kMacroMoveLayers = 131,
    kMacroAutoAlignDrillLayer = 244,
    kMacroCentreSelectionInFrame = 248,
    kMacroRoutingChamferRadius = 250,
    kMacroRoutingSort = 251,
    kMacroCombineLayersByBoardNumber = 253,
    kMacroTransferLoadedLayersRange = 254,
    kMacroStencilWindows = 255,
    // From here on a code no longer fits in eight bits: 256 cut to a byte would become 0, which is
    // kMacroImport.
    kMacroStencilHomebase = 256,
    kMacroStencilInvertedHomebase = 257,
    kMacroStencilDCodeNumber = 258,
    kMacroStencilComponent = 259,
    kMacroSelectTouching = 260,
    kMacroImportDxfOverrideUnits = 261,
    kMacroSelectionDisplayMode = 262,
    kMacroDfmDrill = 263,
    kMacroBreakIntersectingTraces = 265,
    kMacroPolySkeletonMethod = 267,
    kMacroPolySkeletonBrushWidth = 268,
    kMacroAlignToActiveElement = 269,
    kMacroConvertPadsToHoles = 270,
    kMacroSortDrillHoles = 271,
    kMacroCreatePackageFromCamData = 274,
    kMacroImportPackages = 275,
    kMacroExportPackagesTessaralon = 276,
    kMacroExportPackagesOdb = 277,
    kMacroImportComponents = 278,
    kMacroExportComponents = 279,
    kMacroCreateCamDataForPackage = 280,
    kMacroSetLayerColorsFromLayerType = 281,
    kMacroLoadLayerTypeToColorMap = 282,
    kMacroUndo = 283,
    kMacroImportGdsTextEx = 284,
    kMacroExportGdsText = 285,
    kMacroNanometerResolution = 288,
    kMacroImportDxfUnits = 289,
    kMacroRestoreParametersFromFile = 290,
    kMacroLayersOr = 291,
    kMacroLayersMinus = 292,
    kMacroLayersAnd = 293,
    kMacroConvertDCodesToCustom = 294,
    kMacroRenumberBoardLayers = 295,
};

// One above the highest code, 295, and not the number of enumerators, because of the gaps. An
// array indexed by code needs this many elements. It is not derived from the enum, so a code of
// 296 or more means raising it by hand.
inline constexpr int kMacroCodeCount = 296;

// The argument kinds beside numbers and texts: database points and boxes,
// layer sets and inclusive ranges.
struct MacroPoint {
    // The difference of two coordinates can exceed 32 bits: 2000000000 minus -2000000000 is
    // 4000000000. Widen before subtracting.
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const MacroPoint&, const MacroPoint&) = default;
};
struct MacroBox {
    // The corners stay as given; nothing here sorts them. The box (0,0)-(5,5) and the same box
    // given as (5,5)-(0,0) compare unequal, and code that needs the lower corner must work it out.
    MacroPoint first;
    MacroPoint second;
    friend bool operator==(const MacroBox&, const MacroBox&) = default;
};
struct MacroLayerSet {
    SET_OF_SMALL_INTS layers;
    // Compares the stored form, base first and then the bits one element at a time; a different
    // base makes two sets unequal whatever their bits hold. This form of std::equal takes its
    // length from a, so b must have as many elements.
    friend bool operator==(const MacroLayerSet& a, const MacroLayerSet& b) {
        return a.layers.base == b.layers.base &&
               std::equal(std::begin(a.layers.bits), std::end(a.layers.bits),
                          std::begin(b.layers.bits));
    }
};
struct MacroRange {
    // Both ends belong to the range: 3 to 5 holds three numbers, and the default 0 to 0 holds one,
    // so a default range is not an empty one.
    std::int32_t first = 0;
    std::int32_t last = 0;
    friend bool operator==(const MacroRange&, const MacroRange&) = default;
};

// One argument of a statement, in the order of its code's row. A number and a
// word travel as std::int32_t, a flag as bool or std::int32_t.
using MacroArgument = std::variant<std::int32_t, bool, double, std::string, MacroPoint, MacroBox,
                                   MacroLayerSet, MacroRange>;
using MacroArguments = std::vector<MacroArgument>;

} // namespace kv
