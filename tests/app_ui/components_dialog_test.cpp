// The "Components" window over a real board, driven through the main window
// as a user drives it.
#include "app/menus/command_ids.hpp"
#include "board/store/board_database.hpp"
#include "camcommon/ui/component_dialog.hpp"
#include "camcommon/ui/components_dialog.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigation/view_state.hpp"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// The records of the selected bank and their common box.
struct SELECTED {
    // Counts single records, not regions or layers, so it can be compared with a number of pads.
    int count = 0;
    // Still kEmptyRect when no region was found; Selected() reads that value as "nothing joined
    // yet".
    lRECT box = kEmptyRect;
};

// Walks the selected bank from layer entry to sublayer, to the sublayer's region chain, to each
// region's record list. Both results are read fresh from the lists, so the call can be repeated
// after a change to the selection. With nothing selected it returns 0 and kEmptyRect.
SELECTED Selected() {
    SELECTED selected;
    // Entry 0 is left out; the walk covers entries 1 to 255.
    for (int layer = 1; layer <= 255; ++layer) {
        const LAYER_ENTRY& entry =
            Board().banks[kSelectedBank].entries[static_cast<std::size_t>(layer)];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                    ++selected.count;
                }
                // The first region's box is taken as it stands, since a union with kEmptyRect
                // would bring that value's own coordinates into the result. Later boxes are joined
                // to it.
                selected.box = selected.box == kEmptyRect ? region->box
                                                          : lRECT::Union(selected.box, region->box);
            }
        }
    }
    return selected;
}

// Returns null until a dialog is both unhidden and exposed, so it serves as the wait condition for
// opening and, compared with null, for closing. The caller does not own the pointer.
CCompSelDlg* ShownComponentsDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CCompSelDlg*>(widget);
            dialog != nullptr && !dialog->isHidden() && IsExposed(dialog)) {
            return dialog;
        }
    }
    return nullptr;
}

// Keeps the row order, so a comparison with a list of names checks the sorting too.
std::vector<std::string> Lines(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i) {
        lines.push_back(list.item(i)->text().toStdString());
    }
    return lines;
}

// The text has to match one whole line. The click goes to the viewport because visualItemRect
// answers in viewport coordinates.
void ClickLine(QListWidget& list, const char* text) {
    const QList<QListWidgetItem*> found =
        list.findItems(QString::fromLatin1(text), Qt::MatchExactly);
    // Guards front() below against an empty result. A failure leaves this helper but not the test
    // that called it.
    ASSERT_EQ(found.size(), 1) << text;
    Click(*list.viewport(), list.visualItemRect(found.front()).center());
}

class ComponentsDialogTest : public ShellTest {};

TEST_F(ComponentsDialogTest, MovingALineSelectsItsPadsAndGivesThemBack) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(Start());
    const QString folder =
        QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-x2-tests/x2ap")));
    ASSERT_EQ(OpenFromMenu(folder, QStringLiteral("\"Flashpads-F_Cu.gbr\""), 1), "");
    // A copy, taken before the dialog can move the view, so that the widths can be compared
    // further down.
    const lRECT before = view::TheView().visibleWindow;

    ASSERT_EQ(ChooseCommand(kCmdComponentsDialog), "");
    ASSERT_TRUE(RunEventsUntil([] { return ShownComponentsDialog() != nullptr; }));
    CCompSelDlg& dialog = *ShownComponentsDialog();
    // The four children are found by object name; a name changed in the dialog has to be changed
    // here as well.
    auto& visible = *dialog.findChild<QListWidget*>("visible");
    auto& selection = *dialog.findChild<QListWidget*>("selection");
    auto& add = *dialog.findChild<QPushButton*>("add");
    auto& remove = *dialog.findChild<QPushButton*>("remove");
    EXPECT_EQ(Lines(visible), (std::vector<std::string>{"C1", "C2", "C3", "IC1", "IC2", "IC3",
                                                        "REF**", "U1", "U2"}));
    EXPECT_TRUE(Lines(selection).empty());
    EXPECT_FALSE(add.isEnabled());

    ClickLine(visible, "IC1");
    // A click on a disabled button would do nothing, so the test stops here rather than failing
    // later on the counts.
    ASSERT_TRUE(add.isEnabled());
    ClickOn(add);
    RunQueuedEvents();
    const SELECTED selected = Selected();
    // All 32 records belong to IC1, the one component moved.
    EXPECT_EQ(selected.count, 32);
    EXPECT_EQ(Lines(selection), std::vector<std::string>{"IC1"});
    // The line moves instead of being copied: 9 lines less IC1 leaves 8.
    EXPECT_EQ(Lines(visible).size(), 8U);
    // The view now shows the pads, closer than the whole board.
    const lRECT after = view::TheView().visibleWindow;
    EXPECT_TRUE(selected.box.IsInside(after));
    EXPECT_LT(after.maxx - after.minx, before.maxx - before.minx);

    // The way back uses the other list and button and has to restore the starting state: no
    // records, an empty selection and 9 lines.
    ClickLine(selection, "IC1");
    ASSERT_TRUE(remove.isEnabled());
    ClickOn(remove);
    RunQueuedEvents();
    EXPECT_EQ(Selected().count, 0);
    EXPECT_TRUE(Lines(selection).empty());
    EXPECT_EQ(Lines(visible).size(), 9U);

    // Ctrl+PgUp hands the keys to the main window; the command again brings
    // the open window forward.
    PressKey(dialog, Qt::Key_PageUp, Qt::ControlModifier);
    ASSERT_TRUE(RunEventsUntil([this] { return Frame().isActiveWindow(); }));
    ASSERT_EQ(ChooseCommand(kCmdComponentsDialog), "");
    RunQueuedEvents();
    // Still one dialog among the frame's children, so the second command reused the window.
    EXPECT_EQ(Frame().findChildren<CCompSelDlg*>().size(), 1);
    EXPECT_TRUE(RunEventsUntil([&dialog] { return dialog.isActiveWindow(); }));

    PressKey(dialog, Qt::Key_Escape);
    EXPECT_TRUE(RunEventsUntil([] { return ShownComponentsDialog() == nullptr; }));
}

// "Component" refuses an empty designator and a turn beyond a full one, and
// hands back the clockwise turn counter-clockwise.
TEST_F(ComponentsDialogTest, ANewComponentTakesWhatTheDialogIsGiven) {
    ASSERT_TRUE(Start());
    QXT::ComponentInfo made;
    // Keys go to whatever has the focus, so each typing step waits until the modal dialog is
    // really on screen.
    const auto shown = [] {
        auto* dialog = dynamic_cast<CDialogComponent*>(QApplication::activeModalWidget());
        return dialog != nullptr && IsExposed(dialog);
    };
    UserSteps steps;
    steps
        .Then(
            "the dialog", [] { return true; },
            [this, &made] {
                // Returns once the dialog has closed, so the steps after this one run while the
                // call is still in progress.
                made = AskNewComponent({100, 200}, 3, &Frame());
            })
        .Then("Enter without a designator", shown, [] { PressKey(Qt::Key_Return); })
        .Then("U7, 400 degrees and Enter", shown,
              [] {
                  Type(QStringLiteral("U7"));
                  PressKey(Qt::Key_Tab);
                  Type(QStringLiteral("400"));
                  PressKey(Qt::Key_Return);
              })
        .Then("90 degrees, mirrored, Enter", shown, [] {
            Type(QStringLiteral("90"));
            PressKey(Qt::Key_Tab);
            // Space ticks the box that Tab has reached, which is read back below as mirrorX.
            PressKey(Qt::Key_Space);
            PressKey(Qt::Key_Return);
        });
    steps.Then("closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(boxes, (std::vector<std::string>{"Missing reference designator",
                                               "Please enter a number between -360 and 360."}));
    EXPECT_EQ(made.refDesignator, "U7");
    EXPECT_EQ(made.ccwDegrees, -90);
    EXPECT_TRUE(made.mirrorX);
    // The package and the centre are not typed; they come back as they were passed to
    // AskNewComponent.
    EXPECT_EQ(made.packageId, 3U);
    EXPECT_EQ(made.center, (lPOINT{100, 200}));
}

} // namespace

} // namespace kv
