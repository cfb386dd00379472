/*
 * Runs the board layer chooser and checks its rows, its buttons and the set it holds after OK or
 * Cancel. BoardNumbers() builds the set a dialog is opened with, and Run() shows the dialog and
 * hands it to the test's action, which clicks and types in the real window. The action has to end
 * by closing the dialog, because Run() then waits until it is hidden. The first test only builds
 * the dialog and looks at its buttons without showing it.
 */
#include "app/ui/controls/board_layer_select.hpp"
#include "app/ui/dialogs/board_layers_dialog.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "user_input.hpp"

#include <QPushButton>
#include <QTreeWidgetItem>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// The chooser run modally over a board whose layers 2, 4 and 6 carry board
// layers 1, 2 and 3; the user's keys and clicks go to its window.
class BoardLayersDialogTest : public ::testing::Test {
protected:
    BoardLayersDialogTest() {
        // Cleared first, so that layers 2, 4 and 6 are the only ones with a board layer number.
        for (int layer = 1; layer <= 255; ++layer) {
            WritableLayerDesc(layer).cfg.bnum = 0;
        }
        // Half the layer number: 2 gives 1, 4 gives 2, 6 gives 3. Layer and board layer differ in
        // each row, so a mix-up of the two would show.
        for (const int layer : {2, 4, 6}) {
            WritableLayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(layer / 2);
        }
    }

    static SET_OF_SMALL_INTS BoardNumbers(std::initializer_list<int> members) {
        SET_OF_SMALL_INTS set;
        for (const int member : members) {
            set.Set(member, true);
        }
        return set;
    }
    // Runs the dialog; the steps act once it shows, the last one closes it.
    static std::string Run(CBoardLayersDialog& dialog,
                           const std::function<void(CBoardLayersDialog&)>& act) {
        UserSteps steps;
        steps
            .Then(
                "the dialog", [] { return TopWindow() != nullptr; },
                [&dialog, act] { act(dialog); })
            .Then("the dialog closed", [&dialog] { return !dialog.isVisible(); }, {});
        // exec() doesn't return until the dialog closes, so it is left to a timer that fires once
        // steps.Run() handles events. Called directly, it would hold up the steps that are to
        // close it.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.exec(); });
        return steps.Run();
    }
    // visualItemRect() gives viewport coordinates, while the click goes to the dialog's window, so
    // the row's centre is mapped to the dialog first. The row must exist, as its item is used
    // unchecked.
    static void ClickRow(CBoardLayersDialog& dialog, int row, Qt::KeyboardModifiers modifiers) {
        CBoardLayerSelect& list = dialog.List();
        const QRect line = list.visualItemRect(list.topLevelItem(row));
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, modifiers,
                          list.viewport()->mapTo(&dialog, line.center()));
    }

    // Built before the constructor's body writes the board layer numbers and destroyed after the
    // test, so it spans each change made to the layers.
    JobScope scope;
};

// findChildren() also returns hidden buttons, so a caller's button that was made but not shown
// would fail the test. The mnemonic '&' is removed and the texts sorted, which leaves the result
// independent of button order.
TEST_F(BoardLayersDialogTest, WithoutCaptionsOnlyOkAndCancelShow) {
    CBoardLayersDialog dialog(BoardNumbers({1, 2}), {}, {});
    std::vector<std::string> buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        buttons.push_back(button->text().remove('&').toStdString());
    }
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, (std::vector<std::string>{"Cancel", "OK"}));
}

// A caller's button runs its action with the dialog, which stays open.
TEST_F(BoardLayersDialogTest, CallerButtonsRunTheirActionsAndKeepTheDialogOpen) {
    std::vector<std::string> ran;
    // Makes an action that records its name and whether the dialog was still visible at the moment
    // it ran.
    const auto action = [&ran](const char* name) {
        return [&ran, name](CBoardLayersDialog& dialog) {
            ran.push_back(std::string(name) + (dialog.isVisible() ? " open" : " closed"));
        };
    };
    CBoardLayersDialog dialog(BoardNumbers({1}), {"&Options", action("options")},
                              {"&File", action("file")});
    // The caller's buttons are found by object name: the first one given is "1815", the second
    // "1124".
    ASSERT_NE(dialog.findChild<QPushButton*>("1815"), nullptr);
    EXPECT_EQ(dialog.findChild<QPushButton*>("1815")->text(), "&Options");
    EXPECT_EQ(dialog.findChild<QPushButton*>("1124")->text(), "&File");
    EXPECT_EQ(Run(dialog,
                  [](CBoardLayersDialog& shown) {
                      // Clicked in the reverse of the order they were given in, so the recorded
                      // order shows that each button ran its own action. Escape then closes the
                      // dialog, which the buttons left open.
                      ClickOn(*shown.findChild<QPushButton*>("1124"));
                      ClickOn(*shown.findChild<QPushButton*>("1815"));
                      PressKey(Qt::Key_Escape);
                  }),
              "");
    EXPECT_EQ(ran, (std::vector<std::string>{"file open", "options open"}));
}

// An empty set gives no rows, and OK must still accept and return an empty set, not fall back to
// the board's own numbers.
TEST_F(BoardLayersDialogTest, AnEmptySetGivesAnEmptyListAndStaysEmpty) {
    CBoardLayersDialog dialog(SET_OF_SMALL_INTS{}, {}, {});
    EXPECT_EQ(Run(dialog, [](CBoardLayersDialog&) { PressKey(Qt::Key_Return); }), "");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.List().topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.BoardLayers().HasAny());
}

// Each row shows its number and first layer, all selected; OK keeps the
// selected numbers and drops the deselected ones, Cancel keeps the set.
TEST_F(BoardLayersDialogTest, OkKeepsOnlyTheSelectedRowsNumbers) {
    const SET_OF_SMALL_INTS given = BoardNumbers({1, 2, 3});
    CBoardLayersDialog partly(given, {}, {});
    ASSERT_EQ(partly.List().topLevelItemCount(), 3);
    // Row 1 is board layer 2. Its item data holds the first layer with that number, which is 4.
    EXPECT_EQ(partly.List().topLevelItem(1)->text(0), "2");
    EXPECT_EQ(partly.List().topLevelItem(1)->data(0, Qt::UserRole).toInt(), 4);
    EXPECT_EQ(partly.List().selectedItems().size(), 3);
    EXPECT_EQ(Run(partly,
                  [](CBoardLayersDialog& shown) {
                      // All rows start selected, so a Ctrl click takes out this one alone. Row 1
                      // stands for board layer 2, and 1, 2, 3 without it leaves 1 and 3.
                      ClickRow(shown, 1, Qt::ControlModifier);
                      PressKey(Qt::Key_Return);
                  }),
              "");
    EXPECT_EQ(partly.BoardLayers().ToVector(), (std::vector<int>{1, 3}));

    CBoardLayersDialog none(given, {}, {});
    EXPECT_EQ(Run(none,
                  [](CBoardLayersDialog& shown) {
                      // Deselecting all three rows must give an empty set on OK, which is a valid
                      // answer and not the same as Cancel.
                      for (int row = 0; row < 3; ++row) {
                          ClickRow(shown, row, Qt::ControlModifier);
                      }
                      PressKey(Qt::Key_Return);
                  }),
              "");
    EXPECT_FALSE(none.BoardLayers().HasAny());

    CBoardLayersDialog cancelled(given, {}, {});
    EXPECT_EQ(Run(cancelled,
                  [](CBoardLayersDialog& shown) {
                      // A row is deselected before Escape so that the unchanged set proves the
                      // selection was dropped. Without the click, OK would give the same numbers.
                      ClickRow(shown, 0, Qt::ControlModifier);
                      PressKey(Qt::Key_Escape);
                  }),
              "");
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.BoardLayers().ToVector(), (std::vector<int>{1, 2, 3}));
}

} // namespace

} // namespace kv
