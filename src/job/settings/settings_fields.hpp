#pragma once

#include "foundation/numbers/unit_values.hpp"
#include "geometry/primitives/rect.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kv {

// Where a field of the settings image lies and how it is read. Dialogs, the
// job file and the environment file address fields by offset, so the image
// keeps the stored byte layout and no C++ struct mirrors it. T is one of
// std::uint8_t, std::int8_t, std::uint16_t, std::int32_t, std::uint32_t,
// double, DIM_UNITS (f64 value, i32 unit code) and lRECT (four i32).
template <typename T>
struct SETTINGS_FIELD {
    std::size_t offset;
};

// The fixed-size byte fields: number formats, colour maps, texts.
struct SETTINGS_BLOCK {
    std::size_t offset;
    std::size_t size;
};

inline constexpr std::size_t kSettingsSize = 3104;
inline constexpr std::size_t kSettingsHeaderSize = 20;
inline constexpr std::uint32_t kSettingsMagic1 = 0xC96B28F9;
inline constexpr std::uint32_t kSettingsMagic2 = 0x17AAD29F;
inline constexpr std::uint32_t kSettingsVersion = 35;
inline constexpr std::size_t kDimSize = 12;
// The live NC export block (CAM_SETTINGS::NcExportFormat).
inline constexpr std::size_t kNcExportFormatSize = 56;

namespace settings {

// The header, which is also the settings file's header.
inline constexpr SETTINGS_FIELD<std::uint32_t> kMagic1{0x000};
inline constexpr SETTINGS_FIELD<std::uint32_t> kMagic2{0x004};
inline constexpr SETTINGS_FIELD<std::uint32_t> kReserved{0x008};
inline constexpr SETTINGS_FIELD<std::uint32_t> kVersion{0x00C};
inline constexpr SETTINGS_FIELD<std::uint32_t> kSize{0x010};

// Text and dimensioning tool settings; four of its bits feed the tool's live
// flags. Its bits are the kTextFlag* masks.
inline constexpr SETTINGS_FIELD<std::int32_t> kTextToolSetting{0x01C};
// The text font, an index into the text font table.
inline constexpr SETTINGS_FIELD<std::uint8_t> kTextFontIndex{0x067};
// The digits of location and dimension texts (0..6), a maximum unless
// kTextFlagExactDigits is set.
inline constexpr SETTINGS_FIELD<std::uint8_t> kTextDigits{0x22E};
// Extra space between characters and between lines (database units).
inline constexpr SETTINGS_FIELD<std::int32_t> kTextCharSpacing{0x240};
inline constexpr SETTINGS_FIELD<std::int32_t> kTextLineSpacing{0x244};
// The height of texts and of location and dimension texts.
inline constexpr SETTINGS_FIELD<DIM_UNITS> kTextHeight{0x920};
// The aspect ratio of texts, 0.1..10.
inline constexpr SETTINGS_FIELD<double> kTextAspectRatio{0xAB4};
inline constexpr std::int32_t kTextFlagExactDigits = 0x01;
// Set: location and dimension texts without the unit name.
inline constexpr std::int32_t kTextFlagNoUnits = 0x02;
inline constexpr std::int32_t kTextFlagOrientationFromSize = 0x04;
inline constexpr std::int32_t kTextFlagExtendBars = 0x08;
inline constexpr std::int32_t kTextFlagHorOrVert = 0x10;
inline constexpr std::int32_t kTextFlagMirrored = 0x20;
inline constexpr std::int32_t kTextFlagGrouped = 0x40;
// Convert Drawn Pads: the first number tried for new D-codes, the shape
// tolerance (database units), the single shape's option bits and what it does
// with shapes found before.
inline constexpr SETTINGS_FIELD<std::int32_t> kDrawToFlashDCode{0x03C};
inline constexpr SETTINGS_FIELD<std::int32_t> kDrawToFlashTolerance{0x040};
inline constexpr SETTINGS_FIELD<std::uint8_t> kDrawToFlashOptions{0x044};
inline constexpr SETTINGS_FIELD<std::uint8_t> kDrawToFlashOldShapesMode{0x045};
// Convert Drawn Pads ▸ Global: its option bits and lengths.
inline constexpr SETTINGS_FIELD<std::uint8_t> kDrawToFlashGlobalOptions{0x189};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kDrawToFlashMargin{0x950};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kDrawToFlashResolution{0x960};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kDrawToFlashMinSize{0xAEC};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kDrawToFlashMaxSize{0xAFC};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kDrawToFlashGlobalTolerance{0xBA4};
// Clip Silkscreen: the clearance, the shortest piece kept (or remnant
// scratched), the option bits (kSilk...) and the method (0 scratches, 1
// clipping traces).
inline constexpr SETTINGS_FIELD<std::int32_t> kSilkClearance{0x048};
inline constexpr SETTINGS_FIELD<std::int32_t> kSilkShortest{0x04C};
inline constexpr SETTINGS_FIELD<std::uint8_t> kSilkOptions{0x050};
inline constexpr SETTINGS_FIELD<std::uint8_t> kSilkMethod{0x468};
// The D-code number the tools give new elements: the F traces' and the
// skeletons' D-codes and the inscribed pads' search start from it.
inline constexpr SETTINGS_FIELD<std::int32_t> kToolsNewDCode{0x054};
// The soldermask generator: the first new D-code (shared with the snap to
// padmaster), the rounding index (0..4, shared), and its swell block: the
// percentage, the fixed amount and the tolerance (database units), the
// percentage method, swell by the fixed amount (1) or the percentage (0),
// and its option bits.
inline constexpr SETTINGS_FIELD<std::int32_t> kSoldermaskFirstNewDCode{0x118};
inline constexpr SETTINGS_FIELD<std::uint8_t> kSoldermaskRoundingIndex{0x11D};
inline constexpr SETTINGS_FIELD<double> kSoldermaskPercentage{0x318};
inline constexpr SETTINGS_FIELD<std::int32_t> kSoldermaskFixedAmount{0x320};
inline constexpr SETTINGS_FIELD<std::int32_t> kSoldermaskTolerance{0x324};
inline constexpr SETTINGS_FIELD<std::uint32_t> kSoldermaskMethod{0x328};
inline constexpr SETTINGS_FIELD<std::uint8_t> kSoldermaskByFixedAmount{0x32C};
inline constexpr SETTINGS_FIELD<std::uint8_t> kSoldermaskOptions{0x32D};
// Convert Full Circles To Pads: the last answer to "Include D Code width
// also?" (1 Yes).
inline constexpr SETTINGS_FIELD<std::uint8_t> kCirclePadsIncludeWidth{0x6C0};
// Trim Selected Traces: connect near-miss ends closer than the distance,
// clip overhangs of at most the length and the share (0..1) of the trace.
inline constexpr SETTINGS_FIELD<std::uint8_t> kTrimConnect{0x464};
inline constexpr SETTINGS_FIELD<std::uint8_t> kTrimClip{0x465};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kTrimConnectDistance{0x598};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kTrimLargestClip{0x5A8};
inline constexpr SETTINGS_FIELD<double> kTrimClipShare{0x5B8};
// Align Visible Layers: the method (0 pad at, 1 trace at a corner, 2 the
// selected element in each layer, 3 closest to the guide), the corner (0
// upper right, 1 lower right, 2 upper left, 3 lower left), the guide match
// (0 D-code number, 1 shape type, 2 shape type and size) and the layer kept
// in place (0 auto, 1 the lowest shown, 2 the current one).
inline constexpr SETTINGS_FIELD<std::uint8_t> kAlignLayersMethod{0x248};
inline constexpr SETTINGS_FIELD<std::uint8_t> kAlignLayersCorner{0x330};
inline constexpr SETTINGS_FIELD<std::uint8_t> kAlignLayersMatch{0x331};
inline constexpr SETTINGS_FIELD<std::int32_t> kAlignLayersFixed{0x5DC};
// Align drill layers to a component layer: the largest residual of a hole.
inline constexpr SETTINGS_FIELD<DIM_UNITS> kAlignDrillTolerance{0x4F0};
// Snap To Padmaster: bit 0 inside the frame only, 1 the current D-code only,
// 2 traces too, 3 a milestone file first, 4 select the result.
inline constexpr SETTINGS_FIELD<std::uint8_t> kSnapPadmasterOptions{0x333};
// How far the auto-snap moves the crosshair onto an element (database units).
inline constexpr SETTINGS_FIELD<std::int32_t> kSnapTolerance{0x060};
// 0 inch, 1 mil, 2 cm, 3 mm, 4 micron: the live display-units code.
inline constexpr SETTINGS_FIELD<std::int8_t> kDisplayUnits{0x066};
// Bit 0 D03 modal, 1 D04-D09 apertures, 2 isolated D01 draws, 5 keep all
// flashes, 6 move inexact arc centres.
inline constexpr SETTINGS_FIELD<std::uint8_t> kGerberInterpretation{0x068};
inline constexpr std::uint8_t kD03ModalBit = 0x01;
inline constexpr std::uint8_t kAllowD4D9Bit = 0x02;
inline constexpr std::uint8_t kIsolatedD01Bit = 0x04;
inline constexpr std::uint8_t kKeepAllFlashesBit = 0x20;
inline constexpr std::uint8_t kMoveArcCentresBit = 0x40;
// The extended Gerber export's knockout margin (database units); knockout is
// on while bit 0x04 of the export options is set.
inline constexpr SETTINGS_FIELD<std::int32_t> kGerberKnockoutMargin{0x06C};
inline constexpr SETTINGS_FIELD<std::uint8_t> kGerberExportOptions{0x072};
inline constexpr std::uint8_t kThermalPrimitiveBit = 0x08;
inline constexpr std::uint8_t kEnvironmentCommentsBit = 0x10;
inline constexpr std::uint8_t kStepRepeatCodesBit = 0x20;
inline constexpr std::uint8_t kTimeStampHeaderBit = 0x40;
// More bits of the export options byte: negative layers followed by clear
// polarity (kept as stored; the writer writes a negative layer's levels as
// they draw, which every reader of %IPNEG takes), the aperture size warnings.
inline constexpr std::uint8_t kNegativePolarityBit = 0x01;
inline constexpr std::uint8_t kWarnSmallApertureBit = 0x02;
inline constexpr std::uint8_t kWarnLargeApertureBit = 0x80;
// The second export options byte: bit 0 the layer name, bit 1 shapes as outline.
inline constexpr SETTINGS_FIELD<std::uint8_t> kGerberExportOptions2{0x073};
inline constexpr std::uint8_t kLayerNameBit = 0x01;
inline constexpr std::uint8_t kShapesAsOutlineBit = 0x02;
// The HPGL import's pen/scale setting (its text D code) and flags.
inline constexpr SETTINGS_FIELD<std::int32_t> kHpglPenScale{0x0C0};
inline constexpr SETTINGS_FIELD<std::uint8_t> kHpglImportFlags{0x0C4};
// The MDA Autoplot export options (MdaOption bits of kv_io).
inline constexpr SETTINGS_FIELD<std::uint8_t> kMdaOptions{0x071};
// NC_NUMBER_FORMAT of the drill import and the three bytes that follow it.
inline constexpr SETTINGS_BLOCK kDrillImportFormat{0x074, 5};
inline constexpr SETTINGS_BLOCK kDrillImportFormatTail{0x079, 3};
// The first D-code that NC tools get.
inline constexpr SETTINGS_FIELD<std::int32_t> kDrillImportFirstDCode{0x07C};
// Bit 3: autotranscode imported D-codes. The same byte holds two cursor
// options: kAlignAtEndpointsBit and kAutoSnapBit (cursor_options.hpp).
inline constexpr SETTINGS_FIELD<std::uint8_t> kGerberAutoFeatures{0x080};
inline constexpr std::uint8_t kAlignAtEndpointsBit = 0x02;
inline constexpr std::uint8_t kAutoSnapBit = 0x80;
inline constexpr std::uint8_t kAutotranscodeBit = 0x08;
// Step and repeat: 0x01 the step is a gap between the images rather than the
// displacement, 0x02 (with 0x01) the images' boxes hold the element centres
// only, 0x04 keep step-and-repeat blocks.
inline constexpr SETTINGS_FIELD<std::uint8_t> kStepRepeatOptions{0x081};
inline constexpr std::uint8_t kStepGapBit = 0x01;
inline constexpr std::uint8_t kStepCentresBit = 0x02;
inline constexpr std::uint8_t kStepKeepBlocksBit = 0x04;
// The design rule check's fourteen consecutive words: ten clearances, a
// reserved word, the error limit, the rule bits and the silkscreen clearance
// (database units).
inline constexpr SETTINGS_FIELD<std::int32_t> kDrcTraceToTrace{0x084};
inline constexpr SETTINGS_FIELD<std::int32_t> kDrcMaxErrors{0x0B0};
inline constexpr SETTINGS_FIELD<std::uint32_t> kDrcRules{0x0B4};
inline constexpr SETTINGS_FIELD<std::int32_t> kDrcSilkscreenGap{0x0B8};
inline constexpr std::size_t kDrcClearances = 10;
// The word of each clearance in the order scripts pass them (TT, TP, PP,
// PMask, TMask, DOuter, DOther, DPlane, DThermal, Outline); the record keeps
// TT, TP, PP, Outline, DOther, DPlane, PMask, TMask, DOuter, DThermal.
inline constexpr std::array<std::size_t, kDrcClearances> kDrcClearanceWordOfArgument = {
    0, 1, 2, 6, 7, 8, 4, 5, 9, 3};
// 0 checked against the component-side copper, 1 against the mask.
inline constexpr SETTINGS_FIELD<std::uint8_t> kDrcSilkscreenAgainst{0x0BC};
// The DRC block's reserved word, between the clearances and the error limit.
inline constexpr SETTINGS_FIELD<std::int32_t> kDrcReserved{0x0AC};
// The DRC display byte: kDrcXMarkerForAllBit draws an X at every mark's
// middle; kDrcTreatPolygonsBit is the sheet's polygon option.
inline constexpr SETTINGS_FIELD<std::uint8_t> kDrcDisplayFlags{0x1D1};
inline constexpr std::uint8_t kDrcXMarkerForAllBit = 0x80;
inline constexpr std::uint8_t kDrcTreatPolygonsBit = 0x40;
// The violation colour of each colour group, 0xBBGGRR; entries 11-15 unused.
inline constexpr SETTINGS_FIELD<std::uint32_t> kDrcViolationColours{0x1D4};
inline constexpr std::size_t kDrcViolationColourEntries = 16;
// Layer compare: the tolerance, the stop count (0 no limit) and the options.
inline constexpr SETTINGS_FIELD<DIM_UNITS> kCompareTolerance{0x8F8};
inline constexpr SETTINGS_FIELD<std::int32_t> kCompareStopAfter{0x908};
inline constexpr SETTINGS_FIELD<std::uint8_t> kCompareOptions{0x90C};
inline constexpr SETTINGS_FIELD<lRECT> kWorkspaceBox{0x120};
// Entries 0-15 of the colour palette; entry 16 is kPaletteColor16.
inline constexpr SETTINGS_FIELD<std::uint32_t> kPaletteColors{0x130};
inline constexpr std::size_t kPaletteEntries = 16;
// Bit 0 aperture units flags; bit 3 correct self-intersecting polygons.
inline constexpr SETTINGS_FIELD<std::uint8_t> kGerberApertureUnits{0x170};
inline constexpr std::uint8_t kAllApertureFilesSameUnitsBit = 0x01;
inline constexpr std::uint8_t kGerberUnitsOfApertureFileBit = 0x02;
inline constexpr std::uint8_t kAperturesInGerberBit = 0x04;
// The copper area's pixel size in mils or 0.01 mm.
inline constexpr SETTINGS_FIELD<double> kCopperAreaResolution{0x174};
// The raster tools' pixel size.
inline constexpr SETTINGS_FIELD<double> kRasterResolution{0x17C};
inline constexpr SETTINGS_FIELD<std::uint32_t> kUndoMemoryLimit{0x184};
// Gerber import number format: mode bits, integer digits, decimal digits.
inline constexpr SETTINGS_FIELD<std::uint8_t> kGerberImportMode{0x18A};
inline constexpr SETTINGS_FIELD<std::uint8_t> kGerberImportIntegers{0x18B};
inline constexpr SETTINGS_FIELD<std::uint8_t> kGerberImportDecimals{0x18C};
// 0 ASCII, 1 EBCDIC, 2 EIA RS-244.
inline constexpr SETTINGS_FIELD<std::uint8_t> kImportCoding{0x18D};
// Bit 0: load the aperture file that belongs to a Gerber file.
inline constexpr SETTINGS_FIELD<std::uint8_t> kGerberAutoloadApertures{0x18E};
// Bit 0: ask before an operation whose undo step outgrows the undo memory
// limit ("&Prompt when operation exceeds limit").
inline constexpr SETTINGS_FIELD<std::uint8_t> kUndoOptions{0x1A0};
inline constexpr std::uint8_t kUndoPromptOnLimitBit = 0x01;
// The netlist import's options: add the feature of 317 records, rename
// N/C nets "N/C-x".
inline constexpr SETTINGS_FIELD<std::uint8_t> kNetlistImportFlags{0x1A3};
inline constexpr std::uint8_t kNetlistAddFeatureBit = 0x01;
inline constexpr std::uint8_t kNetlistRenameNoConnectBit = 0x02;
// The screen's calibrated pixels per millimetre; 0 takes the system's value.
inline constexpr SETTINGS_FIELD<double> kScreenCalibrationX{0x190};
inline constexpr SETTINGS_FIELD<double> kScreenCalibrationY{0x198};
// The saved copy of the NC export block's first eight bytes, whose first
// five are an NC number format.
inline constexpr SETTINGS_BLOCK kDrillExportFormat{0x1B0, 8};
// Byte 1 of the NC export block: the drill writer's option bits.
inline constexpr std::size_t kDrillExportOptionsByte = 1;
inline constexpr SETTINGS_FIELD<lRECT> kFrameCornersBox{0x1BC};
// 1 message boxes, 0 status bar only.
inline constexpr SETTINGS_FIELD<std::int8_t> kMessageLevel{0x1CC};
// Gerber export number format: mode bits, integer digits, decimal digits.
inline constexpr SETTINGS_BLOCK kGerberExportFormat{0x1CD, 3};
// Bit 0x04 blankouts scratch the copper of a Lloyd Doyle extraction too,
// bit 0x08 the path part of a file name is not stored in the layers table,
// bit 0x20 the current folder follows each imported file, bit 0x80 frame
// selection takes the elements crossing the frame.
inline constexpr SETTINGS_FIELD<std::uint8_t> kImportOptions{0x22D};
inline constexpr std::uint8_t kBlankoutsScratchBit = 0x04;
inline constexpr std::uint8_t kSelectionCrossingBit = 0x80;
// Set while Show All leaves the origin out: the option is on by default, so
// its bit is stored inverted in a bit no other option of the byte uses.
inline constexpr std::uint8_t kShowAllExcludesOriginBit = 0x01;
// The Gerber writer's output bits: 0x01 both axes, 0x02 D field in each
// block, 0x04 each block on a new line, 0x08 G54 before a tool select, 0x10
// two-digit D and G fields.
inline constexpr SETTINGS_FIELD<std::uint8_t> kGerberOutputFlags{0x228};
// Polygons with holes (not filled with traces) are cut into strips, else their
// holes go to a scratch layer.
inline constexpr std::uint8_t kGerberCutHolesBit = 0x20;
// The DPF writer's unit (0 inch, 1 mil, 3 mm) and option bits (0x01 net
// names, 0x02 ".dpf" forced onto every file name).
inline constexpr SETTINGS_FIELD<std::uint8_t> kDpfUnits{0x229};
inline constexpr SETTINGS_FIELD<std::uint8_t> kDpfOptions{0x22A};
// Scale Selection: bit 1 (0x02) scales the selection's apertures too.
inline constexpr SETTINGS_FIELD<std::uint8_t> kScaleOptions{0x1A2};
// Bit 0 transcode every swollen D-code, bit 1 square corners.
inline constexpr SETTINGS_FIELD<std::uint8_t> kSwellOptions{0x22B};
// The range the Swell command copies shared apertures into.
inline constexpr SETTINGS_FIELD<std::int32_t> kSwellRangeFirst{0x688};
inline constexpr SETTINGS_FIELD<std::int32_t> kSwellRangeLast{0x68C};
inline constexpr SETTINGS_FIELD<std::int32_t> kDrcMaskToMask{0x24C};
inline constexpr SETTINGS_FIELD<std::int32_t> kRoutingChamferRadius{0x304};
// Chords To Arcs of polygons and of routing paths.
inline constexpr SETTINGS_FIELD<std::int32_t> kChordsToArcsTolerance{0x224};
// Leads: bit 0 set makes them straight (else arcs tangent to the path); the
// blend segment as a multiple of the tool diameter; Auto Lead-In's offset of
// the lead start from the edge.
inline constexpr SETTINGS_FIELD<std::uint8_t> kLeadStraight{0x258};
inline constexpr SETTINGS_FIELD<double> kLeadBlendFactor{0x250};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kAutoLeadOffset{0x504};
// Break tabs: type, number, length, distance between centres (database
// units) and how a click is carried onto the path.
inline constexpr SETTINGS_FIELD<std::int32_t> kRoutTabType{0x4A0};
inline constexpr SETTINGS_FIELD<std::int32_t> kRoutTabCount{0x4A4};
inline constexpr SETTINGS_FIELD<std::int32_t> kRoutTabLength{0x4A8};
inline constexpr SETTINGS_FIELD<std::int32_t> kRoutTabDistance{0x4AC};
inline constexpr SETTINGS_FIELD<std::int32_t> kRoutTabPlacement{0x4B0};
// Perforations across each tab: on, drill tool, web between holes, holes per
// tab, spacing by number (else by web), offset of the row from the edge.
inline constexpr SETTINGS_FIELD<std::uint8_t> kPerforationGenerate{0x4B8};
inline constexpr SETTINGS_FIELD<std::int32_t> kPerforationTool{0x4BC};
inline constexpr SETTINGS_FIELD<std::int32_t> kPerforationGap{0x4C0};
inline constexpr SETTINGS_FIELD<std::int32_t> kPerforationHoles{0x4C4};
inline constexpr SETTINGS_FIELD<std::int32_t> kPerforationByNumber{0x4CC};
inline constexpr SETTINGS_FIELD<std::int32_t> kPerforationOffset{0x4D0};
// Generate Polygon Outlines: its option bits, the smallest aperture size it
// outlines and the two margins, each kept as twice the growth on one side
// (database units; the lengths take the free words after the byte).
inline constexpr SETTINGS_FIELD<std::uint8_t> kOutlinesOptions{0x308};
inline constexpr SETTINGS_FIELD<std::int32_t> kOutlinesMinimumSize{0x30C};
inline constexpr SETTINGS_FIELD<std::int32_t> kOutlinesXMargin{0x310};
inline constexpr SETTINGS_FIELD<std::int32_t> kOutlinesYMargin{0x314};
inline constexpr SETTINGS_FIELD<std::uint32_t> kPaletteColor16{0x260};
// The rout writer's option bits.
inline constexpr SETTINGS_FIELD<std::uint8_t> kRoutExportOptions{0x264};
// The chord sagitta of the rout writer's arcs converted to chords.
inline constexpr SETTINGS_FIELD<DIM_UNITS> kRoutSagitta{0xA5C};
// The contour netlist's two option words (options, export options).
inline constexpr SETTINGS_FIELD<std::uint16_t> kNetExtractOptions{0x266};
inline constexpr SETTINGS_FIELD<std::uint16_t> kNetExtractExportOptions{0x268};
// Bit 0 clockwise macro rotation, bit 1 LN names the layer.
inline constexpr SETTINGS_FIELD<std::uint8_t> kGerberMacroOptions{0x332};
// 1 aperture centre, 0 centre of each primitive.
inline constexpr SETTINGS_FIELD<std::uint8_t> kMacroRotationCentre{0x334};
// How often the program asks for a newer version (UpdateMode).
inline constexpr SETTINGS_FIELD<std::uint8_t> kUpdateMode{0x335};
// 0 LPD, 1 LPC, 2 automatic.
inline constexpr SETTINGS_FIELD<std::uint8_t> kNegativeLayerStart{0x336};
// 0 end of program, 1 ignore, 2 increment tool.
inline constexpr SETTINGS_FIELD<std::uint8_t> kExcellonM00{0x337};
// 1 Excellon M codes of Format 2, 0 of Format 1.
inline constexpr SETTINGS_FIELD<std::uint8_t> kExcellonFormat2{0x514};
// "/" blocks: 0 follow BLKD, 1 read always, 2 delete always.
inline constexpr SETTINGS_FIELD<std::uint8_t> kNcBlockDelete{0x25C};
// 1 NC zero set (G92/G93, M49 FA) is ignored.
inline constexpr SETTINGS_FIELD<std::uint8_t> kNcIgnoreZeroSet{0x1D0};
inline constexpr SETTINGS_FIELD<std::uint16_t> kRasterNetlistWord1{0x33A};
inline constexpr SETTINGS_FIELD<std::uint16_t> kRasterNetlistWord2{0x33C};
// Palette index of each layer 0-255.
inline constexpr SETTINGS_BLOCK kLayerColorMap{0x34C, 256};
// 0 make pads, 1 ask, 2 ignore.
inline constexpr SETTINGS_FIELD<std::uint8_t> kZeroLengthDraws{0x455};
// The export character coding, 0 ASCII, 1 EBCDIC, 2 EIA; its low byte is used.
inline constexpr SETTINGS_FIELD<std::int32_t> kExportCoding{0x454};
// 0 "*" or "$", 1 CR or LF, 2 automatic.
inline constexpr SETTINGS_FIELD<std::uint8_t> kEndOfBlock{0x456};
// AOI output option byte: nonzero sends the inspection server the reference
// folder with its last separator ("CRM V2.4 or older").
inline constexpr SETTINGS_FIELD<std::uint8_t> kAoiServerOldPath{0x457};
// 1 selects the second repair method of self-intersecting polygons.
inline constexpr SETTINGS_FIELD<std::uint8_t> kWellFormedMethod{0x4C8};
// 0 make a new layer, 1 same layer, 2 discard what follows.
inline constexpr SETTINGS_FIELD<std::int32_t> kDataAfterM02{0x550};
// 1: the Layers dialog's grid in a larger bold font.
inline constexpr SETTINGS_FIELD<std::uint8_t> kLayersTableLargerFont{0x554};
// 1 assume D2 after a D-code change without D.
inline constexpr SETTINGS_FIELD<std::uint8_t> kMissingDAfterDCode{0x5C0};
// "1 inch" by default: an optional scale and a unit name.
inline constexpr SETTINGS_BLOCK kDxfUnitsText{0x5C1, 20};
// 1: the user wants job files opened by this program on a double click.
inline constexpr SETTINGS_FIELD<std::uint8_t> kAssociateJobFiles{0x5D5};
// 1: the DXF import's units override the file's.
inline constexpr SETTINGS_FIELD<std::uint8_t> kDxfOverrideUnits{0x5D6};
// The DXF export's options: every layer as polygons; polygons as outlines
// (LWPOLYLINE) rather than filled (HATCH); no pads at trace ends (so that
// the zero default adds them); round pads as CIRCLE; chained traces as one
// polyline.
inline constexpr SETTINGS_FIELD<std::uint8_t> kDxfExportAsPolygons{0x5D7};
inline constexpr SETTINGS_FIELD<std::uint8_t> kDxfExportOutlinesOnly{0x5D8};
inline constexpr SETTINGS_FIELD<std::uint8_t> kDxfExportNoTraceEndPads{0x5E3};
inline constexpr SETTINGS_FIELD<std::uint8_t> kDxfExportRoundPadsAsCircle{0x681};
inline constexpr SETTINGS_FIELD<std::uint8_t> kDxfExportChainTraces{0x682};
// 1: the DXF import sketches wide polyline segments.
inline constexpr SETTINGS_FIELD<std::uint8_t> kDxfSketchPolylines{0x6F4};
inline constexpr SETTINGS_FIELD<std::int32_t> kPolygonFillDCode{0x5E4};
// The contour netlist's flag byte.
inline constexpr SETTINGS_FIELD<std::uint8_t> kNetExtractFlag{0x6AC};
// 1: the Tool Codes command opens the classic dialog instead of the
// tools-setup form.
inline constexpr SETTINGS_FIELD<std::uint8_t> kClassicToolCodesDialog{0x693};
// The icon toolbars' icon size in pixels: 16, 24, 32 or 48.
inline constexpr SETTINGS_FIELD<std::int32_t> kToolbarIconSize{0x6E0};
// The low byte of the word at 0x680.
inline constexpr SETTINGS_FIELD<std::uint8_t> kPolygonsFilledWithTraces{0x680};
// The environment export's Gerber format: 1 the export format, 0 the import one.
inline constexpr SETTINGS_FIELD<std::uint8_t> kEnvExportFormatSource{0x683};
// The environment file version written, 2-4.
inline constexpr SETTINGS_FIELD<std::int32_t> kEnvExportVersion{0x684};
// "Legacy import method (use only as fallback)" of the ODB++ import.
inline constexpr SETTINGS_FIELD<std::uint8_t> kLegacyOdbImport{0x708};
// The bitmap import: bit 0 set, the darker pixels are copper; the percent
// intensity from which a pixel counts as white.
inline constexpr SETTINGS_FIELD<std::uint8_t> kBitmapCopperFlags{0x22C};
inline constexpr std::uint8_t kBitmapCopperIsDarker = 0x01;
inline constexpr SETTINGS_FIELD<double> kBitmapWhiteThreshold{0x238};
// The GDS-TXT import's "&Group polygons" and "Preserve &layer numbers".
inline constexpr SETTINGS_FIELD<std::uint8_t> kGdsGroupPolygons{0x988};
inline constexpr SETTINGS_FIELD<std::uint8_t> kGdsPreserveLayers{0x989};
// The ODB++ export's "panel_size" attribute, and how it writes tool-shaped
// pads: 1 as hole symbols, 0 as round ones.
inline constexpr SETTINGS_FIELD<DIM_UNITS> kOdbPanelWidth{0x850};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kOdbPanelHeight{0x860};
inline constexpr SETTINGS_FIELD<std::uint8_t> kOdbNPadsAsHoles{0xB1C};
// The sagitta of the GDS-TXT writer's arcs turned into chords.
inline constexpr SETTINGS_FIELD<DIM_UNITS> kGdsSagitta{0x9BC};
// Palette index of each layer type 0-254.
inline constexpr SETTINGS_BLOCK kLayerTypeColors{0x74C, 255};
inline constexpr SETTINGS_FIELD<std::uint8_t> kDropLayerFolder{0x84C};
// 100 (10 nm) or 1000 (1 nm).
inline constexpr SETTINGS_FIELD<std::int32_t> kResolutionFactor{0x8C4};
// The contour netlist's three lengths.
inline constexpr SETTINGS_FIELD<DIM_UNITS> kNetExtractLength1{0x8C8};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kNetExtractLength2{0x8D8};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kNetExtractLength3{0x8E8};
inline constexpr SETTINGS_FIELD<std::uint8_t> kMapCShapesToN{0xB27};
// The Gerber export's duplicate pads, its RS-274-D choice (0 is RS-274X) and
// its X2 choice.
inline constexpr SETTINGS_FIELD<std::uint8_t> kGerberDuplicatePads{0x5E0};
inline constexpr SETTINGS_FIELD<std::uint8_t> kGerberRs274dChoice{0x5E2};
inline constexpr SETTINGS_FIELD<std::uint8_t> kGerberX2Choice{0x6A4};
// 1: drill and rout layers of a Gerber export go to NC programs.
inline constexpr SETTINGS_FIELD<std::uint8_t> kDrillLayersAsNC{0xB24};
// How the Transcode command proposes its target (TranscodeTargetMode).
inline constexpr SETTINGS_FIELD<std::uint8_t> kTranscodeTargetMode{0xB63};
// The print options: scale factor, content, option bits, only inside the
// frame, pixels offset from the top, mirror X.
inline constexpr SETTINGS_FIELD<double> kPrintFactor{0x1A4};
inline constexpr SETTINGS_FIELD<std::uint8_t> kPrintContent{0x1AC};
inline constexpr SETTINGS_FIELD<std::uint8_t> kPrintOptionBits{0x1AD};
inline constexpr SETTINGS_FIELD<std::uint8_t> kPrintInsideFrame{0x6F5};
inline constexpr SETTINGS_FIELD<std::int32_t> kPrintTopOffset{0xB20};
inline constexpr SETTINGS_FIELD<std::uint8_t> kPrintMirrorX{0xB26};

// The DFM rules. Lengths in i32 fields are database units.
// Bit 0 only inside the frame, 1 stop after kDfmErrorLimit errors, 2 show the
// report text (and spacing against the BOL layer), 3 marker layers, 4 minimum
// spacing also inside connected areas.
inline constexpr SETTINGS_FIELD<std::uint8_t> kDfmOptions{0x4DC};
// Bit 0 width, 1 spacing, 2 drill, 3 thermal, 4 soldermask, 5 tombstone.
inline constexpr SETTINGS_FIELD<std::uint32_t> kDfmActiveRules{0x4E8};
// Bit 0 between areas, 1 open acid traps, 3 closed acid traps, 4 any gap
// inside an area, 5 inside a connected area.
inline constexpr SETTINGS_FIELD<std::uint8_t> kSpacingViolationsOptions{0x470};
// Bits 1-2: 0 feature size, 1 slivers only, 2 both.
inline constexpr SETTINGS_FIELD<std::uint8_t> kWidthViolationsOptions{0x480};
// Bit 0 annular ring, 1 plated clearance, 2 minimum drill, 3 non-plated
// clearance, 4 double hits, 5 hole spacing.
inline constexpr SETTINGS_FIELD<std::uint32_t> kDrillRules{0x4EC};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kSpacingViolation{0xB0C};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kSpacingSameAny{0x53C};
inline constexpr SETTINGS_FIELD<std::int32_t> kOpenAcidTrap{0x478};
inline constexpr SETTINGS_FIELD<double> kAcidTrapAspectRatio{0x48C};
inline constexpr SETTINGS_FIELD<std::int32_t> kClosedAcidTrap{0x484};
inline constexpr SETTINGS_FIELD<std::int32_t> kAcidTrapCorrectionSwell{0x488};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kWidthViolation{0x930};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kSliverViolation{0x940};
inline constexpr SETTINGS_FIELD<std::int32_t> kAnnularRingOuter{0x0A4};
inline constexpr SETTINGS_FIELD<std::int32_t> kAnnularRingPlane{0x098};
inline constexpr SETTINGS_FIELD<std::int32_t> kDrillClearanceOuter{0x4E0};
inline constexpr SETTINGS_FIELD<std::int32_t> kDrillClearanceInner{0x4E4};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kDrillClearanceNonplated{0x588};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kMinDrillSize{0x518};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kMinThermalSpoke{0x52C};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kMinSoldermaskWidth{0x6E4};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kHoleSpacing{0xB64};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kHoleSpacingLarge{0xB74};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kHsDiamLarge{0xB84};
// The count of the option Stop after, 1..20000.
inline constexpr SETTINGS_FIELD<std::int32_t> kDfmErrorLimit{0x4D4};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kSoldermaskWeb{0xABC};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kInnerPadToMask{0xADC};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kOuterCopperToMask{0xACC};
// The stencil's wall (foil) thickness the paste release ratios use.
inline constexpr SETTINGS_FIELD<DIM_UNITS> kStencilWallThickness{0x8B4};
// The decimals of the stencil check plot's file, 0..3.
inline constexpr SETTINGS_FIELD<std::int32_t> kStencilCheckPlotDecimals{0xC04};
// The stencil sheets' options; kStencilFlags holds the kStencilFlag* bits.
inline constexpr SETTINGS_FIELD<std::uint8_t> kStencilFlags{0x278};
inline constexpr std::uint8_t kStencilFlagDiagonal = 0x01;
inline constexpr std::uint8_t kStencilFlagAsymmetrical = 0x02;
inline constexpr std::uint8_t kStencilFlagFacingOut = 0x10;
inline constexpr std::uint8_t kStencilFlagRoundCorners = 0x20;
inline constexpr std::uint8_t kStencilFlagSplit = 0x40;
inline constexpr std::uint8_t kStencilFlagRounded = 0x80;
// Bit 0: the simple rounded inverted homebase.
inline constexpr SETTINGS_FIELD<std::uint8_t> kStencilSimple{0x5E9};
inline constexpr SETTINGS_FIELD<std::uint8_t> kStencilDiagonalMode{0x5E8};
inline constexpr SETTINGS_FIELD<std::int32_t> kStencilGap{0x26C};
inline constexpr SETTINGS_FIELD<std::int32_t> kStencilSegmentsX{0x270};
inline constexpr SETTINGS_FIELD<std::int32_t> kStencilSegmentsY{0x274};
inline constexpr SETTINGS_FIELD<std::int32_t> kStencilCornerRadius{0x300};
// Five text slots each of at most 14 characters: the reduce/expand texts
// (symmetrical, left, right, bottom, top) and the dimension texts in the
// order of the model's dimensions.
inline constexpr std::size_t kStencilTextSlotSize = 15;
inline constexpr SETTINGS_BLOCK StencilReduceExpandSlot(std::size_t slot) {
    return {0x5EA + slot * kStencilTextSlotSize, kStencilTextSlotSize};
}
inline constexpr SETTINGS_BLOCK StencilDimensionSlot(std::size_t slot) {
    return {0x635 + slot * kStencilTextSlotSize, kStencilTextSlotSize};
}
inline constexpr SETTINGS_FIELD<double> kTombstoneExcess{0xB58};
inline constexpr SETTINGS_FIELD<std::uint8_t> kTombstoneSilkscreen{0xB60};
// 1: component labels turn and mirror with their component; 0: upright.
inline constexpr SETTINGS_FIELD<std::uint8_t> kApplyComponentRotateMirror{0xC08};
// Component validation: a component nearer than the margin to the board
// outline is reported; connectors are checked only while the byte is 1.
inline constexpr SETTINGS_FIELD<DIM_UNITS> kComponentValidationMargin{0x870};
inline constexpr SETTINGS_FIELD<std::uint8_t> kComponentValidationConnectors{0x880};

// Bytes of the NC export block (not of the record) that the NC option pages
// edit, besides its number format in bytes 0-4 and the option bits of byte
// kDrillExportOptionsByte.
namespace nc_export {
inline constexpr std::size_t kZeroSet = 12;
inline constexpr std::size_t kModeCodes = 13;
inline constexpr std::size_t kTopMCode = 16;
inline constexpr std::size_t kBottomMCode = 20;
inline constexpr std::size_t kParamFlags = 24;
inline constexpr std::size_t kExcellonFormat1 = 25;
inline constexpr std::size_t kOmitDigitPattern = 44;
inline constexpr std::size_t kNegativeRoutTools = 45;
inline constexpr std::size_t kIntegerTableFeed = 46;
inline constexpr std::size_t kSiebMeyerG11 = 47;
inline constexpr std::size_t kExcellonM16 = 48;
} // namespace nc_export

// The copper fill: the pen, clearances, overlap, shortest trace (database
// units), the angles (degrees), the fill option bits (kFill… of the fill
// engine), the gap closing and outline modes.
inline constexpr SETTINGS_FIELD<std::int32_t> kFillDCode{0x0C8};
inline constexpr SETTINGS_FIELD<std::int32_t> kFillPolygonClearance{0x0CC};
inline constexpr SETTINGS_FIELD<std::int32_t> kFillElementClearance{0x0D0};
inline constexpr SETTINGS_FIELD<std::int32_t> kFillOverlap{0x0D4};
inline constexpr SETTINGS_FIELD<std::int32_t> kFillShortestTrace{0x0D8};
inline constexpr SETTINGS_FIELD<double> kFillAngle{0x0DC};
inline constexpr SETTINGS_FIELD<double> kFillCrosshatchAngle{0x0E4};
inline constexpr SETTINGS_FIELD<std::uint16_t> kFillOptions{0x0EC};
inline constexpr SETTINGS_FIELD<std::uint8_t> kFillGapMode{0x0EE};
inline constexpr SETTINGS_FIELD<std::uint8_t> kFillOutlineMode{0x0EF};
// Venting: the pen, the gap, the pitch offset between vent layers, the
// starburst angle and the vent flags.
inline constexpr SETTINGS_FIELD<std::int32_t> kVentDCode{0x024};
inline constexpr SETTINGS_FIELD<std::int32_t> kVentGap{0x028};
inline constexpr SETTINGS_FIELD<std::int32_t> kVentLayerPairOffset{0x02C};
inline constexpr SETTINGS_FIELD<double> kVentStarburstAngle{0x030};
inline constexpr SETTINGS_FIELD<std::uint8_t> kVentFlags{0x039};

} // namespace settings

} // namespace kv
