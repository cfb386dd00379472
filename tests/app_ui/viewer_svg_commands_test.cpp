// The 3DView menu and File ▸ Print To ".svg" File chosen from the real main
// window's menus, over recording writers and the recording launcher.
#include "app/document/exchange_engines.hpp"
#include "app/document/job_names.hpp"
#include "app/frame/frame_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_identity.hpp"
#include "app/shell/app_services.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "cam_script_run.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "io/open/open_file.hpp"
#include "macro/macro_recorder.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigation/view_state.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Drives the 3D viewer and SVG commands through the real menus and checks what reaches the edges
// of the program. The first fixture puts two callbacks in ExchangeEngines() that append each
// request to svgWrites or jobNames and hand back a canned answer; the tests compare those lists
// with the launcher's records, the message boxes and the status pane. The second fixture installs
// the real writers over the callbacks, so its tests read the files on disk instead. Pads or sample
// files have to be loaded before a command is chosen, as the commands are greyed without data.
struct SvgWrite {
    std::string path;
    bool separateFiles;
    bool whiteBackground;
    friend bool operator==(const SvgWrite&, const SvgWrite&) = default;
};

// Pads on the given layers of the running program, whose writers record
// what they are asked.
class ViewerSvgCommandsTest : public ShellTest {
protected:
    // Both callbacks capture this, so they must not outlive the fixture; the destructor empties
    // the engines for that reason.
    ViewerSvgCommandsTest() {
        EXPECT_TRUE(Start());
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        // Answers true without creating a file, so whatever follows a successful save, such as
        // opening the path or recording a macro line, still runs.
        ExchangeEngines().exportSvg = [this](Job&, const std::string& path, bool separate,
                                             bool white) {
            svgWrites.push_back({path, separate, white});
            return true;
        };
        // Reads generated at the moment of the call, so a test can change the folder or the
        // failure code between two commands.
        ExchangeEngines().generate3DFiles = [this](Job&, const std::string& jobName) {
            jobNames.push_back(jobName);
            return generated;
        };
    }
    ~ViewerSvgCommandsTest() override {
        // The engines are program-wide and their callbacks point into this fixture. The recorder
        // is reset because one test starts recording and does not stop it.
        ExchangeEngines() = {};
        TheMacroRecorder().Reset();
        // The imports fitted the program-wide view to the pads.
        view::TheView().zoom = savedZoom_;
        view::TheView().centre = savedCentre_;
    }

    // Imports the same small Gerber file once for each listed layer, making that layer current
    // first so that the pad lands there.
    void LoadPads(std::initializer_list<int> layers) {
        const std::string path = root + "/pads.gbr";
        // With two integer and five decimal digits, X10000 reads as 0.1, so this flashes one round
        // pad 0.05 inch wide at (0.1, 0.1) inch. The temporary stream closes at the end of the
        // statement, so the file is complete before the import reads it.
        std::ofstream(path) << "%FSLAX25Y25*%\n%MOIN*%\n%ADD11C,0.0500*%\nD11*\n"
                               "X10000Y10000D03*\nM02*\n";
        for (const int layer : layers) {
            SetCurrentLayer(layer);
            ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, false));
        }
    }

    // An executable file as the configured viewer.
    std::string ConfigureViewer(const std::string& path, std::filesystem::perms perms) {
        // The file has to exist before its permissions can be set. Its content does not matter, as
        // starts are recorded and not carried out.
        std::ofstream(path) << "#!/bin/sh\n";
        std::filesystem::permissions(path, perms);
        SetViewer(path);
        return path;
    }
    // Tests call this after the main window has started, so the commands must pick up a setting
    // changed while the program runs.
    static void SetViewer(const std::string& path) {
        RegWriteString(HKEY_CURRENT_USER, GetRegistryRootPath(RunningAppIdentity()) + "/Settings",
                       "3DViewer", path.c_str());
    }

    // The command chosen; the text viewer it opens is read and closed.
    std::string ViewerTitleOf(int id) {
        std::string title;
        // An empty answer means that the entry was chosen and its steps went through; a disabled
        // entry gives "greyed" instead.
        EXPECT_EQ(ChooseCommand(
                      id,
                      [&title](UserSteps& steps) {
                          steps.Then(
                              "the text viewer",
                              [] { return dynamic_cast<CShowTextDialog*>(TopWindow()) != nullptr; },
                              [&title] {
                                  // The title is taken before Escape, because afterwards the
                                  // dialog is no longer the top window.
                                  title = TopWindow()->windowTitle().toStdString();
                                  PressKey(Qt::Key_Escape);
                              });
                      }),
                  "")
            << id;
        return title;
    }

    // The path typed over the shown file dialog's name, then Enter.
    static void AddTypedPathStep(UserSteps& steps, const std::string& path) {
        // The path is captured by value: the step runs after this method has returned, when a
        // temporary such as the one SaveSvgProposal passes is gone.
        steps.Then(
            "the path and Enter", [] { return ShownFileDialog() != nullptr; },
            [path] {
                Type(QString::fromStdString(path));
                PressKey(Qt::Key_Return);
            });
    }

    // The SVG command chosen; the file dialog's proposed name is kept, then
    // the job's title with "x" in the scratch folder typed over it.
    std::string SaveSvgProposal(int id) {
        // Two steps wait for the same dialog. The first just reads the proposal and leaves the
        // dialog open for the second, which types the path and accepts it.
        std::string proposed;
        EXPECT_EQ(ChooseCommand(
                      id,
                      [&](UserSteps& steps) {
                          steps.Then(
                              "the proposed name", [] { return ShownFileDialog() != nullptr; },
                              [&proposed] {
                                  // value(0) gives an empty string when nothing is selected, so a
                                  // missing proposal shows up as a failed comparison and not as an
                                  // index out of range.
                                  proposed = QFileInfo(ShownFileDialog()->selectedFiles().value(0))
                                                 .fileName()
                                                 .toStdString();
                              });
                          // The extension "x" differs from any proposed one, so the tests can tell
                          // that the typed path is passed on unchanged.
                          AddTypedPathStep(steps, root + "/" + GetJobTitleWithExtension("x"));
                      }),
                  "")
            << id;
        return proposed;
    }

    platform::RecordingProcesses& Processes() { return system.processes; }

    // Member initialisers run before the constructor body, so these hold the view as it was before
    // Start() and the imports.
    double savedZoom_ = view::TheView().zoom;
    lPOINT savedCentre_ = view::TheView().centre;

    GENERATED_3D_FILES generated;
    std::vector<std::string> jobNames;
    std::vector<SvgWrite> svgWrites;
};

// Each start carries the viewer's own path as its first argument; the job variant adds the
// generated folder as the second.
TEST_F(ViewerSvgCommandsTest, TheViewerStartsAloneOrOnTheGeneratedFolder) {
    LoadPads({1});
    const std::string viewer = ConfigureViewer(root + "/viewer", std::filesystem::perms::owner_all);
    generated.folder = root + "/tmp/3d";

    Choose(kCmd3DViewerAlone);
    Choose(kCmd3DViewerWithJob);

    ASSERT_EQ(Processes().detachedStarts.size(), 2U);
    EXPECT_EQ(Processes().detachedStarts[0].program, viewer);
    EXPECT_EQ(Processes().detachedStarts[0].arguments, std::vector<std::string>{viewer});
    EXPECT_EQ(Processes().detachedStarts[1].arguments,
              (std::vector<std::string>{viewer, generated.folder}));
    EXPECT_EQ(Pane(1), "Done. Starting " + viewer);
    // One name for two commands: starting the viewer alone generates nothing.
    EXPECT_EQ(jobNames, std::vector<std::string>{GetFileTitlePart(GetJobTitle())});
}

// Nothing is generated or started without an executable viewer.
TEST_F(ViewerSvgCommandsTest, WithoutAnExecutableViewerItSaysSo) {
    LoadPads({1});
    // The folder and the plain file both exist but must still be refused: one is not a file, the
    // other is created without execute permission.
    std::filesystem::create_directory(root + "/folder");
    std::ofstream(root + "/plain") << "text\n";
    for (const std::string& path :
         {std::string(), root + "/missing", root + "/plain", root + "/folder"}) {
        SetViewer(path);
        for (const int id : {kCmd3DViewerAlone, kCmd3DViewerWithJob}) {
            EXPECT_EQ(ViewerTitleOf(id), "Cannot find the Holovantir executable") << path << id;
        }
    }
    EXPECT_TRUE(Processes().detachedStarts.empty());
    // The job variant must look for the viewer before it generates, or a job name would have been
    // recorded.
    EXPECT_TRUE(jobNames.empty());
}

// A failed generation asks whether the layer organiser should start; Yes
// posts its command, which looks for it beside the program.
TEST_F(ViewerSvgCommandsTest, AFailedGenerationOffersTheLayerOrganiser) {
    LoadPads({1});
    ConfigureViewer(root + "/viewer", std::filesystem::perms::owner_all);
    SetMessageLevel(1);
    // The code 7 matches neither named failure, so its message falls back to "?".
    const struct {
        int failure;
        std::string text;
    } cases[] = {
        {kNoBoardOutline, "Cannot find board outline,\nIt must be in BOL layer as a contour of "
                          "traces or just one polygon."},
        {kNoUpperCopper, "Cannot find CPU layer,\nTo generate an image BOL and CPU layers are "
                         "needed as a minimum."},
        {7, "?"},
    };
    for (const auto& [failure, text] : cases) {
        generated.failure = failure;
        // Cleared each round so that the wait for two boxes counts this failure's question and the
        // organiser's message alone.
        boxes.clear();
        Choose(kCmd3DViewerWithJob);
        ASSERT_TRUE(RunEventsUntil([this] { return boxes.size() == 2; })) << failure;
        EXPECT_EQ(boxes[0], text + "\nDo you want to start the stratavane?");
        // rfind with position 0 tests for a prefix. The rest of the message holds a path that
        // depends on where the program lies, so just the name is looked for.
        EXPECT_EQ(boxes[1].rfind("Can't find \"", 0), 0U) << boxes[1];
        EXPECT_NE(boxes[1].find("Stratavane"), std::string::npos) << boxes[1];
    }
    EXPECT_TRUE(Processes().detachedStarts.empty());
}

// No viewer is needed: the 3D files go into the chosen archive and are
// removed afterwards.
TEST_F(ViewerSvgCommandsTest, TheImageIsSavedWithoutAnyViewer) {
    LoadPads({1});
    SetMessageLevel(1);
    generated.folder = root + "/tmp/3d";
    // The recording callback returns a folder name without making anything, so the test supplies
    // the folder and a file for the command to archive and then remove.
    std::filesystem::create_directories(generated.folder);
    std::ofstream(generated.folder + "/BOL.txt") << "*\n";
    const std::string path = root + "/board.3D.zip";

    EXPECT_EQ(ChooseCommand(kCmdSave3DImage,
                            [&path](UserSteps& steps) { AddTypedPathStep(steps, path); }),
              "");

    ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0], "Image saved to:\n" + path +
                            "\nIt can be opened with 3D Viewer (also drag and drop)");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_FALSE(std::filesystem::exists(generated.folder));
    EXPECT_TRUE(Processes().detachedStarts.empty());
}

// With a single layer the per-layer command still asks for separate files, yet it proposes a plain
// .svg name and opens the result.
TEST_F(ViewerSvgCommandsTest, OneLayerGivesAnSvgFileOpenedAfterwards) {
    LoadPads({1});
    // Emptied before recording starts, so the text compared at the end holds the save's line and
    // nothing else.
    TheMacroRecorder().Reset();
    Choose(kCmdMacroRecord);
    const std::string title = GetJobTitle();
    ASSERT_FALSE(title.empty());

    EXPECT_EQ(SaveSvgProposal(kCmdSvgPerLayerOnBlack), GetJobTitleWithExtension("svg"));

    const std::string path = root + "/" + GetJobTitleWithExtension("x");
    ASSERT_EQ(svgWrites.size(), 1U);
    EXPECT_EQ(svgWrites[0], (SvgWrite{path, true, false}));
    EXPECT_EQ(Processes().shellOpened, std::vector<std::string>{path});
    EXPECT_EQ(TheMacroRecorder().text, "\tCAM.SaveToSVG( \"" + path + "\", True, False )\r\n");
}

// Per-layer output of three layers proposes an archive, which is not opened; the combined picture
// of the same layers proposes one .svg file, which is.
TEST_F(ViewerSvgCommandsTest, SeveralLayersGiveAZipArchiveLeftClosed) {
    LoadPads({1, 2, 3});
    EXPECT_EQ(SaveSvgProposal(kCmdSvgPerLayerOnBlack),
              GetFileTitlePart(GetJobTitle()) + "_svg.zip");
    EXPECT_EQ(SaveSvgProposal(kCmdSvgCombinedOnWhite), GetJobTitleWithExtension("svg"));

    ASSERT_EQ(svgWrites.size(), 2U);
    EXPECT_TRUE(svgWrites[0].separateFiles);
    EXPECT_FALSE(svgWrites[0].whiteBackground);
    EXPECT_FALSE(svgWrites[1].separateFiles);
    EXPECT_TRUE(svgWrites[1].whiteBackground);
    EXPECT_EQ(Processes().shellOpened, std::vector<std::string>{svgWrites[1].path});
}

// The automation writes where it is told, with no dialog, and opens
// nothing.
TEST_F(ViewerSvgCommandsTest, TheAutomationSavesWithoutDialogOrOpening) {
    LoadPads({1, 2});
    const std::string path = root + "/layers.zip";
    // The script prints the call's result, here the true that the recording writer returned.
    EXPECT_EQ(RunCamScript("Debug.Print CAM.SaveToSVG(\"" + path + "\", True, False)\n"), "True\n");
    EXPECT_EQ(svgWrites, (std::vector<SvgWrite>{{path, true, false}}));
    EXPECT_TRUE(Processes().shellOpened.empty());
}

// The hidden layer keeps its pad, so the command stays enabled and the refusal comes from the
// check for visible layers.
TEST_F(ViewerSvgCommandsTest, NothingVisibleIsRefusedBeforeAnyDialog) {
    LoadPads({1});
    SetLayerFlagBits(1, false, kLayerVisible);
    SetMessageLevel(1);
    Choose(kCmdSvgCombinedOnBlack);
    EXPECT_EQ(boxes, std::vector<std::string>{"No visible layers with data"});
    EXPECT_TRUE(svgWrites.empty());
}

// Without the writers, or without data, the commands are greyed.
TEST_F(ViewerSvgCommandsTest, TheCommandsWaitForTheirWritersAndData) {
    // At this point the recording writers are in place and data is missing; the second loop turns
    // that round.
    for (const int id : {kCmd3DViewerWithJob, kCmd3DViewerAlone, kCmdSave3DImage,
                         kCmdSvgCombinedOnBlack, kCmdSvgPerLayerOnWhite}) {
        EXPECT_EQ(ChooseCommand(id), "greyed") << id;
    }
    LoadPads({1});
    ExchangeEngines() = {};
    // kCmd3DViewerAlone is left out here because it uses neither writer.
    for (const int id : {kCmd3DViewerWithJob, kCmdSave3DImage, kCmdSvgCombinedOnBlack,
                         kCmdSvgCombinedOnWhite, kCmdSvgPerLayerOnBlack, kCmdSvgPerLayerOnWhite}) {
        EXPECT_EQ(ChooseCommand(id), "greyed") << id;
    }
}

// The program's own writers, over sample boards opened through File ▸ Open.
class ExchangeWritersWindowTest : public ViewerSvgCommandsTest {
protected:
    // The base constructor has already run, so the real writers take the place of its recording
    // ones.
    ExchangeWritersWindowTest() {
        InstallExchangeEngines();
        SetMessageLevel(1);
        // The drill files transcode; their report must not land in the
        // shared samples folder.
        FrameOptions().transcodeReport = 0;
    }
    ~ExchangeWritersWindowTest() override { FrameOptions().transcodeReport = savedReport_; }

    void OpenSampleFiles(const std::string& folder, const QString& files, int layers) {
        // Kept so that the process returns to its former folder after opening files from the
        // samples.
        const QString current = QDir::currentPath();
        UserSteps steps;
        AddFileOpenSteps(steps, Frame().menuBar()->actions().front()->menu(),
                         QDir::cleanPath(QString::fromStdString(SampleBoardPath(folder))), files);
        // This step has no action. It waits until every window is closed and the highest used
        // layer equals the expected count, which can be lower than the number of files.
        steps.Then("the files opened",
                   [layers] { return TopWindow() == nullptr && HighestUsedLayer() == layers; }, {});
        ASSERT_EQ(steps.Run(), "");
        QDir::setCurrent(current);
    }

    std::uint8_t savedReport_ = FrameOptions().transcodeReport;
};

TEST_F(ExchangeWritersWindowTest, CombinedOnWhiteWritesOneWellFormedImage) {
    KV_SKIP_WITHOUT_SAMPLES();
    // An ASSERT inside a helper leaves only that helper; the wrapper ends the test too if the
    // files did not open.
    ASSERT_NO_FATAL_FAILURE(OpenSampleFiles(
        "kicad-older", QStringLiteral("\"chibi_2024-F.Cu.gbr\" \"chibi_2024-B.Cu.gbr\""), 2));
    const std::string path = root + "/board.svg";
    EXPECT_EQ(ChooseCommand(kCmdSvgCombinedOnWhite,
                            [&path](UserSteps& steps) { AddTypedPathStep(steps, path); }),
              "");
    EXPECT_EQ(boxes, std::vector<std::string>{});
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int groups = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("g")) {
            ++groups;
            EXPECT_EQ(xml.attributes().value(QStringLiteral("fill-opacity")),
                      QStringLiteral("0.600000"));
        }
    }
    // The loop also stops at a parse error, so the error has to be checked separately to show that
    // the file is well formed.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // One group for each of the two opened layers.
    EXPECT_EQ(groups, 2);
    EXPECT_EQ(Pane(1), "File saved to " + path);
    EXPECT_EQ(Processes().shellOpened, std::vector<std::string>{path});
}

TEST_F(ExchangeWritersWindowTest, TheX2BoardIsSavedAsA3DImage) {
    KV_SKIP_WITHOUT_SAMPLES();
    QStringList names;
    for (const QString& name : QDir(QString::fromStdString(SampleBoardPath("kicad-x2-tests/x2ap")))
                                   .entryList(QDir::Files)) {
        // Quoted names separated by spaces are how the dialog's name field takes several files.
        names.push_back(QLatin1Char('"') + name + QLatin1Char('"'));
    }
    // Of the eleven files the bottom silkscreen draws nothing.
    ASSERT_NO_FATAL_FAILURE(
        OpenSampleFiles("kicad-x2-tests/x2ap", names.join(QLatin1Char(' ')), 10));
    const std::string path = root + "/board.3D.zip";
    // The ten layers' 3D files are made before the dialog shows: sanitized
    // and beside other tests that outlasts the usual 20 s.
    EXPECT_EQ(
        ChooseCommand(
            kCmdSave3DImage, [&path](UserSteps& steps) { AddTypedPathStep(steps, path); }, 120000),
        "");
    ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].rfind("Image saved to:\n" + path, 0), 0U) << boxes[0];
    // Entry names stand uncompressed in a zip file's headers, so a search of the raw bytes finds
    // them without unpacking.
    const std::string zip = Read(path);
    for (const char* entry : {"Parameters.txt", "BOL.txt", "CPU.txt"}) {
        EXPECT_NE(zip.find(entry), std::string::npos) << entry;
    }
}

} // namespace

} // namespace kv
