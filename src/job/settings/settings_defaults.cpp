/*
 * Builds the factory state of the settings image. InitSettingsDefaults clears the image and then
 * writes tables of offsets and values, split by stored type, so a new plain default is a new row
 * in the fitting table. Defaults that need more than a row follow: chord blocks, rout tabs scaled
 * by the live resolution factor, boxes, palette and colour maps. ResetLayerTypeColors restores the
 * layer type colours alone and is also a step of the full reset.
 */
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_palette.hpp"

#include <algorithm>
#include <string_view>

namespace kv {

namespace {

// Every field whose default is not zero; the rest of the image is zero.

struct DEFAULT_BYTE {
    std::uint16_t offset;
    std::uint8_t value;
};

struct DEFAULT_U16 {
    std::uint16_t offset;
    std::uint16_t value;
};

// i32 and u32 fields alike.
struct DEFAULT_WORD {
    std::uint16_t offset;
    // 64 bits hold both kSettingsMagic1, which is above the signed 32-bit range, and negative
    // values such as -13, so no row narrows.
    std::int64_t value;
};

struct DEFAULT_REAL {
    std::uint16_t offset;
    double value;
};

struct DEFAULT_DIM {
    std::uint16_t offset;
    double value;
    std::int32_t units;
};

struct DEFAULT_TEXT {
    std::uint16_t offset;
    // The full width of the field in the image, not the length of the text: 15 for "-5%".
    std::uint16_t size;
    std::string_view text;
};

// Many of these are bit masks: 0x51 at 0x072, the Gerber export options, is 0x40 + 0x10 + 0x01,
// the time stamp header, environment comments and negative polarity bits. An option that is on by
// default needs a set bit here, or an inverted meaning as in kDxfExportNoTraceEndPads.
constexpr DEFAULT_BYTE kDefaultBytes[] = {
    {0x039, 9},
    {0x044, 0x40},
    {0x050, 2},
    {0x064, 0x42},
    {0x068, 4},
    {0x071, 0x42},
    {0x072, 0x51},
    {0x076, 2},
    {0x077, 2},
    {0x078, 4},
    {0x080, 0x1A},
    {0x081, 4},
    {0x0BC, 1},
    {0x0C4, 0x1A},
    {0x0EC, 0x11},
    {0x0EE, 1},
    {0x0EF, 2},
    {0x11C, 0x34},
    {0x11D, 1},
    {0x170, 1},
    {0x188, 2},
    {0x18A, 0x0B},
    {0x18B, 2},
    {0x18C, 3},
    // Asked before an operation that could not be undone.
    {0x1A0, 1},
    {0x1A3, 1},
    {0x1AD, 0x14},
    {0x1B1, 0x61},
    {0x1B2, 2},
    {0x1B3, 2},
    {0x1B4, 4},
    {0x1CC, 1},
    {0x1CD, 0x0B},
    {0x1CE, 2},
    {0x1CF, 5},
    {0x228, 0x20},
    {0x22A, 2},
    {0x22D, 4},
    {0x22E, 3},
    {0x278, 0x0C},
    {0x2F6, 2},
    {0x2F7, 2},
    {0x2F8, 4},
    {0x308, 4},
    {0x32C, 1},
    {0x32D, 0x0C},
    {0x333, 0x10},
    {0x334, 1},
    {0x336, 2},
    {0x45C, 1},
    {0x464, 1},
    {0x465, 1},
    {0x470, 1},
    {0x494, 1},
    {0x500, 1},
    {0x514, 1},
    {0x528, 1},
    {0x5C0, 1},
    // The job-file association flag at 0x5D5 starts off: only --register or
    // the preference tells the desktop of the program.
    {0x5E1, 1},
    {0x880, 1},
    {0x8B0, 1},
    {0xB1C, 1},
    {0xB24, 1},
    {0xB27, 1},
    {0xC09, 1},
    {0xC1C, 1},
    // The user-interface LOGFONT at 0x710: character set 0, out precision,
    // clip precision, quality, pitch and family.
    {0x728, 3},
    {0x729, 2},
    {0x72A, 1},
    {0x72B, 0x22},
};

// The DRC rules at 0x0B4 are a 32-bit field whose upper half keeps the zero fill. The 1 at 0x988
// spans two byte fields: it sets kGdsGroupPolygons and leaves kGdsPreserveLayers at 0.
constexpr DEFAULT_U16 kDefaultU16s[] = {{0x0B4, 0x8008}, {0x988, 1}};

// A word may cover several byte fields: 512 is 0x0200, so at 0xB60 it sets the second byte and
// leaves kTombstoneSilkscreen at 0xB60 and kTranscodeTargetMode at 0xB63 at zero.
constexpr DEFAULT_WORD kDefaultWords[] = {
    {0x000, kSettingsMagic1},
    {0x004, kSettingsMagic2},
    {0x00C, kSettingsVersion},
    {0x010, kSettingsSize},
    {0x01C, 84},
    {0x024, 100},
    {0x028, 100000},
    {0x03C, 201},
    {0x048, 10000},
    {0x04C, 10000},
    {0x054, 500},
    {0x060, 3000},
    {0x06C, 200000},
    {0x07C, 501},
    // The ten DRC rule lengths.
    {0x084, 5000},
    {0x088, 5000},
    {0x08C, 5000},
    {0x090, 5000},
    {0x094, 2500},
    {0x098, 4000},
    {0x09C, 8000},
    {0x0A0, 8000},
    {0x0A4, 4000},
    {0x0A8, 2000},
    {0x0AC, 600},
    {0x0B0, 1000},
    {0x0B8, 8000},
    {0x0C0, 101},
    {0x0C8, 300},
    {0x0D8, 1000},
    {0x118, 100},
    {0x184, 512000},
    {0x1B8, 501},
    // The twelve DRC error colours.
    {0x1D4, 0xFF00FF},
    {0x1D8, 0x0000FF},
    {0x1DC, 0x4080FF},
    {0x1E0, 0x80FF00},
    {0x1E4, 0xFF0080},
    {0x1E8, 0x7DC120},
    {0x1EC, 0xFF0000},
    {0x1F0, 0xFF8000},
    {0x1F4, 0x8000FF},
    {0x1F8, 0x00FFFF},
    {0x1FC, 0xFF80FF},
    {0x224, 1000},
    {0x26C, 10000},
    {0x270, 2},
    {0x274, 2},
    {0x2FC, 501},
    {0x300, 3000},
    {0x304, 100000},
    {0x320, 10000},
    {0x324, 2000},
    {0x328, 1},
    {0x348, 400000},
    {0x458, 200000},
    {0x478, 2000},
    {0x484, 3000},
    {0x488, 2000},
    {0x4A4, 1},
    {0x4B0, 2},
    {0x4BC, 1},
    {0x4C4, 3},
    {0x4D4, 400},
    {0x4E0, 8000},
    {0x4E4, 12000},
    {0x4E8, -1},
    {0x4EC, 31},
    {0x5E4, 10},
    {0x684, 4},
    {0x688, 200},
    {0x68C, 1000},
    {0x6E0, 24},
    // LOGFONT height and weight.
    {0x710, -13},
    {0x720, 400},
    {0x8C4, 100},
    {0x908, 50},
    {0x970, 12},
    {0x978, 1},
    // Its second byte is the pocket routing option 2.
    {0xB60, 512},
    {0xC04, 2},
};

// Offsets follow the stored layout and need not be multiples of eight, as 0x0E4 shows, so these
// fields must not be accessed through an ordinary double pointer.
constexpr DEFAULT_REAL kDefaultReals[] = {
    {0x030, 11.25}, {0x0E4, 90}, {0x0F8, 0.5}, {0x100, 0.1}, {0x108, 1},   {0x110, 1.5},
    {0x174, 2},     {0x17C, 1},  {0x1A4, 1},   {0x238, 20},  {0x318, 110}, {0x48C, 0.35},
    {0x5B8, 0.05},  {0x6D4, 10}, {0x884, 5},   {0x980, 10},  {0x98C, 10},  {0x994, 10},
    {0xAB4, 1},     {0xB38, 1},  {0xB40, 0.5}, {0xB58, 10},
};

// Rows with the value 0 still matter for their unit: at 0x950 the row stores the code for mil,
// where the zero fill alone would mean inch.
constexpr DEFAULT_DIM kDefaultDims[] = {
    {0x4F0, 0.5, kUnitsMil},    {0x504, 5, kUnitsMil},     {0x518, 8, kUnitsMil},
    {0x52C, 0.01, kUnitsInch},  {0x53C, 0.5, kUnitsMil},   {0x558, 0.02, kUnitsInch},
    {0x568, 0.005, kUnitsInch}, {0x578, 0.02, kUnitsInch}, {0x588, 8, kUnitsMil},
    {0x598, 4, kUnitsMil},      {0x5A8, 2, kUnitsMil},     {0x694, 6, kUnitsMil},
    {0x6B0, 0.15, kUnitsMil},   {0x6C4, 93, kUnitsMil},    {0x6E4, 3, kUnitsMil},
    {0x6F8, 8, kUnitsMil},      {0x850, 20, kUnitsInch},   {0x860, 16, kUnitsInch},
    {0x870, 120, kUnitsMil},    {0x88C, 10, kUnitsMil},    {0x89C, 2, kUnitsMil},
    {0x8B4, 5, kUnitsMil},      {0x8C8, 50, kUnitsMil},    {0x8D8, 50, kUnitsMil},
    {0x8E8, 300, kUnitsMil},    {0x8F8, 0.5, kUnitsMil},   {0x910, 1, kUnitsMil},
    {0x920, 250, kUnitsMil},    {0x930, 5, kUnitsMil},     {0x940, 2, kUnitsMil},
    {0x950, 0, kUnitsMil},      {0x960, 1, kUnitsMil},     {0x99C, 3, kUnitsMil},
    {0x9AC, 3, kUnitsMil},      {0x9BC, 1, kUnitsMicron},  {0xA5C, 2, kUnitsMil},
    {0xABC, 3, kUnitsMil},      {0xACC, 7, kUnitsMil},     {0xADC, 0, kUnitsMil},
    {0xAEC, 15, kUnitsMil},     {0xAFC, 300, kUnitsMil},   {0xB0C, 5, kUnitsMil},
    {0xB28, 60, kUnitsMil},     {0xB48, 0.25, kUnitsMm},   {0xB64, 10, kUnitsMil},
    {0xB74, 12, kUnitsMil},     {0xB84, 90, kUnitsMil},    {0xB94, 4, kUnitsMil},
    {0xBA4, 1, kUnitsMil},      {0xBB4, 10, kUnitsMil},    {0xBC4, 40, kUnitsMil},
    {0xBD4, 100, kUnitsMil},    {0xBE4, 1600, kUnitsMil},  {0xBF4, 2, kUnitsMil},
    {0xC0C, 3, kUnitsMil},
};

constexpr DEFAULT_TEXT kDefaultTexts[] = {
    {0x5C1, 20, "1 inch"},
    // Stencil reduce/expand texts, then home base and V texts.
    {0x5EA, 15, "-5%"},
    {0x5F9, 15, "-5%"},
    {0x608, 15, "-5%"},
    {0x617, 15, "-5%"},
    {0x626, 15, "-5%"},
    {0x635, 15, "100mil"},
    {0x644, 15, "400mil"},
    {0x653, 15, "100mil"},
    {0x662, 15, "400mil"},
    {0x671, 15, "50mil"},
    // LOGFONT face name.
    {0x72C, 32, "Verdana"},
};

// The arcs-to-chords parameter blocks of rout paths, polygons and elements.
struct DEFAULT_CHORD_BLOCK {
    std::uint16_t offset;
    double secondRatio;
    double lastLengthMils;
};

constexpr DEFAULT_CHORD_BLOCK kDefaultChordBlocks[] = {
    {0x9CC, 2, 1},
    {0xA14, 2, 0.5},
    {0xA6C, 10, 1},
};

// Lengths of the rout tabs in resolution-factor steps.
constexpr DEFAULT_WORD kDefaultRoutTabSteps[] = {{0x4A8, 620}, {0x4AC, 3000}, {0x4C0, 50}};

void SetDim(CAM_SETTINGS& record, std::size_t offset, double value, std::int32_t units) {
    record.Set(SETTINGS_FIELD<DIM_UNITS>{offset}, DIM_UNITS(value, units));
}

} // namespace

std::uint8_t DefaultLayerTypeColor(int type) {
    switch (type) {
    case 0:
        return 2;
    case 1:
    case 2:
    case 3:
    case 4:
    case 135:
    case 136:
        return 12;
    case 5:
        return 10;
    case 6:
        return 15;
    case 7:
    case 8:
    case 148:
        return 14;
    case 34:
    case 139:
        return 4;
    case 146:
    case 147:
        return 8;
    case 149:
        return 13;
    case 150:
    case 151:
        return 1;
    default:
        // Types without a case of their own end here, negative ones included: 20 gives 7, while
        // 33, 35 and 137 lie outside both ranges and give 3.
        return (type >= 9 && type <= 32) || (type >= 36 && type <= 134) ? 7 : 3;
    }
}

void CAM_SETTINGS::InitSettingsDefaults() {
    // Must come first: bytes without a row rely on it for their default. The live NC export block
    // is a separate buffer that is not touched here; LoadNcExportFormat brings it into step.
    bytes_.fill(0);
    for (const auto& field : kDefaultBytes) {
        SetU8(field.offset, field.value);
    }
    for (const auto& field : kDefaultU16s) {
        SetU16(field.offset, field.value);
    }
    for (const auto& field : kDefaultWords) {
        // Negative values wrap to their two's complement pattern, so -1 for kDfmActiveRules sets
        // all 32 bits.
        SetU32(field.offset, static_cast<std::uint32_t>(field.value));
    }
    for (const auto& field : kDefaultReals) {
        SetF64(field.offset, field.value);
    }
    for (const auto& field : kDefaultDims) {
        SetDim(*this, field.offset, field.value, field.units);
    }
    for (const auto& field : kDefaultTexts) {
        SetText({field.offset, field.size}, field.text);
    }
    // Each pass fills 68 bytes with a byte at 0, lengths at 8, 32 and 56 and doubles at 24 and 48.
    // For the block at 0xA6C the ratio 10 lands at 0xA9C and the last length, 1 mil, at 0xAA4.
    for (const auto& block : kDefaultChordBlocks) {
        SetU8(block.offset, 3);
        SetDim(*this, block.offset + 8u, 4, kUnitsMil);
        SetF64(block.offset + 24u, 10);
        SetDim(*this, block.offset + 32u, 4, kUnitsMil);
        SetF64(block.offset + 48u, block.secondRatio);
        SetDim(*this, block.offset + 56u, block.lastLengthMils, kUnitsMil);
    }
    for (const auto& field : kDefaultRoutTabSteps) {
        // The factor comes from the live state, not from the record, whose own field was just set
        // to 100. A tab length of 620 steps becomes 62000 at 100 (10 nm units) and 620000 at 1000
        // (1 nm units), 0.62 mm in both.
        SetU32(field.offset, static_cast<std::uint32_t>(field.value * ResolutionFactor()));
    }
    Set(settings::kWorkspaceBox, kEmptyRect);
    Set(settings::kFrameCornersBox, kEmptyRect);
    ResetLayerTypeColors();
    SetSettingsPalette(*this, kFactoryPalette);
    // Block gives a view into the image, so the assignments below write the record itself. The
    // entries are palette indexes, not colours.
    const auto layerColors = Block(settings::kLayerColorMap);
    for (std::size_t layer = 0; layer < layerColors.size(); ++layer) {
        layerColors[layer] = FactoryLayerColorIndex(static_cast<int>(layer));
    }
}

void CAM_SETTINGS::ResetLayerTypeColors() {
    const auto colors = Block(settings::kLayerTypeColors);
    // The index is the type itself: the block's 255 entries serve types 0 to 254.
    for (std::size_t type = 0; type < colors.size(); ++type) {
        colors[type] = DefaultLayerTypeColor(static_cast<int>(type));
    }
}

} // namespace kv
