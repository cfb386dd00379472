/*
 * Checks how LoadImportFormat turns a settings record into the format that readers work from. With
 * its second argument false the values come from the record; with true, fixed standard values
 * replace many of them while the number formats stay. The last argument says how layer names
 * relate to folders and ends up as flag bits. Since one format object may be loaded again and
 * again, the tests also cover which old contents a load clears and which it keeps.
 */
#include "io/import/import_format.hpp"
#include "job/settings/cam_settings.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

using namespace settings;

TEST(ImportFormat, SettingsLoadIntoEveryField) {
    CAM_SETTINGS record;
    IMPORT_FORMAT format;
    // These two leftovers from an imagined earlier file must be gone after the load, or one file's
    // state would reach the next.
    format.x2 = 1;
    format.ncWork.word2 = 9;
    LoadImportFormat(format, false, record, kFolderNamesAsTheyStand);
    EXPECT_EQ(format.gerberFlags, 0x0B);
    EXPECT_EQ(format.gerberIntegers, 2);
    EXPECT_EQ(format.gerberDecimals, 3);
    EXPECT_EQ(format.ncFormat, (std::array<std::uint8_t, 5>{0, 0, 2, 2, 4}));
    EXPECT_EQ(format.ncFirstDCode, 501);
    EXPECT_EQ(format.ncWork, NC_READER_WORK{});
    // The first two flags come from the default settings, the third from the folder argument.
    EXPECT_EQ(format.flags,
              kImportIsolatedD01Draws | kImportAutotranscode | kImportNamesAsTheyStand);
    EXPECT_EQ(format.x2, 0);

    // The values below differ from what a default record gives, so a field that was not copied
    // would show up.
    record.Set(kDataAfterM02, std::int32_t{1});
    record.Set(kMacroRotationCentre, std::uint8_t{0});
    record.Set(kNegativeLayerStart, std::uint8_t{1});
    record.Set(kExcellonM00, std::uint8_t{2});
    record.Set(kEndOfBlock, std::uint8_t{2});
    record.Set(kMissingDAfterDCode, std::uint8_t{0});
    record.Set(kMapCShapesToN, std::uint8_t{0});
    record.Set(kImportCoding, std::uint8_t{1});
    record.Set(kGerberApertureUnits, std::uint8_t{0x09});
    // This setting is written by its offset and turns up as the middle byte of ncFormatTail.
    record.SetU8(0x07A, 6);
    LoadImportFormat(format, false, record, 0);
    EXPECT_EQ(format.dataAfterM02, 1);
    EXPECT_EQ(format.macroRotationCentre, 0);
    EXPECT_EQ(format.negativeLayerStart, 1);
    EXPECT_EQ(format.excellonM00, 2);
    EXPECT_EQ(format.endOfBlock, 2);
    EXPECT_EQ(format.missingDAfterDCode, 0);
    EXPECT_EQ(format.mapCShapesToN, 0);
    EXPECT_EQ(format.coding, 1);
    EXPECT_EQ(format.correctSelfIntersections, 1);
    EXPECT_EQ(format.ncFormatTail, (std::array<std::uint8_t, 3>{0, 6, 0}));
}

// Zero-length draws run in reverse: settings 0, 1 and 2 become 2, 1 and 0. For the repair method,
// setting 1 gives 1 and setting 2 gives 0. The field a row leaves alone keeps its default, which
// is why the last two rows still expect 2 for the draws.
TEST(ImportFormat, SettingsMapOntoTheReadersCodes) {
    struct MAPPING {
        SETTINGS_FIELD<std::uint8_t> field;
        std::uint8_t setting;
        std::int32_t zeroLengthDraws;
        std::uint8_t repairMethod;
    };
    const MAPPING cases[] = {
        {kZeroLengthDraws, 0, 2, 0},  {kZeroLengthDraws, 1, 1, 0},  {kZeroLengthDraws, 2, 0, 0},
        {kWellFormedMethod, 1, 2, 1}, {kWellFormedMethod, 2, 2, 0},
    };
    for (const auto& test : cases) {
        CAM_SETTINGS record;
        record.Set(test.field, test.setting);
        IMPORT_FORMAT format;
        LoadImportFormat(format, false, record, 0);
        EXPECT_EQ(format.zeroLengthDraws, test.zeroLengthDraws) << test.field.offset;
        EXPECT_EQ(format.repairMethod, test.repairMethod) << test.field.offset;
    }
}

TEST(ImportFormat, EachFlagComesFromItsSource) {
    struct FLAG_SOURCE {
        SETTINGS_FIELD<std::uint8_t> field;
        std::uint8_t bit;
        std::uint32_t flag;
    };
    const FLAG_SOURCE sources[] = {
        {kGerberMacroOptions, 0x01, kImportMacroRotationClockwise},
        {kGerberInterpretation, 0x04, kImportIsolatedD01Draws},
        {kGerberInterpretation, 0x20, kImportKeepAllFlashes},
        {kGerberInterpretation, 0x01, kImportD03Modal},
        {kGerberInterpretation, 0x02, kImportD04ToD09Apertures},
        {kGerberInterpretation, 0x40, kImportMoveArcCentres},
        {kGerberAutoloadApertures, 0x01, kImportAutoloadApertures},
        {kGerberAutoFeatures, 0x08, kImportAutotranscode},
        {kGerberMacroOptions, 0x02, kImportLayerNameFromLN},
    };
    // Some of these flags are on by default, so the source fields are zeroed first. Each row then
    // sets a single bit and compares the whole flag word, which also catches a bit that switches
    // on a second flag.
    CAM_SETTINGS bare;
    for (const auto& source : sources) {
        bare.Set(source.field, std::uint8_t{0});
    }
    for (const auto& source : sources) {
        CAM_SETTINGS record = bare;
        record.Set(source.field, source.bit);
        IMPORT_FORMAT format;
        LoadImportFormat(format, false, record, 0);
        EXPECT_EQ(format.flags, source.flag) << source.field.offset << " " << int{source.bit};
    }
    // With the source fields at zero, what remains is the flag from the folder argument.
    IMPORT_FORMAT format;
    LoadImportFormat(format, false, bare, kFolderRemembered);
    EXPECT_EQ(format.flags, kImportNamesInRememberedFolder);
}

TEST(ImportFormat, TheStandardKeepsNumberFormatsAndHigherFlags) {
    CAM_SETTINGS record;
    record.Set(kZeroLengthDraws, std::uint8_t{1});
    record.Set(kEndOfBlock, std::uint8_t{1});
    record.Set(kDataAfterM02, std::int32_t{2});
    record.Set(kNegativeLayerStart, std::uint8_t{0});
    record.Set(kGerberMacroOptions, std::uint8_t{0x03});
    record.Set(kGerberImportIntegers, std::uint8_t{4});
    IMPORT_FORMAT format;
    LoadImportFormat(format, false, record, kFolderRemembered);
    // The first two flags must not survive the next load. 0x2000 lies outside
    // kImportFormatTableFlags and must.
    format.flags |= kImportFormatFromGuess | kImportNameByFileOnly | 0x2000;
    format.x2 = 1;
    // Copied before the standard load, so a field not reassigned below is expected to keep its
    // value, the number formats among them.
    IMPORT_FORMAT expected = format;
    LoadImportFormat(format, true, record, kFolderRemembered);

    // The folder argument was kFolderRemembered, yet the standard yields kImportNamesAsTheyStand.
    // Both macro option bits set in the record are dropped as well.
    expected.flags = 0x2000 | kImportKeepAllFlashes | kImportMoveArcCentres | kImportAutotranscode |
                     kImportNamesAsTheyStand;
    expected.dataAfterM02 = 0;
    expected.macroRotationCentre = 1;
    expected.negativeLayerStart = 2;
    expected.excellonM00 = 2;
    expected.endOfBlock = 0;
    expected.x2 = 0;
    expected.correctSelfIntersections = 0;
    expected.repairMethod = 0;
    expected.missingDAfterDCode = 1;
    expected.mapCShapesToN = 1;
    expected.zeroLengthDraws = 2;
    expected.coding = 0;
    EXPECT_EQ(format, expected);
    EXPECT_EQ(format.gerberIntegers, 4);

    // Going back to the settings brings the record's own values again: zero-length draws setting 1
    // maps to 1, where the standard had put 2. The bit outside the table survives this load too.
    LoadImportFormat(format, false, record, 0);
    EXPECT_EQ(format.flags & ~kImportFormatTableFlags, 0x2000U);
    EXPECT_EQ(format.flags & (kImportFormatFromGuess | kImportNameByFileOnly), 0U);
    EXPECT_EQ(format.zeroLengthDraws, 1);
}

} // namespace

} // namespace kv
