/*
 * Runs the program's settings through saving, loading and deleting in a scratch folder and checks
 * the file, the record and the live values. A load settles the path, reads the file if there is
 * one, repairs bad values and sets the live values from the record. A save first collects the live
 * values into the record and then writes its image to the path settled before. Since the record,
 * the path and the live values are global, the fixture resets them around each test.
 */
#include "board/edit/undo.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "job/settings/settings_file.hpp"
#include "scratch_fixture.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace kv {

namespace {

using namespace settings;

// The program's record and the live values it drives, put back after each
// test; the settings file lies in the test's scratch folder.
class SettingsFile : public ScratchTest {
protected:
    // The members below have taken their copies by the time this body runs, so resetting the
    // record here does not spoil what the destructor puts back.
    SettingsFile() {
        CamSettings().InitSettingsDefaults();
        folder = root + "/cfg";
        std::filesystem::create_directories(folder);
        path = folder + "/kelvarine.cfg";
    }
    ~SettingsFile() override {
        // Forgetting the path matters as much as removing the file: a later test expects a save
        // without a load to write nothing.
        PersistSettings(PersistMode::kDelete, {});
        CamSettings() = saved_;
        // A load ties the live display unit to the record's byte, so the tie is cut before the
        // unit is set back to inches.
        BindDisplayUnits(nullptr);
        SetResolutionFactor(savedResolution_);
        SetDisplayUnits(kUnitsInch);
        SetMetricDatabase(savedMetric_);
        SetMessageLevel(savedMessageLevel_);
        SetUndoMemoryLimit(savedUndoLimit_);
    }

    void Load() { PersistSettings(PersistMode::kLoad, "kelvarine", folder); }
    // No folder is given because a save goes to the path the last load settled; without one it
    // writes nothing.
    void Save() { PersistSettings(PersistMode::kSave, "kelvarine"); }

    // The bytes of a file holding the image.
    std::string FileBytes(const CAM_SETTINGS& image) const {
        const auto bytes = image.Image();
        return std::string(bytes.begin(), bytes.end());
    }

    std::string folder;
    std::string path;

private:
    CAM_SETTINGS saved_ = CamSettings();
    int savedResolution_ = ResolutionFactor();
    bool savedMetric_ = MetricDatabase();
    signed char savedMessageLevel_ = MessageLevel();
    std::uint32_t savedUndoLimit_ = GetUndoMemoryLimit();
};

TEST_F(SettingsFile, ASavedFileLoadsIntoAFreshRecordAndSavesAgainByteForByte) {
    // With no file there yet, the load settles the path and leaves the folder empty; the first
    // save creates the file.
    Load();
    EXPECT_EQ(SettingsPath(), path);
    EXPECT_FALSE(std::filesystem::exists(path));
    CAM_SETTINGS& record = CamSettings();
    record.Set(kDisplayUnits, std::int8_t{kUnitsMm});
    record.Set(kEndOfBlock, std::uint8_t{1});
    record.SetText(kDxfUnitsText, "2 mm");
    record.Set(SETTINGS_FIELD<DIM_UNITS>{0x8F8}, DIM_UNITS(0.7, kUnitsMm));
    // Component labels follow their component (34117 unchecked).
    record.Set(kApplyComponentRotateMirror, std::uint8_t{1});
    // These two go to the live values, not to the record, so the saved file can hold them only if
    // the save collects them first.
    SetResolutionFactor(1000);
    SetUndoMemoryLimit(1000000);
    Save();
    const std::string first = Read(path);
    ASSERT_EQ(first.size(), 3104U);
    // The live values went into their saved copies.
    EXPECT_EQ(record.Get(kResolutionFactor), 1000);
    EXPECT_EQ(record.Get(kUndoMemoryLimit), 1000000U);
    EXPECT_EQ(first, FileBytes(record));

    CAM_SETTINGS fresh;
    ASSERT_TRUE(ReadSettingsFile(path, fresh));
    EXPECT_EQ(fresh, record);

    // As at the next start: defaults and live values reset, then a load.
    record.InitSettingsDefaults();
    // Values different from the saved ones are needed here, or the checks after the load would
    // pass even if it set nothing.
    SetResolutionFactor(100);
    SetUndoMemoryLimit(512000);
    Load();
    EXPECT_EQ(ResolutionFactor(), 1000);
    EXPECT_EQ(DisplayUnits(), kUnitsMm);
    EXPECT_EQ(GetUndoMemoryLimit(), 1000000U);
    EXPECT_EQ(record.Text(kDxfUnitsText), "2 mm");
    EXPECT_EQ(record.Get(kApplyComponentRotateMirror), 1);
    Save();
    EXPECT_EQ(Read(path), first);
}

TEST_F(SettingsFile, TheNcExportBlockGoesThroughItsCopiesInTheRecord) {
    CAM_SETTINGS& record = CamSettings();
    record.LoadNcExportFormat();
    // This is a view of the live block, not a copy: the checks below see each later load through
    // it, and writes to it change what is saved.
    const auto block = record.NcExportFormat();
    // Made from the defaults' copies, which replace the block's own initial
    // table feed bits (7).
    EXPECT_EQ(std::string(block.begin(), block.begin() + 14),
              std::string("\0\x61\2\2\4\0\0\0\xF5\x01\0\0\0\1", 14));
    EXPECT_EQ(block[nc_export::kParamFlags], 0);
    Load();
    block[nc_export::kZeroSet] = 1;
    block[nc_export::kModeCodes] = 0;
    block[nc_export::kTopMCode] = 33;
    block[nc_export::kParamFlags] = 6;
    block[nc_export::kExcellonM16] = 2;
    // Not kept by the record.
    block[30] = 9;
    Save();
    // The record keeps these bytes scattered over its own offsets, not as one block. The M-code is
    // one byte in the block but four in the record.
    EXPECT_EQ(record.U8(0x467), 1);
    EXPECT_EQ(record.U8(0x494), 0);
    EXPECT_EQ(record.U32(0x340), 33U);
    EXPECT_EQ(record.U8(0x495), 6);
    EXPECT_EQ(record.U8(0x6C2), 2);

    record.InitSettingsDefaults();
    record.LoadNcExportFormat();
    EXPECT_EQ(block[nc_export::kZeroSet], 0);
    Load();
    EXPECT_EQ(block[nc_export::kZeroSet], 1);
    EXPECT_EQ(block[nc_export::kModeCodes], 0);
    EXPECT_EQ(block[nc_export::kTopMCode], 33);
    EXPECT_EQ(block[nc_export::kParamFlags], 6);
    EXPECT_EQ(block[nc_export::kExcellonM16], 2);
    // Byte 30 has no copy in the record, so the 9 set above is lost.
    EXPECT_EQ(block[30], 0);
}

// One header to try, with what the reader should make of it. A refused file leaves the whole
// record alone, so lastRead then has no meaning and is 0.
struct HEADER_CASE {
    const char* name;
    std::uint32_t version;
    std::uint32_t reserved;
    std::uint32_t size;
    // Bytes of the file; 0 for the whole image.
    std::size_t length;
    bool accepted;
    // The last offset whose marked byte the record takes.
    std::size_t lastRead;
};

TEST_F(SettingsFile, TheCursorOptionsAreSavedWithTheOtherSettings) {
    CAM_SETTINGS& record = CamSettings();
    EXPECT_TRUE(AlignAtEndpoints(record));
    EXPECT_FALSE(AutoSnapToElement(record));
    EXPECT_EQ(SnapTolerance(record), 3000);
    // Two of the three options share this byte with others, so its old value is kept to show that
    // their bits alone change.
    const std::uint8_t autoFeatures = record.Get(kGerberAutoFeatures);
    SetAlignAtEndpoints(record, false);
    SetAutoSnapToElement(record, true);
    SetSnapTolerance(record, 250);
    // The byte's other options stay.
    EXPECT_EQ(record.Get(kGerberAutoFeatures), (autoFeatures & ~0x02) | 0x80);
    ASSERT_TRUE(WriteSettingsFile(path, record));
    CAM_SETTINGS fresh;
    ASSERT_TRUE(ReadSettingsFile(path, fresh));
    EXPECT_FALSE(AlignAtEndpoints(fresh));
    EXPECT_TRUE(AutoSnapToElement(fresh));
    EXPECT_EQ(SnapTolerance(fresh), 250);
}

TEST_F(SettingsFile, TheHeaderDecidesWhetherAndHowMuchIsRead) {
    // Marked bytes across the record, to see which arrive.
    const std::size_t marks[] = {20, 1999, 2000, 3103};
    // The version must be 35 and both the size word and the file must cover the 20-byte header,
    // while the reserved word is ignored. What is read ends at the smallest of the size word, the
    // file length and the record's 3104 bytes: a size word of 2000 takes offsets up to 1999, and
    // one of 5000 stops at 3103.
    const HEADER_CASE cases[] = {
        {"size word 2000", 35, 0, 2000, 0, true, 1999},
        {"size word above the record", 35, 0, 5000, 5000, true, 3103},
        {"version 34", 34, 0, 3104, 0, false, 0},
        {"version 36", 36, 0, 3104, 0, false, 0},
        {"reserved word set", 35, 7, 3104, 0, true, 3103},
        {"size word 19", 35, 0, 19, 0, false, 0},
        {"size word 20", 35, 0, 20, 0, true, 19},
        {"file cut in the header", 35, 0, 3104, 19, false, 0},
        {"file cut in the body", 35, 0, 3104, 2000, true, 1999},
    };
    for (const auto& test : cases) {
        CAM_SETTINGS image;
        for (std::size_t mark : marks) {
            image.SetU8(mark, 0xA5);
        }
        image.Set(kVersion, test.version);
        image.Set(kReserved, test.reserved);
        image.Set(kSize, test.size);
        std::string bytes = FileBytes(image);
        // A longer file is padded with 0x5A, which cannot be mistaken for the 0xA5 marks; a
        // shorter length cuts the image.
        bytes.resize(test.length == 0 ? bytes.size() : test.length, '\x5A');
        const std::string file = Write("header.cfg", bytes);

        CAM_SETTINGS record;
        EXPECT_EQ(ReadSettingsFile(file, record), test.accepted) << test.name;
        // The header bytes stay those of a fresh record even if the file is accepted, so an odd
        // size or reserved word is not taken over.
        EXPECT_TRUE(std::ranges::equal(record.Block({0, 20}), CAM_SETTINGS().Block({0, 20})))
            << test.name;
        for (std::size_t mark : marks) {
            // With a size word of 20 the last offset is 19, so the file is accepted although no
            // mark arrives.
            const bool read = test.accepted && mark <= test.lastRead;
            EXPECT_EQ(record.U8(mark) == 0xA5, read) << test.name << " at " << mark;
        }
    }
    CAM_SETTINGS record;
    EXPECT_FALSE(ReadSettingsFile(root + "/missing.cfg", record));
    EXPECT_EQ(record, CAM_SETTINGS());
}

TEST_F(SettingsFile, BadValuesOfCheckedFieldsFallBackToTheirDefaults) {
    struct CHECKED_FIELD {
        std::size_t offset;
        std::size_t width;
        std::uint32_t stored;
        std::uint32_t loaded;
    };
    // Each row gives a stored value and what a load makes of it. At 0x8C4, 500 and 0 fall back to
    // 100 while 1000 stays; at 0x066, 4 is the highest value tried that is kept and 5 becomes 0.
    // The fallback is the field's own default and not always 0: at 0x336 a 3 becomes 2.
    const CHECKED_FIELD fields[] = {
        {0x8C4, 4, 500, 100}, {0x8C4, 4, 0, 100},        {0x8C4, 4, 1000, 1000}, {0x066, 1, 5, 0},
        {0x066, 1, 0xFF, 0},  {0x066, 1, 4, 4},          {0x455, 1, 3, 0},       {0x455, 1, 2, 2},
        {0x456, 1, 9, 0},     {0x550, 4, 0xFFFFFFFF, 0}, {0x550, 4, 2, 2},       {0x336, 1, 3, 2},
        {0x336, 1, 1, 1},     {0x337, 1, 3, 0},          {0x337, 1, 2, 2},
    };
    for (const auto& field : fields) {
        CAM_SETTINGS image;
        if (field.width == 1) {
            image.SetU8(field.offset, static_cast<std::uint8_t>(field.stored));
        } else {
            image.SetU32(field.offset, field.stored);
        }
        // This byte shows that the file was loaded and that a bad field resets itself alone, not
        // the whole record.
        image.SetU8(0x465, 7);
        Write("cfg/kelvarine.cfg", FileBytes(image));
        // Starting from defaults keeps the values of the row before from showing through.
        CamSettings().InitSettingsDefaults();
        Load();
        const CAM_SETTINGS& record = CamSettings();
        const std::uint32_t loaded =
            field.width == 1 ? record.U8(field.offset) : record.U32(field.offset);
        EXPECT_EQ(loaded, field.loaded) << std::hex << field.offset << " " << field.stored;
        EXPECT_EQ(record.U8(0x465), 7);
    }
    EXPECT_EQ(ResolutionFactor(), 100);
    EXPECT_EQ(DisplayUnits(), kUnitsInch);
}

TEST_F(SettingsFile, TheLoadedUnitsByteIsTheLiveDisplayUnit) {
    for (const std::int32_t resolution : {100, 1000}) {
        CAM_SETTINGS image;
        image.Set(kDisplayUnits, std::int8_t{kUnitsMm});
        image.Set(kResolutionFactor, resolution);
        Write("cfg/kelvarine.cfg", FileBytes(image));
        Load();
        EXPECT_EQ(DisplayUnits(), kUnitsMm);
        EXPECT_TRUE(MetricDatabase());
        // One millimetre is 1000 microns, so a factor of 100 gives 100000 units and 1000 gives
        // 1000000.
        EXPECT_DOUBLE_EQ(UnitsPerDisplayUnit(), resolution * 1000.0);
        // The live code is the record's byte.
        CamSettings().Set(kDisplayUnits, std::int8_t{kUnitsMil});
        EXPECT_EQ(DisplayUnits(), kUnitsMil);
    }
}

TEST_F(SettingsFile, LoadingSetsTheBoxesToTheirSizesInTheUnitsInForce) {
    Load();
    // The scale is read after the load, since loading can change the resolution and with it the
    // size of the boxes in units.
    const double perMil = UnitsPerMil();
    EXPECT_EQ(CamSettings().Get(kWorkspaceBox),
              (lRECT{0, 0, RoundToInt(26000 * perMil), RoundToInt(20000 * perMil)}));
    EXPECT_EQ(CamSettings().Get(kFrameCornersBox),
              (lRECT{0, 0, RoundToInt(20000 * perMil), RoundToInt(16000 * perMil)}));
}

TEST_F(SettingsFile, TheFileLiesInTheGivenFolderElseTheSettingsFolder) {
    const std::string settingsFolderFile = root + "/config/Tessaralon/Kelvarine/kelvarine.cfg";
    EXPECT_EQ(SettingsFilePath(folder, "kelvarine"), path);
    // A slash at the end of the folder must not be doubled in the path.
    EXPECT_EQ(SettingsFilePath(folder + "/", "kelvarine"), path);
    EXPECT_EQ(SettingsFilePath({}, "kelvarine"), settingsFolderFile);
    EXPECT_EQ(HomeSettingsFilePath("kelvarine"), root + "/home/kelvarine.cfg");
    // With no folder given, the environment variable comes before the settings folder, but only if
    // it names a folder that exists, as the next case shows.
    system.environment.variables["TESSARALON_HOME"] = folder;
    EXPECT_EQ(SettingsFilePath({}, "kelvarine"), path);
    system.environment.variables["TESSARALON_HOME"] = root + "/nowhere";
    EXPECT_EQ(SettingsFilePath({}, "kelvarine"), settingsFolderFile);
    // All three sources of a home folder have to go before the current folder is used.
    system.environment.variables.erase("HOME");
    system.environment.variables.erase("XDG_CONFIG_HOME");
    system.environment.accountHome.clear();
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(SettingsFilePath({}, "kelvarine"), here + "/kelvarine.cfg");
}

// Older versions wrote the file into the home folder itself: it is read while
// the settings folder holds none, and the first save writes that one.
TEST_F(SettingsFile, AnOldFileInTheHomeFolderIsReadUntilTheSettingsFolderHoldsOne) {
    const std::string old = root + "/home/kelvarine.cfg";
    // Writes an old file with a marked value and then resets the record, so that the value can
    // come back only from a file. A failed ASSERT leaves just this lambda, not the test.
    const auto writeOld = [&old](std::uint8_t endOfBlock) {
        CamSettings().Set(kEndOfBlock, endOfBlock);
        ASSERT_TRUE(WriteSettingsFile(old, CamSettings()));
        CamSettings().InitSettingsDefaults();
    };
    writeOld(2);
    PersistSettings(PersistMode::kLoad, "kelvarine");
    EXPECT_EQ(CamSettings().Get(kEndOfBlock), 2);
    const std::string current = root + "/config/Tessaralon/Kelvarine/kelvarine.cfg";
    // The file was read from the home folder, yet the path for saving is already the one in the
    // settings folder.
    EXPECT_EQ(SettingsPath(), current);
    EXPECT_TRUE(platform.BoxTexts().empty()) << "the settings folder is made writable";
    Save();
    EXPECT_TRUE(std::filesystem::exists(current));

    // The old file now says 3, but the settings folder holds the 2 saved above, and that one wins.
    writeOld(3);
    PersistSettings(PersistMode::kLoad, "kelvarine");
    EXPECT_EQ(CamSettings().Get(kEndOfBlock), 2);
}

TEST_F(SettingsFile, AnUnwritableFolderIsSaidAtLoadAndLoadingGoesOn) {
    PersistSettings(PersistMode::kLoad, "kelvarine", root + "/missing");
    const auto boxes = platform.BoxTexts();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0], "Cannot write file for persisting settings:\n\"" + root +
                            "/missing/kelvarine.cfg\"\nSettings will not be saved when you close "
                            "the application.\nSet the environment variable TESSARALON_HOME to a "
                            "writable folder.");
    // The path is settled even though it cannot be written, and the load reports this through a
    // box, not by failing.
    EXPECT_EQ(SettingsPath(), root + "/missing/kelvarine.cfg");
    Load();
    // Still one box: loading from a writable folder adds none.
    EXPECT_EQ(platform.BoxTexts().size(), 1U);
}

TEST_F(SettingsFile, AFailedSaveWarnsAndLeavesTheOldFile) {
    Load();
    Save();
    const std::string before = Read(path);
    // The record must differ from the file, or an unchanged file would prove nothing about the
    // failed save.
    CamSettings().Set(kEndOfBlock, std::uint8_t{2});
    system.fileWriter.failWrites = true;
    Save();
    EXPECT_EQ(Read(path), before);
    const auto boxes = platform.BoxTexts();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes[0].find("Can't save configuration file '" + path + "'"), std::string::npos)
        << boxes[0];
    system.fileWriter.failWrites = false;
    Save();
    EXPECT_NE(Read(path), before);
}

TEST_F(SettingsFile, DeletingRemovesTheFileAndForgetsThePath) {
    // No load has settled a path yet, so there is nowhere to write.
    Save();
    EXPECT_FALSE(std::filesystem::exists(path));
    Load();
    Save();
    ASSERT_TRUE(std::filesystem::exists(path));
    PersistSettings(PersistMode::kDelete, {});
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(SettingsPath(), "");
    // Deleting has emptied the path, so this save must not bring the file back.
    Save();
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace

} // namespace kv
