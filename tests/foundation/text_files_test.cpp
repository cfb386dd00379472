/*
 * Checks reading, writing and logging of text against real files below a scratch folder named by
 * root. Write places a file there and returns its path, Read gives back the bytes a writer left,
 * and the recording platform keeps message boxes as text to compare. The log belongs to the whole
 * process, so its fixture closes it before and after a test. The start line stays predictable
 * because its time comes from the platform's own clock.
 */
#include "foundation/files/log_file.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/reporting/headless_log.hpp"
#include "hang_guard.hpp"
#include "scratch_fixture.hpp"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kv {

namespace {

class TextFiles : public ScratchTest {};

TEST_F(TextFiles, FailedOpensShowTheVerbTheNameAndTheReason) {
    EXPECT_EQ(OpenFileOrReport(root + "/none.txt", "rt"), nullptr);
    EXPECT_EQ(OpenFileOrReport(root + "/no/dir/x.txt", "wt"), nullptr);
    EXPECT_EQ(platform.BoxTexts(),
              (std::vector<std::string>{
                  "Can't read file \"" + root + "/none.txt\".\nNo such file or directory",
                  "Can't write file \"" + root + "/no/dir/x.txt\".\nNo such file or directory"}));
}

TEST_F(TextFiles, WritersEndLinesWithCrLf) {
    EXPECT_TRUE(WriteTextFile(root + "/a.txt", "one\ntwo\n"));
    EXPECT_EQ(Read(root + "/a.txt"), "one\r\ntwo\r\n");
    EXPECT_TRUE(WriteLineFile(root + "/b.txt", "line"));
    EXPECT_EQ(Read(root + "/b.txt"), "line\r\n");
    EXPECT_FALSE(WriteLineFile(root + "/no/dir/b.txt", "line"));
    EXPECT_FALSE(WriteTextFile(root + "/no/dir/a.txt", "x"));
    // Plain "w" mode adds no carriage returns on POSIX, so the CR LF read back below must come
    // from WriteLineF itself.
    std::FILE* file = std::fopen((root + "/c.txt").c_str(), "w");
    WriteLineF(file, "%d-%s", 7, "x");
    EXPECT_TRUE(CloseFileOrReport(root + "/c.txt", file));
    EXPECT_EQ(Read(root + "/c.txt"), "7-x\r\n");
}

TEST_F(TextFiles, ReadSmallTextFile) {
    const std::string path = Write("s.txt", "a\r\nb\n");
    std::string text = "keep";
    // The file holds 5 bytes, so a limit of 4 refuses it and leaves text untouched. With room
    // enough, the carriage return is dropped and 4 characters arrive.
    EXPECT_FALSE(ReadSmallTextFile(path, text, 4));
    EXPECT_EQ(text, "keep");
    EXPECT_FALSE(ReadSmallTextFile(root + "/none", text, 100));
    EXPECT_TRUE(ReadSmallTextFile(path, text, 100));
    EXPECT_EQ(text, "a\nb\n");
    EXPECT_EQ(ReadFileChars(Write("c.txt", "a b\n")), (std::vector<char>{'a', 'b'}));
}

TEST_F(TextFiles, OnlyRegularFilesAreOpenedOrRead) {
    const std::string fifo = root + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe without a writer can block forever and /dev/zero has no end, so the guard
    // must exist before the first of these calls.
    const HangGuard guard("reading files that are not regular");
    for (const std::string& path : {fifo, std::string("/dev/zero"), root}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(IsRegularFile(path));
        // Clearing errno proves that EINVAL was set by this open and not left over from the
        // previous path.
        errno = 0;
        EXPECT_EQ(OpenRegularFile(path), -1);
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(ReadRegularFile(path), std::nullopt);
        EXPECT_FALSE(ReadRegularFileBytes(path));
        std::string text;
        EXPECT_FALSE(ReadSmallTextFile(path, text, 100));
    }
    // The explicit length keeps the zero byte and the b; a bare literal would end at the a.
    const std::string path = Write("r.bin", std::string("a\0b", 3));
    EXPECT_TRUE(IsRegularFile(path));
    EXPECT_EQ(ReadRegularFile(path), std::string("a\0b", 3));
    // A file over the limit gives no value at all rather than its first 2 bytes.
    EXPECT_EQ(ReadRegularFile(path, 2), std::nullopt);
    EXPECT_EQ(ReadRegularFile(root + "/none"), std::nullopt);
    const std::optional<FILE_BYTES> bytes = ReadRegularFileBytes(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->View(), std::string_view("a\0b", 3));
    EXPECT_FALSE(ReadRegularFileBytes(path, 2));
    EXPECT_FALSE(ReadRegularFileBytes(root + "/none"));
    EXPECT_EQ(FILE_BYTES(std::string_view("x\0", 2)).View(), std::string_view("x\0", 2));
}

// Large files are mapped; more of them at once than there are guarded
// mappings are read instead, all alike.
TEST_F(TextFiles, LargeFilesReadWholeHoweverManyAreHeld) {
    std::vector<std::string> contents;
    std::vector<FILE_BYTES> held;
    for (int i = 0; i < 24; ++i) {
        // Each file is 71680 bytes of its own letter, from a to x, with a full stop as last byte,
        // so mixed-up files or a lost tail show in the comparison.
        std::string& content =
            contents.emplace_back(std::size_t{70} << 10, static_cast<char>('a' + i));
        content.back() = '.';
        std::optional<FILE_BYTES> bytes =
            ReadRegularFileBytes(Write("large" + std::to_string(i) + ".txt", content));
        ASSERT_TRUE(bytes);
        held.push_back(std::move(*bytes));
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i].View(), contents[i]) << i;
    }
    // Clearing the list destroys the emptied source and the other holders; the bytes must now
    // belong to moved alone.
    FILE_BYTES moved = std::move(held.front());
    held.clear();
    EXPECT_EQ(moved.View(), contents.front());
}

// Another program shortens a file while its bytes are held: what lies past
// the new end reads as zeros instead of ending the program.
TEST_F(TextFiles, FileCutWhileHeldReadsZerosPastItsNewEnd) {
    const std::string path = Write("cut.gbr", std::string(std::size_t{256} << 10, 'G'));
    const std::optional<FILE_BYTES> bytes = ReadRegularFileBytes(path);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
    const std::string_view view = bytes->View();
    ASSERT_EQ(view.size(), std::size_t{256} << 10);
    EXPECT_EQ(view.substr(0, 4096), std::string(4096, 'G'));
    // The view keeps its old size of 262144 bytes, so this search covers the 258048 bytes beyond
    // the cut.
    EXPECT_EQ(view.find_first_not_of('\0', 4096), std::string_view::npos);
}

TEST_F(TextFiles, ReadFirstLines) {
    const std::string two = Write("two.txt", "a  \r\nb\n");
    EXPECT_EQ(ReadFirstLines(two, 1), "a\n");
    // A huge line count simply stops at the end of the file, with blanks and carriage returns cut
    // from the line ends.
    EXPECT_EQ(ReadFirstLines(two, 0xFFFFFFFF), "a\nb\n");
    EXPECT_EQ(ReadFirstLines(Write("empty.txt", ""), 5), "<empty>");
    // Asking for no lines gives the same text as an empty file, while a file that can't be opened
    // gives no value.
    EXPECT_EQ(ReadFirstLines(two, 0), "<empty>");
    // A long line is split into pieces of at most 399 characters, each ended by a newline: 399 +
    // 399 + 202 = 1000.
    const auto pieces = ReadFirstLines(Write("long.txt", std::string(1000, 'x') + "\n"), 10);
    EXPECT_EQ(pieces, std::string(399, 'x') + "\n" + std::string(399, 'x') + "\n" +
                          std::string(202, 'x') + "\n");
    EXPECT_EQ(ReadFirstLines(root + "/none", 1), std::nullopt);
    EXPECT_EQ(ReadFirstLineTrimmed(Write("t.txt", "  first \r\nsecond")), "first");
    EXPECT_EQ(ReadFirstLineTrimmed(root + "/none"), std::nullopt);
}

TEST(SizeTexts, Units) {
    EXPECT_EQ(SizeText(1023), "1023 bytes");
    EXPECT_EQ(SizeText(1024), "1.00 KBytes");
    EXPECT_EQ(SizeText(1048576), "1.00 MBytes");
    // One byte short of 4 GB rounds up to 4.00 at two decimals.
    EXPECT_EQ(SizeText(4294967295U), "4.00 GBytes");
}

// The base class is built first and destroyed last, so both closes run while the scratch folder's
// fixture is alive, and no test goes on writing to the log of another.
class LogFile : public ScratchTest {
protected:
    LogFile() { CloseLogFile(); }
    ~LogFile() override { CloseLogFile(); }
    std::string LogPath() const { return root + "/data/Tessaralon/Kelvarine/LogFile.txt"; }
};

TEST_F(LogFile, TheFirstWriteAddsTheStartLineAndLoggingGoesOnAfterViewing) {
    // Nothing has been logged yet, so there is no file to view and no viewer is started.
    EXPECT_FALSE(OpenLogFile());
    EXPECT_TRUE(system.processes.shellOpened.empty());
    LogPrintf("%d files\n", 3);
    EXPECT_EQ(LogFilePath(), LogPath());
    EXPECT_TRUE(OpenLogFile());
    EXPECT_EQ(system.processes.shellOpened, std::vector<std::string>{LogPath()});
    LogPrintf("after %s\n", "viewing");
    const std::string start =
        "\r\n--- Start of logging at " + LocalTimeText(platform.clock.wallSeconds) + " ---\r\n";
    EXPECT_EQ(Read(LogPath()), start + "3 files\r\nafter viewing\r\n");
    EXPECT_EQ(LocalTimeText(platform.clock.wallSeconds).size(), 24U);
}

TEST_F(LogFile, WithoutADataFolderTheLogReportsOnceAndStaysQuiet) {
    // Both variables must go, since the data folder can be derived from HOME when XDG_DATA_HOME is
    // missing.
    system.environment.variables.erase("XDG_DATA_HOME");
    system.environment.variables.erase("HOME");
    LogPrintf("lost\n");
    LogPrintf("lost too\n");
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"Can't find application data folder"});
    EXPECT_EQ(LogFilePath(), "?");
}

} // namespace

namespace {

TEST_F(LogFile, HeadlessBoxesAndStatusTextsAlsoGoToTheLog) {
    {
        // Logging lasts as long as this object, so the pane text set after the block reaches the
        // status bar but not the log.
        const CHeadlessLogConnection logging;
        kv::platform::BoxRequest request;
        request.text = "Can't do that";
        kv::platform::Boxes().Show(request);
        kv::platform::StatusBar().SetPaneText(1, "Done");
        kv::platform::StatusBar().SetPaneText(0, "prompt");
    }
    kv::platform::StatusBar().SetPaneText(1, "not logged");
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"Can't do that"});
    EXPECT_EQ(platform.StatusText(), "not logged");
    const std::string log = Read(LogPath());
    // Matching from the end of the start line onwards also proves that the text for pane 0 was
    // left out.
    EXPECT_TRUE(log.ends_with(" ---\r\nCan't do that\r\nDone\r\n")) << log;
}

} // namespace

} // namespace kv
