// Aperture lists converted into D-codes against the RS-274X files they came
// with, and an RS-274D file read with its list beside it.
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/text/format.hpp"
#include "gerber_fixture.hpp"
#include "io/open/aperture_files.hpp"
#include "io/recognise/aperture_list_convert.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "sample_skip.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kv {
namespace {

struct APERTURE_SIZE {
    double width = 0;
    double height = 0;
};

struct APERTURE_USE {
    std::uint32_t flashes = 0;
    std::uint32_t draws = 0;
    std::uint32_t arcs = 0;
    friend bool operator==(const APERTURE_USE&, const APERTURE_USE&) = default;
};

// Bytes come back unchanged, line ends included. A file that can't be opened gives an empty
// string.
std::string AptSampleBytes(const std::string& relative) {
    std::ifstream file(SampleBoardPath(relative), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Millimetres of every D-code of the job's table.
std::map<int, APERTURE_SIZE> AptSizes() {
    std::map<int, APERTURE_SIZE> sizes;
    DCODE_ITERATOR it;
    while (BoardDCodes().NextDCodeRecord(it)) {
        // The box is in units of 1 nm, so 1e6 of them make a millimetre: a width of 254000 is kept
        // as 0.254.
        const lRECT box = GetShapeBox(it.record->shape, true);
        sizes[static_cast<int>(it.record->number)] = {(box.maxx - box.minx) / 1e6,
                                                      (box.maxy - box.miny) / 1e6};
    }
    return sizes;
}

// Unused D-codes are left out, so a list that defines more apertures than the board draws with
// still compares equal.
std::map<int, APERTURE_USE> AptUses() {
    std::map<int, APERTURE_USE> uses;
    DCODE_ITERATOR it;
    while (BoardDCodes().NextDCodeRecord(it)) {
        if (it.record->IsUsed()) {
            uses[static_cast<int>(it.record->number)] = {
                it.record->flashCount, it.record->straightCount, it.record->arcCount};
        }
    }
    return uses;
}

lRECT AptLayerOneExtent() {
    SET_OF_SMALL_INTS one;
    one.Set(1, true);
    return GetLayerSetExtent(one, false, true);
}

class ApertureListTest : public GerberReaderTest {
protected:
    // The working folder is noted so that a test can look there for a file the conversion left
    // behind.
    ApertureListTest() { cwd_ = std::filesystem::current_path(); }

    // With an error_code the iterator over a folder that doesn't exist is simply at its end, so a
    // missing folder counts as 0 files.
    std::size_t FilesIn(const std::string& folder) const {
        std::error_code error;
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
            count += entry.is_regular_file() ? 1U : 0U;
        }
        return count;
    }

    std::filesystem::path cwd_;
};

struct LIST_CASE {
    const char* list;
    const char* gerber;
    // Half a unit of the last digit of the list and of each Gerber number
    // that makes up a side (two for the macros of rounded shapes), mm.
    double slack;
};

TEST_F(ApertureListTest, ListsGiveTheAperturesOfTheirGerberFiles) {
    KV_SKIP_WITHOUT_SAMPLES();
    // The slacks add up rounding halves: 0.00005 is half of 0.0001 mm, 0.000127 half of 0.00001
    // inch. The first row so allows 0.00005 + 0.000254 = 0.000304 mm.
    const LIST_CASE cases[] = {
        {"Target3001/IRNASIoTbank1.2.Apr", "Target3001/IRNASIoTbank1.2.Top",
         0.00005 + 2 * 0.000127},
        {"Target3001/IRNASIoTbank1.2.Whl", "Target3001/IRNASIoTbank1.2.Top",
         0.000127 + 2 * 0.000127},
        {"altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.apr",
         "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL", 0.0000127 + 0.00005},
    };
    for (const LIST_CASE& c : cases) {
        BoardDCodes().ClearDCodeTable();
        ASSERT_TRUE(Import(AptSampleBytes(c.gerber))) << c.gerber;
        const std::map<int, APERTURE_SIZE> expected = AptSizes();
        // Without this the sizes read next could still be those of the Gerber file, and the
        // comparison would pass whatever the list gave.
        BoardDCodes().ClearDCodeTable();
        ASSERT_TRUE(ConvertApertureList(ApertureConversionText(SampleBoardPath(c.list)), {},
                                        nullptr, false))
            << c.list << ": " << LastErrorText();
        const std::map<int, APERTURE_SIZE> got = AptSizes();
        int compared = 0;
        for (const auto& [number, size] : expected) {
            // D11 and numbers the list lacks are passed over. The check of the count below keeps a
            // nearly empty list from passing that way.
            if (number == 11 || !got.contains(number)) {
                continue;
            }
            ++compared;
            EXPECT_NEAR(got.at(number).width, size.width, c.slack) << c.list << " D" << number;
            EXPECT_NEAR(got.at(number).height, size.height, c.slack) << c.list << " D" << number;
        }
        EXPECT_GT(compared, 20) << c.list;
    }
    EXPECT_EQ(FilesIn(root + "/tmp"), 0U);
    EXPECT_FALSE(std::filesystem::exists(cwd_ / "__wtmp__.env"));
}

struct LIST_BESIDE_CASE {
    const char* folder;
    // The list's name beside "board.top".
    const char* list;
    // A folder named as the list in lower case, which is no list.
    bool folderNamedAsList;
};

// Dropping the lines that begin with % takes the apertures and the number format out of the file.
// The shapes must then come from the list beside it and the format from the job settings. Equal
// uses and an equal extent of layer 1 show that the copy reads like the original.
TEST_F(ApertureListTest, Rs274dCopyReadsWithItsListBeside) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string original = AptSampleBytes("Target3001/IRNASIoTbank1.2.Top");
    ASSERT_TRUE(Import(original, "original.Top"));
    const std::map<int, APERTURE_USE> expected = AptUses();
    const lRECT extent = AptLayerOneExtent();

    std::istringstream lines(original);
    std::string plain;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("%")) {
            plain += line + "\n";
        }
    }
    const LIST_BESIDE_CASE cases[] = {
        {"d", "board.apr", false},
        {"e", "BOARD.aPR", true},
    };
    for (const LIST_BESIDE_CASE& c : cases) {
        Write(std::string(c.folder) + "/" + c.list,
              AptSampleBytes("Target3001/IRNASIoTbank1.2.Apr"));
        if (c.folderNamedAsList) {
            std::filesystem::create_directory(root + "/" + c.folder + "/board.apr");
        }
        // Emptied first, or the counts and the extent of the file read before would mix with this
        // one's.
        ClearDatabase(false, false);
        // The format is put into the settings before LoadCurrentImportFormat takes it up, here
        // with 3 integer and 5 decimal digits. The autoload flag is set on Format() afterwards, so
        // the load can't undo it.
        CamSettings().Set(settings::kGerberImportMode, std::uint8_t{0x03});
        CamSettings().Set(settings::kGerberImportIntegers, std::uint8_t{3});
        CamSettings().Set(settings::kGerberImportDecimals, std::uint8_t{5});
        LoadCurrentImportFormat(false);
        Format().flags |= kImportAutoloadApertures;
        // The name places the file in the case's folder, next to the list it has to find.
        ASSERT_TRUE(Import(plain, std::string(c.folder) + "/board.top")) << LastErrorText();
        EXPECT_EQ(AptUses(), expected) << c.list;
        EXPECT_EQ(AptLayerOneExtent(), extent) << c.list;
        EXPECT_EQ(FilesIn(root + "/tmp"), 0U);
    }
}

TEST_F(ApertureListTest, UnknownLayoutIsError122) {
    const std::string path = Write("list,of apertures.txt", "not an aperture list\n");
    EXPECT_FALSE(ConvertApertureList(ApertureConversionText(path), {}, nullptr, false));
    EXPECT_EQ(LastErrorNumber(), 122);
    EXPECT_NE(LastErrorText().find("'" + path + "'"), std::string::npos) << LastErrorText();
    // Reset so that the 0 checked below can't be mistaken for the earlier 122. Text that names no
    // file is refused without an error.
    SetLastErrorNumber(0);
    EXPECT_FALSE(ConvertApertureList("AutoLoad=False", {}, nullptr, false));
    EXPECT_EQ(LastErrorNumber(), 0);
    EXPECT_EQ(FilesIn(root + "/tmp"), 0U);
}

TEST_F(ApertureListTest, PathWithCommaComesBackUnchanged) {
    // Commas in both the folder and the file name, one followed by a blank, must not cut the path
    // short.
    const std::string path = "/boards/a,b/list, final.apr";
    EXPECT_EQ(GetFileNameValue(ApertureConversionText(path)), path);
}

TEST_F(ApertureListTest, GenericLayoutDefinesItsShapes) {
    // Lengths without a unit are inches: 0.01 becomes 0.254 mm and 0.03 becomes 0.762 mm. The last
    // line names no D-code and does not fail the import.
    const std::string path = Write("plain.lst", "D10 round 0.01\nD11 rect 0.02 0.03\nheader\n");
    ASSERT_TRUE(ImportApertureFile(path, nullptr, false)) << LastErrorText();
    const std::map<int, APERTURE_SIZE> got = AptSizes();
    EXPECT_NEAR(got.at(10).width, 0.254, 1e-6);
    EXPECT_NEAR(got.at(11).height, 0.762, 1e-6);
}

struct BAD_LINE_CASE {
    const char* line;
    // The warning after "Line <n>: ".
    const char* why;
};

// Each bad line sits between good ones; the list's lengths are inches, and
// the job's range ends at 1 m (39.37").
TEST_F(ApertureListTest, BadLinesAreSkippedWithOneWarningEach) {
    const BAD_LINE_CASE cases[] = {
        {"D1 round 0.01", "D-code 1 is out of range"},
        {"D03 round 0.01", "D-code 3 is out of range"},
        {"D100000 round 0.01", "D-code 100000 is out of range"},
        {"D123456789012 round 0.01", "D-code 123456789012 is out of range"},
        {"D20 round -0.01", "size -0.01 is out of range"},
        {"D21 rect 0.02 -0.03", "size -0.03 is out of range"},
        {"D22 ROUND -0.1500mm x -0.1500mm", "size -0.1500mm is out of range"},
        {"D23 roundrect 0.02 0.02 R=-0.01mm", "size -0.01mm is out of range"},
        {"D24 round 40", "size 40 is out of range"},
        {"D25 round nan", "size nan is out of range"},
        {"D26 round 0.01O", "size 0.01O is not a number"},
        {"D27 square", "D27 has no size"},
    };
    std::string list = "D10 round 0.01\n";
    std::vector<std::string> expected;
    std::map<int, APERTURE_SIZE> good = {{10, {0.254, 0.254}}};
    int line = 1;
    for (const BAD_LINE_CASE& c : cases) {
        list += std::string(c.line) + "\n";
        expected.push_back(FormatString("---WARNING---\nLine %d: %s.", ++line, c.why));
        const int number = 40 + line;
        list += FormatString("D%d square 0.02\n", number);
        good[number] = {0.508, 0.508};
        ++line;
    }
    // 39 inches are 990.6 mm, just inside the range, while the 40 of D24 are 1016 mm and fall
    // outside.
    list += "D30 round 39\n";
    good[30] = {990.6, 990.6};
    ASSERT_TRUE(ImportApertureFile(Write("bad lines.apr", list), nullptr, false))
        << LastErrorText();
    EXPECT_EQ(TakeBoxes(), expected);
    const std::map<int, APERTURE_SIZE> got = AptSizes();
    // D10, twelve good lines from the loop and D30 make 14 entries; a bad line that defined
    // something would raise the count.
    ASSERT_EQ(got.size(), good.size());
    for (const auto& [number, size] : good) {
        ASSERT_TRUE(got.contains(number)) << "D" << number;
        EXPECT_NEAR(got.at(number).width, size.width, 1e-6) << "D" << number;
    }
}

TEST_F(ApertureListTest, ListOfBadLinesOnlyIsRefusedWithItsWarnings) {
    const std::string path = Write("none good.apr", "title\nD2 round 0.01\nD11 round -1\n");
    EXPECT_FALSE(ImportApertureFile(path, nullptr, false));
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{
                               "---WARNING---\nLine 2: D-code 2 is out of range.",
                               "---WARNING---\nLine 3: size -1 is out of range.",
                               "Error 122:\nImport of shape info in '" + path + "' failed",
                           }));
    EXPECT_EQ(FilesIn(root + "/tmp"), 0U);
}

} // namespace
} // namespace kv
