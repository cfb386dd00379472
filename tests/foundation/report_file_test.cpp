#include "foundation/files/file_services.hpp"
#include "foundation/files/log_file.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/base64.hpp"
#include "recorded_statements.hpp"
#include "scratch_fixture.hpp"

#include <sys/stat.h>

namespace kv {

namespace {

// Answers each browse request at once with whatever the test put in chosen, so no dialog is
// needed. An empty chosen gives an empty answer.
class RecordingFileServices : public RecordedMacroStatements {
public:
    std::vector<std::string> BrowseFiles(const FileBrowseRequest& request) override {
        requests.push_back(request);
        return chosen;
    }
    std::vector<FileBrowseRequest> requests;
    std::vector<std::string> chosen;
};

class Reports : public ScratchTest {
protected:
    // The report name and last error outlive a single test. A leftover name would let Open succeed
    // in BlankOrUnwritableNames, where a null path must find nothing to fall back on.
    Reports() {
        SetFileServices(&services);
        ReportFileName().clear();
        SetLastErrorNumber(kErrNone);
    }
    // The services are a member of this fixture and the name control may point at a test's local
    // Field, so both shared pointers are cleared before they can outlive their targets.
    ~Reports() override {
        SetFileServices(nullptr);
        ReportNameControl() = nullptr;
    }
    // Takes its time from the fixture's clock, which lets the whole banner be compared exactly.
    std::string Header(const char* title) const {
        return "\r\n\r\n   ---- " + std::string(title) + " ----   " +
               LocalTimeText(platform.clock.wallSeconds) + "\r\n\r\n";
    }
    RecordingFileServices services;
};

TEST_F(Reports, AGoldenReport) {
    const std::string path = root + "/report.txt";
    ReportFile report;
    ASSERT_TRUE(report.Open("Transcode", true, path.c_str(), true));
    // Opening a report that is already open succeeds and changes nothing: the expected text below
    // holds the "Transcode" banner and no "Again".
    ASSERT_TRUE(report.Open("Again", true, path.c_str(), true));
    report.Heading("Tools", 5);
    // The flag picks the letter, false for D and true for T. Three spaces follow the first number
    // whatever its width, so the arrows do not line up.
    report.WriteTranscodeLine(false, 10, 11);
    report.WriteTranscodeLine(true, 3, 1);
    // Close adds the line of 65 dashes before the file is read back. The path stands here in full,
    // where Open got true as its last argument; the job file test passes false and gets it
    // shortened.
    EXPECT_EQ(report.Close("Done"), "Done. Report added to \"" + path + "\"");
    EXPECT_EQ(Read(path), Header("Transcode") +
                              "\r\n-----\r\nTools\r\n-----\r\n"
                              "D10   --> D11\r\nT3   --> T1\r\n" +
                              std::string(65, '-') + "\r\n");
}

TEST_F(Reports, BlankOrUnwritableNames) {
    ReportFile report;
    // With false as second argument Open succeeds without a file. Text printed afterwards is
    // dropped, and Close returns its own text with no mention of a report, or an empty string for
    // null.
    EXPECT_TRUE(report.Open("T", false, nullptr, true));
    report.Printf("%s", "dropped");
    EXPECT_EQ(report.Close("Done"), "Done");
    EXPECT_EQ(report.Close(nullptr), "");
    // A null path falls back on the shared report name, which the fixture has cleared, so this
    // fails as blank and not as unwritable.
    EXPECT_FALSE(report.Open("T", true, nullptr, true));
    EXPECT_EQ(LastErrorNumber(), kErrReportNameBlank);
    const std::string bad = root + "/no/dir/r.txt";
    SetLastErrorNumber(kErrNone);
    // Open does not create the missing folders no/dir. The same path is harmless below, where
    // false means it is not opened at all.
    EXPECT_FALSE(report.Open("T", true, bad.c_str(), true));
    EXPECT_EQ(LastErrorNumber(), kErrReportFileWrite);
    EXPECT_NE(LastErrorText().find(bad), std::string::npos);
    EXPECT_TRUE(report.Open("T", false, bad.c_str(), true));
    EXPECT_FALSE(report.IsOpen());
}

// Judges by the ending alone. The 0 for ".bin" is what makes Open treat the name as a job file and
// write elsewhere.
int ReportTestJobFileCheck(const std::string& path) {
    return path.ends_with(".bin") ? 0 : 2;
}

TEST_F(Reports, AJobFileNameIsWrittenAsTxtAndLongNamesAreShortened) {
    // The job library's check stands in for the reader the foundation cannot reach.
    SetJobFileCheck(ReportTestJobFileCheck);
    // The length of 34 counts 31 visible characters, CR, LF and the final zero byte, which a
    // conversion from a plain literal would drop.
    const std::string job = Write("a-rather-long-folder-name/another-long-folder/board.bin",
                                  std::string("Brisvel Technology Zorb7 JOB V7\r\n\0", 34));
    ReportFileName() = job;
    ReportFile report;
    ASSERT_TRUE(report.Open("T", true, nullptr, false));
    // Cuts the three letters "bin" and adds "txt", so board.bin becomes board.txt in the same
    // folder.
    const std::string txt = job.substr(0, job.size() - 3) + "txt";
    EXPECT_EQ(report.Name(), txt);
    const std::string message = report.Close("Done");
    EXPECT_EQ(message, "Done. Report added to \"" + AbbreviatePath(txt, 50) + "\"");
    EXPECT_LE(AbbreviatePath(txt, 50).size(), 50U);
    // The job file must survive: writing the report under the job's own name would have changed
    // these first bytes.
    EXPECT_EQ(Read(job).substr(0, 7), "Brisvel");
    EXPECT_TRUE(std::filesystem::exists(txt));
    SetJobFileCheck(nullptr);
}

// Masks off the file type and keeps the permission bits. If stat fails, the expectation reports
// the path and the zeroed struct yields 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777U;
}

// The log is private; a report is the user's, made with the user's umask.
TEST_F(Reports, TheLogIsPrivateReportsTakeTheUmaskAndNeitherIsHandedToStartedPrograms) {
    // Closing first keeps a log still open from an earlier test from being the one checked here.
    CloseLogFile();
    LogPrintf("started\n");
    const std::string log = LogFilePath();
    ReportFile report;
    const std::string name = root + "/home/r.txt";
    ASSERT_TRUE(report.Open("T", true, name.c_str(), false));
    EXPECT_EQ(ModeOf(log), 0600U);
    EXPECT_EQ(ModeOf(GetFolderPart(log)), 0700U);
    // The umask can be read only by setting it, so it is put back at once. With a mask of 022 the
    // report must have mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(ModeOf(name), 0666U & ~mask);

    // The child shell lists its own descriptors, where an inherited file would show up as a link
    // to its path. Log and report must both stay open until it has run, or their absence would
    // prove nothing.
    const std::string listing = root + "/home/fds.txt";
    const auto status = kv::platform::PosixSystem().processes->RunAndWait(
        "/bin/sh", {"sh", "-c", "ls -l /proc/$$/fd > '" + listing + "'"});
    report.Close(nullptr);
    CloseLogFile();
    ASSERT_EQ(status, 0);
    const std::string open = Read(listing);
    EXPECT_NE(open.find("fd"), std::string::npos) << open; // the listing itself
    EXPECT_EQ(open.find(log), std::string::npos) << open;
    EXPECT_EQ(open.find(name), std::string::npos) << open;
}

TEST_F(Reports, ARelativeNameInADeletedCurrentFolderIsReported) {
    // The current folder belongs to the whole process, so it is restored before the results are
    // checked.
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::create_directories(root + "/gone");
    std::filesystem::current_path(root + "/gone");
    std::filesystem::remove(root + "/gone");
    ReportFile report;
    const bool opened = report.Open("T", true, "report.txt", false);
    std::filesystem::current_path(saved);
    EXPECT_FALSE(opened);
    EXPECT_EQ(LastErrorNumber(), kErrReportFileWrite);
    // Joining an empty folder name and "report.txt" with a slash would have put the report in the
    // file system's root.
    EXPECT_FALSE(std::filesystem::exists("/report.txt"));
}

// Holds the field's text in memory; a test assigns text directly to play the user's typing.
class Field : public IReportNameField {
public:
    std::string Text() const override { return text; }
    void SetText(const std::string& t) override { text = t; }
    std::string text;
};

TEST_F(Reports, NameFieldsAndBrowsing) {
    Field field;
    field.text = "first.txt";
    // Reading the field sets the shared name and also records a macro statement with no arguments.
    EXPECT_TRUE(ReadReportNameFromControl(field));
    EXPECT_EQ(services.statements,
              (std::vector<RecordedMacroStatements::Statement>{{kMacroReportFileName, {}}}));
    EXPECT_EQ(ReportFileName(), "first.txt");
    // Passing false remembers the field. The later call with true and null can find "edited.txt"
    // only through that remembered pointer.
    SaveOrRestoreWindowText(false, &field);
    field.text = "edited.txt";
    SaveOrRestoreWindowText(true, nullptr);
    EXPECT_EQ(ReportFileName(), "edited.txt");

    services.chosen = {root + "/chosen.txt"};
    // Null again means the remembered field, so the choice must reach both the shared name and
    // field.text.
    BrowseReportNameForControl(nullptr);
    ASSERT_EQ(services.requests.size(), 1U);
    EXPECT_EQ(services.requests[0].title, "Report File");
    EXPECT_EQ(services.requests[0].initialName, "edited.txt");
    EXPECT_EQ(ReportFileName(), root + "/chosen.txt");
    EXPECT_EQ(field.text, root + "/chosen.txt");

    // The chosen file does not exist yet, so nothing goes to the shell. The same call opens it
    // once Write has made it.
    BrowseReportFile(1, &field);
    EXPECT_TRUE(system.processes.shellOpened.empty());
    Write("chosen.txt", "x");
    BrowseReportFile(1, &field);
    EXPECT_EQ(system.processes.shellOpened, std::vector<std::string>{root + "/chosen.txt"});
    BrowseReportFile(2, &field);
    // One request came from BrowseReportNameForControl, so two of the three BrowseReportFile calls
    // asked for a name.
    EXPECT_EQ(services.requests.size(), 3U);
}

TEST(Base64, EncodeAndDecode) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}};
    for (const auto& [plain, encoded] : cases) {
        std::string text = plain;
        EXPECT_TRUE(Base64EncodeInPlace(text));
        EXPECT_EQ(text, encoded);
        EXPECT_TRUE(Base64DecodeInPlace(text));
        EXPECT_EQ(text, plain);
    }
    // The decoder skips the space instead of failing on it.
    std::string spaced = "YW Jj";
    EXPECT_TRUE(Base64DecodeInPlace(spaced));
    EXPECT_EQ(spaced, "abc");
    // Lines hold 76 characters, which is 57 bytes of input. Exactly 57 bytes get no trailing
    // break; 58 give 76 characters, CR LF and a last group of 4, so 82.
    std::string long57(57, 'x');
    Base64EncodeInPlace(long57);
    EXPECT_EQ(long57.size(), 76U);
    std::string long58(58, 'x');
    Base64EncodeInPlace(long58);
    EXPECT_EQ(long58.substr(76, 2), "\r\n");
    EXPECT_EQ(long58.size(), 82U);
}

} // namespace

} // namespace kv
