/*
 * Saves and loads the text file of DRC violations and checks the records, the markers, the boxes
 * and the results seen by scripts. A file has a signature with a version, optional header lines, a
 * unit, a begin line and numbered rows. A good load replaces or extends the job's records and
 * drops its markers, while a refused one leaves both as they were. The fixture therefore starts
 * with one record and one marker, so either outcome can be seen.
 */
#include "basic_run.hpp"
#include "board/job.hpp"
#include "checks/drc/drc_errors_file.hpp"
#include "checks/script/drc_members.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/services.hpp"
#include "reporting_fixture.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/script_server_own_members.hpp"
#include "units_fixture.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

namespace fs = std::filesystem;

// The header made below says panel.BIN without a folder, so a match has to ignore both the letter
// case and the path.
class NamedJob : public ShellServices {
public:
    std::string JobPathName() override { return "/boards/panel.bin"; }
};

// Rows of a file for the job above, in mm, between the header and the end.
std::string FileWith(const std::string& rows, const std::string& head = "V1\nJob: panel.BIN\n",
                     const std::string& units = "Units: mm\n") {
    // The rows bring their own end line, so a case can leave it out. A row reads: number) code,
    // board layer, distance, x1, y1, x2, y2, with lengths in the file's unit.
    return "Tessaralon DRC Violations " + head + "Date: Thu Dec 17 21:03:17 2026\n" + units +
           "Format: ignored\n<Begin>\n" + rows;
}

class DrcErrorsFileTest : public ReportingTest {
protected:
    DrcErrorsFileTest() {
        SetShellServices(&shell_);
        // The object's address is part of the name, so fixtures alive together in one process do
        // not share a folder.
        folder_ = fs::temp_directory_path() /
                  ("kv-drc-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(folder_);
        // What a failed load must leave alone.
        job().violations.records = {{1, 1, 1, 1, 0, 0, 0, 0, 0, 1, false, 3}};
        job().markers.items.push_back(MakeErrorMarker(1, {5, 5}));
    }
    ~DrcErrorsFileTest() override {
        // The services point at a member of this object, so they are withdrawn before it is
        // destroyed.
        SetShellServices(nullptr);
        fs::remove_all(folder_);
    }

    Job& job() { return scope_.job(); }
    std::string Write(const std::string& text) {
        const std::string path = (folder_ / ("f" + std::to_string(++files_) + ".txt")).string();
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the path is used. Binary mode keeps the line ends exactly as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    DisplayUnitsScope units_{kUnitsMm, 1000};

private:
    NamedJob shell_;
    JobScope scope_;
    fs::path folder_;
    int files_ = 0;
};

TEST_F(DrcErrorsFileTest, SavedRecordsLoadBackWithinTheUnitsDecimals) {
    // One mark and two marks, lengths that mm's three decimals cannot hold.
    job().violations.records = {
        {1000, -2000, 3000, 4000, 125, 0, 0, 0, 0, 2, false, 3},
        {7, 8, 9, 10, 0, -11, 12, 1000000000, -999999999, 0, true, 9},
    };
    const std::vector<CDRCViolation> saved = job().violations.records;
    // Makes an empty file just to get a path, which the save then fills.
    const std::string path = Write("");
    ASSERT_TRUE(SaveDRCErrorsFile(job(), path));
    EXPECT_EQ(platform.StatusText(), "DRC errors saved to " + path);

    // With the list emptied, the records compared below can only have come from the file.
    job().violations.records.clear();
    ASSERT_TRUE(LoadDRCErrorsFile(job(), path, false));
    const std::vector<CDRCViolation>& loaded = job().violations.records;
    ASSERT_EQ(loaded.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const CDRCViolation& a = saved[i];
        const CDRCViolation& b = loaded[i];
        EXPECT_EQ(b.code, a.code);
        EXPECT_EQ(b.boardLayer, a.boardLayer);
        EXPECT_EQ(b.hasSecondMark, a.hasSecondMark);
        for (const auto& [got, want] : {std::pair{b.x1, a.x1},
                                        {b.y1, a.y1},
                                        {b.x2, a.x2},
                                        {b.y2, a.y2},
                                        {b.distance, a.distance}}) {
            EXPECT_NEAR(got, want, 10) << i;
        }
        if (a.hasSecondMark) {
            EXPECT_EQ(b.x4, a.x4);
            EXPECT_EQ(b.y4, a.y4);
            EXPECT_NEAR(b.x3, a.x3, 10);
        }
    }
    // The distance is written in whole steps of 10 database units.
    EXPECT_EQ(loaded[0].distance, 130);
    // The fixture's marker belonged to the replaced records, so it has to be gone after the load.
    EXPECT_TRUE(job().markers.items.empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DrcErrorsFileTest, GoodFilesLoad) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<CDRCViolation> want;
    };
    // Lengths become database units: 0.5 mm gives 500000 and 1 inch gives 25400000. A row that
    // repeats the number of the row just before it adds a second mark to that record, and its own
    // code, layer and distance (7, 9, 9) are ignored. When number 5 returns after 6, it starts a
    // new record.
    const std::vector<Case> cases = {
        {"empty between begin and end", FileWith("<End>\n"), {}},
        {"no end line",
         FileWith("1) 3, 2, 0, 1, 2, 1, 2\n"),
         {{1000000, 2000000, 1000000, 2000000, 0, 0, 0, 0, 0, 2, false, 3}}},
        {"upper-case unit",
         FileWith("4) 1, 1, 0.5, 0, 0, 0, 0\n<End>\n", "V1\n", "units: MM\n"),
         {{0, 0, 0, 0, 500000, 0, 0, 0, 0, 1, false, 1}}},
        {"abbreviated inch, comments ignored",
         FileWith("9) 2, 1, 0, 1, 0, 1, 0\n<End>\n", "V1\nanything\n", "Units: in\n"),
         {{25400000, 0, 25400000, 0, 0, 0, 0, 0, 0, 1, false, 2}}},
        {"one sequence number twice, then again after another",
         FileWith("5) 3, 1, 0, 1, 1, 2, 2\n5) 7, 9, 9, 3, 3, 4, 4\n6) 3, 1, 0, 0, 0, 0, 0\n"
                  "5) 3, 1, 0, 8, 8, 8, 8\n<End>\n"),
         {{1000000, 1000000, 2000000, 2000000, 0, 3000000, 3000000, 4000000, 4000000, 1, true, 3},
          {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, false, 3},
          {8000000, 8000000, 8000000, 8000000, 0, 0, 0, 0, 0, 1, false, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each load replaces the list, so the cases need no clearing in between, and the empty
        // file has to remove the fixture's record.
        ASSERT_TRUE(LoadDRCErrorsFile(job(), Write(c.text), false));
        EXPECT_EQ(job().violations.records, c.want);
        EXPECT_TRUE(job().markers.items.empty());
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DrcErrorsFileTest, BadFilesChangeNothing) {
    struct Case {
        const char* name;
        std::string text;
        // The line after "... is not a valid DRC errors file", if any.
        std::string reason;
    };
    // The row cases pass the header and fail on one value: a missing seventh value, layer 256,
    // code 19, or a coordinate just over 1000 mm. In the first of them a good row comes before the
    // bad one, and its record must not reach the job. The text nan has a case because common
    // number parsers accept it.
    const std::vector<Case> cases = {
        {"bad signature", "Tessaralon markers file V1\n<Begin>\n<End>\n", ""},
        {"version 2", FileWith("<End>\n", "V2\n"),
         "\nVersion 2 not supported.\nHighest version supported is 1"},
        {"job line without colon", FileWith("<End>\n", "V1\nJob panel.bin\n"), ""},
        {"no begin line", "Tessaralon DRC Violations V1\nUnits: mm\n", ""},
        {"no unit", FileWith("<End>\n", "V1\n", ""), ""},
        {"unknown unit", FileWith("<End>\n", "V1\n", "Units: furlong\n"), ""},
        {"bad row after good rows", FileWith("1) 3, 1, 0, 1, 1, 2, 2\n2) 3, 1, 0, 1, 1, 2\n"), ""},
        {"layer beyond 255", FileWith("1) 3, 256, 0, 1, 1, 2, 2\n"), ""},
        {"code beyond 18", FileWith("1) 19, 1, 0, 1, 1, 2, 2\n"), ""},
        {"coordinate beyond range", FileWith("1) 3, 1, 0, 1000.001, 1, 2, 2\n"), ""},
        {"not a number", FileWith("1) 3, 1, 0, nan, 1, 2, 2\n"), ""},
    };
    const std::vector<CDRCViolation> before = job().violations.records;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes pile up over the cases, so they are emptied to let the comparison below see this
        // case alone.
        platform.boxes.shown.clear();
        const std::string path = Write(c.text);
        // Replacing and adding must both refuse the file, which is why two identical messages are
        // expected for each case.
        for (const bool append : {false, true}) {
            EXPECT_FALSE(LoadDRCErrorsFile(job(), path, append));
            EXPECT_EQ(job().violations.records, before);
            // The one marker left is the fixture's own.
            EXPECT_EQ(job().markers.items.size(), 1u);
        }
        EXPECT_EQ(Boxes(),
                  std::vector<std::string>(2, path + " is not a valid DRC errors file" + c.reason));
    }
}

TEST_F(DrcErrorsFileTest, AnotherJobsErrorsLoadOnlyWhenTheUserGoesOn) {
    const std::string path =
        Write(FileWith("1) 3, 1, 0, 1, 1, 2, 2\n", "V1\nJob:  /x/other.bin\n"));
    Answer({kv::platform::BoxAnswer::No});
    // Answering No ends like a bad file: the question is followed by the same message that a
    // malformed file gets, which makes two boxes.
    EXPECT_FALSE(LoadDRCErrorsFile(job(), path, false));
    EXPECT_EQ(job().violations.records.size(), 1u);
    // An x1 of 1 marks the fixture's record, while the file's record would have 1000000.
    EXPECT_EQ(job().violations.records[0].x1, 1);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[0].find("The errors are from a different job (/x/other.bin)"),
              std::string::npos);
    EXPECT_EQ(Boxes()[1], path + " is not a valid DRC errors file");

    Answer({kv::platform::BoxAnswer::Yes});
    EXPECT_TRUE(LoadDRCErrorsFile(job(), path, false));
    // Still one record, because the load replaced the fixture's instead of adding to it.
    EXPECT_EQ(job().violations.records.size(), 1u);
    EXPECT_EQ(job().violations.records[0].x1, 1000000);
}

TEST_F(DrcErrorsFileTest, AddKeepsTheListAndNumbersTheAddedFileAfresh) {
    // The added file's first number equals the loaded file's last: a new
    // record all the same.
    ASSERT_TRUE(DRCErrorsFile(job(), kDrcErrorsLoad, Write(FileWith("1) 3, 1, 0, 1, 1, 1, 1\n"))));
    ASSERT_TRUE(DRCErrorsFile(job(), kDrcErrorsAdd, Write(FileWith("1) 2, 4, 0, 2, 2, 2, 2\n"))));
    const std::vector<CDRCViolation>& records = job().violations.records;
    ASSERT_EQ(records.size(), 2u);
    // Had the numbering carried on from the first file, the added row would have become this
    // record's second mark.
    EXPECT_FALSE(records[0].hasSecondMark);
    EXPECT_EQ(records[1].boardLayer, 4);
    EXPECT_EQ(records[1].x1, 2000000);
    // Any mode other than save and add loads.
    ASSERT_TRUE(DRCErrorsFile(job(), 7, Write(FileWith("<End>\n"))));
    EXPECT_TRUE(job().violations.records.empty());
}

TEST_F(DrcErrorsFileTest, ScriptsSaveAndLoadTheCurrentJobsErrors) {
    // The table starts with the server's members, and both bind calls have to come before a script
    // can call DRCErrorsFile.
    DispatchTable table(ScriptServerMembers(), {});
    BindScriptServerOwnMembers(table);
    BindDrcMembers(table);
    const std::string path = Write("");
    // The file is empty until this call, so the record that mode 2 brings back below proves that
    // mode 0 wrote it. Results are compared as the text that Debug.Print puts out.
    EXPECT_EQ(RunCamBody(table, "Debug.Print CAM.DRCErrorsFile(0, \"" + path + "\")\n"), "True\n");
    job().violations.records.clear();
    EXPECT_EQ(RunCamBody(table, "Debug.Print CAM.DRCErrorsFile(2, \"" + path + "\")\n"), "True\n");
    EXPECT_EQ(job().violations.records.size(), 1u);
    // No file has this name, so the load fails, and the script gets False instead of an error.
    EXPECT_EQ(RunCamBody(table, "Debug.Print CAM.DRCErrorsFile(1, \"" + path + ".none\")\n"),
              "False\n");
}

} // namespace

} // namespace kv
