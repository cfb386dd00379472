// The export driver on small layers of our own and on real boards: which
// layers go into which file under which name, the refusals, and the files
// read back.
#include "board/edit/work_banks.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "gerber_fixture.hpp"
#include "io/drive/export_driver.hpp"
#include "io/drive/export_gerber_format.hpp"
#include "io/drive/export_options.hpp"
#include "io/gerber/write/mda_writer.hpp"
#include "io/import/import_format.hpp"
#include "io/nc/nc_layer_export.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "job_dump.hpp"
#include "job_dump_text.hpp"
#include "recorded_statements.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kv {
namespace {

namespace fs = std::filesystem;
using kv::platform::BoxAnswer;

// Coordinates have two integer and six decimal digits in millimeters, so X1000000 is 1.0 mm. The
// text holds a single 0.5 mm round flash at (1, 1) and no draw.
constexpr const char* kFlashGerber = "%FSLAX26Y26*%\n%MOMM*%\n%ADD10C,0.5*%\nD10*\n"
                                     "X1000000Y1000000D03*\nM02*\n";
// One 0.2 mm stroke from (0, 0) to (2, 0) mm and no flash. Since its aperture and its operation
// both differ from those of the flash text, the two can be told apart in a merged file.
constexpr const char* kDrawGerber = "%FSLAX26Y26*%\n%MOMM*%\n%ADD11C,0.2*%\nD11*\n"
                                    "X0Y0D02*\nX2000000Y0D01*\nM02*\n";
// One 0.8 mm tool with holes at (1, 2) and (3, 2) mm. Both share Y, which shows in the NC output
// as a second line without a Y word.
constexpr const char* kExcellon = "M48\nMETRIC\nT1C0.800\n%\nT1\nX1.0Y2.0\nX3.0Y2.0\nM30\n";

// Exports go into a folder of their own below the fixture's root, so a directory listing shows
// just what was written. For the life of each test the file services are replaced by a recorder,
// through which a test can see the macro statement an export leaves.
class ExportDriverTest : public GerberReaderTest {
protected:
    ExportDriverTest() {
        SetMessageLevel(1);
        folder = root + "/out";
        fs::create_directories(folder);
        previousFiles_ = &FileService();
        SetFileServices(&statements);
    }
    // The earlier services go back in the destructor body, which runs before the statements member
    // is destroyed, so the global setting does not point at a dead object.
    ~ExportDriverTest() override { SetFileServices(previousFiles_); }

    // The Gerber text read into the layer, which then bears the name.
    void Layer(int layer, const std::string& name, const char* gerber = kFlashGerber) {
        ImportContext().format.flags &= ~kImportFormatFromGuess;
        // Each text goes in under the one name in.gbr, whatever the layer is called. The V2 tests
        // expect a job file named in.gbrjob beside the layer files.
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                     {.path = Write("in.gbr", gerber), .targetLayer = layer},
                                     true));
        // Named after the import, so the caller's name stands even if the import gave the layer
        // one.
        SetLayerName(WritableLayerDesc(layer), name.c_str());
    }
    void DrillLayer(int layer, const std::string& name) {
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout,
                                     {.path = Write("in.drl", kExcellon), .targetLayer = layer},
                                     false));
        // The type is set by hand, because it is what the tests use to have a layer written as an
        // NC program instead of Gerber.
        SetLayerType(layer, kDrillLayerType);
        SetLayerName(WritableLayerDesc(layer), name.c_str());
    }
    // With an empty fileName each layer goes to the file its own name gives; with a name, all the
    // layers go into that one file. The fixture's options are passed along, so a test can change
    // them before calling, and written is emptied first so that it lists this run alone.
    bool Export(ExportKind kind, std::vector<int> layers, const std::string& fileName = {}) {
        EXPORT_REQUEST request;
        request.kind = kind;
        request.folder = folder;
        request.fileName = fileName;
        request.layers = std::move(layers);
        request.quiet = true;
        written.clear();
        return kv::ExportLayers(CurrentJob(), CamSettings(), options, request, written);
    }
    std::set<std::string> FilesIn(const std::string& path) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(path)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    static constexpr std::uint8_t kDrillLayerType = 2;
    std::string folder;
    EXPORT_OPTIONS options;
    std::vector<std::string> written;
    RecordedMacroStatements statements;

private:
    FileServices* previousFiles_ = nullptr;
};

TEST_F(ExportDriverTest, TheOptionsStartAsEveryRunBeginsAndTheLayerNameIsTheFileName) {
    // A new object is examined, not the fixture's member, so the check is of the default values
    // themselves.
    const EXPORT_OPTIONS fresh;
    EXPECT_EQ(fresh.origin, kOriginAbsolute);
    EXPECT_EQ(fresh.flashStyle, kFlashD03);
    EXPECT_EQ(fresh.cutterPadMode, kCutterNoPads);
    Layer(2, "top.gbr");
    EXPECT_EQ(GetLayerFileName(2), "top.gbr");
}

// Each case: the layers (name, negative), the kind, a combined name; the
// files the folder then holds, the box texts, the error number.
TEST_F(ExportDriverTest, LayersGoIntoFilesByTheirNames) {
    struct LAYER {
        const char* name;
        bool negative;
    };
    const struct {
        const char* label;
        std::vector<LAYER> layers;
        ExportKind kind;
        const char* fileName;
        // Written to the settings in each case, zero included, so the flags of an MDA case cannot
        // carry over into the cases after it.
        std::uint8_t mdaOptions;
        bool result;
        std::set<std::string> files;
        std::vector<std::string> boxes;
    } cases[] = {
        {"names equal but for case share one file after warning 78",
         {{"top.gbr", false}, {"TOP.GBR", false}},
         kExportGerberExtended,
         "",
         0,
         true,
         {"top.gbr"},
         {"---WARNING---\nDifferent layers with the same name detected.\nThey will be output "
          "into the same file..\nContinue?"}},
        {"a positive and a negative layer in one RS-274X file: error 85",
         {{"a", false}, {"b", true}},
         kExportGerberExtended,
         "both.gbr",
         0,
         false,
         {},
         {"Error 85:\nPositive and negative layers cannot be merged in one file"}},
        {"the same in an MDA file: error 160",
         {{"a", false}, {"b", true}},
         kExportMda,
         "both.mda",
         0,
         false,
         {},
         {"Error 160:\nMDA does not permit polarity switches in the same file\nPlease do a "
          "'Separate All' "
          "command before exporting."}},
        {"MDA unique names",
         {{"top.gbr", false}, {"bot.gbr", false}},
         kExportMda,
         "",
         kMdaUniqueLayerNames | kMdaMergePaintScratch,
         true,
         {"top.L1", "bot.L2"},
         {}},
        {"an unnamed layer: error 92",
         {{"", false}},
         kExportGerberExtended,
         "",
         0,
         false,
         {},
         {"Error 92:\nLayer 1 has no name.\nPlease enter the name in Setup/Layers"}},
        {"names leading out of the folder stay inside it",
         {{"../up.gbr", false}, {"/tmp/abs.gbr", false}},
         kExportBasicGerber,
         "",
         0,
         true,
         {"up.gbr", "abs.gbr"},
         {}},
        {"V2 names end in .gbr, followed by the job file",
         {{"top", false}},
         kExportGerberX2,
         "",
         0,
         true,
         {"top.gbr", "in.gbrjob"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a job scope of its own, so its layers are numbered from 1 again without
        // meeting those of the case before.
        const JobScope job;
        CamSettings().Set(settings::kMdaOptions, c.mdaOptions);
        std::vector<int> numbers;
        for (const LAYER& layer : c.layers) {
            // Taken before the push_back, so the first layer is 1. The text of error 92 names
            // layer 1 and depends on this.
            const int number = static_cast<int>(numbers.size()) + 1;
            Layer(number, layer.name);
            SetLayerFlagBits(number, layer.negative, kLayerNegative);
            numbers.push_back(number);
        }
        // The folder is emptied so that the listing below holds this case's files only; for a
        // refused export it must stay empty.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Cleared after the imports and right before the export, so that a box shown while reading
        // the input is not counted as one of the export's.
        platform.boxes.shown.clear();
        EXPECT_EQ(Export(c.kind, numbers, c.fileName), c.result);
        EXPECT_EQ(FilesIn(folder), c.files);
        EXPECT_EQ(platform.BoxTexts(), c.boxes);
    }
    // From the folder root/out, the name ../up.gbr would lead to root/up.gbr. The cases list only
    // what is inside the folder, so the outside is checked here.
    EXPECT_FALSE(fs::exists(root + "/up.gbr"));
}

TEST_F(ExportDriverTest, TwoLayersOfOneNameAreWrittenTogetherAndANoEndsTheExport) {
    Layer(1, "top.gbr", kFlashGerber);
    Layer(2, "TOP.GBR", kDrawGerber);
    ASSERT_TRUE(Export(kExportGerberExtended, {1, 2}));
    const std::string text = Read(folder + "/top.gbr");
    // The sources say D03 and D01 while the writer is expected to give D3 and D1. The flash comes
    // only from layer 1 and the draw only from layer 2, so finding both proves that the two layers
    // share the file.
    EXPECT_NE(text.find("D3*"), std::string::npos);
    EXPECT_NE(text.find("D1*"), std::string::npos);
    // The shared file is listed once, though two layers went into it, and under the spelling of
    // the first layer's name.
    EXPECT_EQ(written, std::vector<std::string>{folder + "/top.gbr"});
    // One statement is recorded for the whole export, not one per layer. Its first argument is the
    // combined file name, empty here, and the second is the kind.
    ASSERT_EQ(statements.statements.size(), 1u);
    EXPECT_EQ(statements.statements[0].code, kMacroExport);
    EXPECT_EQ(statements.statements[0].arguments,
              (MacroArguments{std::string(), std::int32_t{kExportGerberExtended}}));

    fs::remove_all(folder);
    fs::create_directories(folder);
    // This answers the same-name warning. A refusal there ends the export with false before a file
    // appears in the folder, which was emptied just above so that the first run's file cannot hide
    // a mistake.
    platform.boxes.answers = {BoxAnswer::No};
    EXPECT_FALSE(Export(kExportGerberExtended, {1, 2}));
    EXPECT_TRUE(FilesIn(folder).empty());
}

TEST_F(ExportDriverTest, DrillLayersGoToNCProgramsAndInAV2ExportWithExcellonToXnc) {
    Layer(1, "top", kFlashGerber);
    DrillLayer(2, "holes");
    ASSERT_TRUE(Export(kExportGerberExtended, {1, 2}));
    // The extended export uses the layer names as they are, without adding an extension. The
    // language is chosen per layer: holes gets an NC header with CRLF line ends, top does not.
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"top", "holes"}));
    EXPECT_NE(Read(folder + "/holes").find("M48\r\n"), std::string::npos);
    EXPECT_EQ(Read(folder + "/top").find("M48"), std::string::npos);

    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_TRUE(Export(kExportGerberX2, {1, 2}));
    // The same two layers under V2 get extensions by language, .gbr for the Gerber layer and .xnc
    // for the drill layer, and the job file is added.
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"top.gbr", "holes.xnc", "in.gbrjob"}));

    // A drill layer among others of one name is refused with error 56.
    SetLayerName(WritableLayerDesc(2), "top");
    fs::remove_all(folder);
    fs::create_directories(folder);
    platform.boxes.shown.clear();
    EXPECT_FALSE(Export(kExportGerberExtended, {1, 2}));
    // Only the last box is compared, since the warning about equal names may be shown before the
    // error.
    EXPECT_EQ(platform.BoxTexts().back(),
              "Error 56:\nSame name but different output language for layer 2");
}

// A combined file named as an NC file takes the drill layers as an NC
// program; named otherwise, they are Gerber like the rest.
TEST_F(ExportDriverTest, ACombinedFileTakesDrillLayersAsNCOnlyUnderAnNCName) {
    Layer(1, "top", kFlashGerber);
    DrillLayer(2, "holes");
    // The same layer and export kind are used twice, and only the extension of the combined name
    // differs. That alone switches the output between an NC program and Gerber.
    ASSERT_TRUE(Export(kExportGerberExtended, {2}, "holes.drl"));
    EXPECT_NE(Read(folder + "/holes.drl").find("M48\r\n"), std::string::npos);
    ASSERT_TRUE(Export(kExportGerberExtended, {2}, "holes.gbr"));
    EXPECT_EQ(Read(folder + "/holes.gbr").find("M48"), std::string::npos);
    platform.boxes.shown.clear();
    // Under an NC name the Gerber layer and the drill layer would need different languages in one
    // file. The export is refused at layer 2, and the last check makes sure that no partial file
    // is left behind.
    EXPECT_FALSE(Export(kExportGerberExtended, {1, 2}, "all.drl"));
    EXPECT_EQ(platform.BoxTexts(),
              std::vector<std::string>{"Error 56:\nSame name but different output language for "
                                       "layer 2"});
    EXPECT_FALSE(fs::exists(folder + "/all.drl"));
}

// The NC program measures from the export's origin as the Gerber files do.
TEST_F(ExportDriverTest, AnNCExportMeasuresFromTheOrigin) {
    DrillLayer(1, "holes");
    // Built by hand because Export has no way to pass an origin, an NC format or the overwrite
    // flag.
    EXPORT_REQUEST request;
    request.kind = kExportNC;
    request.folder = folder;
    request.layers = {1};
    request.quiet = true;
    // Both runs write the same holes file, so the second has to be allowed to replace the first.
    request.overwrite = true;
    request.ncFormat = DatabaseNCFormat();
    ASSERT_TRUE(kv::ExportLayers(CurrentJob(), CamSettings(), options, request, written));
    const std::string absolute = Read(folder + "/holes");
    // Coordinates are written relative to the origin, so moving it 1000 units to the left adds
    // 0.001 mm to X: 1.0 - (-0.001) gives 1.001. Y stays at 2.0 because the origin's Y is zero.
    request.origin = {-1000, 0};
    ASSERT_TRUE(kv::ExportLayers(CurrentJob(), CamSettings(), options, request, written));
    const std::string moved = Read(folder + "/holes");
    // One micron to the left of the board's origin.
    EXPECT_NE(absolute.find("X3.0Y2.0\r\nX1.0\r\n"), std::string::npos) << absolute;
    EXPECT_NE(moved.find("X3.001Y2.0\r\nX1.001\r\n"), std::string::npos) << moved;
}

// GERBER Extended and V2 write selected elements as unselected ones: the
// selection is dropped first. Basic Gerber keeps it.
TEST_F(ExportDriverTest, ExtendedExportsDropTheSelectionFirst) {
    const struct {
        ExportKind kind;
        bool selectionKept;
    } cases[] = {
        {kExportBasicGerber, true},
        {kExportGerberExtended, false},
        {kExportGerberX2, false},
    };
    Layer(1, "top", kFlashGerber);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Selected again for each case, because the previous one ends with nothing selected,
        // either through the export or through DeselectAll.
        SetAllSelected(true);
        ASSERT_TRUE(Export(c.kind, {1}));
        // DeselectAll returns how many elements it dropped, so a count above zero means that the
        // selection outlived the export. The call also clears it.
        EXPECT_EQ(DeselectAll() > 0, c.selectionKept);
    }
}

// Merging paint and scratch, the first file of each pair names the second
// in its header; with unique names, under the name it is written with.
TEST_F(ExportDriverTest, MdaMergingLinksEachPairOfLayerFiles) {
    const struct {
        std::uint8_t mdaOptions;
        const char* first;
        const char* second;
    } cases[] = {
        {kMdaMergePaintScratch, "paint.gbr", "scratch.gbr"},
        {kMdaMergePaintScratch | kMdaUniqueLayerNames, "paint.L1", "scratch.L2"},
    };
    Layer(1, "paint.gbr", kFlashGerber);
    Layer(2, "scratch.gbr", kDrawGerber);
    // A third layer with no partner: it must still get its file, which is why three files are
    // expected, but it takes no part in the link checks.
    Layer(3, "third.gbr", kDrawGerber);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        CamSettings().Set(settings::kMdaOptions, c.mdaOptions);
        // The two cases write different names, so files left from the first would raise the count
        // in the second.
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_TRUE(Export(kExportMda, {1, 2, 3}));
        const std::string first = Read(folder + "/" + c.first);
        EXPECT_NE(first.find("MRGE=PAINT"), std::string::npos) << first;
        EXPECT_NE(first.find("NEXT="), std::string::npos) << first;
        // The partner's name is looked for in quotes and in its final form. With unique names,
        // layer 2 is written as scratch.L2, and the header of paint.L1 must say that and not
        // scratch.gbr.
        EXPECT_NE(first.find(std::string("\"") + c.second + "\""), std::string::npos) << first;
        // The link runs one way: the second file of the pair names no successor.
        EXPECT_EQ(Read(folder + "/" + c.second).find("NEXT="), std::string::npos);
        EXPECT_EQ(FilesIn(folder).size(), 3u);
    }
}

TEST_F(ExportDriverTest, V2CoordinatesFollowTheExportUnitsAndTheResolution) {
    // The two settings act on different digits. Units decide the integer digits, 4 for inches and
    // 5 for millimeters; the resolution decides the decimals, 6 at 100 and 7 at 1000. Metric at
    // 100 therefore gives 56.
    const struct {
        bool metric;
        int resolution;
        const char* format;
        const char* units;
    } cases[] = {
        {false, 100, "%FSLAX46Y46*%", "%MOIN*%"},
        {true, 100, "%FSLAX56Y56*%", "%MOMM*%"},
        {false, 1000, "%FSLAX47Y47*%", "%MOIN*%"},
        {true, 1000, "%FSLAX57Y57*%", "%MOMM*%"},
    };
    Layer(1, "top", kDrawGerber);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        SetResolutionFactor(c.resolution);
        // A reference into the live settings block, so the assignment below changes what the
        // export reads. Only the metric bit is set or cleared; the other bits of the byte are
        // kept.
        std::uint8_t& mode = CamSettings().Block(settings::kGerberExportFormat)[0];
        mode = static_cast<std::uint8_t>(c.metric ? (mode | kCoordMetric) : (mode & ~kCoordMetric));
        ASSERT_TRUE(Export(kExportGerberX2, {1}));
        const std::string text = Read(folder + "/top.gbr");
        EXPECT_NE(text.find(c.format), std::string::npos) << text;
        EXPECT_NE(text.find(c.units), std::string::npos);
    }
    // The resolution factor outlasts the loop, so it is put back to 1000 once the cases are done.
    SetResolutionFactor(1000);
}

// The NC export follows the settings' live NC export block: a real drill
// file written before and after its units and zero mode change.
TEST_F(ExportDriverTest, ARealDrillFileFollowsTheLiveNcExportFormat) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(ImportFileAsKind(
        CurrentJob(), ImportKind::kDrillRout,
        {.path =
             SampleBoardPath("altium-composite-drill/NC Drill/LimeSDR-QPCIe_1v2-RoundHoles.TXT"),
         .targetLayer = 1},
        true));
    SetLayerType(1, kDrillLayerType);
    SetLayerName(WritableLayerDesc(1), "round.drl");
    options.origin = kOriginAbsolute;
    ASSERT_TRUE(Export(kExportNC, {1})) << testing::PrintToString(platform.BoxTexts());
    const std::string before = Read(folder + "/round.drl");
    // The line break before the word ties the match to the start of a line, so INCH inside other
    // text does not count.
    EXPECT_NE(before.find("\r\nINCH"), std::string::npos) << before;
    EXPECT_EQ(before.find("METRIC"), std::string::npos);

    // Metric with an explicit decimal point, as the Data Format page stores it.
    const auto format = CamSettings().NcExportFormat().first<5>();
    format[2] |= 0x04;
    SetNCZeroMode(format, 3);
    ASSERT_TRUE(Export(kExportNC, {1}));
    const std::string after = Read(folder + "/round.drl");
    EXPECT_NE(after.find("\r\nMETRIC"), std::string::npos) << after;
    // The search for a decimal point starts at the first line beginning with X, because tool sizes
    // in the header can hold points of their own. The first program is searched from the same
    // place and must have none there.
    const std::size_t body = after.find("\r\nX");
    ASSERT_NE(body, std::string::npos);
    EXPECT_NE(after.find('.', body), std::string::npos);
    EXPECT_EQ(before.find('.', before.find("\r\nX")), std::string::npos);
}

// A real drill file as an inch Sieb & Meyer program in 3.3 digits, leading
// zeros omitted: the writer's two left digits and the format number it wrote
// stay in the live block, and nothing else of it changes.
TEST_F(ExportDriverTest, ASiebMeyerExportKeepsTheWritersFormatChangesInTheLiveBlock) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(ImportFileAsKind(
        CurrentJob(), ImportKind::kDrillRout,
        {.path =
             SampleBoardPath("altium-composite-drill/NC Drill/LimeSDR-QPCIe_1v2-RoundHoles.TXT"),
         .targetLayer = 1},
        true));
    SetLayerType(1, kDrillLayerType);
    SetLayerName(WritableLayerDesc(1), "round.drl");
    options.origin = kOriginAbsolute;
    const auto block = CamSettings().NcExportFormat();
    const auto format = block.first<5>();
    format[0] = NC_FORMAT::kDialectSiebMeyer;
    // The byte is assigned whole, not combined with its old value, so a metric bit left in it does
    // not survive and the program comes out in inches.
    format[2] = OUTPUT_FORMAT::kAbsolute;
    format[3] = 3;
    format[4] = 3;
    SetNCZeroMode(format, 1);
    // Read after the edits above but before the export, so it holds the block as the writer finds
    // it. Only the two fields set next may then differ: the left digits go from 3 to 2, and the
    // version becomes 3007.
    NC_FORMAT expected = NC_FORMAT::FromBytes(block);
    expected.leftDigits = 2;
    expected.siebMeyerVersion = 3007;

    ASSERT_TRUE(Export(kExportNC, {1})) << testing::PrintToString(platform.BoxTexts());
    const std::string text = Read(folder + "/round.drl");
    EXPECT_NE(text.find("%%3007\r\n"), std::string::npos) << text.substr(0, 200);
    // The view is decoded again after the export and compared as a whole, so a change to another
    // decoded field of the block fails here as well.
    EXPECT_EQ(NC_FORMAT::FromBytes(block), expected);
}

// The Gerber layers of a real board as X2 files, one per layer, and its job
// file; the files read back give the same elements. At 10 nm, since the
// reader takes at most 6 decimals.
TEST_F(ExportDriverTest, ARealBoardExportedLayerByLayerAsX2ReadsBackTheSame) {
    KV_SKIP_WITHOUT_SAMPLES();
    SetResolutionFactor(100);
    std::vector<std::string> sources;
    for (const auto& entry : fs::directory_iterator(SampleBoardPath("kicad-x2-tests/x2ap"))) {
        if (entry.path().extension() == ".gbr") {
            sources.push_back(entry.path().string());
        }
    }
    // A directory iterator gives files in no fixed order. Sorting makes the layer numbers the same
    // on each machine.
    std::sort(sources.begin(), sources.end());
    std::vector<int> layers;
    for (const std::string& source : sources) {
        const int layer = static_cast<int>(layers.size()) + 1;
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                     {.path = source, .targetLayer = layer}, true))
            << source;
        // The layer takes the file name of its source, extension included, and the export then
        // names its output after it.
        SetLayerName(WritableLayerDesc(layer), fs::path(source).filename().c_str());
        layers.push_back(layer);
    }
    // Usage is counted per D-code from a dump of the job, which gives a plain map that stays valid
    // once the job below takes over.
    const std::map<int, APERTURE_USES> before = ParseJobDump(DumpJob(CurrentJob())).Uses();
    ASSERT_TRUE(Export(kExportGerberX2, layers)) << testing::PrintToString(platform.BoxTexts());
    // One file per layer plus the job file, which the next check looks for by its extension.
    EXPECT_EQ(written.size(), sources.size() + 1);
    EXPECT_EQ(std::count_if(
                  written.begin(), written.end(),
                  [](const std::string& path) { return fs::path(path).extension() == ".gbrjob"; }),
              1);

    // Reading back happens in a fresh job scope, so the original elements cannot be mistaken for
    // imported ones. The list of written paths belongs to the fixture and is still there.
    const JobScope again;
    int layer = 0;
    for (const std::string& path : written) {
        if (fs::path(path).extension() == ".gbr") {
            // The layer number advances only for .gbr files, so the job file in the list leaves no
            // gap.
            ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                         {.path = path, .targetLayer = ++layer}, true))
                << path;
        }
    }
    const std::map<int, APERTURE_USES> after = ParseJobDump(DumpJob(CurrentJob())).Uses();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [number, uses] : before) {
        const auto found = after.find(number);
        // D-codes are matched by number, so the exported files must keep the original numbers, not
        // just equivalent apertures.
        ASSERT_NE(found, after.end()) << "D" << number;
        // An arc written in quadrants may come back as several pieces.
        const std::uint32_t was = uses.flashes + uses.draws + uses.arcs;
        const std::uint32_t is = found->second.flashes + found->second.draws + found->second.arcs;
        EXPECT_EQ(found->second.flashes, uses.flashes) << "D" << number;
        EXPECT_GE(is, was) << "D" << number;
        // Each arc may add up to four pieces. With 10 draws, 2 arcs and no flashes, was is 12 and
        // a total from 12 to 20 passes. Flashes are compared exactly above, so the slack cannot
        // hide a lost one.
        EXPECT_LE(is, was + 4 * uses.arcs) << "D" << number;
    }
}

} // namespace
} // namespace kv
