// File ▸ Export and File ▸ Import's option sheets in the real main window,
// driven by keys and mouse clicks sent through the window system, the
// dialogs answered the same way.
#include "../app_ui/cam_script_run.hpp"
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "../support/clipper_oracle.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "app/ui/dialogs/file_export_dialog.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/keywords.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_lists.hpp"
#include "io/drive/export_options.hpp"
#include "io/import/import_request.hpp"
#include "io/odb/odb_import.hpp"
#include "io/open/open_file.hpp"
#include "io/open/zip_import.hpp"
#include "io/ui/export_commands.hpp"
#include "io/ui/gerber_import_sheet.hpp"
#include "io/ui/import_commands.hpp"
#include "io/ui/import_option_commands.hpp"
#include "job/file/environment_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "job_dump.hpp"
#include "job_dump_text.hpp"
#include "kicad_copper_open.hpp"
#include "sample_skip.hpp"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace kv {

namespace {

namespace fs = std::filesystem;

// The export dialog, under the file name completer's popup when that shows;
// null while it is not up.
CFileExport* ShownExportDialog() {
    auto* dialog = dynamic_cast<CFileExport*>(QApplication::activeModalWidget());
    return IsExposed(dialog) ? dialog : nullptr;
}

// The window's button of that text; the test fails on null.
QPushButton* ButtonTexted(QWidget& window, const char* text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String(text)) {
            return button;
        }
    }
    ADD_FAILURE() << "no button " << text;
    return nullptr;
}

class ExportMenuTest : public ShellTest {
protected:
    void OpenOlderKicadCopper() { OpenOlderKicadCopperLayers(FileMenu()); }

    ExportMenuTest() {
        static const bool installed =
            (InstallExportCommands(), InstallImportOptionCommands(), InstallImportCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        ExportOptions() = EXPORT_OPTIONS();
    }

    // The command chosen with the mouse from File ▸ Export.
    void AddExportChoiceSteps(UserSteps& steps, int id) {
        const std::vector<QAction*> path =
            MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(id));
        ASSERT_EQ(path.size(), 3U);
        EXPECT_EQ(path[1]->text(), QStringLiteral("&Export"));
        AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    }

    // In the export dialog: every layer ticked from the keyboard, the folder
    // typed into the name and entered, the name cleared and "Layer by layer"
    // chosen, then Enter.
    static void AddLayerByLayerAnswer(UserSteps& steps, const QString& folder) {
        steps
            .Then(
                "the layers ticked and the folder typed",
                [] { return ShownExportDialog() != nullptr; },
                [folder] {
                    QListWidget& list =
                        *ShownExportDialog()->findChild<QListWidget*>("exportLayers");
                    PressKey(Qt::Key_X, Qt::AltModifier);
                    for (int row = 0; row < list.count(); ++row) {
                        PressKey(Qt::Key_Space);
                        PressKey(Qt::Key_Down);
                    }
                    PressKey(Qt::Key_N, Qt::AltModifier);
                    Type(folder);
                    PressKey(Qt::Key_Return);
                })
            .Then(
                "the name cleared",
                [folder] {
                    return ShownExportDialog() != nullptr &&
                           ShownExportDialog()->directory().absolutePath() == folder;
                },
                [] {
                    CloseCompleterPopup();
                    PressKey(Qt::Key_N, Qt::AltModifier);
                    PressKey(Qt::Key_A, Qt::ControlModifier);
                    PressKey(Qt::Key_Backspace);
                })
            .Then(
                "layer by layer",
                [] {
                    return ShownExportDialog() != nullptr &&
                           ShownExportDialog()->FileName().empty();
                },
                [] {
                    CloseCompleterPopup();
                    PressKey(Qt::Key_L, Qt::AltModifier);
                })
            .Then(
                "Enter",
                [] {
                    return ShownExportDialog() != nullptr &&
                           ShownExportDialog()
                               ->findChild<QRadioButton*>("layerByLayer")
                               ->isChecked();
                },
                [] {
                    CloseCompleterPopup();
                    PressKey(Qt::Key_Return);
                });
    }
};

TEST_F(ExportMenuTest, TheExportItemsCarryTheirPromptsAndTheUnbuiltFormatsStayDisabled) {
    struct Item {
        int id;
        const char* prompt;
        bool enabled;
    };
    const Item items[] = {
        {kCmdExportGerber, "Export Gerber files", true},
        {kCmdExportMda, "Export MDA Autoplot files from the active job", true},
        {kCmdExportNC, "Export NC data (drill and rout)", true},
        {kCmdExportCutterHpgl, "HPGL for cutter output", true},
        {kCmdExportXnc, "CAD to CAM Exchange NC format (visible layers)", false},
        {kCmdExportDpf, "Export in Barco DPF format", true},
        {kCmdExportDxf, "Export in DXF format", true},
        {kCmdExportOdb, "Export ODB++", false},
        {kCmdExportGdsText, "GDS-TXT as BOUNDARYs", false},
        {kCmdSetupGerberExport, "Setup export format for Gerber export", true},
        {kCmdSetupNCExport, "Setup export parameters for \"Drill & Rout\"", true},
    };
    Frame().Commands().UpdateEnablers();
    for (const Item& item : items) {
        const QAction* action = Frame().Commands().Find(item.id);
        ASSERT_NE(action, nullptr) << item.id;
        EXPECT_EQ(action->statusTip().toStdString(), item.prompt);
        EXPECT_EQ(action->isEnabled(), item.enabled) << item.prompt;
        EXPECT_EQ(MenuPathTo(*Frame().menuBar(), action).size(), 3U) << item.prompt;
    }
}

// The Done-when path: the X2 test board opened through File ▸ Open, then
// File ▸ Export ▸ Gerber with X2 chosen, layer by layer into a folder of
// the test's: one ".gbr" per layer holding data and the job file, which read back give the
// same elements. At 10 nm, since the reader takes at most 6 decimals.
TEST_F(ExportMenuTest, TheX2BoardExportedLayerByLayerFromTheMenuReadsBackTheSame) {
    KV_SKIP_WITHOUT_SAMPLES();
    SetResolutionFactor(100);
    const QString current = QDir::currentPath();
    const QString boardFolder =
        QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-x2-tests/x2ap")));
    QStringList names;
    for (const QString& name :
         QDir(boardFolder).entryList({QStringLiteral("*.gbr")}, QDir::Files)) {
        names.push_back(QLatin1Char('"') + name + QLatin1Char('"'));
    }
    ASSERT_EQ(names.size(), 9);
    // One of the nine, the bottom silkscreen, draws nothing.
    ASSERT_EQ(OpenFromMenu(boardFolder, names.join(QLatin1Char(' ')), 8), "");
    const std::map<int, APERTURE_USES> before = ParseJobDump(DumpJob(CurrentJob())).Uses();

    CamSettings().Set(settings::kGerberX2Choice, std::uint8_t{1});
    const QString folder = QString::fromStdString(root + "/export");
    fs::create_directories(folder.toStdString());
    UserSteps exportSteps;
    AddExportChoiceSteps(exportSteps, kCmdExportGerber);
    AddLayerByLayerAnswer(exportSteps, folder);
    exportSteps.Then("the files written", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(exportSteps.Run(), "");
    EXPECT_EQ(QDir::currentPath(), current);
    EXPECT_EQ(boxes, std::vector<std::string>{});

    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.toStdString())) {
        files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 9U);
    EXPECT_EQ(std::count_if(
                  files.begin(), files.end(),
                  [](const std::string& path) { return fs::path(path).extension() == ".gbrjob"; }),
              1);
    EXPECT_EQ(Pane(1).rfind("Last file written: ", 0), 0U) << Pane(1);

    const JobScope again;
    int layer = 0;
    for (const std::string& path : files) {
        if (fs::path(path).extension() == ".gbr") {
            ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                         {.path = path, .targetLayer = ++layer}, true))
                << path;
        }
    }
    const std::map<int, APERTURE_USES> after = ParseJobDump(DumpJob(CurrentJob())).Uses();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [number, uses] : before) {
        const auto found = after.find(number);
        ASSERT_NE(found, after.end()) << "D" << number;
        // An arc written in quadrants may come back as several pieces.
        const std::uint32_t was = uses.flashes + uses.draws + uses.arcs;
        const std::uint32_t is = found->second.flashes + found->second.draws + found->second.arcs;
        EXPECT_EQ(found->second.flashes, uses.flashes) << "D" << number;
        EXPECT_GE(is, was) << "D" << number;
        EXPECT_LE(is, was + 4 * uses.arcs) << "D" << number;
    }
    SetResolutionFactor(1000);
}

// The files of a folder by name, each without the lines that give the time
// it was written.
std::map<std::string, std::string> FilesWithoutDates(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::string kept;
        for (std::string line; std::getline(file, line);) {
            if (line.find("CreationDate") == std::string::npos) {
                kept += line + "\n";
            }
        }
        files[entry.path().filename().string()] = kept;
    }
    return files;
}

// kicad-older's profile, bottom paste and drill files read by a script's
// ImportX give the elements that File ▸ Open gives, and the script's Export
// as GerberX2 writes the files that File ▸ Export ▸ Gerber writes layer by
// layer with X2 chosen.
TEST_F(ExportMenuTest, AScriptsImportXAndExportMatchFileOpenAndExport) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string folder = SampleBoardPath("kicad-older");
    const QString current = QDir::currentPath();
    ASSERT_EQ(OpenFromMenu(QDir::cleanPath(QString::fromStdString(folder)),
                           QStringLiteral("\"chibi_2024-Edge.Cuts.gbr\" \"chibi_2024-B.Paste.gbr\" "
                                          "\"chibi_2024.drl\""),
                           3),
              "");
    const std::string opened = DumpJob(CurrentJob());

    CamSettings().Set(settings::kGerberX2Choice, std::uint8_t{1});
    const QString menuFolder = QString::fromStdString(root + "/menu");
    fs::create_directories(menuFolder.toStdString());
    UserSteps exportSteps;
    AddExportChoiceSteps(exportSteps, kCmdExportGerber);
    AddLayerByLayerAnswer(exportSteps, menuFolder);
    exportSteps.Then("the files written", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(exportSteps.Run(), "");

    fs::create_directories(root + "/script");
    const std::string read = "Debug.Print CAM.ImportX(\"" + folder + "/chibi_2024";
    EXPECT_EQ(RunCamScript("CAM.NewJob\nDebug.Print CAM.GetHighestLoadedLayer\n" + read +
                           "-Edge.Cuts.gbr\", \"Gerber\", 1, 0, 0)\n" + read +
                           "-B.Paste.gbr\", \"Gerber\", 2, 0, 0)\n" + read +
                           ".drl\", \"Drill\", 3, 0, 0)\n"
                           "CAM.CurrentDirectory = \"" +
                           root +
                           "/script/\"\n"
                           "Debug.Print CAM.Export(\"\", \"GerberX2\", \"1-3\")\n"),
              "0\nTrue\nTrue\nTrue\nTrue\n");
    QDir::setCurrent(current);
    EXPECT_EQ(DumpJob(CurrentJob()), opened);
    const std::map<std::string, std::string> fromMenu = FilesWithoutDates(root + "/menu");
    EXPECT_EQ(fromMenu.size(), 4U);
    EXPECT_EQ(FilesWithoutDates(root + "/script"), fromMenu);
    // The script's NewJob asks about the opened files, as File ▸ New does.
    EXPECT_EQ(boxes, std::vector<std::string>{"Save changes to chibi_2024-Edge.Cuts.bin?"});
}

// kicad-older's copper layers opened through File ▸ Open, then File ▸ Export ▸ Barco DPF... layer
// by layer into a folder: one ".dpf" for each layer, each starting with its unit and extent line.
// (Every layer of the board goes through the driver in the io tests.)
TEST_F(ExportMenuTest, TheOlderKicadBoardExportedAsDpfFromTheMenuGivesAFilePerLayer) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_NO_FATAL_FAILURE(OpenOlderKicadCopper());

    const QString folder = QString::fromStdString(root + "/dpf");
    fs::create_directories(folder.toStdString());
    UserSteps exportSteps;
    AddExportChoiceSteps(exportSteps, kCmdExportDpf);
    AddLayerByLayerAnswer(exportSteps, folder);
    exportSteps.Then("the files written", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(exportSteps.Run(), "");
    EXPECT_EQ(boxes, std::vector<std::string>{});
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.toStdString())) {
        EXPECT_EQ(entry.path().extension(), ".dpf") << entry.path();
        files.push_back(entry.path().string());
    }
    EXPECT_EQ(files.size(), 2U);
    for (const std::string& file : files) {
        EXPECT_EQ(Read(file).rfind("U=INCH X", 0), 0U) << file;
    }
    EXPECT_EQ(Pane(1).rfind("Last file written: ", 0), 0U) << Pane(1);
}

// A layer's area as the outline generator unites it, as integer paths
// (arcs as chords within 0.1 um) united again by Clipper.
ClipperLib::Paths UnitedLayerArea(int layer) {
    GRP_QT set(static_cast<std::uint32_t>(layer), true);
    EXPECT_TRUE(AddLayerOutlinesToSet(set, OUTLINE_SET_OPTIONS{}));
    set.FlattenTree();
    const GroupListPtr list(set.ReleaseGroups());
    ClipperLib::Paths all;
    const double chord = UnitsToDatabaseFactor(kUnitsMicron) * 0.1;
    for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        const ClipperLib::Paths paths = ClipperPaths(*g, chord);
        all.insert(all.end(), paths.begin(), paths.end());
    }
    ClipperLib::Clipper clipper;
    clipper.AddPaths(all, ClipperLib::ptSubject, true);
    ClipperLib::Paths united;
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return united;
}

// The files of a folder by name with their bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(file), {});
    }
    return files;
}

// kicad-older opened through File ▸ Open and written through File ▸ Export ▸
// DXF... layer by layer, element by element in mm and as polygons in micron,
// then read back through File ▸ Import ▸ AutoCAD DXF Files... into a new job
// (File ▸ New): each layer covers the same area and has the same extent. A
// script's Export "DXF" writes the bytes the menu wrote. F.SilkS holds a
// region whose last vertex lies one unit past its first along its first edge.
TEST_F(ExportMenuTest, TheOlderKicadBoardExportedAsDxfFromTheMenuReadsBackAsTheSameAreas) {
    KV_SKIP_WITHOUT_SAMPLES();
    const QString current = QDir::currentPath();
    const QString boardFolder =
        QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older")));
    const std::vector<std::string> names{"chibi_2024-F.Cu.gbr",      "chibi_2024-B.Cu.gbr",
                                         "chibi_2024-Edge.Cuts.gbr", "chibi_2024-F.Paste.gbr",
                                         "chibi_2024-B.Paste.gbr",   "chibi_2024-F.Mask.gbr",
                                         "chibi_2024-B.Mask.gbr",    "chibi_2024-F.SilkS.gbr",
                                         "chibi_2024-B.SilkS.gbr",   "chibi_2024.drl"};
    const int count = static_cast<int>(names.size());
    QStringList quoted;
    for (const std::string& name : names) {
        quoted.push_back(QLatin1Char('"') + QString::fromStdString(name) + QLatin1Char('"'));
    }
    ASSERT_EQ(OpenFromMenu(boardFolder, quoted.join(QLatin1Char(' ')), count), "");
    // By the layer's file name.
    std::map<std::string, std::pair<ClipperLib::Paths, lRECT>> before;
    for (int layer = 1; layer <= count; ++layer) {
        SET_OF_SMALL_INTS one;
        one.Set(layer, true);
        before[GetLastPathComponent(GetLayerNameRaw(layer))] = {UnitedLayerArea(layer),
                                                                GetLayerSetExtent(one, true, true)};
    }
    ASSERT_EQ(before.size(), names.size());

    const struct {
        const char* folder;
        std::int8_t units;
        std::uint8_t asPolygons;
        const char* insUnits;
    } modes[] = {{"entities", kUnitsMm, 0, "4"}, {"polygons", kUnitsMicron, 1, "13"}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.folder);
        CamSettings().Set(settings::kDisplayUnits, mode.units);
        CamSettings().Set(settings::kDxfExportAsPolygons, mode.asPolygons);
        // The dialog starts with the layers the last export picked; the
        // steps tick each one.
        SetPickedLayers(SET_OF_SMALL_INTS{});
        const std::string folder = root + "/" + mode.folder;
        fs::create_directories(folder);
        UserSteps exportSteps;
        AddExportChoiceSteps(exportSteps, kCmdExportDxf);
        AddLayerByLayerAnswer(exportSteps, QString::fromStdString(folder));
        exportSteps.Then("the files written", [] { return TopWindow() == nullptr; }, {});
        // Unoptimised, the polygons of the copper layers take their time.
        ASSERT_EQ(exportSteps.Run(120000), "");
        EXPECT_EQ(boxes, std::vector<std::string>{});
        const std::map<std::string, std::string> written = FolderFiles(folder);
        ASSERT_EQ(written.size(), names.size());
        for (const auto& [name, bytes] : written) {
            EXPECT_TRUE(name.ends_with(".dxf")) << name;
            EXPECT_NE(bytes.find(std::string("$INSUNITS\n 70\n") + mode.insUnits + "\n"),
                      std::string::npos)
                << name;
        }
        // The script writes the same bytes, and so does an unchanged job.
        const std::string script = root + "/script-" + mode.folder;
        fs::create_directories(script);
        EXPECT_EQ(RunCamScript("CAM.CurrentDirectory = \"" + script +
                               "/\"\nDebug.Print CAM.Export(\"\", \"DXF\", \"1-" +
                               std::to_string(count) + "\")\n"),
                  "True\n");
        QDir::setCurrent(current);
        EXPECT_EQ(FolderFiles(script), written);
    }

    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.folder);
        const std::string folder = root + "/" + mode.folder;
        QStringList files;
        for (const auto& [name, bytes] : FolderFiles(folder)) {
            files.push_back(QLatin1Char('"') + QString::fromStdString(name) + QLatin1Char('"'));
        }
        UserSteps reading;
        AddMenuChoiceSteps(reading, *Frame().menuBar(),
                           MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdFileNew)));
        reading.Then("the job emptied", [] { return HighestUsedLayer() == 0; }, {});
        AddMenuChoiceSteps(reading, *Frame().menuBar(),
                           MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdImportDxf)));
        AddFileDialogSteps(reading, QString::fromStdString(folder), files.join(QLatin1Char(' ')));
        reading.Then("the files read",
                     [count] { return TopWindow() == nullptr && HighestUsedLayer() == count; }, {});
        ASSERT_EQ(reading.Run(120000), "") << ::testing::PrintToString(boxes);
        QDir::setCurrent(current);
        for (int layer = 1; layer <= count; ++layer) {
            // The reader names the layer after its DXF layer, which the
            // export named after the layer.
            const std::string name = GetLastPathComponent(GetLayerNameRaw(layer));
            SCOPED_TRACE(name);
            const auto original = before.find(name);
            ASSERT_NE(original, before.end());
            const auto& [area, extent] = original->second;
            const double size = ClipperArea(area);
            const double difference = std::abs(
                ClipperArea(ClipperResult(area, UnitedLayerArea(layer), ClipperLib::ctXor)));
            EXPECT_LT(difference, size * 0.001) << "of " << size;
            SET_OF_SMALL_INTS one;
            one.Set(layer, true);
            const lRECT back = GetLayerSetExtent(one, true, true);
            const double um = UnitsToDatabaseFactor(kUnitsMicron);
            EXPECT_NEAR(back.minx, extent.minx, um);
            EXPECT_NEAR(back.miny, extent.miny, um);
            EXPECT_NEAR(back.maxx, extent.maxx, um);
            EXPECT_NEAR(back.maxy, extent.maxy, um);
        }
    }
}

// File ▸ Export ▸ GDS-TXT As BOUNDARYs... on kicad-older: the layers typed
// into the chooser, then a path typed into the save dialog and Enter.
TEST_F(ExportMenuTest, TheOlderKicadBoardExportedAsGdsTextFromTheMenu) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_NO_FATAL_FAILURE(OpenOlderKicadCopper());
    Frame().Commands().UpdateEnablers();
    ASSERT_TRUE(Frame().Commands().Find(kCmdExportGdsText)->isEnabled());

    const std::string path = root + "/copper.txt";
    UserSteps steps;
    AddExportChoiceSteps(steps, kCmdExportGdsText);
    steps
        .Then(
            "the layers", [] { return dynamic_cast<CLayersChooseDialog*>(TopWindow()) != nullptr; },
            [] {
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QStringLiteral("1-2"));
                PressKey(Qt::Key_Return);
            })
        .Then(
            "the path",
            [] {
                return TopWindow() != nullptr &&
                       TopWindow()->windowTitle() == QStringLiteral("Export GDS-TXT File");
            },
            [path] {
                Type(QString::fromStdString(path));
                PressKey(Qt::Key_Return);
            })
        .Then("the file written", [] { return TopWindow() == nullptr; }, {});
    // Outlining and uniting both copper layers takes seconds in a sanitized build.
    ASSERT_EQ(steps.Run(120000), "");
    EXPECT_EQ(boxes, std::vector<std::string>{});
    const std::string text = Read(path);
    EXPECT_EQ(text.rfind("HEADER;", 0), 0U);
    EXPECT_NE(text.find("LAYER 1;"), std::string::npos);
    EXPECT_NE(text.find("LAYER 2;"), std::string::npos);
    EXPECT_EQ(Pane(1), "Exported " + path);
}

// File > Export > ODB++...: the typed name is written as an archive of the
// shown copper layers, which reads back with the same elements.
TEST_F(ExportMenuTest, TheOlderKicadCopperExportedAsOdbFromTheMenuReadsBack) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_NO_FATAL_FAILURE(OpenOlderKicadCopper());
    Frame().Commands().UpdateEnablers();
    ASSERT_TRUE(Frame().Commands().Find(kCmdExportOdb)->isEnabled());
    const std::string path = root + "/copper.tgz";
    UserSteps steps;
    AddExportChoiceSteps(steps, kCmdExportOdb);
    steps
        .Then(
            "the path",
            [] {
                return TopWindow() != nullptr &&
                       TopWindow()->windowTitle() == QStringLiteral("Export ODB++ File");
            },
            [path] {
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QString::fromStdString(path));
                PressKey(Qt::Key_Return);
            })
        .Then("the archive written", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(120000), "");
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_EQ(Pane(1), "Exported ODB++ to \"" + path + "\"");
    const int copies = HighestUsedLayer() + 1;
    ASSERT_TRUE(ImportOdbNeutral(path, copies));
    for (int layer = 1; layer < copies; ++layer) {
        int copy = copies;
        while (copy <= HighestUsedLayer() &&
               !EqualNoCase(GetLayerName(copy), GetLastPathComponent(GetLayerNameRaw(layer)))) {
            ++copy;
        }
        ASSERT_LE(copy, HighestUsedLayer()) << GetLayerName(layer);
        EXPECT_EQ(GetLayerKindCounts(copy, false), GetLayerKindCounts(layer, false))
            << GetLayerName(layer);
    }
}

// A typed name switches the method: any name to "Combined", one ending in
// ".zip" to "Layer by layer" with "Into one zip file"; only the ticked layer
// goes into the zip file, and the ticks become the layers' picked flags.
TEST_F(ExportMenuTest, ANameEndingInZipExportsTheTickedLayerIntoOneZipFile) {
    const std::string data = KV_TEST_DATA_DIR "/folder_unread/";
    for (const auto& [layer, name] : {std::pair{1, "top.gbr"}, std::pair{2, "bottom.gbr"}}) {
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                     {.path = data + name, .targetLayer = layer}, true));
        SetLayerName(WritableLayerDesc(layer), name);
    }
    const QString folder = QString::fromStdString(root + "/export");
    fs::create_directories(folder.toStdString());
    std::vector<bool> combinedAfter;
    bool zipTicked = false;
    UserSteps steps;
    AddExportChoiceSteps(steps, kCmdExportGerber);
    steps
        .Then(
            "the first layer ticked and the folder typed",
            [] { return ShownExportDialog() != nullptr; },
            [folder] {
                PressKey(Qt::Key_X, Qt::AltModifier);
                PressKey(Qt::Key_Space);
                PressKey(Qt::Key_N, Qt::AltModifier);
                Type(folder);
                PressKey(Qt::Key_Return);
            })
        .Then(
            "names typed",
            [folder] {
                return ShownExportDialog() != nullptr &&
                       ShownExportDialog()->directory().absolutePath() == folder;
            },
            [&] {
                CFileExport& dialog = *ShownExportDialog();
                const auto& combined = *dialog.findChild<QRadioButton*>("combined");
                CloseCompleterPopup();
                PressKey(Qt::Key_N, Qt::AltModifier);
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QStringLiteral("all.gb"));
                combinedAfter.push_back(combined.isChecked());
                Type(QStringLiteral("r.zip"));
                combinedAfter.push_back(combined.isChecked());
                zipTicked = dialog.findChild<QCheckBox*>("intoZip")->isChecked();
                CloseCompleterPopup();
                PressKey(Qt::Key_Return);
            })
        .Then("the zip file written", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(combinedAfter, (std::vector<bool>{true, false}));
    EXPECT_TRUE(zipTicked);
    fs::create_directories(root + "/back");
    ASSERT_TRUE(UnpackZipArchive(root + "/export/all.gbr.zip", root + "/back", ZIP_LIMITS{}, {}));
    EXPECT_TRUE(fs::exists(root + "/back/top.gbr"));
    EXPECT_FALSE(fs::exists(root + "/back/bottom.gbr"));
    EXPECT_EQ(Pane(1), "Wrote file " + root + "/export/all.gbr.zip");
    EXPECT_EQ(ExportOptions().method, kExportLayerByLayer);
    EXPECT_TRUE(ExportOptions().intoZip);
    EXPECT_NE(LayerDesc(1).cfg.state & kLayerPicked, 0);
    EXPECT_EQ(LayerDesc(2).cfg.state & kLayerPicked, 0);
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

// A folder's path typed leaves "Layer by layer" as it was, and Enter enters
// the folder and empties the name, so that the next Enter exports layer by
// layer into it rather than into a file named after the folder.
TEST_F(ExportMenuTest, AFolderTypedIsEnteredAndKeepsTheMethod) {
    const std::string data = KV_TEST_DATA_DIR "/folder_unread/";
    for (const auto& [layer, name] : {std::pair{1, "top.gbr"}, std::pair{2, "bottom.gbr"}}) {
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                     {.path = data + name, .targetLayer = layer}, true));
        SetLayerName(WritableLayerDesc(layer), name);
        SetLayerFlagBits(layer, true, kLayerPicked);
    }
    const QString folder = QString::fromStdString(root + "/export");
    fs::create_directories(folder.toStdString());
    bool combinedAfterTyping = true;
    QString nameAfterEnter = QStringLiteral("?");
    UserSteps steps;
    AddExportChoiceSteps(steps, kCmdExportGerber);
    steps
        .Then(
            "the folder typed", [] { return ShownExportDialog() != nullptr; },
            [&, folder] {
                PressKey(Qt::Key_N, Qt::AltModifier);
                Type(folder);
                combinedAfterTyping =
                    ShownExportDialog()->findChild<QRadioButton*>("combined")->isChecked();
                CloseCompleterPopup();
                PressKey(Qt::Key_Return);
            })
        .Then(
            "Enter again",
            [folder] {
                return ShownExportDialog() != nullptr &&
                       ShownExportDialog()->directory().absolutePath() == folder;
            },
            [&] {
                nameAfterEnter = ShownExportDialog()->findChild<QLineEdit*>("fileNameEdit")->text();
                CloseCompleterPopup();
                PressKey(Qt::Key_Return);
            })
        .Then("the files written", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    EXPECT_FALSE(combinedAfterTyping);
    EXPECT_EQ(nameAfterEnter, QString());
    EXPECT_EQ(ExportOptions().method, kExportLayerByLayer);
    EXPECT_TRUE(fs::exists(root + "/export/top.gbr"));
    EXPECT_TRUE(fs::exists(root + "/export/bottom.gbr"));
    EXPECT_FALSE(fs::exists(root + "/export/export"));
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

// The environment export from the menu writes the proposed name, the job's
// with .env, and the file reads back into a new job.
TEST_F(ExportMenuTest, TheEnvironmentExportWritesTheProposedFileWhichReadsBack) {
    ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                 {.path = KV_TEST_DATA_DIR "/folder_unread/top.gbr"}, true));
    // The proposed name lies in the current folder.
    const QString current = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(root));
    const std::string path = root + "/top.env";
    UserSteps steps;
    AddExportChoiceSteps(steps, kCmdExportEnvironment);
    steps
        .Then(
            "Export",
            [] { return ShownFileDialog() != nullptr && TopWindow() == ShownFileDialog(); },
            [] {
                if (QPushButton* button = ButtonTexted(*ShownFileDialog(), "&Export")) {
                    ClickOn(*button);
                }
            })
        .Then("the file written", [] { return TopWindow() == nullptr; }, {});
    const std::string failed = steps.Run();
    QDir::setCurrent(current);
    ASSERT_EQ(failed, "");
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(boxes, std::vector<std::string>{});
    const JobScope reader;
    EXPECT_TRUE(ReadEnvironmentFile(path, {.loadLayers = true, .displayName = "top.env"}));
}

// A control of the import options names its prompt in the status bar's
// prompt pane while the pointer rests on it, and no longer.
TEST_F(ExportMenuTest, GerberImportOptionsFromTheMenuShowAControlsPromptInTheStatusBar) {
    const QAction* action = Frame().Commands().Find(kCmdGerberImportOptions);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->statusTip(), QStringLiteral("Set Gerber import options"));
    const std::vector<QAction*> path = MenuPathTo(*Frame().menuBar(), action);
    ASSERT_EQ(path.size(), 3U);
    UserSteps steps;
    AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    steps
        .Then(
            "the Auto Features tab",
            [] { return dynamic_cast<CGerberImportSheet*>(TopWindow()) != nullptr; },
            [] {
                QTabBar& tabs = *TopWindow()->findChild<QTabBar*>();
                Click(tabs, tabs.tabRect(tabs.count() - 1).center());
            })
        .Then(
            "the pointer on the check box",
            [] {
                auto* box = TopWindow() == nullptr
                                ? nullptr
                                : TopWindow()->findChild<QCheckBox*>("apsInGerber");
                return box != nullptr && box->isVisible();
            },
            [] {
                QWidget& box = *TopWindow()->findChild<QCheckBox*>("apsInGerber");
                QWidget& window = *box.window();
                QTest::mouseMove(window.windowHandle(), box.mapTo(&window, box.rect().center()));
            })
        .Then(
            "the prompt shown",
            [this] { return Pane(0) == "Aps as comments in Gerber file (non-standard)"; },
            [] {
                // Onto the tab bar's empty end, beside the last tab.
                QTabBar& tabs = *TopWindow()->findChild<QTabBar*>();
                QWidget& window = *tabs.window();
                const QRect last = tabs.tabRect(tabs.count() - 1);
                QTest::mouseMove(window.windowHandle(),
                                 tabs.mapTo(&window, QPoint(last.right() + 20, last.center().y())));
            })
        .Then(
            "the prompt gone with the pointer", [this] { return Pane(0) == "Ready"; },
            [] { PressKey(Qt::Key_Escape); })
        .Then("the sheet closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "") << Pane(0);
}

} // namespace

} // namespace kv
