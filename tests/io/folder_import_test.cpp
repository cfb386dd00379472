/*
 * Exercises imports that take in several files at once: from a folder, a zip archive, a Gerber job
 * file or a plain list. Most tests write small inputs below the fixture's root, run one import,
 * then compare the recorded reader calls, the layers that hold data and the message boxes. The
 * archives are built here with libzip, and several tests also check that nothing stays behind in
 * the temporary area. Two tests install the real readers and work on sample boards. The last one
 * stands apart and checks that a status text sent from a worker thread reaches the shell.
 */
#include "allocation_hooks.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/log_file.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"
#include "import_fixture.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/file_list_import.hpp"
#include "io/open/folder_import.hpp"
#include "io/open/job_naming.hpp"
#include "job_dump.hpp"
#include "layers_with_data.hpp"
#include "sample_skip.hpp"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <zip.h>

namespace kv {

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Coordinates have 3 integer and 6 decimal digits in millimetres, so X1000000Y2000000 is the point
// (1, 2). The draw gives only X0 and keeps Y, ending at (0, 2).
const char* const kFolderGerber = "%FSLAX36Y36*%\n%MOMM*%\nX1000000Y2000000D02*\nX0D01*\nM02*\n";
// One tool of 0.02 inch and one hole. Leading zeros are kept, so X01Y02 lies at 1 inch by 2
// inches.
const char* const kFolderDrill = "M48\nINCH,LZ\nT1C0.02\n%\nT1\nX01Y02\nM30\n";
const std::string kKicadOlder = SampleBoardPath("kicad-older");

// One file to be put into a test archive. The name is stored as given, which lets a test use names
// such as '../x.gbr' that no ordinary packer would write.
struct ZIP_ENTRY {
    std::string name;
    std::string bytes;
    // Unix mode bits of the entry's external attributes; 0 leaves them alone.
    unsigned mode = 0;
};

// Writes the zip with libzip; every entry deflated.
void WriteZip(const std::string& path, const std::vector<ZIP_ENTRY>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const ZIP_ENTRY& entry : entries) {
        // The final 0 tells libzip not to free the bytes. It reads them only when the archive is
        // closed, so the entries must stay alive and unchanged until then.
        zip_source_t* source =
            zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        // With the overwrite flag a repeated name replaces the earlier entry instead of failing.
        const zip_int64_t index =
            zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0) << entry.name;
        if (entry.mode != 0) {
            // Zip keeps the Unix mode in the upper 16 bits of the attributes. The symlink mode
            // 0120777 is 0xA1FF, so 0xA1FF0000 is stored.
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX, entry.mode << 16);
        }
    }
    // libzip writes the archive on closing, so this is where an unwritable path or a bad source
    // shows up.
    ASSERT_EQ(zip_close(archive), 0);
}

// The zip's bytes claiming that the first entry inflates to 10 bytes, in its
// local and central headers.
std::string UnderstateFirstEntrySize(std::string bytes) {
    // The first central header describes the first entry, whose local header starts at byte 0 of
    // the archive.
    const std::size_t central = bytes.find("PK\x01\x02");
    EXPECT_NE(central, std::string::npos);
    if (central != std::string::npos) {
        // The uncompressed size is at offset 22 of a local header and 24 of a central one. Both
        // are changed so that the two headers still agree with each other.
        for (const std::size_t at : {std::size_t{22}, central + 24}) {
            // The length 4 is needed because the text holds zero bytes. Little-endian 0A 00 00 00
            // is 10.
            bytes.replace(at, 4, std::string("\x0A\x00\x00\x00", 4));
        }
    }
    return bytes;
}

// Every file name anywhere below the folder.
std::vector<std::string> FilesBelow(const std::string& folder) {
    // Only the last part of each path is kept, and the order is whatever the iterator gives, so
    // callers test for absence or emptiness rather than for a sequence.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

// Starts each test at layer 1, which is why two imported files are expected in layers 1 and 2. A
// test that needs another starting layer sets it again before importing.
class FolderImportTest : public ImportTest {
protected:
    FolderImportTest() { SetCurrentLayer(1); }

    std::string TempArea() const { return root + "/tmp"; }
    // The files of the private temporary area.
    std::vector<std::string> UnpackedFiles() const { return FilesBelow(TempArea()); }
};

TEST_F(FolderImportTest, HostileZipEntriesAreRefusedAndNothingLeavesThePrivateFolder) {
    // 20000 bytes stay below the 30000 allowed per entry, so the understated row fails only on its
    // false size. Doubled to 40000 bytes, the same text breaks the limit itself.
    const std::string big(20000, 'G');
    // Each row puts the offending entry first and good.gbr last, so a refused entry is shown not
    // to stop the ones after it. The "too many" row differs: the entry count rejects the whole
    // archive, and nothing is imported.
    const struct {
        const char* label;
        std::vector<ZIP_ENTRY> entries;
        bool understate;
        // In the error box.
        const char* message;
        // The good file was imported.
        bool imported;
    } rows[] = {
        {"parent",
         {{"../x.gbr", kFolderGerber}, {"good.gbr", kFolderGerber}},
         false,
         "'../x.gbr': its name leads out of the folder",
         true},
        {"absolute",
         {{"/x.gbr", kFolderGerber}, {"good.gbr", kFolderGerber}},
         false,
         "'/x.gbr': its name is absolute",
         true},
        {"backslashes",
         {{"a\\..\\..\\x.gbr", kFolderGerber}, {"good.gbr", kFolderGerber}},
         false,
         "'a\\..\\..\\x.gbr': its name leads out of the folder",
         true},
        {"drive",
         {{"C:\\x.gbr", kFolderGerber}, {"good.gbr", kFolderGerber}},
         false,
         "'C:\\x.gbr': its name has a drive letter",
         true},
        {"symlink",
         {{"x.gbr", "/etc/passwd", 0120777}, {"good.gbr", kFolderGerber}},
         false,
         "'x.gbr': it is a link",
         true},
        {"understated",
         {{"x.gbr", big}, {"good.gbr", kFolderGerber}},
         true,
         "'x.gbr': it inflates beyond its stated size",
         true},
        {"oversized",
         {{"x.gbr", big + big}, {"good.gbr", kFolderGerber}},
         false,
         "'x.gbr': it is larger than 30000 bytes",
         true},
        {"too many",
         {{"x.gbr", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"good.gbr", "6"}},
         false,
         "holds 6 entries; at most 5 are unpacked",
         false},
    };
    // Limits this low let tiny archives go past them, for example 6 entries against 5.
    ZIP_LIMITS limits;
    limits.entries = 5;
    limits.entryBytes = 30000;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const JobScope board;
        // Without this, reader calls from an earlier row would make a row that imports nothing
        // look as if it had.
        calls.clear();
        const std::string zip = root + "/zips/" + row.label + ".zip";
        fs::create_directories(root + "/zips");
        WriteZip(zip, row.entries);
        if (row.understate) {
            // The archive is read in full before the next line opens it for writing, since opening
            // truncates it. The unnamed stream closes at the end of its statement, so the import
            // sees the finished file.
            const std::string understated = UnderstateFirstEntrySize(Read(zip));
            std::ofstream(zip, std::ios::binary) << understated;
        }
        SeparatedList list;
        ImportFolderFiles(CurrentJob(), true, true, zip, {}, list, limits);
        const std::vector<std::string> boxes = TakeBoxes();
        // Stops here when there is no box, as front() on an empty vector is undefined.
        ASSERT_FALSE(boxes.empty());
        EXPECT_THAT(boxes.front(), HasSubstr(row.message));
        EXPECT_EQ(!calls.empty(), row.imported);
        EXPECT_EQ(list.text.empty(), !row.imported);
        // The search covers the whole root, so an entry that climbed out of the temporary area
        // into a neighbouring folder is found too. The absolute name would land outside root and
        // is looked up separately.
        EXPECT_THAT(FilesBelow(root), ::testing::Not(::testing::Contains("x.gbr")));
        EXPECT_FALSE(fs::exists("/x.gbr"));
        // Even the good file's unpacked copy must be gone once the import returns.
        EXPECT_THAT(UnpackedFiles(), ElementsAre());
    }
}

TEST_F(FolderImportTest, TruncatedZipIsRefusedWhole) {
    const std::string zip = root + "/t.zip";
    WriteZip(zip, {{"a.gbr", kFolderGerber}, {"b.gbr", kFolderGerber}});
    // A zip keeps its central directory at the end, so cutting the file in half loses the index to
    // both entries, including the one whose data may be whole.
    fs::resize_file(zip, fs::file_size(zip) / 2);
    SeparatedList list;
    EXPECT_FALSE(ImportZipFile(CurrentJob(), true, zip));
    EXPECT_THAT(TakeBoxes(), ElementsAre(HasSubstr("The archive '" + zip + "' cannot be read")));
    EXPECT_TRUE(calls.empty());
    EXPECT_THAT(UnpackedFiles(), ElementsAre());
}

TEST_F(FolderImportTest, FolderImportsKnownFilesSkipsDrillWithoutReaderAndAsksAboutUnknown) {
    // An empty reader makes c.drl a known kind that cannot be read, which is a different case from
    // the unknown notes.txt.
    RegisterImportReader(ImportKind::kDrillRout, {});
    Write("in/b.gbr", kFolderGerber);
    Write("in/a.gbr", kFolderGerber);
    Write("in/c.drl", kFolderDrill);
    Write("in/notes.txt", "nothing to see\n");
    Write("in/sub/d.gbr", kFolderGerber);
    SeparatedList list;
    EXPECT_TRUE(ImportFolder(CurrentJob(), true, root + "/in", list));
    // The list is in name order although b.gbr was written first. It also holds the files that
    // were not imported, while sub/d.gbr is absent because subfolders are not entered.
    EXPECT_EQ(list.text, "a.gbr\tb.gbr\tc.drl\tnotes.txt");
    // The number is the import kind handed to the reader, here Gerber.
    EXPECT_THAT(calls,
                ElementsAre("reader 0 " + root + "/in/a.gbr", "reader 0 " + root + "/in/b.gbr"));
    EXPECT_THAT(LayersWithData(), ElementsAre(1, 2));
    EXPECT_EQ(LayerDesc(1).name, "a.gbr");
    EXPECT_EQ(LayerDesc(2).name, "b.gbr");
    // The question about the unknown file comes up during the walk, so its box precedes the
    // summary of files without a reader.
    EXPECT_THAT(TakeBoxes(), ElementsAre(HasSubstr("Cannot import file 'notes.txt'"),
                                         HasSubstr("\nc.drl (drill/rout)")));
    EXPECT_EQ(GetImportFileName(), root + "/in");
    EXPECT_THAT(shell.titles, ElementsAre(root + "/in"));
}

// Files whose reader or importer is not there yet are passed over, each named
// once in the log; the files after them are imported and one box at the end
// names them all. The IPC-2581 file comes first; such a file used to end the
// import.
TEST_F(FolderImportTest, FilesWithoutTheirReaderArePassedOverAndNamedInOneBox) {
    // Empty handlers for these two kinds make board.xml and holes.drl the files to be passed over,
    // whatever the program has installed.
    const FileImporterScope noIpc2581(FileImporter::kIpc2581, {});
    const ImportReaderScope noDrills(ImportKind::kDrillRout, {});
    CloseLogFile();
    const std::string folder = KV_TEST_DATA_DIR "/folder_unread";
    std::vector<std::string> statuses;
    SeparatedList list;
    // The folder is given with a trailing slash, yet the paths expected below have a single slash
    // before the file name.
    ImportFolderFiles(
        CurrentJob(), false, true, folder + "/",
        [&statuses](const std::string& text) { statuses.push_back(text); }, list);
    EXPECT_EQ(list.text, "board.xml\tbottom.gbr\tholes.drl\ttop.gbr");
    EXPECT_THAT(calls, ElementsAre("reader 0 " + folder + "/bottom.gbr",
                                   "reader 0 " + folder + "/top.gbr"));
    EXPECT_THAT(LayersWithData(), ElementsAre(1, 2));
    EXPECT_THAT(TakeBoxes(), ElementsAre("Reading these kinds of file is not available yet, so "
                                         "these files were not imported:\nboard.xml "
                                         "(IPC-2581)\nholes.drl (drill/rout)"));
    const std::string log = Read(LogFilePath());
    CloseLogFile();
    for (const std::string line :
         {"'board.xml' was not imported: reading IPC-2581 files is not available yet",
          "'holes.drl' was not imported: reading drill/rout files is not available yet"}) {
        // The second search starts one past the first hit, so it finds only a repeat. If the first
        // search fails, npos + 1 wraps to 0 and the line is simply looked for again.
        const std::size_t at = log.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "once: " << line;
    }
    // Guards the back() below, which needs at least one status.
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), "") << "the import's end gives the pane back";
}

TEST_F(FolderImportTest, RelativeFolderAndArchivePathsAreTakenFromTheCurrentFolder) {
    Write("in/a.gbr", kFolderGerber);
    WriteZip(root + "/in.zip", {{"b.gbr", kFolderGerber}});
    // Relative names are resolved against this folder, and the reader must still be given the full
    // path.
    const CCurrentFolderScope current((root + "/").c_str());
    SeparatedList list;
    EXPECT_TRUE(ImportFolder(CurrentJob(), true, "in", list));
    EXPECT_TRUE(ImportZipFile(CurrentJob(), true, "in.zip"));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "reader 0 " + root + "/in/a.gbr");
    // An archived file is read from where it was unpacked, so only the end of its path is
    // compared.
    EXPECT_THAT(calls[1], HasSubstr("/b.gbr"));
    // The archive's file goes to layer 2: a second import continues after the layer filled by the
    // first.
    EXPECT_THAT(LayersWithData(), ElementsAre(1, 2));
}

TEST_F(FolderImportTest, AnArchivedEntryOfZerosIsGuessedFromItsHeadAlone) {
    const std::string zip = root + "/zeros.zip";
    // 24 MiB of zeros deflate to a very small archive, so a large allocation during the import can
    // only come from inflating the entry.
    WriteZip(zip, {{"zeros.bin", std::string(24 << 20, '\0')}, {"b.gbr", kFolderGerber}});
    // Taken once before the import so that the 24 MiB string built above does not count towards
    // the peak read afterwards.
    TakeLargestAllocation();
    ImportZipFile(CurrentJob(), true, zip);
    // The limit applies to the largest single allocation. At 4 MiB it is a sixth of the entry, so
    // a buffer for the whole entry would exceed it.
    EXPECT_LT(TakeLargestAllocation(), std::size_t{4} << 20);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_THAT(calls[0], HasSubstr("/b.gbr"));
}

TEST_F(FolderImportTest, NoToAnUnknownFileStopsTheFolder) {
    Write("in/a.txt", "nothing to see\n");
    Write("in/b.gbr", kFolderGerber);
    // a.txt sorts before b.gbr, so the question comes first and the No keeps the Gerber file from
    // being reached.
    Answer({kv::platform::BoxAnswer::No});
    SeparatedList list;
    EXPECT_FALSE(ImportFolder(CurrentJob(), true, root + "/in", list));
    EXPECT_TRUE(list.text.empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(FolderImportTest, FolderAndItsZipGiveTheSameLayersFromRealFiles) {
    KV_SKIP_WITHOUT_SAMPLES();
    readers.clear();
    InstallImportReaders();
    std::vector<ZIP_ENTRY> entries;
    // Directory order is unspecified, so the entries may be archived in any order. The comparison
    // below therefore also needs an import whose layers do not depend on entry order.
    for (const auto& file : fs::directory_iterator(kKicadOlder)) {
        entries.push_back({file.path().filename().string(), Read(file.path().string())});
    }
    const std::string zip = root + "/kicad-older.zip";
    WriteZip(zip, entries);

    // Runs one import in a job of its own, starting at layer 1, so that the two results can be
    // compared directly. The returned pair is built before the job scope ends.
    const auto importAndDump = [this](const std::function<bool()>& import) {
        const JobScope board;
        SetCurrentLayer(1);
        EXPECT_TRUE(import());
        const std::vector<int> layers = LayersWithData();
        // Cleared before the dump because one run would name the folder and the other the zip.
        SetImportFileName("");
        return std::make_pair(layers, DumpJob(CurrentJob()));
    };
    SeparatedList list;
    const auto folder =
        importAndDump([&] { return ImportFolder(CurrentJob(), true, kKicadOlder, list); });
    const auto zipped = importAndDump([&] { return ImportZipFile(CurrentJob(), true, zip); });
    RegisterImportReader(ImportKind::kGerber, {});
    // The real drill reader is installed here, so no drill file may be reported as passed over.
    EXPECT_THAT(TakeBoxes(), ::testing::Not(::testing::Contains(HasSubstr("(drill/rout)"))));
    // Ten is the number of layers filled by the sample folder. A fixed count keeps two equally
    // empty results from passing as equal.
    EXPECT_EQ(folder.first.size(), 10u);
    EXPECT_EQ(folder.first, zipped.first);
    EXPECT_EQ(folder.second, zipped.second);
    EXPECT_THAT(folder.second, HasSubstr("chibi_2024-F.Cu.gbr"));
    EXPECT_THAT(UnpackedFiles(), ElementsAre());
}

TEST_F(FolderImportTest, GerberJobFileListsItsFilesAndSize) {
    // A null message marks a row that must parse. Row one prefers the size in GeneralSpecs, 25.5,
    // to the 1 in Overall, and drops the entry without a Path. Row two falls back to Overall,
    // where Y is the text "32" rather than a number and so stays 0. Row three has a Size that is
    // no object and yet keeps its file name.
    const struct {
        const char* text;
        std::vector<std::string> names;
        double x;
        double y;
        const char* message;
    } rows[] = {
        {R"({"Header": {"GenerationSoftware": {}}, "FilesAttributes": [
            {"Path": "a.gbr", "FileFunction": "Copper,L1,Top"},
            {"Path": "sub\\b.gbr", "FileFunction": "Copper,L2,Bot"}, {"FileFunction": "x"}],
            "GeneralSpecs": {"Size": {"X": 25.5, "Y": 12}}, "Overall": {"Size": {"X": 1}}})",
         {"a.gbr", "sub\\b.gbr"},
         25.5,
         12,
         nullptr},
        {R"({"Overall": {"Size": {"X": 25, "Y": "32"}}})", {}, 25, 0, nullptr},
        {R"({"GeneralSpecs": {"Size": 4}, "FilesAttributes": [{"Path": "c.gbr"}]})",
         {"c.gbr"},
         0,
         0,
         nullptr},
        {"%TF.FileFunction,JobInfo*%\nM02*\n", {}, 0, 0, "in Gerber syntax, which lists no files"},
        {"{\"Header\": {}, ", {}, 0, 0, "is not a Gerber job file"},
    };
    for (const auto& row : rows) {
        const std::string path = Write("job.gbrjob", row.text);
        const std::optional<GERBER_JOB_LISTING> listing = GetGbrJob(path);
        // A listing comes back exactly when no error is expected, so the branches below check
        // either its contents or the one box.
        EXPECT_EQ(listing.has_value(), row.message == nullptr) << row.text;
        if (listing) {
            EXPECT_EQ(listing->names, row.names);
            EXPECT_EQ(listing->sizeX, row.x) << row.text;
            EXPECT_EQ(listing->sizeY, row.y) << row.text;
        } else {
            EXPECT_THAT(TakeBoxes(), ElementsAre(HasSubstr(row.message)));
        }
    }
}

TEST_F(FolderImportTest, GerberJobFileImportsTwoFilesIntoTwoLayers) {
    Write("a.gbr", kFolderGerber);
    Write("sub/b.gbr", kFolderGerber);
    // The job file writes the second path with a backslash, and the reader must receive it with a
    // slash.
    const std::string job =
        Write("job.gbrjob",
              R"({"Header": {}, "FilesAttributes": [{"Path": "a.gbr"}, {"Path": "sub\\b.gbr"}]})");
    EXPECT_TRUE(ImportFileList(CurrentJob(), {job}));
    EXPECT_THAT(calls,
                ElementsAre("reader 0 " + root + "/a.gbr", "reader 0 " + root + "/sub/b.gbr"));
    EXPECT_THAT(LayersWithData(), ElementsAre(1, 2));
    EXPECT_EQ(LayerDesc(1).name, "a.gbr");
    // The layer name keeps the path relative to the job file, not just the file name as for a.gbr.
    EXPECT_EQ(LayerDesc(2).name, "sub/b.gbr");
}

TEST_F(FolderImportTest, GerberJobFileEntriesOutsideItsFolderAreRefusedAndTheRestImports) {
    Write("outside.gbr", kFolderGerber);
    Write("job/inside.gbr", kFolderGerber);
    // outside.gbr exists one folder up, so its refusal comes from its place and not from a missing
    // file. It also shows that a backslash counts as a separator when a path climbs.
    const std::string job = Write("job/job.gbrjob", R"({"Header": {}, "FilesAttributes": [
        {"Path": "../../etc/hostname"}, {"Path": "/etc/hostname"}, {"Path": "..\\outside.gbr"},
        {"Path": "inside.gbr"}]})");
    // The result is false although inside.gbr is imported: one refused entry is enough to fail the
    // call, but not to end it.
    EXPECT_FALSE(ImportFileList(CurrentJob(), {job}));
    EXPECT_EQ(LastErrorNumber(), 25);
    EXPECT_THAT(calls, ElementsAre("reader 0 " + root + "/job/inside.gbr"));
    // Each refused entry has its own box, quoting the path as the job file spells it.
    EXPECT_THAT(TakeBoxes(), ElementsAre(HasSubstr("Can't read file '../../etc/hostname'"),
                                         HasSubstr("Can't read file '/etc/hostname'"),
                                         HasSubstr("Can't read file '..\\outside.gbr'")));
}

TEST_F(FolderImportTest, GerberJobFileListingOnlyAJobFileIsRefused) {
    // The job file names itself as its only entry, which leaves nothing to import.
    const std::string job =
        Write("job.gbrjob", R"({"Header": {}, "FilesAttributes": [{"Path": "job.gbrjob"}]})");
    EXPECT_FALSE(ImportFileList(CurrentJob(), {job}));
    EXPECT_THAT(TakeBoxes(), ElementsAre(HasSubstr("lists only the Gerber job file")));
    EXPECT_TRUE(calls.empty());
}

TEST_F(FolderImportTest, GerberJobFileImportsTwoRealFilesIntoTwoLayers) {
    KV_SKIP_WITHOUT_SAMPLES();
    readers.clear();
    InstallImportReaders();
    // A job file lists the files beside it.
    for (const char* name : {"chibi_2024-Edge.Cuts.gbr", "chibi_2024-F.Paste.gbr"}) {
        // The samples are copied because the job file is written below root, and entries that lead
        // out of its folder are refused.
        std::filesystem::copy_file(kKicadOlder + "/" + name, root + "/" + name);
    }
    const std::string job = Write("job.gbrjob", R"({"Header": {}, "FilesAttributes": [
        {"Path": "chibi_2024-Edge.Cuts.gbr"}, {"Path": "chibi_2024-F.Paste.gbr"}]})");
    const bool ok = ImportFileList(CurrentJob(), {job});
    RegisterImportReader(ImportKind::kGerber, {});
    EXPECT_TRUE(ok);
    EXPECT_THAT(TakeBoxes(), ElementsAre());
    EXPECT_THAT(LayersWithData(), ElementsAre(1, 2));
}

TEST_F(FolderImportTest, FileListPastTheLastLayerNamesTheFilesLeftOut) {
    std::vector<std::string> files;
    for (const char* name : {"a.gbr", "b.gbr", "c.gbr"}) {
        files.push_back(Write(name, kFolderGerber));
    }
    // Starting at 254, the first two files take layers 254 and 255, and the third has no layer
    // left.
    SetCurrentLayer(254);
    // Running out of layers still counts as success. The file left out is reported only by the
    // box.
    EXPECT_TRUE(ImportFileList(CurrentJob(), files));
    EXPECT_THAT(calls, ElementsAre("reader 0 " + files[0], "reader 0 " + files[1]));
    EXPECT_THAT(TakeBoxes(), ElementsAre(AllOf(HasSubstr("not imported"), HasSubstr(files[2]))));
}

// Drawings chosen for drill-typed layers are still read as what was chosen,
// their layers made artwork layers; NC files keep a drill type.
TEST_F(FolderImportTest, AFileListOverDrillLayersIsReadByTheChosenReader) {
    // Each case gives the chosen kind and the layer type expected afterwards: 0 once the drill
    // type is dropped, 2 where it is kept.
    const struct {
        ImportKind kind;
        std::uint8_t type;
    } cases[] = {{ImportKind::kDxf, 0}, {ImportKind::kGerber, 0}, {ImportKind::kDrillRout, 2}};
    // Both files have DXF names and contents in all three cases, so the reader called shows that
    // the chosen kind decides, not the file.
    const std::vector<std::string> files{Write("a.dxf", "0\nSECTION\n"),
                                         Write("b.dxf", "0\nSECTION\n")};
    // Moves on by two for each case, 1, 3, 5, so that no case works on layers already filled by
    // another.
    int first = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        calls.clear();
        SetLayerType(first, 2);
        SetLayerType(first + 1, 2);
        SetCurrentLayer(first);
        SetCurrentImportKind(c.kind);
        EXPECT_TRUE(ImportFileList(CurrentJob(), files));
        const int reader = static_cast<int>(c.kind);
        EXPECT_THAT(calls, ElementsAre(FormatString("reader %d %s", reader, files[0]),
                                       FormatString("reader %d %s", reader, files[1])));
        EXPECT_EQ(LayerDesc(first).cfg.type, c.type);
        EXPECT_EQ(LayerDesc(first + 1).cfg.type, c.type);
        first += 2;
    }
}

TEST(ImportStatusTest, StatusCallbackPostsSubCode12FromAWorkerThread) {
    // Keeps each posted text with its sub code. The lock is there because the post arrives on the
    // worker's thread.
    struct RecordingShell : ShellServices {
        void PostAppMessageText(int subCode, std::string text) override {
            const std::lock_guard<std::mutex> lock(mutex);
            posted.emplace_back(subCode, std::move(text));
        }
        std::mutex mutex;
        std::vector<std::pair<int, std::string>> posted;
    } shell;
    SetShellServices(&shell);
    std::thread worker([] { ImportStatusCallback("Unpacking a.gbr"); });
    // Joining first means the worker has finished, so the shell can be detached and its list read
    // without the lock.
    worker.join();
    // The shell is a local object, so the global pointer must be cleared before the test returns.
    SetShellServices(nullptr);
    EXPECT_THAT(shell.posted, ElementsAre(std::make_pair(12, std::string("Unpacking a.gbr"))));
}

} // namespace

} // namespace kv
