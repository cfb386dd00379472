/*
 * Drives the selection commands through the running program as a user would: a command is chosen,
 * its dialog is answered with typed keys, and the outcome is read from the status pane and from
 * the board's selected bank. The tests on sample boards work out their expected counts by walking
 * the unselected bank themselves, so that walk has to come before anything is selected. The edit
 * tests import one tiny Gerber file onto three layers, which keeps the counts small and known.
 * Confirmation settings, search seams and file services are shared by the whole process, so a test
 * that changes them puts them back before it ends.
 */
#include "app/document/open_document.hpp"
#include "app/document/selection_commands.hpp"
#include "app/document/selection_properties.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "app/ui/dialogs/picker_dialogs.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "foundation/ui/two_value_dialogs.hpp"
#include "io/open/open_file.hpp"
#include "recorded_statements.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Each shown layer's element groups of the unselected bank, as the user sees
// the board right after opening it.
void ForEachShownRegion(const std::function<void(const REGION&, const SUBLAYER&, int)>& visit) {
    // Hidden layers are left out here, so the counts built on this walk cover visible layers only.
    for (int layer = 1; layer <= 255; ++layer) {
        if (!LayerHasData(layer) || (LayerDesc(layer).cfg.state & kLayerVisible) == 0) {
            continue;
        }
        // Only the unselected bank is read. An element that is selected at the time of the call is
        // missed, so callers run this while nothing is selected.
        for (const SUBLAYER* sublayer =
                 Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)].first;
             sublayer != nullptr; sublayer = sublayer->next) {
            for (const REGION* region = sublayer->chain; region != nullptr; region = region->next) {
                visit(*region, *sublayer, layer);
            }
        }
    }
}

// The records form a null-terminated list with no stored length, so they are counted by walking
// it. A region without records gives 0.
int RecordCount(const REGION& region) {
    int count = 0;
    for (const ELEMENT_RECORD* r = region.records; r != nullptr; r = r->next) {
        ++count;
    }
    return count;
}

// The aperture belongs to the region, not to the single record, so one lookup through the region's
// D-code index holds for all its elements. That is what lets the size tests count a region as a
// whole.
SHAPE_EXTENT ApertureOf(const REGION& region) {
    return GetShapeExtent(Board().dcodes->Record(region.dcode).shape, true);
}

bool IsDrawKind(const REGION& region) {
    return region.kind == kStraight || region.kind == kArc;
}

// The length as the user types it in the display units, exact enough to
// come back as the same database units.
std::string TypedLength(double databaseUnits) {
    // Nine decimals keep the rounding error far below one database unit. With mils as display
    // units, twice the mil factor is typed as "2.000000000".
    return FormatString("%.9f", databaseUnits / UnitsToDatabaseFactor(DisplayUnits()));
}

class SelectionDocumentCommandsTest : public ShellTest {
protected:
    // The ASSERT macros need a function returning void, and they leave only this helper, not the
    // test that called it. All-layers mode is set because the expected counts span every visible
    // layer, not just the current one.
    void OpenBoard(const std::string& path) {
        ASSERT_TRUE(Start());
        ASSERT_TRUE(OpenDocumentFile(path));
        SetAllLayersMode(true);
    }

    // Types the value into the one-value dialog and presses Enter.
    static void AnswerValue(UserSteps& steps, const std::string& value) {
        // The step runs later, after this function has returned, so the value is captured by copy.
        // Ctrl+A selects the text already in the field, so the typed value replaces it instead of
        // being added to it.
        steps.Then(
            "the value dialog",
            [] { return dynamic_cast<CDialogNumberTemplate*>(TopWindow()) != nullptr; },
            [value] {
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QString::fromStdString(value));
                PressKey(Qt::Key_Return);
            });
    }

    static int SelectedCount() {
        // The predicate accepts each number, so no layer is left out, and the limit passed below
        // is the largest signed 32-bit value.
        const SET_OF_SMALL_INTS every([](int) { return true; }, 0);
        return static_cast<int>(CountElementsInLayersUpTo(kSelectedBank, every, 0x7FFFFFFF));
    }
};

// A value halfway between two neighbouring sizes of the set.
double Between(const std::set<std::int32_t>& sizes) {
    // The set is sorted, so these are its two smallest members, and it must hold at least two.
    // Sizes 10 and 20 give 15: no element lies exactly on the limit, so "larger" and "smaller"
    // leave no doubt at the boundary. Adding as doubles avoids overflow and keeps a half.
    const auto second = std::next(sizes.begin());
    return (double(*sizes.begin()) + double(*second)) / 2;
}

// On every layer of a real board the size and length tests select what the
// test counts itself from the elements and their apertures.
TEST_F(SelectionDocumentCommandsTest, SizeAndLengthTestsOnARealBoardMatchOwnCounts) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard(SampleBoardPath("kicad-older"));
    std::set<std::int32_t> padSides;
    std::set<std::int32_t> drawSides;
    // Zero means that no trace has been found yet. The first horizontal trace with a nonzero
    // length sets the value and later ones leave it alone, so it is the length of a real trace but
    // need not be the smallest on the board.
    double shortest = 0;
    ForEachShownRegion([&](const REGION& region, const SUBLAYER&, int) {
        if (region.kind == kFlash) {
            const SHAPE_EXTENT e = ApertureOf(region);
            // A pad is measured by its longer side and a trace by its shorter one. The expected
            // counts below use the same two measures, so the limits fall between sizes that really
            // occur.
            padSides.insert(std::max(e.width, e.height));
        } else if (IsDrawKind(region)) {
            const SHAPE_EXTENT e = ApertureOf(region);
            drawSides.insert(std::min(e.width, e.height));
        }
        if (region.kind != kStraight) {
            return;
        }
        for (const ELEMENT_RECORD* r = region.records; r != nullptr; r = r->next) {
            const END_PTS& s = static_cast<const STRAIGHT_RECORD*>(r)->segment;
            // Only a horizontal trace is taken because its length is a plain integer difference
            // without a square root. The limit then equals that trace's length exactly, which puts
            // the strict "shorter than" comparison to the test.
            const std::int32_t length = std::abs(s.end.x - s.start.x);
            if (s.start.y == s.end.y && length > 0 && shortest == 0) {
                shortest = length;
            }
        }
    });
    // Between steps to the second member of the set, so fewer than two sizes would leave it
    // reading past the end.
    ASSERT_GE(padSides.size(), 2u);
    ASSERT_GE(drawSides.size(), 2u);
    ASSERT_GT(shortest, 0);
    const double padLimit = Between(padSides);
    const double drawLimit = Between(drawSides);

    struct Case {
        int id;
        double value;
        std::function<int(const REGION&)> expected;
    };
    const Case cases[] = {
        {kCmdSelectPadsLargerThan, padLimit,
         [padLimit](const REGION& region) {
             const SHAPE_EXTENT e = ApertureOf(region);
             return region.kind == kFlash && std::max(e.width, e.height) > padLimit
                        ? RecordCount(region)
                        : 0;
         }},
        {kCmdSelectTracesSmallerThan, drawLimit,
         [drawLimit](const REGION& region) {
             const SHAPE_EXTENT e = ApertureOf(region);
             return IsDrawKind(region) && std::min(e.width, e.height) < drawLimit
                        ? RecordCount(region)
                        : 0;
         }},
        // The trace exactly as long as the value stays unselected.
        {kCmdSelectTracesShorterThan, shortest,
         [shortest](const REGION& region) {
             // Length differs from record to record within a region, unlike the aperture size, so
             // the records are tested one by one.
             int count = 0;
             for (const ELEMENT_RECORD* r = region.records; r != nullptr; r = r->next) {
                 double length = 0;
                 if (region.kind == kStraight) {
                     const END_PTS& s = static_cast<const STRAIGHT_RECORD*>(r)->segment;
                     // The coordinates become doubles before the subtraction, so a long trace
                     // cannot overflow 32-bit arithmetic.
                     length = std::hypot(double(s.end.x) - s.start.x, double(s.end.y) - s.start.y);
                 } else if (region.kind == kArc) {
                     const lARC& arc = static_cast<const ARC_RECORD*>(r)->arc;
                     // Arc length is radius times sweep, and the absolute value keeps a negative
                     // radius from producing a negative length. Radius 100 with a quarter-circle
                     // sweep of about 1.571 gives about 157.
                     length = std::abs(double(arc.radius)) * arc.Sweep();
                 } else {
                     // Pads and other kinds have no trace length, so they never add to the count.
                     continue;
                 }
                 count += length < shortest ? 1 : 0;
             }
             return count;
         }},
    };
    for (const Case& c : cases) {
        // The expected count has to be taken before everything is selected below, because the walk
        // sees only the unselected bank.
        int expected = 0;
        ForEachShownRegion(
            [&](const REGION& region, const SUBLAYER&, int) { expected += c.expected(region); });
        // Something stays selected from before: each test clears it first.
        SetAllSelected(true);
        // An empty result from ChooseCommand means that the command and all its dialog steps ran
        // through; otherwise the text tells what went wrong.
        EXPECT_EQ(ChooseCommand(
                      c.id, [&c](UserSteps& steps) { AnswerValue(steps, TypedLength(c.value)); }),
                  "")
            << c.id;
        // The pane shows what the command reports and SelectedCount shows what the board holds, so
        // a wrong message and a wrong selection fail separately.
        EXPECT_EQ(Pane(1), CountText(expected, "element", "selected", false)) << c.id;
        EXPECT_EQ(SelectedCount(), expected) << c.id;
        // Moves everything back to the unselected bank, so the next case's walk again finds all
        // the elements.
        SetAllSelected(false);
    }
}

// A range of sizes or areas given high to low is refused and the dialog
// stays open for a correction.
TEST_F(SelectionDocumentCommandsTest, ARangeGivenHighToLowIsRefusedAndStaysOpen) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard(SampleBoardPath("kicad-older"));
    // A refused range must not touch the selection count, so the pane text is kept for comparison
    // after each pass.
    const std::string before = Pane(1);
    for (const auto& [id, low, high] : {std::tuple{kCmdSelectPadsInSizeRange, "10mil", "5mil"},
                                        std::tuple{kCmdSelectAreaInRange, "100", "10"}}) {
        // The second pass would otherwise still hold the first one's message: its wait for a box
        // would be met too early, and the comparison with a single message would fail.
        boxes.clear();
        bool stillOpen = false;
        const auto shown = [] { return dynamic_cast<CTwoValueDialog*>(TopWindow()); };
        EXPECT_EQ(ChooseCommand(
                      id,
                      [&, low = low, high = high](UserSteps& steps) {
                          steps
                              .Then(
                                  "the range dialog", [shown] { return shown() != nullptr; },
                                  [shown, low, high] {
                                      // The dialog is looked up again when the step runs, since it
                                      // did not exist when the steps were listed.
                                      CTwoValueDialog* dialog = shown();
                                      ASSERT_NE(dialog, nullptr);
                                      // The first field has the keyboard.
                                      PressKey(Qt::Key_A, Qt::ControlModifier);
                                      Type(QString::fromLatin1(low));
                                      PressKey(Qt::Key_Tab);
                                      PressKey(Qt::Key_A, Qt::ControlModifier);
                                      Type(QString::fromLatin1(high));
                                      PressKey(Qt::Key_Return);
                                  })
                              .Then(
                                  "the dialog after the refusal",
                                  [this, shown] { return !boxes.empty() && shown() != nullptr; },
                                  [&stillOpen] {
                                      // This step is reached only once a message has been recorded
                                      // and the range dialog is on top again, so the flag proves
                                      // that the dialog survived the refusal. Escape then closes
                                      // it so that the command can end.
                                      stillOpen = true;
                                      PressKey(Qt::Key_Escape);
                                  });
                      }),
                  "")
            << id;
        EXPECT_TRUE(stillOpen) << id;
        EXPECT_EQ(boxes, std::vector<std::string>{"Second value must be larger"}) << id;
        EXPECT_EQ(Pane(1), before) << id;
    }
}

// The scratch test selects exactly the elements of the levels that draw
// clear on a real layer with scratch levels.
TEST_F(SelectionDocumentCommandsTest, ScratchElementsSelectsTheClearLevels) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard(SampleBoardPath("allegro-2/MinnowMax_RevA1_GAF_Gerber/MinnowMax_lyr2.art"));
    int clear = 0;
    ForEachShownRegion([&clear](const REGION& region, const SUBLAYER& sublayer, int layer) {
        // On an ordinary layer the even levels draw clear, and on a scratch layer the odd ones do.
        // Level 2 of an ordinary layer gives true != false and is counted; level 2 of a scratch
        // layer gives true != true and is not. Block kinds are left out of the count.
        const bool scratchLayer = (LayerDesc(layer).cfg.state & kLayerScratch) != 0;
        const bool even = sublayer.number % 2 == 0;
        if (even != scratchLayer && !IsBlockKind(region.kind)) {
            clear += RecordCount(region);
        }
    });
    // Without a clear element on the board the test would pass by comparing zero with zero.
    ASSERT_GT(clear, 0);
    EXPECT_EQ(ChooseCommand(kCmdSelectScratchElements), "");
    EXPECT_EQ(Pane(1), CountText(clear, "element", "selected", false));
    EXPECT_EQ(SelectedCount(), clear);
}

// Layers 3 to 5 hold a pad each.
class SelectionEditCommandsTest : public SelectionDocumentCommandsTest {
protected:
    void OpenFixture() {
        const std::string path = root + "/pads.gbr";
        // Coordinates are inches with five decimals, so X10000 is 0.1 inch. The two D03 flashes
        // put two round 0.05-inch pads on each layer that imports the file, six in all.
        std::ofstream(path) << "%FSLAX25Y25*%\n%MOIN*%\n%ADD11C,0.0500*%\nD11*\n"
                               "X10000Y10000D03*\nX20000Y10000D03*\nM02*\n";
        ASSERT_TRUE(Start());
        for (const int layer : {3, 4, 5}) {
            // The import is given no layer number, so the current layer is set before each one to
            // spread the same file over layers 3, 4 and 5.
            SetCurrentLayer(layer);
            ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, false));
        }
        SetCurrentLayer(3);
    }
};

TEST_F(SelectionEditCommandsTest, DeleteAnsweredNoStopsAskingAndUndoBringsTheElementsBack) {
    OpenFixture();
    // Switched on explicitly, so that the question appears whatever an earlier test left behind.
    SelectionCommandValues().confirmDelete = true;
    SetAllSelected(true);
    ASSERT_EQ(SelectedCount(), 6);
    EXPECT_EQ(ChooseCommand(
                  kCmdDeleteSelection,
                  [](UserSteps& steps) {
                      steps.Then(
                          "the question",
                          [] { return dynamic_cast<CDontAskAgainDlg*>(TopWindow()) != nullptr; },
                          [] {
                              QWidget* question = TopWindow();
                              // On its box: the check box is wider than its text.
                              const QCheckBox& check =
                                  *question->findChild<QCheckBox*>("dontAskAgain");
                              Click(check, {5, check.height() / 2});
                              ClickOn(*question->findChild<QPushButton*>("no"));
                          });
                  }),
              "");
    // Answering no keeps all six elements, yet the ticked box still counts: the setting is now
    // off. That is why the next delete is chosen without any steps to answer a dialog.
    EXPECT_EQ(Pane(1), "Aborted");
    EXPECT_EQ(SelectedCount(), 6);
    EXPECT_FALSE(SelectionCommandValues().confirmDelete);

    EXPECT_EQ(ChooseCommand(kCmdDeleteSelection), "");
    EXPECT_EQ(Pane(1), "6 elements deleted");
    EXPECT_EQ(SelectedCount(), 0);
    EXPECT_FALSE(LayerHasData(3));

    // The elements return to the selected bank, not merely to the board, so the count is six
    // again.
    EXPECT_EQ(ChooseCommand(57643), "");
    EXPECT_EQ(SelectedCount(), 6);
    // The setting outlives this test, so it is switched on again for the ones that follow.
    SelectionCommandValues().confirmDelete = true;
}

TEST_F(SelectionEditCommandsTest, ReplicateFromOneLayerProposesTheNextEmptyLayer) {
    OpenFixture();
    // The selection lies on layer 3 alone. Layers 4 and 5 already hold pads, so the first empty
    // layer after it is 6.
    SelectLayerElements(0, 3);
    std::string proposed;
    EXPECT_EQ(ChooseCommand(
                  kCmdReplicateSelection,
                  [&proposed](UserSteps& steps) {
                      steps.Then(
                          "the layers",
                          [] { return dynamic_cast<CLayersChooseDialog*>(TopWindow()) != nullptr; },
                          [&proposed] {
                              auto* dialog = dynamic_cast<CLayersChooseDialog*>(TopWindow());
                              proposed = dialog->Edit().text().toStdString();
                              // The proposal has been read by now. Escape cancels the command, so
                              // layer 6 must still be empty afterwards.
                              PressKey(Qt::Key_Escape);
                          });
                  }),
              "");
    EXPECT_EQ(proposed, "6");
    EXPECT_FALSE(LayerHasData(6));
}

TEST_F(SelectionEditCommandsTest, SelectionPropertiesShowsItsTextInAWindow) {
    OpenFixture();
    SelectLayerElements(0, 4);
    EXPECT_EQ(ChooseCommand(kCmdSelectionProperties), "");
    // The command returns while its window is still open, so the window is searched for among the
    // top-level widgets. Type, visibility and title are all checked, since other text windows may
    // exist at the same time.
    CShowTextDialog* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = dynamic_cast<CShowTextDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible() &&
            dialog->windowTitle() == QStringLiteral("Selection Properties")) {
            shown = dialog;
        }
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->TextEdit().toPlainText().toStdString(), SelectionPropertiesText(CurrentJob()));
    shown->close();
}

// The searches of later subsystems stay disabled until installed; then each
// runs over the active layers with its dialog's value, records its
// statement and shows the count.
TEST_F(SelectionEditCommandsTest, SearchesOfLaterSubsystemsRunThroughTheirSeams) {
    OpenFixture();
    SetAllLayersMode(true);
    const int seamIds[] = {kCmdSelectDuplicates, kCmdSelectApproximateDuplicates, kCmdSelectCovered,
                           kCmdSelectPadsWithPlatedHoles, kCmdSelectOffCenterPads};
    // The enabled state is computed by the update handlers, so they have to run before it is read.
    Frame().Commands().UpdateEnablers();
    for (const int id : seamIds) {
        EXPECT_FALSE(Frame().Commands().Find(id)->isEnabled()) << id;
    }
    std::vector<std::string> calls;
    const auto layersText = [](const SET_OF_SMALL_INTS& layers) {
        return std::to_string(layers.First()) + ".." + std::to_string(layers.Last());
    };
    SELECTION_SEARCH_SEAMS& seams = SelectionSearchSeams();
    seams.selectDuplicates = [&](const SET_OF_SMALL_INTS& layers, std::int32_t tolerance) {
        calls.push_back("duplicates " + layersText(layers) + " " + std::to_string(tolerance));
        return 2;
    };
    seams.selectCovered = [&](const SET_OF_SMALL_INTS& layers) {
        calls.push_back("covered " + layersText(layers));
        return 1;
    };
    RecordedMacroStatements statements;
    // The shell's own services are kept so that they can be put back before the local recorder
    // goes out of scope.
    FileServices* const shellServices = &FileService();
    SetFileServices(&statements);

    EXPECT_EQ(ChooseCommand(kCmdSelectDuplicates), "");
    EXPECT_EQ(Pane(1), "2 elements selected");
    // The approximate search must pass the typed 2 mils on as a whole number of database units,
    // while the plain duplicate search passes a tolerance of 0.
    const double mil = UnitsToDatabaseFactor(kUnitsMil);
    EXPECT_EQ(ChooseCommand(kCmdSelectApproximateDuplicates,
                            [mil](UserSteps& steps) { AnswerValue(steps, TypedLength(2 * mil)); }),
              "");
    EXPECT_EQ(ChooseCommand(kCmdSelectCovered), "");
    EXPECT_EQ(Pane(1), "One element selected");

    SetFileServices(shellServices);
    // The installed functions hold references to locals of this test, so they must be gone before
    // it returns.
    seams = {};
    EXPECT_EQ(calls, (std::vector<std::string>{"duplicates 3..5 0",
                                               "duplicates 3..5 " + std::to_string(static_cast<int>(
                                                                        std::lround(2 * mil))),
                                               "covered 3..5"}));
    // Three searches ran but two statements are expected, so one of the duplicate searches adds
    // none. The size is asserted because the lines below index into the list.
    ASSERT_EQ(statements.statements.size(), 2u);
    EXPECT_EQ(statements.statements[0].code, kMacroSelectDuplicateElements);
    EXPECT_EQ(statements.statements[1].code, kMacroSelectCoveredElements);
}

} // namespace

} // namespace kv
