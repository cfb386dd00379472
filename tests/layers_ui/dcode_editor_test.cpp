// The D-code table editor in the real main window: F5, then keys and clicks
// sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/document/job_names.hpp"
#include "app/ui/commands/view_commands.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/walks/traversal.hpp"
#include "checks/ui/dialog_xy.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "io/import/import_request.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "layers/dcodes/dcode_grid_cells.hpp"
#include "layers/dcodes/shape_parameters.hpp"
#include "layers/dcodes/transcode_target.hpp"
#include "layers/ui/blank_dcodes_dialog.hpp"
#include "layers/ui/dcode_choosers.hpp"
#include "layers/ui/dcode_editor_ids.hpp"
#include "layers/ui/dcode_editor_windows.hpp"
#include "layers/ui/dcode_grid.hpp"
#include "layers/ui/dcode_table_commands.hpp"
#include "layers/ui/setup_dcodes_dialog.hpp"
#include "layers/ui/transcode_command.hpp"
#include "layers/ui/transcode_target_dialog.hpp"
#include "macro/macro_recorder.hpp"
#include "sample_skip.hpp"
#include "view/selection/current_state.hpp"
#include "view/ui/view_window.hpp"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

const QString kBoardFolder = QDir::cleanPath(QString::fromStdString(SampleBoardPath("upverter")));

// The D-code numbers of the current job, all of them or only the used ones. The set is ordered, so
// tests take its begin as the lowest number and its rbegin as the highest.
std::set<std::int32_t> DCodes(bool usedOnly) {
    std::set<std::int32_t> numbers;
    BoardDCodes().ForEachDCode([&](DIX_DESC& record) {
        if (!usedOnly || record.IsUsed()) {
            numbers.insert(static_cast<std::int32_t>(record.number));
        }
    });
    return numbers;
}

// Null while a box or another dialog is the active modal window, even if the editor is open
// beneath it. Steps that use the result directly must therefore wait for EditorReady first.
CSetupDCodes* Editor() {
    return dynamic_cast<CSetupDCodes*>(QApplication::activeModalWidget());
}

// The editor on top with the keyboard.
bool EditorReady() {
    // The null test has to come first: with no window at all, TopWindow and Editor would compare
    // equal.
    return Editor() != nullptr && TopWindow() == Editor() && Editor()->isActiveWindow();
}

// Must be called while the editor is up; once it has closed there is no grid to read.
std::set<std::int32_t> SelectedInEditor() {
    std::set<std::int32_t> numbers;
    DC_GRID& grid = Editor()->Grid();
    for (const int row : grid.GetSelectedRows()) {
        numbers.insert(grid.GetItemData(row));
    }
    return numbers;
}

// Elements the D-code's pads, traces and arcs count.
std::uint32_t ElementsOfDCode(std::int32_t number) {
    const DIX_DESC* record = BoardDCodes().FindDCode(number);
    // A D-code missing from the table counts as 0, the same as one without elements.
    return record == nullptr ? 0 : record->flashCount + record->straightCount + record->arcCount;
}

// The files in the program's temporary folder.
QStringList TemporaryFiles() {
    return QDir(QString::fromStdString(GetProgramTempFolder())).entryList(QDir::Files);
}

// The modal window of the type on top, or null.
template <typename T>
T* Top() {
    return dynamic_cast<T*>(TopWindow());
}

// The boxes are recorded and answered by the shell fixture.
class DCodeEditorTest : public ShellTest {
protected:
    DCodeEditorTest() {
        // The fixture is built anew for each test, but the commands are installed once per
        // process: the static runs its initializer only the first time, and the comma expression
        // gives it a value.
        static const bool installed = (InstallDCodeTableCommands(), true);
        (void)installed;
        InstallLayersUiServices();
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        // The window has to be on screen before it can be made active.
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        ActivateFrame();
    }
    ~DCodeEditorTest() override {
        // Runs before the base class is torn down, so neither service is left set for a later
        // test.
        SetShapeDialogs(nullptr);
        SetDCodeEditorServices(nullptr);
    }

    // F5 is a shortcut of the active main window.
    void ActivateFrame() {
        // Activation arrives as an event, so the events are run until the window reports it.
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }

    // F5 once the main window is active again.
    void AddF5Steps(UserSteps& steps) {
        steps
            .Then(
                "the main window", [] { return TopWindow() == nullptr; },
                [this] { Frame().activateWindow(); })
            .Then(
                "F5", [this] { return Frame().isActiveWindow(); },
                [this] { PressKey(Frame(), Qt::Key_F5); })
            .Then(
                "the editor shown", [] { return Editor() != nullptr && TopWindow() == Editor(); },
                [] { Editor()->activateWindow(); });
    }

    // File ▸ Open of two copper layers of the sample board.
    void OpenBoard() {
        // Restored below, so that a change of working directory made by the file dialog does not
        // reach the rest of the test.
        const QString current = QDir::currentPath();
        UserSteps open;
        AddFileOpenSteps(open, FileMenu(), kBoardFolder,
                         R"("design_export.gtl" "design_export.gbl")");
        open.Then("the layers read",
                  [] { return TopWindow() == nullptr && BoardDCodes().Count() > 0; }, {});
        // On failure this returns from OpenBoard only, and the calling test goes on with whatever
        // was loaded.
        ASSERT_EQ(open.Run(), "");
        QDir::setCurrent(current);
        ActivateFrame();
    }

    // F5 in the main window, then the test's steps in the editor, then the
    // key that closes it.
    void InEditor(UserSteps& steps, const std::function<void()>& act, Qt::Key close) {
        // Adds the whole visit to the steps, which the caller still has to run. Whatever act
        // captures by reference must live until then. Return as the closing key accepts the table,
        // Escape leaves the current D-code alone.
        AddF5Steps(steps);
        steps.Then(
            "the editor", [] { return EditorReady(); }, act);
        // A message box answered on the way hands the keyboard back as a
        // window manager would.
        steps.Then(
            "the editor again",
            [] {
                // The condition acts as well as tests: each check activates the editor if it is on
                // top, and the step goes on once that has taken effect.
                if (Editor() != nullptr && TopWindow() == Editor()) {
                    Editor()->activateWindow();
                }
                return EditorReady();
            },
            [close] { PressKey(close); });
        // No action, just a wait, so that the run ends with the main window free of dialogs.
        steps.Then("the editor closed", [] { return TopWindow() == nullptr; }, {});
    }

    // The editor with the keyboard again after a box or a dialog it opened.
    static void AddEditorAgainStep(UserSteps& steps, std::function<void()> act) {
        // Used between actions, where InEditor's fixed pattern of one action and a closing key is
        // not enough.
        steps.Then(
            "the editor again",
            [] {
                if (Editor() != nullptr && TopWindow() == Editor()) {
                    Editor()->activateWindow();
                }
                return EditorReady();
            },
            std::move(act));
    }

    // The main window's view with the keyboard, then the key sent to it.
    void AddViewKeySteps(UserSteps& steps, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // The key is sent to the frame but meant for its view, so both the active window and the
        // focus have to be right before it is pressed.
        steps
            .Then(
                "the main window", [] { return TopWindow() == nullptr; },
                [this] {
                    Frame().activateWindow();
                    Frame().View().setFocus();
                })
            .Then(
                "the view's keyboard",
                [this] { return Frame().isActiveWindow() && Frame().View().hasFocus(); },
                [this, key, modifiers] { PressKey(Frame(), key, modifiers); });
    }

    // The editor's menu item chosen with the mouse: the menu bar's item,
    // then each menu's item as its menu shows; the path is found once the
    // editor is up.
    static void AddEditorMenuSteps(UserSteps& steps, int id, int depth) {
        // Shared by the steps, which run after this function has returned. The first step fills
        // the path, so the later ones can read it only when they run.
        auto path = std::make_shared<std::vector<QAction*>>();
        steps.Then(
            "the editor's menu bar", [] { return EditorReady(); },
            [path, id] {
                QMenuBar& bar = *Editor()->findChild<QMenuBar*>();
                *path = MenuPathTo(bar, Editor()->Commands().Find(id));
                // The path's first entry is the item on the menu bar itself.
                Click(bar, bar.actionGeometry(path->front()).center());
            });
        // The depth counts the entries of the path, including the one on the bar: 2 means one
        // click on the bar and one in the menu it opens. It has to be given, as the path is not
        // known when the steps are added.
        for (int i = 1; i < depth; ++i) {
            steps.Then(
                "the item " + std::to_string(i),
                [path, i] {
                    // The size is tested before indexing. If the path is shorter than depth, the
                    // step keeps waiting instead of reading past the end.
                    return path->size() > static_cast<std::size_t>(i) &&
                           TopWindow() == (*path)[static_cast<std::size_t>(i) - 1]->menu();
                },
                [path, i] {
                    QMenu* menu = (*path)[static_cast<std::size_t>(i) - 1]->menu();
                    Click(*menu,
                          menu->actionGeometry((*path)[static_cast<std::size_t>(i)]).center());
                });
        }
    }
};

TEST_F(DCodeEditorTest, F5OpensTheTableAndEscapeLeavesTheCurrentDCode) {
    // The test needs the sample board and is skipped where the samples are not present.
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard();
    const std::uint32_t before = view::CurrentState().dcode.number;
    std::string title;
    int rows = 0;
    UserSteps steps;
    InEditor(
        steps,
        [&] {
            title = Editor()->windowTitle().toStdString();
            // GetLastIndex is the index of the last row, so the count is one more.
            rows = Editor()->Grid().GetLastIndex() + 1;
            // Moves the caret to the last row, so that Escape has a change to discard.
            PressKey(Qt::Key_End, Qt::ControlModifier);
        },
        Qt::Key_Escape);
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(title, "D Code Table");
    EXPECT_EQ(rows, static_cast<int>(DCodes(false).size()));
    EXPECT_EQ(view::CurrentState().dcode.number, before);
    EXPECT_FALSE(TheDCodeEditorWindows().EditorOpen());
}

TEST_F(DCodeEditorTest, OkMakesTheCaretRowsDCodeCurrent) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard();
    std::int32_t caret = 0;
    UserSteps steps;
    InEditor(
        steps,
        [&] {
            DC_GRID& grid = Editor()->Grid();
            PressKey(Qt::Key_End, Qt::ControlModifier);
            // Read while the editor is open, to be compared once Return has closed it.
            caret = grid.GetItemData(grid.GetCaret());
        },
        Qt::Key_Return);
    ASSERT_EQ(steps.Run(), "");
    // The rows are sorted by number, so the last one holds the highest D-code.
    EXPECT_EQ(caret, *DCodes(false).rbegin());
    EXPECT_EQ(view::CurrentState().dcode.number, static_cast<std::uint32_t>(caret));
}

TEST_F(DCodeEditorTest, SelectUsedSelectsExactlyTheUsedDCodes) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard();
    // Nothing on the board uses D9000, so a command that selected all rows would be caught.
    BoardDCodes().GetOrAddDCode(9000);
    std::set<std::int32_t> selected;
    UserSteps steps;
    AddF5Steps(steps);
    AddEditorMenuSteps(steps, kCmdDCodeSelectUsed, 2);
    steps.Then(
        "the selection", [] { return EditorReady(); },
        [&] {
            // Taken before Escape, because the grid goes away with the editor.
            selected = SelectedInEditor();
            PressKey(Qt::Key_Escape);
        });
    ASSERT_EQ(steps.Run(), "");
    const std::set<std::int32_t> used = DCodes(true);
    EXPECT_FALSE(used.empty());
    // Confirms that the added D-code counts as unused, without which the comparison below would
    // prove little.
    EXPECT_FALSE(used.contains(9000));
    EXPECT_EQ(selected, used);
}

TEST_F(DCodeEditorTest, DeleteRefusesAUsedDCodeAndCtrlDDeletesTheUnused) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard();
    BoardDCodes().GetOrAddDCode(9000);
    BoardDCodes().GetOrAddDCode(9001);
    const std::int32_t used = *DCodes(true).begin();
    // Boxes recorded while the board was opened would upset the count below.
    boxes.clear();
    UserSteps steps;
    InEditor(
        steps,
        [used] {
            Editor()->Grid().GoToDCode(used);
            PressKey(Qt::Key_Delete);
        },
        Qt::Key_Escape);
    ASSERT_EQ(steps.Run(), "");
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0], "D" + std::to_string(used) + " is being used. Can't delete!");
    // The refused Delete has not touched the other D-codes either; D9000 is still there for the
    // second visit.
    EXPECT_TRUE(DCodes(false).contains(9000));

    // A second list of steps, so that the result of Delete can be checked before Ctrl+D changes
    // the table.
    UserSteps unused;
    InEditor(
        unused, [] { PressKey(Qt::Key_D, Qt::ControlModifier); }, Qt::Key_Escape);
    ASSERT_EQ(unused.Run(), "");
    // D9000 and D9001 are gone and the used ones remain, so both sets are equal.
    EXPECT_EQ(DCodes(false), DCodes(true));
}

TEST_F(DCodeEditorTest, BKeyTogglesTheBlankStateOfEachSelectedDCode) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard();
    const std::set<std::int32_t> all = DCodes(false);
    ASSERT_GE(all.size(), 2U);
    const std::int32_t first = *all.begin();
    const std::int32_t second = *std::next(all.begin());
    // Makes the first D-code blank, so the two rows start in opposite states. A key that set both
    // to the same state would fail one of the checks below.
    ToggleShapeBlank(BoardDCodes().FindDCode(first)->shape);
    const int secondKind = BoardDCodes().FindDCode(second)->shape.kind;
    ASSERT_NE(secondKind, kShapeBlank);
    UserSteps steps;
    InEditor(
        steps,
        [] {
            CSetupDCodes& editor = *Editor();
            // Rows 0 and 1 are the two lowest numbers, those taken from the start of the set
            // above.
            editor.Grid().SelectOnly(0);
            editor.Grid().SetSel(1, true);
            PressKey(editor, Qt::Key_B);
        },
        Qt::Key_Escape);
    ASSERT_EQ(steps.Run(), "");
    EXPECT_NE(BoardDCodes().FindDCode(first)->shape.kind, kShapeBlank);
    EXPECT_EQ(BoardDCodes().FindDCode(second)->shape.kind, kShapeBlank);
}

TEST_F(DCodeEditorTest, InsertProposesTheNeighboursThenTheLowestFreeNumber) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard();
    // Sets up three cases: beside 500 the number 499 is free; beside 600 the number 599 is taken,
    // which leaves 601; beside 700 both 699 and 701 are taken, so the lowest free number is
    // proposed.
    for (const std::int32_t number : {500, 600, 599, 700, 699, 701}) {
        BoardDCodes().GetOrAddDCode(number);
    }
    std::set<std::int32_t> defined = DCodes(false);
    // By the time of the third insert, the first two have added 499 and 601, so these count as
    // taken here.
    defined.insert({499, 601});
    // D-code numbers start at 10.
    std::int32_t lowest = 10;
    while (defined.contains(lowest)) {
        ++lowest;
    }
    std::vector<std::string> proposals;
    std::vector<std::int32_t> rows;
    UserSteps steps;
    AddF5Steps(steps);
    for (const std::int32_t caret : {500, 600, 700}) {
        AddEditorAgainStep(steps, [caret] {
            Editor()->Grid().GoToDCode(caret);
            PressKey(Qt::Key_Insert);
        });
        steps.Then(
            "the number asked", [] { return Top<CChooseDCode>() != nullptr; },
            [&proposals] {
                auto* number = Top<CChooseDCode>()->findChild<QLineEdit*>("number");
                proposals.push_back(number->text().toStdString());
                PressKey(Qt::Key_Return);
            });
        // Escape closes the shape popup without a choice. The number is inserted all the same, as
        // the check for the lowest one shows.
        steps.Then(
            "the shape popup", [] { return QApplication::activePopupWidget() != nullptr; },
            [] { PressKey(Qt::Key_Escape); });
    }
    AddEditorAgainStep(steps, [&rows] {
        DC_GRID& grid = Editor()->Grid();
        // The rows are collected after the three inserts, to show that new D-codes went to their
        // sorted places.
        for (int row = 0; row <= grid.GetLastIndex(); ++row) {
            rows.push_back(grid.GetItemData(row));
        }
        PressKey(Qt::Key_Escape);
    });
    steps.Then("the editor closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(proposals, (std::vector<std::string>{"499", "601", std::to_string(lowest)}));
    EXPECT_TRUE(DCodes(false).contains(lowest));
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    EXPECT_EQ(rows.size(), DCodes(false).size());
}

TEST_F(DCodeEditorTest, InsertInAFullTableReportsError7) {
    DCODE_TABLE& table = BoardDCodes();
    // Ends on the table's count and not on a number, so D-codes that are already there do no harm.
    for (std::int32_t number = 10; table.Count() < static_cast<std::int32_t>(kMaxDCodes);
         ++number) {
        table.GetOrAddDCode(number);
    }
    boxes.clear();
    UserSteps steps;
    InEditor(
        steps, [] { PressKey(Qt::Key_Insert); }, Qt::Key_Escape);
    ASSERT_EQ(steps.Run(), "");
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes[0].find("More than 10000 D Codes needed"), std::string::npos) << boxes[0];
    // The refused insert has left the table at its limit.
    EXPECT_EQ(table.Count(), static_cast<std::int32_t>(kMaxDCodes));
}

TEST_F(DCodeEditorTest, F5IsRecordedAsSetupDCodesDialog) {
    // Has to be on before F5 is pressed, as the test looks for the line which that key adds.
    TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
    UserSteps steps;
    InEditor(
        steps, [] {}, Qt::Key_Escape);
    ASSERT_EQ(steps.Run(), "");
    // Copied before Reset, so that the recorder is cleared even if the check below fails.
    const std::string recorded = TheMacroRecorder().text;
    TheMacroRecorder().Reset();
    EXPECT_EQ(recorded, "\tCAM.SetupDCodesDialog\r\n");
}

TEST_F(DCodeEditorTest, SelectPadsAndTracesSelectsTheDCodesElementsAndPutsTheLimitsBack) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard();
    const std::int32_t used = *DCodes(true).begin();
    // Counted before the command runs, as the number of elements it should select.
    const std::uint32_t elements = ElementsOfDCode(used);
    view::CURRENT_STATE& state = view::CurrentState();
    // Limits other than the D-code are set on purpose, so the checks at the end can tell whether
    // the command put them back.
    state.anyNet = false;
    state.criterion = 2;
    boxes.clear();
    UserSteps steps;
    AddF5Steps(steps);
    AddEditorAgainStep(steps, [used] { Editor()->Grid().GoToDCode(used); });
    AddEditorMenuSteps(steps, kCmdDCodeSelectElements, 2);
    AddEditorAgainStep(steps, [] { PressKey(Qt::Key_Escape); });
    steps.Then("the editor closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    ASSERT_EQ(boxes.size(), 1U);
    // Compares only the start of the text, up to "element", so that one element and several both
    // match.
    EXPECT_EQ(boxes[0].rfind(std::to_string(elements) + " element", 0), 0U) << boxes[0];
    // The filter accepts each layer and the limit is the largest int, so the whole selected bank
    // is counted.
    EXPECT_EQ(CountElementsInLayersUpTo(kSelectedBank,
                                        SET_OF_SMALL_INTS([](int) { return true; }, 0), 0x7FFFFFFF),
              elements);
    EXPECT_FALSE(state.anyNet);
    EXPECT_EQ(state.criterion, 2);
    // The D-code limit that the command needs for its own selection is lifted again as well.
    EXPECT_TRUE(state.anyDCode);
}

TEST_F(DCodeEditorTest, ViewGerberXPrimitivesShowsTheMacroTextAndRemovesItsFile) {
    DIX_DESC& custom = *BoardDCodes().GetOrAddDCode(60);
    // A plain rectangle converted to a custom shape gives the D-code macro text to show.
    custom.shape = MakeShape(kShapeRect, 20000, 10000);
    ASSERT_TRUE(ConvertShapeToCustom(custom.shape));
    // The folder may already hold files, so it is compared with this list afterwards and not with
    // an empty one.
    const QStringList before = TemporaryFiles();
    std::string title;
    std::string text;
    UserSteps steps;
    AddF5Steps(steps);
    AddEditorAgainStep(steps, [] { Editor()->Grid().GoToDCode(60); });
    AddEditorMenuSteps(steps, kCmdDCodeViewPrimitives, 2);
    steps.Then(
        "the text", [] { return Top<CShowTextDialog>() != nullptr; },
        [&] {
            CShowTextDialog& shown = *Top<CShowTextDialog>();
            title = shown.windowTitle().toStdString();
            text = shown.TextEdit().toPlainText().toStdString();
            PressKey(Qt::Key_Escape);
        });
    AddEditorAgainStep(steps, [] { PressKey(Qt::Key_Escape); });
    steps.Then("the editor closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(title, "D60: " + CustomShapeSummaryText(*GetCustomShapeData(custom.shape)));
    // An extended Gerber command such as a macro ends in "*%".
    EXPECT_NE(text.find("*%"), std::string::npos) << text;
    // The file behind the text is gone once the dialog and the editor have closed.
    EXPECT_EQ(TemporaryFiles(), before);
}

TEST_F(DCodeEditorTest, ImportFromFileReadsTheCaretsCustomApertureFromTheFileItNames) {
    // The stream is a temporary, so the file is written and closed at the end of this statement.
    // Its name is in capitals while the shape asks for "ring.mda", so the search has to ignore
    // case.
    std::ofstream(root + "/RING.MDA") << "G04%APR,1000.%*\nG04%A010:CIR,30;-CIR,10.%*\n";
    // Places the job in the same folder as the file, which the shape names without a path.
    SetJobPathName(root + "/job.bin");
    DC_SHAPE named = MakeShape(kShapeNamedCustom, 20000, 0);
    named.customName = "ring.mda";
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(60, named));
    // Clears what the setup may have left, so the text compared below comes from the command.
    SetStatusText({});
    UserSteps steps;
    AddF5Steps(steps);
    AddEditorAgainStep(steps, [] { Editor()->Grid().GoToDCode(60); });
    AddEditorMenuSteps(steps, kCmdDCodeImportCustom, 2);
    AddEditorAgainStep(steps, [] { PressKey(Qt::Key_Escape); });
    steps.Then("the editor closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(StatusText(), "D60 loaded from file 'ring.mda' (MDA)");
    const DC_SHAPE& shape = *BoardDCodes().GetDCodeShape(60);
    ASSERT_EQ(shape.kind, kShapeCustom);
    // The aperture has two primitives, the circle of 30 and the one of 10 taken out of it.
    EXPECT_EQ(GetCustomShapeData(shape)->primitiveCount, 2u);
}

TEST_F(DCodeEditorTest, ExportToFileWritesTheCaretsCustomApertureInTheJobsFolder) {
    SetJobPathName(root + "/job.bin");
    DC_SHAPE shape = MakeShape(kShapeRect, 20000, 10000);
    ASSERT_TRUE(ConvertShapeToCustom(shape));
    // The custom shape's name becomes the file name, in the folder of the job.
    shape.custom->name = "pad.gbr";
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(60, shape));
    SetStatusText({});
    UserSteps steps;
    AddF5Steps(steps);
    AddEditorAgainStep(steps, [] { Editor()->Grid().GoToDCode(60); });
    AddEditorMenuSteps(steps, kCmdDCodeExportCustom, 2);
    AddEditorAgainStep(steps, [] { PressKey(Qt::Key_Escape); });
    steps.Then("the editor closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(StatusText(), "D60 shape written to file '" + root + "/pad.gbr'");
    // Opened as binary so that the line end is kept as written: getline drops the "\n" and leaves
    // the "\r" that is compared below.
    std::ifstream written(root + "/pad.gbr", std::ios::binary);
    std::string first;
    std::getline(written, first);
    // The macro's name has MM or ID before the number, depending on whether the database is
    // metric.
    EXPECT_EQ(first, MetricDatabase() ? "%AMMD060*\r" : "%AMID060*\r");
}

// Custom Apertures ▸ Replace With Primitives on the caret's macro D-code:
// both of its pads become elements, and the box counts them.
TEST_F(DCodeEditorTest, ReplaceWithPrimitivesReplacesTheCaretsMacroPads) {
    const std::string path = root + "/macro.gbr";
    // The format has five decimals in inches, so X10000 is 0.1 and X50000 is 0.5 inch. The
    // aperture is a macro with one rectangle, flashed twice: two pads with one primitive each make
    // two elements.
    std::ofstream(path) << "%FSLAX25Y25*%\n%MOIN*%\n%AMBOX*21,1,0.2,0.1,0,0,0*%\n%ADD60BOX*%\n"
                           "D60*\nX10000Y10000D03*\nX50000Y10000D03*\nM02*\n";
    ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                 {.path = path, .targetLayer = 1}, true));
    // The import may give the aperture another number than 60, so it is looked up by its shape.
    // Zero means none was found.
    std::int32_t custom = 0;
    for (const std::int32_t number : DCodes(true)) {
        if (BoardDCodes().GetDCodeShape(number)->kind == kShapeCustom) {
            custom = number;
        }
    }
    ASSERT_NE(custom, 0);
    boxes.clear();
    UserSteps steps;
    AddF5Steps(steps);
    AddEditorAgainStep(steps, [custom] { Editor()->Grid().GoToDCode(custom); });
    AddEditorMenuSteps(steps, kCmdDCodeReplaceWithPrimitives, 2);
    steps.Then("the editor closed",
               [this] {
                   // This condition does the closing itself: it activates the editor while that is
                   // on top, presses Escape once the box has been recorded and the editor has the
                   // keyboard, and holds when no window is left. Waiting for the box keeps Escape
                   // from coming before the command is done.
                   if (Editor() != nullptr && TopWindow() == Editor()) {
                       Editor()->activateWindow();
                   }
                   if (!boxes.empty() && EditorReady()) {
                       PressKey(Qt::Key_Escape);
                   }
                   return TopWindow() == nullptr;
               },
               {});
    ASSERT_EQ(steps.Run(), "");
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].rfind("2 pads replaced with 2 elements\n", 0), 0U) << boxes[0];
    // With both pads replaced, nothing uses the macro D-code any more.
    EXPECT_EQ(DCodes(true).count(custom), 0U);
}

TEST_F(DCodeEditorTest, CtrlTTranscodesTheSelectionToTheProposedThenTheBrowsedDCode) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard();
    CamSettings().Set(settings::kTranscodeTargetMode, std::uint8_t{kTargetLastUsed});
    // Forgets the target of earlier transcoding, so that Last Used proposes the first D-code
    // without a shape.
    SessionTranscodeChoice() = {};
    // Worked out beforehand, because transcoding to this D-code changes what counts as unmapped.
    const std::int32_t proposed = FirstUnmappedDCode(BoardDCodes());
    const std::int32_t browsed = *DCodes(true).begin();
    std::uint32_t selected = 0;
    std::string firstProposal;
    bool lastUsedChecked = false;
    UserSteps steps;
    AddViewKeySteps(steps, Qt::Key_A, Qt::ControlModifier);
    steps.Then(
        "the selection", [] { return SelectionShown(); },
        [&] {
            // Counted once the selection is shown and before Ctrl+T, as the number of elements
            // that should move.
            selected = static_cast<std::uint32_t>(CountElementsInLayersUpTo(
                kSelectedBank, SET_OF_SMALL_INTS([](int) { return true; }, 0), 0x7FFFFFFF));
        });
    AddViewKeySteps(steps, Qt::Key_T, Qt::ControlModifier);
    steps.Then(
        "the target proposed", [] { return Top<CTranscodeDCDlg>() != nullptr; },
        [&] {
            CTranscodeDCDlg& dialog = *Top<CTranscodeDCDlg>();
            firstProposal = dialog.findChild<QLineEdit*>("number")->text().toStdString();
            lastUsedChecked = dialog.findChild<QRadioButton*>("lastUsed")->isChecked();
            PressKey(Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(firstProposal, std::to_string(proposed));
    EXPECT_TRUE(lastUsedChecked);
    ASSERT_GT(selected, 0U);
    // The target had no elements of its own, so its count equals that of the selection.
    EXPECT_EQ(ElementsOfDCode(proposed), selected);
    EXPECT_EQ(SessionTranscodeChoice().lastUsed, proposed);
    EXPECT_EQ(CamSettings().Get(settings::kTranscodeTargetMode), kTargetLastUsed);

    std::string secondProposal;
    std::string chooserTitle;
    // Starts as true, so that the check below passes only if the step really ran and found no such
    // menu item.
    bool operationsMenu = true;
    UserSteps browse;
    AddViewKeySteps(browse, Qt::Key_T, Qt::ControlModifier);
    browse.Then(
        "the last target proposed", [] { return Top<CTranscodeDCDlg>() != nullptr; },
        [&] {
            CTranscodeDCDlg& dialog = *Top<CTranscodeDCDlg>();
            secondProposal = dialog.findChild<QLineEdit*>("number")->text().toStdString();
            ClickOn(*dialog.findChild<QPushButton*>("browse"));
        });
    browse.Then(
        "the chooser", [] { return Editor() != nullptr && EditorReady(); },
        [&] {
            chooserTitle = Editor()->windowTitle().toStdString();
            // The command may be absent altogether, or exist without a place in the menus; either
            // way the user is not offered it.
            operationsMenu = Editor()->Commands().Find(kCmdDCodeRotate) != nullptr &&
                             !MenuPathTo(*Editor()->findChild<QMenuBar*>(),
                                         Editor()->Commands().Find(kCmdDCodeRotate))
                                  .empty();
            Editor()->Grid().GoToDCode(browsed);
            PressKey(Qt::Key_Return);
        });
    browse.Then("both closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(browse.Run(), "");
    EXPECT_EQ(secondProposal, std::to_string(proposed));
    EXPECT_EQ(chooserTitle, "Transcode To D Code");
    EXPECT_FALSE(operationsMenu);
    // The same elements are still selected, so the second transcoding moves them all on to the
    // browsed D-code and leaves the first target empty.
    EXPECT_EQ(ElementsOfDCode(proposed), 0U);
    EXPECT_EQ(SessionTranscodeChoice().lastUsed, browsed);
}

// Operations ▸ Swell... through the menu bar's mnemonics: every D-code
// grows by the amount typed, a hole shrinks by it.
TEST_F(DCodeEditorTest, SwellAsksTheAmountAndSwellsTheSelectedDCodes) {
    // One mil in database units, whether the database is metric or not, so that the sizes below
    // can be written in mils.
    const std::int32_t mil =
        MetricDatabase() ? RoundToInt(25.4 * ResolutionFactor()) : 10 * ResolutionFactor();
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(9000, MakeShape(kShapeRound, 20 * mil, 0)));
    // For a round shape x is the diameter and y the hole, here 20 and 8 mils.
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(9001, MakeShape(kShapeRound, 20 * mil, 8 * mil)));
    const int units = DisplayUnits();
    // The amount is typed in display units, so they have to be mils for "2" to mean 2 mils. The
    // old units are put back after the run.
    SetDisplayUnits(kUnitsMil);
    boxes.clear();
    UserSteps steps;
    AddF5Steps(steps);
    steps.Then(
        "the editor", [] { return EditorReady(); },
        [] {
            // Ctrl+A selects all rows, so both D-codes are changed; Alt+O then opens the
            // Operations menu.
            PressKey(Qt::Key_A, Qt::ControlModifier);
            PressKey(Qt::Key_O, Qt::AltModifier);
        });
    steps.Then(
        "the Operations menu", [] { return Top<QMenu>() != nullptr; }, [] { PressKey(Qt::Key_W); });
    steps.Then(
        "the amount", [] { return Top<CDialogCoord>() != nullptr; },
        [] {
            // The proposed amount is selected so that typing replaces it.
            Top<CDialogCoord>()->findChild<QLineEdit*>()->selectAll();
            Type(QStringLiteral("2"));
            PressKey(Qt::Key_Return);
        });
    // Once the result is shown the editor gets the keyboard back, as a window
    // manager would give it, and Escape closes it.
    steps.Then("the editor closed",
               [this] {
                   if (Editor() != nullptr && TopWindow() == Editor()) {
                       Editor()->activateWindow();
                   }
                   if (!boxes.empty() && EditorReady()) {
                       PressKey(Qt::Key_Escape);
                   }
                   return TopWindow() == nullptr;
               },
               {});
    const std::string failed = steps.Run();
    // Restored before the assertion, which would leave the test on failure and pass the changed
    // units on to later ones.
    SetDisplayUnits(units);
    ASSERT_EQ(failed, "");
    EXPECT_EQ(BoardDCodes().GetDCodeShape(9000)->x, 22 * mil);
    EXPECT_EQ(BoardDCodes().GetDCodeShape(9001)->x, 22 * mil);
    // The metal grows inwards as well: the outside goes from 20 to 22 mils and the hole from 8 to
    // 6.
    EXPECT_EQ(BoardDCodes().GetDCodeShape(9001)->y, 6 * mil);
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().ends_with("D Codes swelled")) << boxes.back();
}

// F2 edits the caret row's size in the dimension dialog; the row shows the
// new size as soon as the dialog closes.
TEST_F(DCodeEditorTest, AnEditedSizeShowsInItsRowAtOnce) {
    const std::int32_t mil =
        MetricDatabase() ? RoundToInt(25.4 * ResolutionFactor()) : 10 * ResolutionFactor();
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(9000, MakeShape(kShapeRound, 20 * mil, 0)));
    const int units = DisplayUnits();
    SetDisplayUnits(kUnitsMil);
    // Reads the text from the grid's model, as the user sees it, and not from the D-code table. It
    // can be called only while the editor is open.
    const auto sizeCell = [] {
        DC_GRID& grid = Editor()->Grid();
        return grid.GetControl()
            .model()
            ->index(grid.IndexOf(9000), kGridX)
            .data()
            .toString()
            .toStdString();
    };
    std::string before;
    std::string shown;
    std::string expected;
    UserSteps steps;
    AddF5Steps(steps);
    steps.Then(
        "the editor", [] { return EditorReady(); },
        [&] {
            DC_GRID_CTRL& control = Editor()->Grid().GetControl();
            const QModelIndex row =
                control.model()->index(Editor()->Grid().IndexOf(9000), kGridDCode);
            // Puts the caret on the row of D9000, which F2 then edits.
            Click(*control.viewport(), control.visualRect(row).center());
            before = sizeCell();
            PressKey(Qt::Key_F2);
        });
    steps.Then(
        "the size", [] { return Top<CDialogXY>() != nullptr; },
        [] {
            PressKey(Qt::Key_A, Qt::ControlModifier);
            Type(QStringLiteral("30"));
            PressKey(Qt::Key_Return);
        });
    AddEditorAgainStep(steps, [&] {
        // Read as soon as the editor is back and before it closes, so a row that still held the
        // old text would be noticed.
        shown = sizeCell();
        // Taken here, while the display units are still mils, so that both texts are in the same
        // units.
        expected = DCodeGridCellTexts(*BoardDCodes().FindDCode(9000))[kGridX];
        PressKey(Qt::Key_Escape);
    });
    steps.Then("the editor closed", [] { return TopWindow() == nullptr; }, {});
    const std::string failed = steps.Run();
    SetDisplayUnits(units);
    ASSERT_EQ(failed, "");
    EXPECT_EQ(BoardDCodes().GetDCodeShape(9000)->x, 30 * mil);
    // Shows that the cell really changed; the next check alone would also pass if the edit had
    // been lost.
    EXPECT_NE(shown, before);
    EXPECT_EQ(shown, expected);
}

// Operations ▸ Remove Holes through the menu bar's mnemonics: holed shapes
// lose their holes, and the count says so.
TEST_F(DCodeEditorTest, RemoveHolesTakesTheHolesOfTheSelectedDCodes) {
    const std::int32_t mil =
        MetricDatabase() ? RoundToInt(25.4 * ResolutionFactor()) : 10 * ResolutionFactor();
    // Two kinds of shape with holes of 8 and 6 mils, to show that the command is not limited to
    // round ones.
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(9000, MakeShape(kShapeRound, 20 * mil, 8 * mil)));
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(9001, MakeShape(kShapeSquare, 20 * mil, 6 * mil)));
    boxes.clear();
    UserSteps steps;
    AddF5Steps(steps);
    steps.Then(
        "the editor", [] { return EditorReady(); },
        [] {
            PressKey(Qt::Key_A, Qt::ControlModifier);
            PressKey(Qt::Key_O, Qt::AltModifier);
        });
    steps.Then(
        "the Operations menu", [] { return Top<QMenu>() != nullptr; }, [] { PressKey(Qt::Key_H); });
    steps.Then("the editor closed",
               [this] {
                   // Closes the editor from within the condition, once the box with the count has
                   // been recorded and the editor has the keyboard again.
                   if (Editor() != nullptr && TopWindow() == Editor()) {
                       Editor()->activateWindow();
                   }
                   if (!boxes.empty() && EditorReady()) {
                       PressKey(Qt::Key_Escape);
                   }
                   return TopWindow() == nullptr;
               },
               {});
    ASSERT_EQ(steps.Run(), "");
    // The outer size stays at 20 mils; only y, the hole, becomes 0.
    EXPECT_EQ(BoardDCodes().GetDCodeShape(9000)->x, 20 * mil);
    EXPECT_EQ(BoardDCodes().GetDCodeShape(9000)->y, 0);
    EXPECT_EQ(BoardDCodes().GetDCodeShape(9001)->y, 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().ends_with("D Codes changed")) << boxes.back();
}

// The key works from the view with no board opened, so this test needs no samples.
TEST_F(DCodeEditorTest, ShiftHInTheViewOpensBlankDCodes) {
    UserSteps steps;
    AddViewKeySteps(steps, Qt::Key_H, Qt::ShiftModifier);
    steps.Then(
        "the dialog", [] { return Top<BlankDCodesDialog>() != nullptr; },
        [] { PressKey(Qt::Key_Escape); });
    steps.Then("closed", [] { return TopWindow() == nullptr; }, {});
    EXPECT_EQ(steps.Run(), "");
}

} // namespace

} // namespace kv
