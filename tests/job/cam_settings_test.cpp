/*
 * Checks the settings record as a byte image: its defaults at fixed offsets, how typed fields,
 * texts and blocks map to those bytes, and what is refused at the record's end. Raw reads by
 * offset serve as the yardstick for the named fields, so a field that moves shows up as a wrong
 * number. Each test builds its own record, but the constructor takes lengths from the global
 * resolution factor, so a test that changes the factor must put it back.
 */
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_palette.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace kv {

namespace {

using namespace settings;

// The value is unsigned, so a negative word is listed by its bit pattern: 0xFFFFFFF3 is -13 when
// read as signed.
struct WORD_EXPECTATION {
    std::size_t offset;
    std::uint32_t value;
};

// The value is compared exactly, without a tolerance, so it must be the very literal the record
// stores.
struct REAL_EXPECTATION {
    std::size_t offset;
    double value;
};

// Number and units code are checked together, since the same number in another unit is a different
// length.
struct DIM_EXPECTATION {
    std::size_t offset;
    double value;
    std::int32_t units;
};

// Copies by iterator rather than as a C string, so zero bytes inside the range survive. Expected
// strings that hold zeros need an explicit length for the same reason.
std::string BytesAt(const CAM_SETTINGS& record, std::size_t offset, std::size_t count) {
    const auto bytes = record.Block({offset, count});
    return std::string(bytes.begin(), bytes.end());
}

TEST(CamSettings, DefaultsHoldTheHeaderAndEveryKindOfField) {
    const CAM_SETTINGS record;
    EXPECT_EQ(record.Image().size(), 3104U);
    const WORD_EXPECTATION words[] = {
        {0x000, 0xC96B28F9}, {0x004, 0x17AAD29F}, {0x008, 0},          {0x00C, 35},
        {0x010, 3104},       {0x01C, 84},         {0x084, 5000},       {0x094, 2500},
        {0x0A8, 2000},       {0x0B4, 0x8008},     {0x184, 512000},     {0x1D4, 0xFF00FF},
        {0x1FC, 0xFF80FF},   {0x200, 0},          {0x4E8, 0xFFFFFFFF}, {0x6E0, 24},
        {0x710, 0xFFFFFFF3}, {0x720, 400},        {0x8C4, 100},        {0xB60, 512},
        {0xC04, 2},          {0x988, 1},          {0x5E4, 10},
    };
    for (const auto& word : words) {
        EXPECT_EQ(record.U32(word.offset), word.value) << std::hex << word.offset;
    }
    // Doubles lie at any offset, odd ones included.
    const REAL_EXPECTATION reals[] = {
        {0x030, 11.25}, {0x0F8, 0.5},  {0x100, 0.1}, {0x108, 1},  {0x318, 110},
        {0x48C, 0.35},  {0x5B8, 0.05}, {0x98C, 10},  {0x994, 10}, {0xB58, 10},
    };
    for (const auto& real : reals) {
        EXPECT_EQ(record.F64(real.offset), real.value) << std::hex << real.offset;
    }
    const DIM_EXPECTATION dims[] = {
        {0x4F0, 0.5, kUnitsMil},
        {0x52C, 0.01, kUnitsInch},
        {0x850, 20, kUnitsInch},
        {0x950, 0, kUnitsMil},
        {0x9BC, 1, kUnitsMicron},
        {0xB48, 0.25, kUnitsMm},
        {0xC0C, 3, kUnitsMil},
        // The arcs-to-chords blocks of rout paths, polygons and elements.
        {0x9D4, 4, kUnitsMil},
        {0xA04, 1, kUnitsMil},
        {0xA4C, 0.5, kUnitsMil},
        {0xAA4, 1, kUnitsMil},
    };
    for (const auto& dim : dims) {
        const DIM_UNITS value = record.Get(SETTINGS_FIELD<DIM_UNITS>{dim.offset});
        EXPECT_EQ(value.value, dim.value) << std::hex << dim.offset;
        EXPECT_EQ(value.units, dim.units) << std::hex << dim.offset;
    }
    EXPECT_EQ(record.U8(0x9CC), 3);
    EXPECT_EQ(record.F64(0x9FC), 2);
    EXPECT_EQ(record.F64(0xA9C), 10);
    // Without the length 5, the string would end at its first zero byte and come out empty.
    EXPECT_EQ(BytesAt(record, 0x074, 5), std::string("\0\0\2\2\4", 5));
    EXPECT_EQ(BytesAt(record, 0x1B0, 8), std::string("\0\x61\2\2\4\0\0\0", 8));
    EXPECT_EQ(BytesAt(record, 0x728, 4), "\3\2\1\x22");
    EXPECT_EQ(record.Text(kDxfUnitsText), "1 inch");
    EXPECT_EQ(record.Text({0x626, 15}), "-5%");
    EXPECT_EQ(record.Text({0x671, 15}), "50mil");
    EXPECT_EQ(record.Text({0x72C, 32}), "Verdana");
    EXPECT_EQ(record.Get(kWorkspaceBox), kEmptyRect);
    EXPECT_EQ(record.Get(kFrameCornersBox), kEmptyRect);
    EXPECT_EQ(record.Get(kDisplayUnits), 0);
    EXPECT_EQ(record.U8(0xB61), 2);
    EXPECT_EQ(record.U8(0xC1C), 1);
}

TEST(CamSettings, LayerTypesTakeTheirDefaultColours) {
    CAM_SETTINGS record;
    const std::pair<std::size_t, int> colours[] = {
        {0, 2},    {1, 12},   {4, 12},  {5, 10},  {6, 15},  {7, 14},  {8, 14},
        {9, 7},    {32, 7},   {33, 3},  {34, 4},  {35, 3},  {36, 7},  {134, 7},
        {135, 12}, {136, 12}, {137, 3}, {139, 4}, {146, 8}, {147, 8}, {148, 14},
        {149, 13}, {150, 1},  {151, 1}, {152, 3}, {254, 3},
    };
    for (const auto& [type, colour] : colours) {
        EXPECT_EQ(record.Block(kLayerTypeColors)[type], colour) << type;
    }
    // Type 9 defaults to 7, so the 1 gives the reset something to undo. Comparing whole records
    // also catches a reset that touches bytes outside the colour table.
    record.Block(kLayerTypeColors)[9] = 1;
    record.ResetLayerTypeColors();
    EXPECT_EQ(record, CAM_SETTINGS());
}

// A fresh record gives the layers of a new job the factory colours, so that
// they are told apart on screen.
TEST(CamSettings, LayersAndThePaletteTakeTheFactoryColours) {
    const CAM_SETTINGS record;
    EXPECT_EQ(SettingsPalette(record), kFactoryPalette);
    const std::pair<std::size_t, int> colours[] = {{1, 10}, {2, 12}, {3, 9},  {7, 8},
                                                   {8, 14}, {9, 10}, {255, 8}};
    for (const auto& [layer, colour] : colours) {
        EXPECT_EQ(record.Block(kLayerColorMap)[layer], colour) << layer;
    }
}

// The lengths are worked out once, during construction: the fine record keeps 620000 after the
// factor is back. The coarse record expects a tenth of that, so the test relies on finding a
// factor of 100 in force.
TEST(CamSettings, RoutTabLengthsFollowTheResolutionInForce) {
    const int saved = ResolutionFactor();
    SetResolutionFactor(1000);
    const CAM_SETTINGS fine;
    SetResolutionFactor(saved);
    EXPECT_EQ(fine.U32(0x4A8), 620000U);
    EXPECT_EQ(fine.U32(0x4AC), 3000000U);
    EXPECT_EQ(fine.U32(0x4C0), 50000U);
    const CAM_SETTINGS coarse;
    EXPECT_EQ(coarse.U32(0x4A8), 62000U);
    EXPECT_EQ(coarse.U32(0x4C0), 5000U);
}

// Writes through named fields and reads raw bytes, which pins both offset and byte order: -2 must
// lie as FE FF FF FF from 0x8C4 on.
TEST(CamSettings, FieldsAreLittleEndianAtTheirOffsets) {
    CAM_SETTINGS record;
    record.Set(kResolutionFactor, std::int32_t{-2});
    EXPECT_EQ(BytesAt(record, 0x8C4, 4), "\xFE\xFF\xFF\xFF");
    record.Set(kRasterNetlistWord1, std::uint16_t{0x1234});
    EXPECT_EQ(BytesAt(record, 0x33A, 2), "\x34\x12");
    record.Set(kDisplayUnits, std::int8_t{-1});
    EXPECT_EQ(record.U8(0x066), 0xFF);
    EXPECT_EQ(*record.DisplayUnitsField(), -1);
    // An odd offset on purpose. 1.0 is 0x3FF0000000000000, so its two nonzero bytes come last.
    record.SetF64(0x101, 1.0);
    EXPECT_EQ(BytesAt(record, 0x101, 8), std::string("\0\0\0\0\0\0\xF0\x3F", 8));
    const lRECT box{-1, 2, 3, 0x7FFFFFFF};
    record.Set(kWorkspaceBox, box);
    EXPECT_EQ(record.Get(kWorkspaceBox), box);
    EXPECT_EQ(BytesAt(record, 0x120, 4), "\xFF\xFF\xFF\xFF");
    record.Set(SETTINGS_FIELD<DIM_UNITS>{0x8F8}, DIM_UNITS(2.5, kUnitsMm));
    // The units code follows the eight bytes of the double: 0x8F8 + 8 = 0x900.
    EXPECT_EQ(record.U32(0x900), 3U);
}

TEST(CamSettings, TextsKeepTheirNulAndAccessesStayInTheRecord) {
    CAM_SETTINGS record;
    record.SetText(kDxfUnitsText, "25.4 mm and far too long");
    // Nineteen characters fit, and the twentieth byte of the field stays zero.
    EXPECT_EQ(record.Text(kDxfUnitsText), "25.4 mm and far too");
    EXPECT_EQ(record.U8(0x5C1 + 19), 0);
    record.SetText(kDxfUnitsText, "mm");
    // The bytes after the shorter text are zero, where the longer one had left a full stop and a
    // 4.
    EXPECT_EQ(BytesAt(record, 0x5C1, 4), std::string("mm\0\0", 4));
    // Four bytes from 3101 would need byte 3104, but the last one is 3103. The blocks below test
    // the same edge: 3000 + 105 passes the end, 3000 + 104 just meets it.
    EXPECT_THROW((void)record.U32(3101), std::out_of_range);
    EXPECT_THROW(record.SetU8(3104, 0), std::out_of_range);
    EXPECT_THROW((void)record.Block({3000, 105}), std::out_of_range);
    EXPECT_NO_THROW((void)record.Block({3000, 104}));
}

// The record holds the value from the start, but the getter answers 0 until the flag is set.
TEST(CamSettings, PolygonsExportValueNeedsItsFlag) {
    CAM_SETTINGS record;
    EXPECT_EQ(record.GetPolygonsExportValue(), 0);
    record.Set(kPolygonsFilledWithTraces, std::uint8_t{1});
    EXPECT_EQ(record.GetPolygonsExportValue(), 10);
}

} // namespace

} // namespace kv
