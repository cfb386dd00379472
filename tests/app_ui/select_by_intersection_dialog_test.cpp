/*
 * Works the select-by-intersection dialog like a user on a small board whose elements are all
 * selected beforehand, so the command can only narrow the selection. The tests then count what is
 * left in the selected bank and read the choice the dialog remembers. That choice is shared
 * between dialogs and tests, so it has to be cleared after each test.
 */
#include "../board/board_fixture.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/controls/layers_combo.hpp"
#include "app/ui/dialogs/select_by_intersection_dialog.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Selected on shown layers: a square of 10000 on layer 2, and on layer 3 a
// pad inside it and a pad far off.
class SelectByIntersectionDialogTest : public ShellTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start());
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        // The Add calls name no region and rely on the OpenRegion before them: the square goes to
        // layer 2, both pads to layer 3.
        OpenRegion({kSelectedBank, 2, 1}, kRegionKind, 0);
        AddRegionElement(NewSquareGroup({0, 0}, 10000));
        board.board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
        OpenRegion({kSelectedBank, 3, 1}, kFlash, board.board().dcodes->GetDCodeIndex(10));
        AddFlashElement({5000, 5000});
        AddFlashElement({50000, 0});
        for (const int layer : {2, 3}) {
            SetLayerFlagBits(layer, true, kLayerVisible);
        }
        // The mark is set by hand to the highest layer filled above; a walk of the bank that stops
        // at it would miss the pads if it were lower.
        Board().banks[kSelectedBank].highestUsedLayer = 3;
    }
    // The second test expects flags of 0 and would fail if the first one's 0x002 were left over.
    void TearDown() override { IntersectionSelectionChoice() = {}; }

    // Counts by walking the null-ended lists of sub-layers, regions and records, so a layer with
    // nothing selected gives 0.
    static int SelectedOn(std::size_t layer) {
        int count = 0;
        for (const SUBLAYER* s = Board().banks[kSelectedBank].entries[layer].first; s != nullptr;
             s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    ++count;
                }
            }
        }
        return count;
    }
};

// Chosen through the menu: the layers offered are those with selected
// elements; with R 2, D 3 and "covered" only the pad inside the square stays
// selected, and the dialog shows the choice again next time.
TEST_F(SelectByIntersectionDialogTest, TheChosenTestSelectsTheDestinationsCoveredPads) {
    const std::vector<QAction*> path =
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdSelectByIntersection));
    ASSERT_FALSE(path.empty());
    std::vector<int> offered;
    UserSteps steps;
    AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    steps.Then(
        "the dialog", [] { return dynamic_cast<CSelByIntDlg*>(TopWindow()) != nullptr; },
        [&offered] {
            QWidget& dialog = *TopWindow();
            auto* reference = dialog.findChild<CLayersCombo*>("reference");
            auto* destination = dialog.findChild<CLayersCombo*>("destination");
            // The rows are only collected while the dialog is open and compared after the steps
            // have run.
            for (int row = 0; row < reference->count(); ++row) {
                offered.push_back(reference->itemData(row).toInt());
            }
            // The combos offer layers 2 and 3, so Home picks 2 as the reference and End picks 3 as
            // the destination.
            reference->setFocus();
            PressKey(dialog, Qt::Key_Home);
            destination->setFocus();
            PressKey(dialog, Qt::Key_End);
            // One click ticks the box only because it starts clear, as the default choice leaves
            // it.
            ClickOn(*dialog.findChild<QCheckBox*>("1821"));
            auto* margin = dialog.findChild<QLineEdit*>("margin");
            Click(*margin, margin->rect().center());
            // Selecting the old text first makes the typed 0 replace it instead of being added to
            // it.
            PressKey(dialog, Qt::Key_A, Qt::ControlModifier);
            TypeText(dialog, "0");
            PressKey(dialog, Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(offered, (std::vector<int>{2, 3}));
    const INTERSECTION_SELECTION_CHOICE& choice = IntersectionSelectionChoice();
    EXPECT_EQ(choice.reference, 2);
    EXPECT_EQ(choice.destination, 3);
    EXPECT_EQ(choice.flags, 0x002U);
    EXPECT_EQ(SelectedOn(3), 1);
    EXPECT_EQ(SelectedOn(2), 0) << "the reference's elements end deselected";

    // This dialog is never shown, so its controls must be filled from the remembered choice as it
    // is constructed.
    CSelByIntDlg again;
    EXPECT_TRUE(again.findChild<QCheckBox*>("1821")->isChecked());
    EXPECT_FALSE(again.findChild<QCheckBox*>("1822")->isChecked());
    EXPECT_EQ(again.findChild<CLayersCombo*>("destination")->SelectedLayer(), 3);
}

// A negative margin is refused and keeps the dialog open.
TEST_F(SelectByIntersectionDialogTest, ANegativeMarginIsRefused) {
    CSelByIntDlg dialog;
    bool refused = false;
    UserSteps steps;
    // exec returns only when the dialog closes, so it is started as a step of its own and the
    // following steps act while it is open; the reject in the last one ends it.
    steps
        .Then(
            "open", [] { return true; }, [&dialog] { dialog.exec(); })
        .Then(
            "the margin", [&dialog] { return TopWindow() == &dialog; },
            [&dialog] {
                auto* margin = dialog.findChild<QLineEdit*>("margin");
                Click(*margin, margin->rect().center());
                PressKey(dialog, Qt::Key_A, Qt::ControlModifier);
                TypeText(dialog, "-5");
                PressKey(dialog, Qt::Key_Return);
            })
        .Then(
            "still open", [this] { return !boxes.empty(); },
            [&dialog, &refused] {
                // Visibility has to be read before reject, which hides the dialog.
                refused = dialog.isVisible();
                dialog.reject();
            });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_TRUE(refused);
    EXPECT_EQ(IntersectionSelectionChoice().flags, 0U);
}

} // namespace

} // namespace kv
