/*
 * Exercises opening a file from disk to board layer: the content, and in places the file name,
 * yields a guess, the guess picks a numbered reader or whole-file importer, and the import fills a
 * layer. Tests enter this path at three depths: with a bare path, with a ready-made guess, or with
 * the import kind already chosen. The fixture's record of calls, message boxes, titles and offsets
 * shows what an import did, next to the job's own layers, status text and last error. Several of
 * these outlive a single import, so table-driven tests clear them between rows. The last two tests
 * need no file and check the coordinate limit and the drill zero mode alone.
 */
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "import_fixture.hpp"
#include "io/import/import_layers.hpp"
#include "io/open/guessed_import.hpp"
#include "io/open/netlist_conversion.hpp"
#include "io/open/open_file.hpp"
#include "layers_with_data.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>

namespace kv {

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Adds to the import fixture the means to start an import from a guess built by hand, so a test
// can reach kinds and flags that no file on disk has to produce.
class OpenFileTest : public ImportTest {
protected:
    // File Open of several files: the layer after the highest one holding data
    // is current before each further file.
    void OpenOneAfterAnother(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            // With no data on the board the current layer is left as it is, so the first file goes
            // where the test starts. After that the target moves on, for example from layer 1 to
            // layer 2 once layer 1 holds data.
            if (HighestUsedLayer() != 0) {
                SetCurrentLayer(HighestUsedLayer() + 1);
            }
            EXPECT_TRUE(OpenAnyFile(CurrentJob(), {.path = path})) << path;
        }
    }

    // Takes a plain int so that tables can mix named kinds with bare numbers such as 16 or 46.
    // Fields other than kind and name keep their defaults, so a test that needs limits or an
    // aperture list result sets them afterwards.
    static FILE_GUESS GuessOfKind(int kind, std::string name) {
        FILE_GUESS guess;
        guess.kind = static_cast<GuessKind>(kind);
        guess.name = std::move(name);
        return guess;
    }

    // The aperture state here is a local that is dropped on return. A test that wants to see what
    // the import wrote to it must call ImportGuessedInto with a state of its own.
    int ImportGuessed(const FILE_GUESS& guess, int layer = 1) {
        APERTURE_STATE state{0xFF, 0x01, 0x01, 0x00};
        return ImportGuessedInto(guess, state, layer);
    }

    // The guess is handed over as it is, so its kind decides the route whatever the file contains.
    // Its name is joined to root, so a test whose import reads the file has to write it under that
    // same name first.
    int ImportGuessedInto(const FILE_GUESS& guess, APERTURE_STATE& state, int layer = 1) {
        return ImportGuessedFile(
            CurrentJob(),
            {.path = JoinPath({root, guess.name}), .guess = guess, .targetLayer = layer}, state,
            offset);
    }

    // Lives in the fixture rather than in the helper, so an offset agreed for one import is still
    // there for the next import of the same test and can be checked afterwards.
    FILE_OFFSET offset;
};

// Leading zeros omitted, absolute, three integer and six decimal digits, millimetres.
// X1000000Y2000000 is therefore the point (1 mm, 2 mm), and the draw to X0 keeps that Y.
const char* const kRs274x = "%FSLAX36Y36*%\n%MOMM*%\nX1000000Y2000000D02*\nX0D01*\nM02*\n";

TEST_F(OpenFileTest, OpenAnyFileDispatchesByContent) {
    // Two pairs hold the same text and differ in name alone: the JSON goes to reader 0 as .txt but
    // to importer 4 as .gbrjob, and "[<4" is taken as .env but refused as .txt. Changing an
    // extension in this table can change the expected call.
    const struct {
        const char* name;
        const char* text;
        // The call the file leads to; empty: refused with error 28.
        const char* call;
    } rows[] = {
        {"a.gbr", kRs274x, "reader 0"},
        {"d.gbr", "G70*\nD10*\nX0125Y00025D02*\nX01Y005D01*\nM02*\n", "reader 0"},
        {"job.txt", "{ \"Header\" : { \"Comment\": \"x\" } }", "reader 0"},
        {"job.gbrjob", "{ \"Header\" : { \"Comment\": \"x\" } }", "importer 4"},
        {"n.drl", "M48\nINCH,LZ\nT1C0.02\n%\nT1\nX01Y02\nM30\n", "reader 1"},
        {"p.plt", "IN;SP1;PU0,0;PD100,100;PU;\n", "reader 2"},
        {"m.dxf", "  0\nSECTION\n  2\nHEADER\n", "reader 12"},
        {"i.png", "\x89PNG\r\n\x1A\n", "reader 5"},
        {"a.rar", "Rar!\x1A\x07\x00", "importer 0"},
        {"j.bin", "Brisvel Technology Zorb7 JOB V14\r\n", "importer 1"},
        {"s.env", "[<4\n", "importer 3"},
        {"s.txt", "[<4\n", ""},
        {"g.txt", "HEADER: 600\nBGNLIB\n", ""},
        {"x.xml", "<?xml version=\"1.0\"?>\n<IPC-2581 revision=\"B\">\n", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const JobScope fresh;
        // The check below looks at the first call recorded, which would otherwise be one left by
        // an earlier row.
        calls.clear();
        // Refused rows follow one another at the end of the table. Without the reset, the error of
        // one would satisfy the check of the next.
        SetLastErrorNumber(kErrNone);
        const std::string path = Write(row.name, row.text);
        const bool opened = OpenAnyFile(CurrentJob(), {.path = path});
        if (*row.call == '\0') {
            EXPECT_FALSE(opened);
            EXPECT_EQ(LastErrorNumber(), kErrUnknownFileType);
            EXPECT_TRUE(calls.empty());
            continue;
        }
        EXPECT_TRUE(opened);
        // front() on an empty vector is undefined, so this has to stop the test. It leaves the
        // whole test, not just the row, and later rows do not run.
        ASSERT_FALSE(calls.empty());
        // The kind number and the path must stand side by side in the record, as in "reader 0 "
        // followed by the path, so a right reader given a wrong file fails too.
        EXPECT_THAT(calls.front(), HasSubstr(std::string(row.call) + " " + path));
    }
}

TEST_F(OpenFileTest, GerberFormatComesFromTheGuessAndTheRestFromTheSettings) {
    // Both settings have to be stored before the file is opened, because the import format checked
    // below is put together during that import.
    CamSettings().Set(settings::kDataAfterM02, 1);
    CamSettings().Set(settings::kZeroLengthDraws, std::uint8_t{1});
    ASSERT_TRUE(OpenAnyFile(CurrentJob(), {.path = Write("a.gbr", kRs274x)}));
    const IMPORT_FORMAT& format = ImportContext().format;
    EXPECT_EQ(CurrentImportKind(), ImportKind::kGerber);
    EXPECT_EQ(format.gerberFlags, 0x07); // leading zeros omitted, absolute, metric
    // The digits 3 and 6 come from X36Y36 in the file's format statement.
    EXPECT_EQ(format.gerberIntegers, 3);
    EXPECT_EQ(format.gerberDecimals, 6);
    EXPECT_NE(format.flags & kImportFormatFromGuess, 0U);
    EXPECT_EQ(format.dataAfterM02, 1);
    EXPECT_EQ(format.zeroLengthDraws, 1);
}

TEST_F(OpenFileTest, ExcellonFormatComesFromItsHeader) {
    ASSERT_TRUE(OpenAnyFile(
        CurrentJob(), {.path = Write("n.drl", "M48\nMETRIC,LZ\nT1C0.5\n%\nT1\nX01Y02\nM30\n")}));
    const IMPORT_FORMAT& format = ImportContext().format;
    EXPECT_EQ(CurrentImportKind(), ImportKind::kDrillRout);
    EXPECT_EQ(format.ncFormat[kNcLanguage], 0);
    // The mask asks for three bits and expects two. LZ in the header says that leading zeros are
    // present, so the omitted bit must be clear, while METRIC sets the metric bit.
    EXPECT_EQ(format.ncFormat[kNcMode] & (kNcLeadingZerosOmitted | kNcAbsolute | kNcMetric),
              kNcAbsolute | kNcMetric);
    EXPECT_EQ(LayerDesc(1).cfg.type, 2); // no drill type in ".drl": the drill default
}

TEST_F(OpenFileTest, ImportGuessedFileHandlesTheKindsOpenAnyFileRefuses) {
    // Kind 20 counts as imported although it calls nothing; it merely leaves a status text. Kinds
    // 21 and 30 fail, whereas 16 and 46 are reported as not importable, a separate result that
    // callers can tell from a failure.
    const struct {
        int kind;
        int result;
        // The first call it leads to; empty: none.
        const char* call;
    } rows[] = {
        {kGuessRs274x, kGuessedImported, "reader 0"},
        {kGuessWessel, kGuessedImported, "reader 1"},
        {kGuessNcWithToolList, kGuessedImported, "importer 7"},
        {kGuessZipArchive, kGuessedNotImportable, ""},
        {kGuessJobFile, kGuessedImported, "importer 2"},
        {kGuessGerberJob, kGuessedImported, "importer 4"},
        {kGuessGdsText, kGuessedImported, "importer 6"},
        {kGuessIpc2581, kGuessedImported, "importer 9"},
        {20, kGuessedImported, ""},
        {21, kGuessedFailed, ""},
        {30, kGuessedFailed, ""},
        {16, kGuessedNotImportable, ""},
        {46, kGuessedNotImportable, ""},
    };
    // One Gerber text serves all rows, including the DRILL, GDS and IPC-2581 ones, since the kind
    // comes from the guess and not from the bytes.
    Write("f.gbr", kRs274x);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const JobScope fresh;
        calls.clear();
        EXPECT_EQ(ImportGuessed(GuessOfKind(row.kind, "f.gbr")), row.result);
        if (row.kind == 20) {
            EXPECT_EQ(StatusText(), "'f.gbr' is an error file");
        }
        if (*row.call == '\0') {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_FALSE(calls.empty());
            EXPECT_THAT(calls.front(), HasSubstr(row.call));
        }
    }
}

// What a folder import passes over: the files whose reader or whole-file
// importer is missing, by the name messages give it.
TEST_F(OpenFileTest, MissingReaderOfGuessNamesWhatTheFileNeeds) {
    // A drill file with a tool list appears twice because it needs two things: the drill reader
    // and the aperture list importer. Taking away either one is enough for it to be named as
    // missing.
    const struct {
        int kind;
        // Taken away for the row; none when absent.
        std::optional<ImportKind> noReader;
        std::optional<FileImporter> noImporter;
        std::optional<std::string_view> missing;
    } rows[] = {
        {kGuessRs274x, {}, {}, {}},
        {kGuessExcellon, ImportKind::kDrillRout, {}, "drill/rout"},
        {kGuessNcWithToolList, ImportKind::kDrillRout, {}, "drill/rout"},
        {kGuessNcWithToolList, {}, FileImporter::kApertureList, "aperture list"},
        {kGuessApertureList, {}, FileImporter::kApertureList, "aperture list"},
        {kGuessEnvironmentFile, {}, {}, {}},
        {kGuessJobFile, {}, FileImporter::kJobImport, "job"},
        {kGuessIpcD356, {}, FileImporter::kNetlist, "netlist"},
        // Read by their importers, though the run knows them as kinds.
        {kGuessOdb, {}, {}, {}},
        {kGuessOdb, {}, FileImporter::kOdbNeutral, "ODB++"},
        {kGuessIpc2581, {}, FileImporter::kIpc2581, "IPC-2581"},
        // No converter for other netlists yet.
        {kGuessKicadNetlist, {}, {}, "netlist"},
        {kGuessErrorFile, {}, {}, {}},
        {kGuessZipArchive, {}, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        // Declared inside the loop so that whatever a row takes away is back before the next one.
        // The fourth row relies on this: it expects "aperture list", with the drill reader removed
        // by the third row present again.
        std::optional<ImportReaderScope> reader;
        std::optional<FileImporterScope> importer;
        if (row.noReader) {
            // An empty function stands for a reader that is not there; the importer below is taken
            // away in the same way.
            reader.emplace(*row.noReader, ImportReader{});
        }
        if (row.noImporter) {
            importer.emplace(*row.noImporter, FileImportFunction{});
        }
        // No file named "f" is written, so the answer has to come from the guess and the
        // registered readers. An absent value means that nothing is missing.
        EXPECT_EQ(MissingReaderOfGuess(GuessOfKind(row.kind, "f")), row.missing);
    }
}

TEST_F(OpenFileTest, GuessAndImportFileReadsIntoTheGivenLayer) {
    const std::string path = Write("g.gbr", kRs274x);
    EXPECT_TRUE(GuessAndImportFile(CurrentJob(), path, 3));
    // The data must be in layer 3 alone: the given number is used even though layers 1 and 2 are
    // empty.
    EXPECT_THAT(LayersWithData(), ElementsAre(3));
    EXPECT_THAT(shell.titles, ElementsAre(path));
    EXPECT_FALSE(GuessAndImportFile(CurrentJob(), Write("notes.txt", "Nothing to import.\n"), 4));
    EXPECT_EQ(LastErrorNumber(), kErrUnknownFileType);
}

TEST_F(OpenFileTest, AnApertureListSetsTheFolderImportsApertureState) {
    FILE_GUESS guess = GuessOfKind(kGuessApertureList, "list.apr");
    // The 3 travels from the guess to the first byte of the state, replacing 0xFF. No list.apr is
    // written for this, and the state is a local of the test so that it can be read after the
    // call.
    guess.apertureListResult = 3;
    APERTURE_STATE state{0xFF, 0x01, 0x01, 0x00};
    EXPECT_EQ(ImportGuessedInto(guess, state), kGuessedImported);
    EXPECT_EQ(state[0], 3);
}

TEST_F(OpenFileTest, FilesOpenedInTurnFillLayersNamedAfterThem) {
    const std::vector<std::string> paths = {Write("a.gbr", kRs274x), Write("b.gbr", kRs274x),
                                            Write("c.gbr", kRs274x)};
    OpenOneAfterAnother(paths);
    EXPECT_THAT(LayersWithData(), ElementsAre(1, 2, 3));
    EXPECT_EQ(LayerDesc(1).name, "a.gbr");
    EXPECT_EQ(LayerDesc(2).name, "b.gbr");
    EXPECT_EQ(LayerDesc(3).name, "c.gbr");
    // The title is set by the first file alone, while the status text names the last one loaded.
    EXPECT_THAT(shell.titles, ElementsAre(paths[0]));
    EXPECT_EQ(StatusText(), "Data loaded from '" + paths[2] + "'");
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Board().nextFreeLayer, 4);
}

TEST_F(OpenFileTest, ASecondFileIntoALayerWithDataAsksOnce) {
    OpenOneAfterAnother({Write("a.gbr", kRs274x)});
    // Points the next import back at the layer that is already filled, instead of the next free
    // one that OpenOneAfterAnother would choose.
    SetCurrentLayer(1);
    ASSERT_TRUE(OpenAnyFile(CurrentJob(), {.path = Write("b.gbr", kRs274x)}));
    EXPECT_THAT(TakeBoxes(), ElementsAre(HasSubstr("Layer 1 already contains data")));
    EXPECT_THAT(LayersWithData(), ElementsAre(1));
    // Two flashes are one from each file, so the second import added to the layer and did not
    // replace what was there.
    EXPECT_EQ(Board().layerKindCounts[1][kFlash], 2U);
}

TEST_F(OpenFileTest, NoToWarning16AbortsTheImport) {
    OpenOneAfterAnother({Write("a.gbr", kRs274x)});
    SetCurrentLayer(1);
    // The answer has to be queued before the import that asks the question.
    Answer({kv::platform::BoxAnswer::No});
    EXPECT_FALSE(OpenAnyFile(CurrentJob(), {.path = Write("b.gbr", kRs274x)}));
    // Still the single flash of the first file: the refusal comes before anything is added to the
    // layer.
    EXPECT_EQ(Board().layerKindCounts[1][kFlash], 1U);
    EXPECT_EQ(StatusText(), "Aborted");
}

TEST_F(OpenFileTest, AMissingFileGivesError25AndTouchesNoLayer) {
    // A copy taken before the import, so the loop below compares old descriptions with those on
    // the board now.
    const LAYER_TABLE before = Board().layers;
    const std::string path = root + "/missing.gbr";
    // The kind is given directly, so it is the import itself that meets the missing file, not the
    // guessing from content.
    EXPECT_FALSE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, false));
    EXPECT_EQ(LastErrorNumber(), kErrFileAccess);
    EXPECT_THAT(TakeBoxes(), ElementsAre(HasSubstr("Can't read file '" + path + "'")));
    for (int layer = 1; layer <= 255; ++layer) {
        EXPECT_EQ(Board().layers[static_cast<std::size_t>(layer)],
                  before[static_cast<std::size_t>(layer)])
            << layer;
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(OpenFileTest, AKindWithoutItsReaderFailsClearly) {
    // With no readers registered the file is still recognised as Gerber, which is why the message
    // can name the format.
    readers.clear();
    EXPECT_FALSE(OpenAnyFile(CurrentJob(), {.path = Write("a.gbr", kRs274x)}));
    EXPECT_THAT(TakeBoxes(), ElementsAre(HasSubstr("Reading Gerber files is not available yet")));
    EXPECT_EQ(StatusText(), "Aborted");
}

TEST_F(OpenFileTest, AnEmptyLayerTakesTheBoardLayerAfterTheNearestLowerOne) {
    // Layer 4 is given data by hand so that it becomes the nearest lower layer for the import into
    // layer 5.
    SetCurrentLayer(4);
    ImportContext().firstFileMarker = kFirstFileOfRun;
    ResetImportState(kLayerPrepared);
    AddImportedFlash({0, 0});
    // The highest case: the layer after 255 would be 256, but layer 5 is expected to get 255, so
    // the number stops there.
    WritableLayerDesc(4).cfg.bnum = 255;
    Write("f.gbr", kRs274x);
    EXPECT_EQ(ImportGuessed(GuessOfKind(kGuessRs274x, "f.gbr"), 5), kGuessedImported);
    EXPECT_EQ(LayerDesc(5).cfg.bnum, 255);
    EXPECT_TRUE(LayerHasData(5));
}

TEST_F(OpenFileTest, AFileBeyondTheLargestValueIsOffsetOnceAskedEachTime) {
    Write("far.gbr", kRs274x);
    FILE_GUESS guess = GuessOfKind(kGuessRs274x, "far.gbr");
    // The flag and the extents are set by hand. The file itself stays within a few millimetres, so
    // the question is raised by the guess alone.
    guess.exceedsLargest = true;
    guess.minX = guess.maxX = 12.6;
    guess.minY = guess.maxY = -3.2;
    Answer({kv::platform::BoxAnswer::No});
    EXPECT_EQ(ImportGuessed(guess), kGuessedFailed);
    Answer({kv::platform::BoxAnswer::Yes});
    EXPECT_EQ(ImportGuessed(guess), kGuessedImported);
    const std::vector<std::string> boxes = TakeBoxes();
    // Both runs ask, the refused one and the accepted one. An earlier No is not remembered.
    ASSERT_EQ(boxes.size(), 2U);
    for (const std::string& box : boxes) {
        EXPECT_THAT(box, HasSubstr("File \"far.gbr\" contains coordinates that exceed largest "
                                   "allowed value (1000 inches). Data will be be offset by "
                                   "(-12, 4) inches"));
    }
    // Inches at 1 microinch: 10^6 units per inch.
    ASSERT_EQ(offsets.size(), 1U);
    // 12.6 is rounded down to 12 and -3.2 down to -4, at a million units per inch. The box shows
    // the shift with the opposite sign, (-12, 4), because these amounts are taken away from the
    // coordinates.
    EXPECT_DOUBLE_EQ(offsets[0].x, 12e6);
    EXPECT_DOUBLE_EQ(offsets[0].y, -4e6);
    EXPECT_DOUBLE_EQ(offset.x, 12e6);
}

TEST_F(OpenFileTest, NonStandardGerberXOptionsAreConfirmedForGerberGuessesOnly) {
    SetMessageLevel(2);
    CamSettings().Set(settings::kMacroRotationCentre, std::uint8_t{0});
    Write("f.gbr", kRs274x);
    Answer({kv::platform::BoxAnswer::No});
    EXPECT_THROW(ImportGuessed(GuessOfKind(kGuessRs274x, "f.gbr")), USER_CANCEL_EXCEPTION);
    // Taking the boxes also empties the list, so the check after the DXF import sees that import's
    // boxes alone.
    EXPECT_THAT(TakeBoxes(), ElementsAre(HasSubstr("non-standard settings")));
    EXPECT_EQ(ImportGuessed(GuessOfKind(kGuessDxf, "f.gbr")), kGuessedImported);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(OpenFileTest, VerboseModeFollowsTheMessageLevel) {
    // Indexed by level + 1, since the levels start at -1. The mode does not rise steadily: levels
    // -1 and 0 give 1, level 1 gives 0 and level 2 gives 2.
    const int expected[] = {1, 1, 0, 2};
    for (int level = -1; level <= 2; ++level) {
        SetMessageLevel(level);
        EXPECT_EQ(GetAptVerboseMode(), expected[level + 1]) << level;
    }
}

TEST(LargestJobCoordinate, FollowsTheUnitSystemAndResolution) {
    // Unit system and resolution outlive the test, so they are saved here and put back at the end.
    // The loop uses EXPECT rather than ASSERT, so a failing row still reaches the restoring lines.
    const bool metric = MetricDatabase();
    const int factor = ResolutionFactor();
    const struct {
        bool metric;
        int factor;
        // The limit shrinks as the resolution factor grows. Metric gives 1,000,000 / factor
        // millimetres; otherwise it is 100,000 / factor inches, so factor 1000 gives 100 inches,
        // or 2540 mm.
        double mm;
    } rows[] = {
        {true, 1000, 1000.0}, {true, 100, 10000.0}, {false, 1000, 2540.0}, {false, 100, 25400.0}};
    for (const auto& row : rows) {
        SetMetricDatabase(row.metric);
        SetResolutionFactor(row.factor);
        EXPECT_DOUBLE_EQ(LargestJobCoordinateMm(), row.mm) << row.metric << " " << row.factor;
    }
    SetMetricDatabase(metric);
    SetResolutionFactor(factor);
}

TEST(NcZeroMode, SetsTheZeroBitsOfTheNcFormat) {
    const struct {
        int mode;
        std::uint8_t options;
        std::uint8_t modeBits;
    } rows[] = {
        {0, 0x80, 0x02},
        {1, 0x80, 0x03},
        {2, 0x84, 0x03},
        {3, 0x88, 0x02},
    };
    for (const auto& row : rows) {
        IMPORT_FORMAT format;
        // Starts with both zero-handling bits set, so modes 0 and 1 have to clear them and modes 2
        // and 3 have to clear one. The 0x80 bit belongs to something else and must survive in each
        // row.
        format.ncFormat[kNcOptions] = 0x80 | kNcAllDigitsPresent | kNcDecimalPoint;
        format.ncFormat[kNcMode] = kNcAbsolute;
        SetNCZeroMode(format.ncFormat, row.mode);
        EXPECT_EQ(format.ncFormat[kNcOptions], row.options) << row.mode;
        EXPECT_EQ(format.ncFormat[kNcMode], row.modeBits) << row.mode;
        EXPECT_EQ(GetNCZeroMode(format.ncFormat), row.mode);
    }
}

} // namespace

} // namespace kv
