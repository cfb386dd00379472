/*
 * Checks that DFM parameters survive a trip through their text file, that older and damaged files
 * are handled as expected, and that flags pack into bits. Changed() supplies known values, which
 * are stored in a settings record, saved, restored into a second record and loaded again for
 * comparison. For older versions and bad input, the saved text is cut or altered and written to a
 * folder that lives as long as the test. Some lengths are saved in the display units, so the units
 * scope of the fixture has to be set before a save and stay the same until the comparison. User
 * messages are read back through Boxes().
 */
#include "checks/params/dfm_parameters.hpp"
#include "checks/params/dfm_parameters_file.hpp"
#include "checks/params/flag_packing.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "reporting_fixture.hpp"
#include "units_fixture.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

namespace fs = std::filesystem;

// Every file field away from its default, lengths in units other than the
// display units, so that a field read into the wrong place shows.
DFM_PARAMETERS Changed() {
    // Starts from what an empty record loads as, so a parameter not assigned below keeps a valid
    // default.
    DFM_PARAMETERS p = LoadDFMParameters(CAM_SETTINGS());
    p.options = 0x1B;
    p.activeRules = 0x2A;
    p.spacingViolationsOptions = 0x3B;
    p.widthViolationsOptions = 4;
    p.drillRules = 0x25;
    p.spacingViolation = DIM_UNITS(0.125, kUnitsMm);
    p.spacingSameAny = DIM_UNITS(0.75, kUnitsMil);
    p.openAcidTrap = 2540;
    p.acidTrapAspectRatio = 0.4;
    p.closedAcidTrap = 5080;
    p.acidTrapCorrectionSwell = 7620;
    p.widthViolation = DIM_UNITS(6, kUnitsMil);
    p.sliverViolation = DIM_UNITS(0.0025, kUnitsInch);
    p.annularRingOuter = 10160;
    p.annularRingPlane = 12700;
    p.drillClearanceOuter = 15240;
    p.drillClearanceInner = 17780;
    p.drillClearanceNonplated = DIM_UNITS(0.3, kUnitsMm);
    p.minDrillSize = DIM_UNITS(9, kUnitsMil);
    p.minThermalSpoke = DIM_UNITS(0.02, kUnitsInch);
    p.minSoldermaskWidth = DIM_UNITS(4, kUnitsMil);
    p.holeSpacing = DIM_UNITS(11, kUnitsMil);
    p.holeSpacingLarge = DIM_UNITS(13, kUnitsMil);
    p.hsDiamLarge = DIM_UNITS(2.5, kUnitsMm);
    return p;
}

// The unit must match exactly, while the value may differ by 1e-9, as converting and printing a
// length can round it.
void ExpectSameDim(const DIM_UNITS& got, const DIM_UNITS& want, const char* name) {
    EXPECT_EQ(got.units, want.units) << name;
    EXPECT_NEAR(got.value, want.value, 1e-9) << name;
}

// In the display units of a save.
DIM_UNITS InDisplayUnits(const DIM_UNITS& dim) {
    // Converts by way of the database size: with mils on display, 0.125 mm becomes about 4.92 mil
    // and 0.0025 inch becomes 2.5 mil.
    DIM_UNITS shown;
    shown.SetFromDatabase(dim.ToDatabaseSize());
    return shown;
}

class DfmParametersFileTest : public ReportingTest {
protected:
    DfmParametersFileTest() {
        // The address of the fixture in the name keeps fixtures that are alive at the same time in
        // separate folders.
        folder_ = fs::temp_directory_path() /
                  ("kv-dfm-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(folder_);
    }
    ~DfmParametersFileTest() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    std::string WriteFile(const std::string& name, const std::string& text) const {
        // Binary mode writes line breaks just as the text has them. The temporary stream closes at
        // the end of the statement, so the returned path can be read at once.
        std::ofstream(PathOf(name), std::ios::binary) << text;
        return PathOf(name);
    }
    static std::vector<std::string> Lines(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            // The file is read in binary, so a carriage return would stay at the end of the line;
            // dropping it lets the tests compare the bare text.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }
    // The saved text of Changed() cut to the signature and count value lines.
    static std::string ChangedText(int version, std::size_t count) {
        // Builds the file of a given version from the current format: the saved signature is read
        // and thrown away, one with the wanted number takes its place, and count value lines
        // follow. ChangedText(1, 20) thus has 21 lines.
        std::istringstream in(FormatDFMParametersFile(Changed()));
        std::string text = "Tessaralon Custom DFM parameters V" + std::to_string(version) + "\n";
        std::string line;
        std::getline(in, line);
        for (std::size_t i = 0; i < count && std::getline(in, line); ++i) {
            text += line + "\n";
        }
        return text;
    }

    // Sets mils at resolution 1000 for the whole test; a test that needs other display units
    // switches them with Use.
    DisplayUnitsScope units_{kUnitsMil, 1000};

private:
    fs::path folder_;
};

TEST_F(DfmParametersFileTest, SaveThenRestoreGivesBackEveryFieldInTheUnitsOfTheSave) {
    for (const int code : {kUnitsMil, kUnitsMm, kUnitsInch}) {
        SCOPED_TRACE(code);
        // Set before the save, which writes some lengths in these units, and left alone until the
        // comparison, as InDisplayUnits works with the same setting.
        units_.Use(code, 1000);
        CAM_SETTINGS saved;
        StoreDFMParameters(Changed(), saved);
        const std::string path = PathOf("saved.txt");
        ASSERT_TRUE(SaveDFMParameters(path, saved));
        EXPECT_EQ(Boxes().back(), "DFM parameters saved to \"" + path + "\"");

        // A fresh record holds defaults, from which the saved values differ, so a field that the
        // restore skipped would show.
        CAM_SETTINGS restored;
        ASSERT_TRUE(RestoreDFMParameters(path, restored));
        EXPECT_EQ(Boxes().back(), "DFM parameters restored from \"" + path + "\"");
        const DFM_PARAMETERS want = Changed();
        const DFM_PARAMETERS got = LoadDFMParameters(restored);
        EXPECT_EQ(got.options, want.options);
        EXPECT_EQ(got.activeRules, want.activeRules);
        EXPECT_EQ(got.spacingViolationsOptions, want.spacingViolationsOptions);
        EXPECT_EQ(got.widthViolationsOptions, want.widthViolationsOptions);
        EXPECT_EQ(got.drillRules, want.drillRules);
        ExpectSameDim(got.spacingViolation, InDisplayUnits(want.spacingViolation), "6");
        ExpectSameDim(got.spacingSameAny, want.spacingSameAny, "7");
        EXPECT_EQ(got.openAcidTrap, want.openAcidTrap);
        EXPECT_DOUBLE_EQ(got.acidTrapAspectRatio, want.acidTrapAspectRatio);
        EXPECT_EQ(got.closedAcidTrap, want.closedAcidTrap);
        EXPECT_EQ(got.acidTrapCorrectionSwell, want.acidTrapCorrectionSwell);
        ExpectSameDim(got.widthViolation, InDisplayUnits(want.widthViolation), "12");
        ExpectSameDim(got.sliverViolation, InDisplayUnits(want.sliverViolation), "13");
        EXPECT_EQ(got.annularRingOuter, want.annularRingOuter);
        EXPECT_EQ(got.annularRingPlane, want.annularRingPlane);
        EXPECT_EQ(got.drillClearanceOuter, want.drillClearanceOuter);
        EXPECT_EQ(got.drillClearanceInner, want.drillClearanceInner);
        ExpectSameDim(got.drillClearanceNonplated, want.drillClearanceNonplated, "18");
        ExpectSameDim(got.minDrillSize, want.minDrillSize, "19");
        ExpectSameDim(got.minThermalSpoke, want.minThermalSpoke, "20");
        ExpectSameDim(got.minSoldermaskWidth, want.minSoldermaskWidth, "21");
        ExpectSameDim(got.holeSpacing, want.holeSpacing, "22");
        ExpectSameDim(got.holeSpacingLarge, want.holeSpacingLarge, "23");
        ExpectSameDim(got.hsDiamLarge, want.hsDiamLarge, "24");
    }
}

// Version 1 ends with field 20, version 2 adds the soldermask width as field 21, and versions 3
// and 4 go on to field 24. Fields beyond the version keep what the record held before.
TEST_F(DfmParametersFileTest, EachVersionSetsExactlyItsFields) {
    struct Case {
        int version;
        std::size_t lines;
        bool soldermask;
        bool holeSpacing;
    };
    for (const Case& c : {Case{1, 20, false, false}, Case{2, 21, true, false},
                          Case{3, 24, true, true}, Case{4, 24, true, true}}) {
        SCOPED_TRACE(c.version);
        CAM_SETTINGS record;
        // Taken before the restore, as these are the values that fields beyond the version must
        // still have.
        const DFM_PARAMETERS before = LoadDFMParameters(record);
        ASSERT_TRUE(
            RestoreDFMParameters(WriteFile("v.txt", ChangedText(c.version, c.lines)), record));
        const DFM_PARAMETERS after = LoadDFMParameters(record);
        EXPECT_EQ(after.drillRules, Changed().drillRules);
        ExpectSameDim(after.minThermalSpoke, Changed().minThermalSpoke, "20");
        ExpectSameDim(after.minSoldermaskWidth,
                      c.soldermask ? Changed().minSoldermaskWidth : before.minSoldermaskWidth,
                      "21");
        for (const auto& [got, old, changed] :
             {std::tuple{after.holeSpacing, before.holeSpacing, Changed().holeSpacing},
              std::tuple{after.holeSpacingLarge, before.holeSpacingLarge,
                         Changed().holeSpacingLarge},
              std::tuple{after.hsDiamLarge, before.hsDiamLarge, Changed().hsDiamLarge}}) {
            ExpectSameDim(got, c.holeSpacing ? changed : old, "22-24");
        }
    }
}

TEST_F(DfmParametersFileTest, AllRulesOnIsMinusOneOnLineThree) {
    CAM_SETTINGS record;
    // With all 32 bits set the mask is written as a signed number, hence -1 and not 4294967295.
    record.Set(settings::kDfmActiveRules, 0xFFFFFFFFu);
    const std::string path = PathOf("all.txt");
    ASSERT_TRUE(SaveDFMParameters(path, record));
    const std::vector<std::string> lines = Lines(path);
    // One signature line and 24 fields. The spacing at index 6 was not set in the record, so its
    // default is written, in mils.
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "Tessaralon Custom DFM parameters V3");
    EXPECT_EQ(lines[2], "-1");
    EXPECT_EQ(lines[6], "5 mil");
}

TEST_F(DfmParametersFileTest, SignatureWithBlanksAroundIsAccepted) {
    std::string text = ChangedText(3, 24);
    // Replaces only the text before the first line break, so the value lines keep their places.
    text.replace(0, text.find('\n'), "  Tessaralon Custom DFM parameters V3  ");
    CAM_SETTINGS record;
    EXPECT_TRUE(RestoreDFMParameters(WriteFile("blanks.txt", text), record));
    EXPECT_EQ(LoadDFMParameters(record).drillRules, Changed().drillRules);
}

// A refused file is told to the user and leaves the record byte for byte.
TEST_F(DfmParametersFileTest, RefusedFilesChangeNoSetting) {
    const auto withLine = [](int number, const std::string& value) {
        std::string text = ChangedText(3, 24);
        std::size_t start = 0;
        for (int i = 1; i < number; ++i) {
            start = text.find('\n', start) + 1;
        }
        return text.replace(start, text.find('\n', start) - start, value);
    };
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // The first three cases fail on the signature, the fourth on the number of lines, the others
    // on one value. The nan case is worth keeping: common number parsers accept the word, and each
    // ordered comparison with it is false, so a check for too small or too large alone lets it
    // through.
    const std::vector<Case> cases = {
        {"other product", "Tessaralon DRC Violations V3\n1\n",
         "This is not a Tessaralon DFM parameters file"},
        {"empty", "", "This is not a Tessaralon DFM parameters file"},
        {"no version", "Tessaralon Custom DFM parameters V\n",
         "This is not a Tessaralon DFM parameters file"},
        {"ends after field 10", ChangedText(3, 10), "Expecting more data"},
        {"negative length", withLine(9, "-2 mil"), "Line 9: -2 mil is out of range"},
        {"not a number", withLine(15, "nan"), "Line 15: nan is out of range"},
        {"ratio above 1", withLine(10, "1.5"), "Line 10: 1.5 is out of range"},
        {"beyond the coordinates", withLine(21, "5000 mm"), "Line 21: 5000 mm is out of range"},
        {"beyond the coordinates in inch", withLine(7, "200 inch"),
         "Line 7: 200 inch is out of range"},
        {"flags not a number", withLine(2, "x"), "Line 2: x is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAM_SETTINGS record;
        const CAM_SETTINGS before = record;
        EXPECT_FALSE(RestoreDFMParameters(WriteFile("bad.txt", c.text), record));
        EXPECT_EQ(Boxes().back(), c.message);
        EXPECT_TRUE(record == before);
    }
}

TEST_F(DfmParametersFileTest, MissingFileIsReportedAndChangesNothing) {
    CAM_SETTINGS record;
    const CAM_SETTINGS before = record;
    EXPECT_FALSE(RestoreDFMParameters(PathOf("absent.txt"), record));
    // Stops the test here if no message was given, as back() on an empty list is undefined.
    ASSERT_FALSE(Boxes().empty());
    EXPECT_NE(Boxes().back().find("absent.txt"), std::string::npos);
    EXPECT_TRUE(record == before);
    // A save does not create missing folders; it returns false.
    EXPECT_FALSE(SaveDFMParameters(PathOf("no/such/folder/x.txt"), record));
}

TEST(DfmFlagPacking, FlagsAreBitsInOrder) {
    // The first flag is the lowest bit: true, false, true, true gives 1 + 4 + 8 = 13, or 1101 in
    // binary.
    EXPECT_EQ(PackFlags({true, false, true, true}), 0b1101u);
    // Each flag starts as the opposite of what is expected, so the test also shows that a zero bit
    // clears its flag.
    bool a = false;
    bool b = true;
    bool c = false;
    UnpackFlags(0b101u, {&a, &b, &c});
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);
}

} // namespace

} // namespace kv
