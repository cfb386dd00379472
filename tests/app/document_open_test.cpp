/*
 * Tests opening, reloading, saving and restoring documents from the outside, through
 * OpenDocumentFile and its neighbours. The tests compare layers, title, path, the modified flag,
 * the milestone and the boxes shown, since a failed open must leave all of these as they were.
 * Part of them start from an empty board; the LoadedJobTest group starts from a saved job with an
 * unsaved second layer. That difference between board and file tells whether a step read the disk,
 * kept the board or saved it. Tests that need the sample boards ask for them first and are skipped
 * without them.
 */
#include "app/document/external_files.hpp"
#include "app/document/job_names.hpp"
#include "app/document/job_save.hpp"
#include "app/document/open_document.hpp"
#include "app/document/open_files.hpp"
#include "app/document/sample_job.hpp"
#include "app/menus/command_ids.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "document_fixture.hpp"
#include "file_read_counter.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/messages.hpp"
#include "hang_guard.hpp"
#include "io/open/open_file.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_file.hpp"
#include "job_dump.hpp"
#include "macro/macro_recorder.hpp"

#include <filesystem>
#include <gmock/gmock.h>
#include <string>
#include <sys/stat.h>
#include <zip.h>

namespace kv {

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
namespace fs = std::filesystem;

const std::string kDemoFolder = KV_TEST_DATA_DIR "/../../samples/demo";
const std::string kEdgeCuts = kKicadOlderFolder + "/chibi_2024-Edge.Cuts.gbr";
const std::string kFrontPaste = kKicadOlderFolder + "/chibi_2024-F.Paste.gbr";
const std::string kFrontMask = kKicadOlderFolder + "/chibi_2024-F.Mask.gbr";

// Every file of the folder as a zip archive.
void ZipFolder(const std::string& folder, const std::string& zipPath) {
    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& file : fs::directory_iterator(folder)) {
        // Offset 0 and length -1 take the whole file. libzip reads it at zip_close, so the files
        // must stay in place until then.
        zip_source_t* source = zip_source_file(archive, file.path().c_str(), 0, -1);
        ASSERT_GE(zip_file_add(archive, file.path().filename().c_str(), source, ZIP_FL_ENC_UTF_8),
                  0);
    }
    // The archive is written here; the calls before it only queue the files.
    ASSERT_EQ(zip_close(archive), 0);
}

// The layer names and the job dump, the job name left out.
std::pair<std::vector<std::string>, std::string> LayersAndDump() {
    std::vector<std::string> names;
    for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
        names.push_back(LayerDesc(layer).name);
    }
    // The folder and the archive have different paths, which may show in the job name. It's
    // cleared so that the two dumps can be compared, and it stays cleared in the current job.
    SetJobName({});
    return {names, DumpJob(CurrentJob())};
}

using DocumentOpenTest = DocumentTest;

TEST_F(DocumentOpenTest, AFolderOpensIntoConsecutiveLayersNamedAfterItsFiles) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(OpenDocumentFile(kKicadOlderFolder + "/"));
    EXPECT_EQ(document.title, "kicad-older.bin");
    // An import gets the path of a job file beside its source: the folder's name with ".bin",
    // outside the folder.
    EXPECT_EQ(document.pathName, kKicadOlderFolder + ".bin");
    const auto [names, dump] = LayersAndDump();
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(LayersWithData().size(), 10u);
    for (const std::string& name : names) {
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
    }
    EXPECT_THAT(TakeBoxes(), Not(Contains(HasSubstr("(drill/rout)"))));
    EXPECT_THAT(RecentFiles().Entries(), ElementsAre(kKicadOlderFolder + "/"));

    // The same files in an archive must give the same layers in the same order, whatever order the
    // directory was listed in when packing.
    const std::string zip = root + "/kicad-older.zip";
    ZipFolder(kKicadOlderFolder, zip);
    ASSERT_TRUE(OpenDocumentFile(zip));
    EXPECT_EQ(document.title, "kicad-older.bin");
    EXPECT_EQ(LayersAndDump(), std::make_pair(names, dump));
    // The unpacked archive is gone; only the empty folder that holds unpacked archives stays.
    for (const auto& entry : fs::recursive_directory_iterator(GetProgramTempFolder())) {
        EXPECT_TRUE(entry.is_directory() && fs::is_empty(entry.path())) << entry.path();
    }
}

TEST_F(DocumentOpenTest, OneGerberFileOrAJobFileListingTwoGiveTheirLayersAndABinTitle) {
    KV_SKIP_WITHOUT_SAMPLES();
    fs::copy_file(kEdgeCuts, root + "/edge.gbr");
    ASSERT_TRUE(OpenDocumentFile(root + "/edge.gbr"));
    EXPECT_THAT(LayersWithData(), ElementsAre(1));
    EXPECT_EQ(document.title, "edge.bin");
    // The source is a Gerber file, so the path takes ".bin" and a later save can't write over the
    // source.
    EXPECT_EQ(document.pathName, root + "/edge.bin");

    // A job file lists the files beside it.
    fs::copy_file(kFrontPaste, root + "/paste.gbr");
    // The paths in the job file are relative and are looked up from its own folder.
    const std::string job = Write("pair.gbrjob", R"({"Header": {}, "FilesAttributes": [
        {"Path": "edge.gbr"}, {"Path": "paste.gbr"}]})");
    ASSERT_TRUE(OpenDocumentFile(job));
    EXPECT_THAT(LayersWithData(), ElementsAre(1, 2));
    EXPECT_EQ(document.title, "pair.bin");
}

TEST_F(DocumentOpenTest, OpeningAFileReadsItOnce) {
    // A small file is read whole once; a large one is mapped, so its bytes
    // come in through the one open without read calls.
    for (const int flashes : {300, 5000}) {
        std::string gerber = "%FSLAX36Y36*%\n%MOMM*%\n%ADD10C,0.1*%\nD10*\n";
        for (int i = 0; i < flashes; ++i) {
            gerber +=
                "X" + std::to_string(i * 1000) + "Y" + std::to_string(i % 100 * 1000) + "D03*\n";
        }
        const std::string path = Write("flashes" + std::to_string(flashes) + ".gbr", gerber);
        // The counter has to exist before the open, or it would miss the reads.
        FileReadCounter reads(path);
        ASSERT_TRUE(OpenDocumentFile(path));
        EXPECT_EQ(reads.Opens(), 1) << flashes;
        if (gerber.size() < 64 * 1024) {
            EXPECT_GE(reads.BytesRead(), gerber.size()) << flashes;
            // Less than twice the size rules out a second full read but leaves room for a look at
            // the start of the file.
            EXPECT_LT(reads.BytesRead(), 2 * gerber.size()) << flashes;
        } else {
            // A mapped file's bytes don't come through read calls, so a quarter of the size is
            // ample for recognising the type.
            EXPECT_LT(reads.BytesRead(), gerber.size() / 4) << flashes;
        }
        EXPECT_THAT(LayersWithData(), ElementsAre(1)) << flashes;
        EXPECT_EQ(Board().layerKindCounts[1][kFlash], static_cast<std::uint32_t>(flashes));
    }
}

TEST_F(DocumentOpenTest, TheDemoFolderOpensWithItsDrillFile) {
    ASSERT_TRUE(OpenDocumentFile(kDemoFolder));
    EXPECT_EQ(LayersWithData().size(), 5u);
    EXPECT_EQ(document.title, "demo.bin");
    EXPECT_THAT(TakeBoxes(), IsEmpty());
}

// A loaded job with a path, then changed, with a milestone taken.
class LoadedJobTest : public DocumentTest {
protected:
    // Leaves two layers on the board and one in the file at jobPath. The job is saved and opened
    // again first, so that the document has a job path; the second layer is added afterwards and
    // not saved.
    void SetUp() override {
        KV_SKIP_WITHOUT_SAMPLES();
        fs::copy_file(kEdgeCuts, root + "/board.gbr");
        EXPECT_TRUE(OpenDocumentFile(root + "/board.gbr"));
        EXPECT_TRUE(SaveDocumentAs(jobPath));
        EXPECT_TRUE(OpenDocumentFile(jobPath));
        AddLayerFrom(kFrontPaste);
        document.modified = true;
        // Taken after the second layer was added, so the milestone holds both layers.
        EXPECT_TRUE(SaveMilestone());
        milestone = MilestoneFileName();
        // Drops the boxes of the preparation, so a test sees just its own.
        TakeBoxes();
    }

    static void AddLayerFrom(const std::string& path) {
        // Moves past the highest used layer, so the file is added to the board and replaces
        // nothing.
        SetCurrentLayer(HighestUsedLayer() + 1);
        EXPECT_TRUE(OpenAnyFile(CurrentJob(), {.path = path}));
    }

    const std::string jobPath = root + "/board.bin";
    std::string milestone;
};

TEST_F(LoadedJobTest, PathsThatCannotOpenChangeNothingAndAskNothing) {
    const std::string notAJob = Write("notes.bin", "just some text\n");
    const std::string xml = Write("panel.xml", "<panel/>\n");
    // Nothing may wait on a pipe nobody writes, nor read a device without end.
    const std::string fifo = root + "/pipe.gbr";
    const std::string fifoJob = root + "/pipe.bin";
    for (const std::string& path : {fifo, fifoJob}) {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
    const struct {
        std::string path;
        std::string message;
    } rows[] = {
        {root + "/missing.gbr", "Error 25:\nCan't find file '" + root + "/missing.gbr'"},
        {fifo, "Error 25:\nCan't read file '" + fifo + "'"},
        {fifoJob, "Error 25:\nCan't read file '" + fifoJob + "'"},
        {"/dev/zero", "Error 25:\nCan't read file '/dev/zero'"},
        {notAJob, "Error 61:\n\"" + notAJob + "\" is not a Tessaralon job file"},
        {xml, "Orvane DFM file \"panel.xml\" cannot be opened with Kelvarine.\nYou need to use a "
              "Tessaralon product that supports Orvane DFM"},
    };
    for (const auto& row : rows) {
        // Turns an open that waits forever into a failure naming the path.
        const HangGuard guard("opening " + row.path);
        EXPECT_FALSE(OpenDocumentFile(row.path));
        // One box per row, although the document is modified: a path that can't be opened is
        // refused before the question about saving comes up.
        EXPECT_THAT(TakeBoxes(), ElementsAre(row.message));
        EXPECT_THAT(LayersWithData(), ElementsAre(1, 2)) << row.path;
        EXPECT_TRUE(document.modified);
        EXPECT_EQ(document.pathName, jobPath);
        EXPECT_EQ(MilestoneFileName(), milestone);
        EXPECT_TRUE(fs::exists(milestone));
    }
    // After all the refusals the job can still be saved to its path, and the file now holds both
    // layers.
    ASSERT_TRUE(SaveDocument());
    EXPECT_FALSE(document.modified);
    ASSERT_TRUE(OpenDocumentFile(jobPath));
    EXPECT_THAT(LayersWithData(), ElementsAre(1, 2));
    // A successful open drops the milestone of the job before it, together with its file.
    EXPECT_TRUE(MilestoneFileName().empty());
    EXPECT_FALSE(fs::exists(milestone));
}

// A script is kept as the macro to run; the job stays as it was.
TEST_F(LoadedJobTest, AScriptBecomesTheKeptMacro) {
    const std::string script = Write("steps.bas", "Sub Main\nEnd Sub\n");
    // The result is false because no job was opened, yet no box appears: the script was accepted
    // in another way.
    EXPECT_FALSE(OpenDocumentFile(script));
    EXPECT_THAT(TakeBoxes(), ElementsAre());
    EXPECT_EQ(TheMacroRecorder().State(), MacroRecorderState::Kept);
    EXPECT_EQ(TheMacroRecorder().macroName, script);
    EXPECT_EQ(StatusText(), "Macro loaded from '" + script + "'");
    EXPECT_THAT(LayersWithData(), ElementsAre(1, 2));
    EXPECT_EQ(document.pathName, jobPath);
    // The recorder is shared, so the kept macro would still be there for the next test.
    TheMacroRecorder().Reset();
}

TEST_F(LoadedJobTest, TheSaveQuestionComesBeforeAnOpenThatReplacesTheJob) {
    using kv::platform::BoxAnswer;
    const struct {
        BoxAnswer answer;
        bool opened;
        bool saved;
    } rows[] = {{BoxAnswer::Cancel, false, false},
                {BoxAnswer::No, true, false},
                {BoxAnswer::Yes, true, true}};
    // Cancel leaves the two layers, while No and Yes replace them by the one imported. The Yes row
    // has to be last, since it saves the second layer and a later round would start from two.
    for (const auto& row : rows) {
        ASSERT_TRUE(OpenDocumentFile(jobPath, false));
        AddLayerFrom(kFrontPaste);
        document.modified = true;
        TakeBoxes();
        Answer({row.answer});
        EXPECT_EQ(OpenDocumentFile(kFrontMask), row.opened);
        EXPECT_THAT(TakeBoxes(), ElementsAre("Save changes to board.bin?"));
        EXPECT_EQ(LayersWithData().size(), row.opened ? 1u : 2u);
        // Reads the job back from disk, which tells whether the answer saved it: two layers after
        // Yes, one after the others.
        ASSERT_TRUE(OpenDocumentFile(jobPath, false));
        EXPECT_EQ(LayersWithData().size(), row.saved ? 2u : 1u);
    }
}

TEST_F(LoadedJobTest, AnImportBesideAJobFileNeverBecomesThePath) {
    // With nothing to save, the open below goes ahead without a question.
    document.modified = false;
    ASSERT_TRUE(OpenDocumentFile(root + "/board.gbr"));
    EXPECT_THAT(LayersWithData(), ElementsAre(1));
    // board.bin already exists beside the import. Taking its name as the path would let a plain
    // save replace that job, so the path stays empty, and both automatic and plain saves are
    // refused.
    EXPECT_TRUE(document.pathName.empty());
    document.modified = true;
    EXPECT_FALSE(document.CanAutoSave());
    EXPECT_FALSE(SaveDocument());
    EXPECT_EQ(IdentifyJobFile(root + "/board.gbr"), 2);
    // The imported Gerber file must still be byte for byte the sample it was copied from.
    EXPECT_EQ(Read(root + "/board.gbr"), Read(kEdgeCuts));
}

TEST_F(LoadedJobTest, RestoringAMilestoneTwiceGivesTheSameBoard) {
    const std::string before = root + "/before.bin";
    // A reference of the two-layer board as it was when the milestone was taken.
    ASSERT_TRUE(SaveJobFileAll(CurrentJob(), before));
    // A third layer, which the first restore has to take away again.
    AddLayerFrom(kFrontMask);
    // The second round restores without a change in between, so the milestone must survive its own
    // restore. Comparing whole files also needs a save that writes the same bytes for the same
    // board.
    for (const char* name : {"first.bin", "second.bin"}) {
        ASSERT_TRUE(RestoreMilestone());
        EXPECT_FALSE(document.modified);
        EXPECT_THAT(LayersWithData(), ElementsAre(1, 2));
        ASSERT_TRUE(SaveJobFileAll(CurrentJob(), root + "/" + name));
        EXPECT_EQ(Read(root + "/" + name), Read(before)) << name;
    }
}

TEST_F(LoadedJobTest, AMissingSampleJobChangesNothingAndAPresentOneReplacesTheJob) {
    using kv::platform::BoxAnswer;
    Answer({BoxAnswer::Yes});
    EXPECT_FALSE(OpenSampleJob());
    // The question comes before the file is looked for. Even after Yes, a missing sample leaves
    // the board, the modified flag and the milestone alone.
    EXPECT_THAT(TakeBoxes(), ElementsAre("Discard all changes?",
                                         "Error 25:\nCan't find file '" + SampleJobPath() + "'"));
    EXPECT_THAT(LayersWithData(), ElementsAre(1, 2));
    EXPECT_TRUE(document.modified);
    EXPECT_EQ(MilestoneFileName(), milestone);

    fs::create_directories(root + "/bin/Samples");
    // A copy of the saved job stands in for the sample. It has one layer, so the two on the board
    // show whether it was really loaded.
    fs::copy_file(jobPath, SampleJobPath());
    Answer({BoxAnswer::Yes});
    ASSERT_TRUE(OpenSampleJob());
    EXPECT_THAT(LayersWithData(), ElementsAre(1));
    EXPECT_EQ(document.title, "Sample1Up.bin");
    EXPECT_FALSE(document.modified);
    EXPECT_TRUE(MilestoneFileName().empty());
}

TEST_F(LoadedJobTest, ReloadAsksOnlyWhenModified) {
    using kv::platform::BoxAnswer;
    Answer({BoxAnswer::No});
    EXPECT_FALSE(ReloadDocument(true));
    EXPECT_THAT(TakeBoxes(), ElementsAre("Discard all changes?"));
    EXPECT_THAT(LayersWithData(), ElementsAre(1, 2));

    Answer({BoxAnswer::Yes});
    EXPECT_TRUE(ReloadDocument(true));
    EXPECT_THAT(TakeBoxes(), ElementsAre("Discard all changes?"));
    // The reload reads the saved file, which never got the second layer.
    EXPECT_THAT(LayersWithData(), ElementsAre(1));
    EXPECT_FALSE(document.modified);
    EXPECT_EQ(document.pathName, jobPath);

    // The reload cleared the modified flag, so the same call now has nothing to ask about.
    EXPECT_TRUE(ReloadDocument(true));
    EXPECT_THAT(TakeBoxes(), ElementsAre());
}

// Reload is offered for a job file that is there, not for the name of one
// that was never written or has gone (nor a folder of that name).
TEST_F(LoadedJobTest, ReloadIsOfferedWhileTheJobFileExists) {
    EXPECT_TRUE(CanReloadDocument());
    fs::remove(jobPath);
    EXPECT_FALSE(CanReloadDocument());
    // A folder under the job's name exists as a path but is no file to reload.
    fs::create_directory(jobPath);
    EXPECT_FALSE(CanReloadDocument());
}

TEST_F(DocumentOpenTest, TheRecentListKeepsTheLastTenAndDropsAVanishedEntry) {
    for (int i = 0; i < 12; ++i) {
        RecentFiles().Add(root + "/job" + std::to_string(i) + ".bin");
    }
    // A second list that loads from the registry stands for a restarted program, so Add must have
    // stored its change without a separate save.
    RecentFileList restarted;
    restarted.Load(kRegistryRoot);
    ASSERT_EQ(restarted.Entries().size(), 10u);
    EXPECT_EQ(restarted.Entries().front(), root + "/job11.bin");
    // Newest first: twelve were added and ten are kept, so job11 leads, job2 ends the list, and
    // job0 and job1 are gone.
    EXPECT_EQ(restarted.Entries().back(), root + "/job2.bin");

    // Command ids count on from the first entry, so first + 1 is index 1, which is job10. The
    // failed open also removes it from the store, and job9 moves up to index 1.
    EXPECT_FALSE(OpenRecentFile(kCmdRecentFileFirst + 1));
    EXPECT_THAT(TakeBoxes(), ElementsAre("Error 25:\nCan't find file '" + root + "/job10.bin'"));
    restarted.Load(kRegistryRoot);
    EXPECT_EQ(restarted.Entries().size(), 9u);
    EXPECT_EQ(restarted.Entries()[1], root + "/job9.bin");
}

TEST_F(DocumentOpenTest, RecentEntriesShowNumberedAndEveryChangeIsAnnounced) {
    EXPECT_EQ(RecentFileMenuText(0, "/jobs/a.bin"), "&1 /jobs/a.bin");
    EXPECT_EQ(RecentFileMenuText(8, "b.bin"), "&9 b.bin");
    // The tenth entry marks its 0 as the key, and an '&' in the path is doubled so that the menu
    // shows it instead of taking it as a key mark.
    EXPECT_EQ(RecentFileMenuText(9, "/R&D/c.bin"), "1&0 /R&&D/c.bin");

    int changes = 0;
    RecentFiles().SetChangeHook([&changes] { ++changes; });
    RecentFiles().Add(root + "/a.bin");
    RecentFiles().Remove(0);
    // The list is empty by now, so this call changes nothing: four calls, three announcements.
    RecentFiles().Remove(0);
    RecentFiles().Load(kRegistryRoot);
    // The hook refers to a local counter, so it must be gone before the test returns.
    RecentFiles().SetChangeHook({});
    EXPECT_EQ(changes, 3);
}

TEST_F(DocumentOpenTest, ATextFileOpensInTheDesktopsProgram) {
    EXPECT_TRUE(OpenTextFileExternally(root + "/report.txt"));
    EXPECT_EQ(system.processes.shellOpened, std::vector<std::string>{root + "/report.txt"});
    // Makes the platform report a failed start, which the function has to pass on.
    system.processes.shellOpens = false;
    EXPECT_FALSE(OpenTextFileExternally(root + "/report.txt"));
}

TEST_F(DocumentOpenTest, APathBeforeTheShellIsReadyWaitsAsThePendingName) {
    DocumentShellHooks().readyToOpen = [] { return false; };
    const bool ok = OpenDocumentFile(root + "/missing.gbr");
    // The hooks are shared, so they are put back before the checks.
    DocumentShellHooks() = {};
    // The file doesn't exist, yet the call succeeds without a box: the path is stored and not
    // looked at until the shell is ready.
    EXPECT_TRUE(ok);
    EXPECT_EQ(document.pendingName, root + "/missing.gbr");
    EXPECT_THAT(TakeBoxes(), ElementsAre());
}

TEST_F(DocumentOpenTest, SeveralChosenFilesLandInNewLayersAndThoseLeftOutAreNamed) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(OpenChosenFiles({kEdgeCuts, kFrontPaste}));
    EXPECT_THAT(LayersWithData(), ElementsAre(1, 2));

    // Starts at 254 with three files: two go to 254 and 255, and none is left for the third. The
    // result is false, but the two imported layers stay.
    SetCurrentLayer(254);
    EXPECT_FALSE(OpenChosenFiles({kEdgeCuts, kFrontPaste, kFrontMask}));
    EXPECT_THAT(LayersWithData(), ElementsAre(1, 2, 254, 255));
    EXPECT_THAT(TakeBoxes(), Contains("No layer was left for these files, which were not "
                                      "imported:\n" +
                                      kFrontMask));
}

TEST_F(DocumentOpenTest, JobNamesFollowTheTitleWhenThereIsNoPath) {
    document.SetTitle("board.gbr");
    // Without a path the name comes from the title, whose own extension gives way to ".bin", or to
    // none when the argument is false.
    EXPECT_EQ(GetJobPathName(true), "board.bin");
    EXPECT_EQ(GetJobPathName(false), "board");
    EXPECT_EQ(GetJobTitleWithExtension("txt"), "board.txt");
    // From here on the path decides, both for the folder of files beside the job and for the file
    // name.
    document.SetPathName("/jobs/panel.bin", false);
    EXPECT_EQ(GetJobFolderFile("report.txt"), "/jobs/report.txt");
    EXPECT_EQ(GetJobFileName(), "panel.bin");
}

} // namespace

} // namespace kv
