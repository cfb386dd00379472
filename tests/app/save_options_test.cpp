/*
 * Covers the options that decide how a job is saved: parsing their text, recording the change as a
 * macro statement and writing the chosen version into the file. The parse test works on local
 * options only; the other test goes through the shared options and the recorder that the fixture
 * installs.
 */
#include "app/document/save_options.hpp"
#include "document_fixture.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "recorded_statements.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace kv {

namespace {

class SaveOptionsTest : public DocumentTest {
protected:
    SaveOptionsTest() { SetFileServices(&recorded); }
    // The file services hold a pointer to recorded, a member of this fixture, so it is taken out
    // before the member is destroyed. The shared options go back to their defaults.
    ~SaveOptionsTest() override {
        SetFileServices(nullptr);
        JobSaveOptions() = {};
    }

    RecordedMacroStatements recorded;
};

TEST(SaveOptionsText, ParsesBothKeysOverTheCurrentOptionsAndRefusesWhole) {
    struct Case {
        const char* text;
        bool ok;
        int version;
        bool blocks;
    };
    // Parsed over version 14 with blocks kept.
    for (const Case& c : {
             Case{"Version=10, Step And Repeat Blocks=False", true, 10, false},
             Case{"step and repeat blocks=True, version=2", true, 2, true},
             Case{"V=5", true, 5, true},
             Case{"Step=No", true, 14, false},
             Case{"Version=1", false, 14, true},
             Case{"Version=15, Step=False", false, 14, true},
             Case{"Version=", false, 14, true},
             Case{"Version=10, High Resolution=True", false, 14, true},
             Case{"", false, 14, true},
         }) {
        // Fresh options start at version 14 with blocks kept. Versions 2 and 14 are accepted, 1
        // and 15 refused. In "Version=15, Step=False" the second item is fine on its own, yet
        // blocks stays true because nothing is stored unless the whole text parses.
        JOB_SAVE_OPTIONS options;
        EXPECT_EQ(ParseSaveOptions(", ", c.text, options), c.ok) << c.text;
        EXPECT_EQ(options.version, c.version) << c.text;
        EXPECT_EQ(options.keepStepRepeatBlocks, c.blocks) << c.text;
    }
    EXPECT_EQ(SaveOptionsText({}), "Version=14, Step And Repeat Blocks=True");
}

TEST_F(SaveOptionsTest, SetSaveOptionsIsRecordedAndTheNextSaveWritesThatVersion) {
    SetLastErrorNumber(kErrNone);
    // A refused text sets the argument error and leaves no statement, so a recorded macro holds no
    // call that failed.
    EXPECT_FALSE(SetSaveOptions(", ", "Version=99"));
    EXPECT_EQ(LastErrorNumber(), kErrScriptArguments);
    EXPECT_TRUE(recorded.statements.empty());
    // The object's separator splits the items.
    ASSERT_TRUE(SetSaveOptions("; ", "Version=9; Step=True"));
    EXPECT_EQ(JobSaveOptions().version, 9);
    // Emptied so that the comparison below sees the next call's statement alone.
    recorded.statements.clear();

    ASSERT_TRUE(SetSaveOptions(", ", "Version=10, Step And Repeat Blocks=False"));
    EXPECT_EQ(JobSaveOptions().version, 10);
    EXPECT_FALSE(JobSaveOptions().keepStepRepeatBlocks);
    EXPECT_EQ(
        recorded.statements,
        (std::vector<RecordedMacroStatements::Statement>{
            {kMacroSetSaveOptions, {std::string("Version=10, Step And Repeat Blocks=False")}}}));

    const std::string path = root + "/v10.bin";
    ASSERT_TRUE(SaveJobToPath(path));
    std::ifstream file(path, std::ios::binary);
    std::string header;
    std::getline(file, header);
    // The file is read as binary and getline drops only the line feed, so the carriage return is
    // still there.
    EXPECT_EQ(header, "Brisvel Technology Zorb7 JOB V10\r");
}

} // namespace

} // namespace kv
