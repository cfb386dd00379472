// The job's reports and exports chosen from the real main window's menus:
// files saved per board layer, job properties, the report file's name, the
// DFM XML report and the stencil check's offset and stored markers.
#include "app/document/job_properties.hpp"
#include "app/document/report_engines.hpp"
#include "app/document/stencil_check.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/controls/browse_edit.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "io/open/open_file.hpp"
#include "job/file/job_commands.hpp"
#include "layers_with_data.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/ui/view_window.hpp"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

// Pads on layers 1, 2 and 3 of the running program.
class ReportCommandsTest : public ShellTest {
protected:
    // Puts two pads on each of layers 1, 2 and 3, so the job holds 6 pads. Checks here are EXPECT,
    // because an ASSERT returns from its function and cannot be used in a constructor; a failed
    // start is recorded and the body goes on.
    ReportCommandsTest() {
        EXPECT_TRUE(Start());
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        // In the 2.5 inch format, X10000 is 10000 / 100000 = 0.1 inch, so the two D03 flashes of
        // the 0.05 inch round aperture lie at x 0.1 and 0.2, both at y 0.1. The stream is a
        // temporary: it is closed at the end of the statement, so the whole file is on disk before
        // the import reads it.
        const std::string path = root + "/pads.gbr";
        std::ofstream(path) << "%FSLAX25Y25*%\n%MOIN*%\n%ADD11C,0.0500*%\nD11*\n"
                               "X10000Y10000D03*\nX20000Y10000D03*\nM02*\n";
        for (const int layer : {1, 2, 3}) {
            // The import is given no layer of its own, so the current layer has to be set before
            // each call.
            SetCurrentLayer(layer);
            EXPECT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, false));
        }
        // The loop leaves layer 3 current; the tests start from layer 1.
        SetCurrentLayer(1);
    }
    // Everything reset here lives outside the fixture and would carry over into the next test. The
    // engines matter most: the tests install lambdas that refer to their own local variables,
    // which are gone once the test body ends.
    ~ReportCommandsTest() override {
        ReportEngines() = {};
        ClearMarkerList(Markers());
        view::TheNavigator().lastKind = view::kNavigatorNone;
        StencilCheckOffsetPercent() = 5;
        ReportFileName().clear();
    }

    // The modal window of type T, shown or not; null when another is on top.
    template <typename T>
    static T* ModalOf() {
        // A cast of null is null, so the answer is also null when no modal window is up.
        return dynamic_cast<T*>(QApplication::activeModalWidget());
    }

    // The keys of the text typed over the focused field of the window of
    // type T, then Enter, sent to that window.
    template <typename T>
    static void AnswerText(UserSteps& steps, const std::string& what, const std::string& text) {
        // Waits for the focus to be inside the window as well as for the window itself, since the
        // keys end up in whichever field has the focus.
        steps.Then(
            what,
            [] {
                auto* window = dynamic_cast<T*>(TopWindow());
                QWidget* focus = QApplication::focusWidget();
                return window != nullptr && focus != nullptr && window->isAncestorOf(focus);
            },
            [text] {
                // The window is looked up again when the step acts, and nothing is typed when it
                // is no longer the active modal one.
                T* window = ModalOf<T>();
                if (window == nullptr) {
                    return;
                }
                // Selecting all and deleting empties the field even when text is empty. Typing an
                // empty text sends no key, so without the Delete the old content would be
                // accepted.
                PressKey(*window, Qt::Key_A, Qt::ControlModifier);
                PressKey(*window, Qt::Key_Delete);
                TypeText(*window, text);
                PressKey(*window, Qt::Key_Return);
            });
    }
    static void AnswerFile(UserSteps& steps, const std::string& path) {
        AnswerText<QFileDialog>(steps, "the file dialog", path);
    }
};

// A set, because a directory is listed in no fixed order; the tests can then compare with a plain
// list of names. The folder must exist, or the iterator throws.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST_F(ReportCommandsTest, SaveByBoardLayerWritesOneJobFilePerBoardLayer) {
    // Layer 2 has data but a bnum of 0 and gets no file, so three filled layers give two files.
    WritableLayerDesc(1).cfg.bnum = 1;
    WritableLayerDesc(2).cfg.bnum = 0;
    WritableLayerDesc(3).cfg.bnum = 3;
    // A folder of its own keeps pads.gbr, which the fixture wrote to root, out of the listing.
    const std::string folder = root + "/out";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(ChooseCommand(kCmdSaveByBoardLayer,
                            [&](UserSteps& steps) { AnswerFile(steps, folder + "/job"); }),
              "");
    EXPECT_EQ(boxes, std::vector<std::string>{"2 files saved: " + folder + "/job..."});
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"job(L1).bin", "job(L3).bin"}));
    for (const int layer : {1, 3}) {
        Job reopened;
        ASSERT_TRUE(
            LoadJobFile(reopened, folder + "/job(L" + std::to_string(layer) + ").bin", false));
        // LayersWithData takes no job and looks at the current one, so the reopened job is made
        // current for the rest of this turn. The scope is declared after the job and is therefore
        // destroyed before it.
        const CurrentJobScope current(reopened);
        EXPECT_EQ(LayersWithData(), std::vector<int>{layer});
    }
}

TEST_F(ReportCommandsTest, JobPropertiesFromTheViewMenuShowsTheJobText) {
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    UserSteps steps;
    AddViewContextMenuSteps(steps, [](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            // Matched by its beginning, so that whatever follows the words in the menu text does
            // not matter.
            if (action->text().startsWith(QStringLiteral("Job Properties"))) {
                Click(menu, menu.actionGeometry(action).center());
            }
        }
    });
    ASSERT_EQ(steps.Run(), "");
    // The dialog is still open after the steps have run, so it is searched for among the top-level
    // windows. Its title is compared too, because the type alone does not say which text it shows.
    CShowTextDialog* shown = nullptr;
    ASSERT_TRUE(RunEventsUntil([&shown] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<CShowTextDialog*>(widget);
            if (dialog != nullptr && dialog->isVisible() &&
                dialog->windowTitle() == QStringLiteral("Job properties")) {
                shown = dialog;
            }
        }
        return shown != nullptr;
    }));
    const std::string text = shown->TextEdit().toPlainText().toStdString();
    EXPECT_EQ(text, JobPropertiesText(CurrentJob()));
    // rfind with position 0 can match only at the very start, so this checks the first line. The 6
    // pads are the fixture's 2 pads times 3 layers.
    EXPECT_EQ(text.rfind("0 traces (0 arcs), 0 polygons, 6 pads in 3 layers\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n\nInternal database uses "), std::string::npos) << text;
    shown->close();
}

TEST_F(ReportCommandsTest, AnEmptyReportNameIsRefusedAndTheReportGoesToTheChosenFile) {
    const std::string named = root + "/named.txt";
    EXPECT_EQ(ChooseCommand(kCmdSetReportName,
                            [&](UserSteps& steps) {
                                AnswerText<CBrowseEdit>(steps, "an empty name", "");
                                // The refused dialog and the one that takes the name have the same
                                // type, so the step also waits for a recorded box. Without that it
                                // could type the name before the refusal.
                                steps.Then(
                                    "the name after the refusal",
                                    [this] {
                                        return !boxes.empty() &&
                                               dynamic_cast<CBrowseEdit*>(TopWindow()) != nullptr;
                                    },
                                    [named] {
                                        if (CBrowseEdit* dialog = ModalOf<CBrowseEdit>()) {
                                            TypeText(*dialog, named);
                                            PressKey(*dialog, Qt::Key_Return);
                                        }
                                    });
                            }),
              "");
    EXPECT_EQ(boxes, std::vector<std::string>{"Report File name cannot be empty"});
    EXPECT_EQ(ReportFileName(), named);

    const std::string report = root + "/report.txt";
    EXPECT_EQ(
        ChooseCommand(kCmdGenerateReport, [&](UserSteps& steps) { AnswerFile(steps, report); }),
        "");
    // The file chosen for the report replaces the name set by the first command.
    EXPECT_EQ(ReportFileName(), report);
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("pads.gbr (SIG)"), std::string::npos) << text.str();
}

// Missing engines leave their commands disabled; a recording writer gets the
// chosen path and its answer decides the box.
TEST_F(ReportCommandsTest, DfmXmlReportGoesThroughItsWriter) {
    // The enabled state is brought up to date before it is read; no engine is installed yet at
    // this point.
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(Frame().Commands().Find(kCmdSaveDfmXmlReport)->isEnabled());
    std::vector<std::string> written;
    bool writes = true;
    ReportEngines().dfmResultPresent = [] { return true; };
    // Both variables are captured by reference, so setting writes to false below changes the
    // answer of the second run without installing the writer again.
    ReportEngines().writeDfmXmlReport = [&](const std::string& path) {
        written.push_back(path);
        return writes;
    };
    const std::string path = root + "/dfm.xml";
    EXPECT_EQ(
        ChooseCommand(kCmdSaveDfmXmlReport, [&](UserSteps& steps) { AnswerFile(steps, path); }),
        "");
    writes = false;
    EXPECT_EQ(
        ChooseCommand(kCmdSaveDfmXmlReport, [&](UserSteps& steps) { AnswerFile(steps, path); }),
        "");
    // The writer is called in both runs with the same path; a failed write changes just the
    // message.
    EXPECT_EQ(written, (std::vector<std::string>{path, path}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"Saved to \"" + path + "\"",
                                               "Cannot write to \"" + path + "\""}));
}

// The min-pitch and soldermask commands stay disabled until their engine is
// installed, and then call it once per choice.
TEST_F(ReportCommandsTest, MinPitchAndSoldermaskCallTheirEngines) {
    // Each pair joins a command with a pointer to its member of REPORT_ENGINES, so one body can
    // install, count and remove either engine.
    for (const auto& [id, engine] :
         {std::pair{kCmdFindMinPitch, &REPORT_ENGINES::findMinPitch},
          std::pair{kCmdAdjustSoldermask, &REPORT_ENGINES::adjustSoldermask}}) {
        // Adds the command's number to a failure message, which would otherwise not tell which
        // turn failed.
        SCOPED_TRACE(id);
        Frame().Commands().UpdateEnablers();
        EXPECT_FALSE(Frame().Commands().Find(id)->isEnabled());
        int calls = 0;
        ReportEngines().*engine = [&calls] { ++calls; };
        EXPECT_EQ(ChooseCommand(id), "");
        EXPECT_EQ(calls, 1);
        // The lambda refers to calls, which ends with this turn, so it is removed before that.
        ReportEngines().*engine = {};
    }
}

// 120 is refused and the offset kept; 50 runs the check, whose markers of two
// kinds are then stored as pads on layers 4 and 5 and undone in one step.
TEST_F(ReportCommandsTest, StencilCheckOffsetAndItsMarkersStoredAsPads) {
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(Frame().Commands().Find(kCmdStencilCheck)->isEnabled());
    std::vector<double> offsets;
    // Stands in for the check: it notes the percent it was given, adds one marker of kind 1 at
    // (1000, 2000) and one of kind 2 at (3000, 2000), and sets the navigator's last kind. The
    // store command later works from these markers.
    ReportEngines().checkStencilVsPads = [&offsets](double percent) {
        offsets.push_back(percent);
        for (const auto& [kind, x] : {std::pair{1, 1000}, std::pair{2, 3000}}) {
            GX_MARKER marker = MakeErrorMarker(1, {x, 2000});
            marker.kind = kind;
            Markers().items.push_back(std::move(marker));
        }
        view::TheNavigator().lastKind = view::kNavigatorStencilCheck;
    };
    EXPECT_EQ(ChooseCommand(kCmdStencilCheck,
                            [this](UserSteps& steps) {
                                AnswerText<CDialogNumberTemplate>(steps, "120", "120");
                                steps.Then(
                                    "the dialog still open after the refusal",
                                    [this] {
                                        // The number dialog was already on top before the refusal,
                                        // so the recorded box is what shows that 120 has been
                                        // answered.
                                        return !boxes.empty() &&
                                               dynamic_cast<CDialogNumberTemplate*>(TopWindow()) !=
                                                   nullptr;
                                    },
                                    [] {
                                        if (auto* dialog = ModalOf<CDialogNumberTemplate>()) {
                                            // Leaving with Escape ends the command without a valid
                                            // number, so the engine is not called and the offset
                                            // stays at 5.
                                            PressKey(*dialog, Qt::Key_Escape);
                                        }
                                    });
                            }),
              "");
    // An ASSERT, because the next line reads boxes[0], which must exist.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("between 0 and 100"), std::string::npos) << boxes[0];
    EXPECT_EQ(offsets, std::vector<double>{});
    EXPECT_EQ(StencilCheckOffsetPercent(), 5);
    EXPECT_FALSE(Frame().Commands().Find(kCmdStoreCheckMarkers)->isEnabled());

    EXPECT_EQ(ChooseCommand(
                  kCmdStencilCheck,
                  [](UserSteps& steps) { AnswerText<CDialogNumberTemplate>(steps, "50", "50"); }),
              "");
    EXPECT_EQ(offsets, std::vector<double>{50});
    // An accepted offset is kept as well as passed to the engine.
    EXPECT_EQ(StencilCheckOffsetPercent(), 50);

    // The refusal's message is still in the list and would make the comparison below fail.
    boxes.clear();
    EXPECT_EQ(ChooseCommand(kCmdStoreCheckMarkers), "");
    EXPECT_EQ(boxes, std::vector<std::string>{"Markers stored in layer(s) 4-5"});
    // Layers 1 to 3 were already in use, so the two kinds of marker go to 4 and 5. A single Undo
    // has to empty both again.
    EXPECT_EQ(LayersWithData(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ChooseCommand(kCmdUndo), "");
    EXPECT_EQ(LayersWithData(), (std::vector<int>{1, 2, 3}));
}

} // namespace

} // namespace kv
