/*
 * Checks that an exported file reaches its target name whole or not at all. An EXPORT_RUN carries
 * the overwrite permission for a series of files, and each EXPORT_FILE is opened on that run,
 * filled through its channel and then finished, which renames a temporary in the target's folder
 * onto the target. The tests follow that order and then look at three things: the bytes under the
 * target name, the number of entries left in the folder, and the last error number or the message
 * boxes shown.
 */
#include "foundation/reporting/reporting_state.hpp"
#include "io/export/export_file.hpp"
#include "scratch_fixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

namespace fs = std::filesystem;
using kv::platform::BoxAnswer;

class ExportFileTest : public ScratchTest {
protected:
    ExportFileTest() {
        // The last error is shared state, so a number left by earlier code would spoil the checks
        // that expect kErrNone or one certain error.
        SetLastErrorNumber(kErrNone);
        fs::create_directories(root + "/out");
    }

    std::string Out(const std::string& name) const { return root + "/out/" + name; }
    // Counts each entry of the folder whatever its name, so a forgotten temporary shows up without
    // the tests having to know how temporaries are named.
    std::size_t FilesInOut() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root + "/out")) {
            ++n;
        }
        return n;
    }
    // False means either that the open was refused, as after a No, or that the finish failed; the
    // caller cannot tell which from the result alone.
    static bool WriteWhole(EXPORT_RUN& run, const std::string& target, const std::string& text) {
        EXPORT_FILE file;
        if (!file.OpenExportFile(run, target, kCodingAscii)) {
            return false;
        }
        file.Channel().OutputText(text);
        return file.FinishExportFile();
    }
};

TEST_F(ExportFileTest, ANewTargetAppearsOnlyCompleteByTheRename) {
    EXPORT_RUN run;
    EXPORT_FILE file;
    ASSERT_TRUE(file.OpenExportFile(run, Out("a.gbr"), kCodingAscii));
    file.Channel().OutputLine("G04 one*");
    EXPECT_FALSE(fs::exists(Out("a.gbr")));
    ASSERT_TRUE(file.FinishExportFile());
    // OutputLine ends the line with CR LF, while OutputText, used in WriteWhole, adds nothing.
    EXPECT_EQ(Read(Out("a.gbr")), "G04 one*\r\n");
    EXPECT_EQ(FilesInOut(), 1u) << "no temporary stays";
    EXPECT_TRUE(platform.BoxTexts().empty());
}

TEST_F(ExportFileTest, ExistingTargetsAskOncePerRunAndANoSkipsOnlyThatFile) {
    Write("out/a.gbr", "old a");
    Write("out/b.gbr", "old b");
    Write("out/c.gbr", "old c");
    {
        EXPORT_RUN run;
        // Two answers serve three files: No is spent on a.gbr and leaves the run asking, Yes is
        // spent on b.gbr and is remembered, so c.gbr is overwritten without a third box.
        platform.boxes.answers = {BoxAnswer::No, BoxAnswer::Yes};
        EXPECT_FALSE(WriteWhole(run, Out("a.gbr"), "new a"));
        EXPECT_TRUE(WriteWhole(run, Out("b.gbr"), "new b"));
        EXPECT_TRUE(WriteWhole(run, Out("c.gbr"), "new c"));
        ASSERT_EQ(platform.BoxTexts().size(), 2u);
        EXPECT_EQ(platform.BoxTexts()[0], "Do you want to overwrite file '" + Out("a.gbr") + "'?");
    }
    EXPECT_EQ(Read(Out("a.gbr")), "old a");
    EXPECT_EQ(Read(Out("b.gbr")), "new b");
    EXPECT_EQ(Read(Out("c.gbr")), "new c");
    // The Yes belonged to the run that has ended. This new run would ask again, but the
    // confirmation set beforehand stands in for the answer, so the box count stays at 2.
    EXPORT_RUN silent;
    silent.SetOverwriteConfirmed(true);
    EXPECT_TRUE(WriteWhole(silent, Out("a.gbr"), "newer a"));
    EXPECT_EQ(platform.BoxTexts().size(), 2u);
    EXPECT_EQ(FilesInOut(), 3u);
}

TEST_F(ExportFileTest, AnAbortOrAFailedWriteLeavesNoPartialOutput) {
    Write("out/old.gbr", "old bytes");
    struct Case {
        const char* name;
        const char* target;
        bool failWrite;
    };
    const Case cases[] = {
        {"abort over an existing file", "old.gbr", false},
        {"abort over a new file", "new.gbr", false},
        {"failed write over an existing file", "old.gbr", true},
        {"failed write over a new file", "new.gbr", true},
    };
    for (const Case& c : cases) {
        SetLastErrorNumber(kErrNone);
        // Set in both cases because the writer is shared by the rows: -1 switches the failure off,
        // 100 makes writing fail after that many bytes. Each row writes 200000 lines of 20 bytes,
        // far beyond that limit.
        system.fileWriter.failAfterBytes = c.failWrite ? 100 : -1;
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        {
            // The inner scope destroys the file before the folder is checked. In the abort rows
            // nothing calls FinishExportFile, so it is the destruction that has to remove the
            // temporary.
            EXPORT_FILE file;
            ASSERT_TRUE(file.OpenExportFile(run, Out(c.target), kCodingAscii)) << c.name;
            for (int i = 0; i < 200000; ++i) {
                file.Channel().OutputLine("X123456Y654321D01*");
            }
            if (c.failWrite) {
                EXPECT_FALSE(file.FinishExportFile()) << c.name;
                EXPECT_EQ(LastErrorNumber(), 5) << c.name;
            }
        }
        EXPECT_EQ(Read(Out("old.gbr")), "old bytes") << c.name;
        EXPECT_FALSE(fs::exists(Out("new.gbr"))) << c.name;
        EXPECT_EQ(FilesInOut(), 1u) << c.name;
    }
}

TEST_F(ExportFileTest, AFailedRenameKeepsTheTemporaryAndNamesIt) {
    EXPORT_RUN run;
    EXPORT_FILE file;
    ASSERT_TRUE(file.OpenExportFile(run, Out("a.gbr"), kCodingAscii));
    file.Channel().OutputText("complete");
    // A folder in the target's place, not empty, refuses the rename.
    Write("out/a.gbr/inside", "x");
    // The folder was put there after the open, so the open met no existing target and only the
    // last step fails. The written data is complete by then, which is why the temporary is kept
    // here, unlike after a failed write.
    EXPECT_FALSE(file.FinishExportFile());
    EXPECT_EQ(LastErrorNumber(), kErrFileAccess);
    ASSERT_FALSE(file.KeptTemporary().empty());
    EXPECT_EQ(Read(file.KeptTemporary()), "complete");
    EXPECT_NE(LastErrorText().find(file.KeptTemporary()), std::string::npos);
    EXPECT_NE(LastErrorText().find(Out("a.gbr")), std::string::npos);
}

TEST_F(ExportFileTest, AFolderThatCannotBeWrittenGivesError25) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    chmod((root + "/out").c_str(), 0500);
    EXPORT_RUN run;
    EXPORT_FILE file;
    // The checks up to the second chmod are EXPECT and not ASSERT: an ASSERT would leave the test
    // early and the folder would stay without write permission.
    EXPECT_FALSE(file.OpenExportFile(run, Out("a.gbr"), kCodingAscii));
    EXPECT_EQ(LastErrorNumber(), kErrFileAccess);
    EXPECT_NE(LastErrorText().find("write"), std::string::npos);
    chmod((root + "/out").c_str(), 0700);
}

TEST_F(ExportFileTest, AnEmptyPathFailsSilently) {
    EXPORT_RUN run;
    EXPORT_FILE file;
    EXPECT_FALSE(file.OpenExportFile(run, "", kCodingAscii));
    // Only the result tells the caller of this failure, since neither an error number nor a box
    // goes with it.
    EXPECT_EQ(LastErrorNumber(), kErrNone);
    EXPECT_TRUE(platform.BoxTexts().empty());
}

TEST_F(ExportFileTest, TwoExportsIntoOneFolderAtOnceDoNotCollide) {
    Write("out/a.gbr", "old");
    EXPORT_RUN first;
    EXPORT_RUN second;
    first.SetOverwriteConfirmed(true);
    second.SetOverwriteConfirmed(true);
    EXPORT_FILE one;
    EXPORT_FILE two;
    ASSERT_TRUE(one.OpenExportFile(first, Out("a.gbr"), kCodingAscii));
    ASSERT_TRUE(two.OpenExportFile(second, Out("b.gbr"), kCodingAscii));
    one.Channel().OutputText("one");
    two.Channel().OutputText("two");
    // Finished in the reverse order of opening, while the other file is still open, so each must
    // hold its own temporary and rename only that one.
    EXPECT_TRUE(two.FinishExportFile());
    EXPECT_TRUE(one.FinishExportFile());
    EXPECT_EQ(Read(Out("a.gbr")), "one");
    EXPECT_EQ(Read(Out("b.gbr")), "two");
    EXPECT_EQ(FilesInOut(), 2u);
}

} // namespace
} // namespace kv
