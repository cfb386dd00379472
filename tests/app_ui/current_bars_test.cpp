/*
 * Types and clicks in the bars that show the current D-code, net and selection settings, and
 * checks that the program's state, the control and the recorded macro text agree. Changes go both
 * ways: input in a control sets the state and is recorded, while a state set from code reaches the
 * control in the update pass of UpdateEnablers. CurrentBarsTest begins recording at the end of its
 * setup, so a test can compare the whole recorded text. The recorder and the net names are shared
 * by the program and are cleared afterwards. BoardLayerSelectTest fills the board layer list in a
 * window of its own and checks sorting and the selection it stores.
 */
#include "app/frame/frame_options.hpp"
#include "app/ui/bars/main_frame_bars.hpp"
#include "app/ui/controls/board_layer_select.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "io/import/import_services.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "macro/macro_recorder.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/selection/current_state.hpp"
#include "view/ui/view_window.hpp"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolBar>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// The Current-element and Selection bars shown (until the bar layout shows
// them) in the started program, wide enough for both, a macro being recorded.
class CurrentBarsTest : public ShellTest {
protected:
    // Uses EXPECT because googletest's fatal assertions cannot be used in a constructor; a failure
    // here is recorded and the setup goes on.
    CurrentBarsTest() {
        EXPECT_TRUE(Start());
        Frame().resize(1500, 800);
        for (const BarId id : {BarId::kCurrent, BarId::kSelection}) {
            Frame().Bars().Bar(id)->show();
        }
        // A row of its own for the Selection bar: sharing the first row, its
        // combo would sit in the bar's overflow.
        Frame().addToolBarBreak(Qt::TopToolBarArea);
        // The bar is already in the window; adding it again moves it behind the break.
        Frame().addToolBar(Qt::TopToolBarArea, Frame().Bars().ToolBar(BarId::kSelection));
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        Frame().Commands().UpdateEnablers();
        // Comes last, after the bars are shown and updated. It is a toggle, so it depends on the
        // recorder being at rest, which the destructor's Reset provides for the next test.
        TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
    }
    // Runs before the ShellTest part is destroyed. The names added by the net test would otherwise
    // still be there for later tests.
    ~CurrentBarsTest() override {
        TheMacroRecorder().Reset();
        NetNames().Clear();
    }

    // Looks the control up by type and by its id written in decimal, which is its object name. The
    // bar keeps ownership.
    template <typename T>
    T& Control(BarId bar, int id) {
        auto* control = Frame().Bars().ToolBar(bar)->findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    // Clicks into the field and replaces its text by typing.
    void TypeInto(QWidget& field, const QString& text) {
        ClickOn(field);
        // Keys go to the focused widget, so typing any earlier could miss the field.
        ASSERT_TRUE(RunEventsUntil([&] { return field.hasFocus(); }));
        PressKey(Qt::Key_A, Qt::ControlModifier);
        Type(text);
    }
};

// The crossing and endpoints buttons flip their options and record them
// while a macro is being recorded; crossing's statement reads its value.
TEST_F(CurrentBarsTest, TheCrossingAndEndpointsButtonsRecordTheirOptions) {
    const bool crossing = SelectionCrossing();
    const bool endpoints = AlignAtEndpoints(CamSettings());
    TheMacroRecorder().text.clear();
    // Each button is pressed twice, so both options end where they began and need no restoring.
    for (const int id : {1331, 33609, 1331, 33609}) {
        // The bar makes the button for the action itself; null means that the action is not on
        // this bar.
        QWidget* button =
            Frame().Bars().ToolBar(BarId::kSelection)->widgetForAction(Frame().Commands().Find(id));
        ASSERT_NE(button, nullptr) << id;
        ClickOn(*button);
        RunQueuedEvents();
    }
    EXPECT_EQ(SelectionCrossing(), crossing);
    EXPECT_EQ(AlignAtEndpoints(CamSettings()), endpoints);
    const auto word = [](bool on) { return std::string(on ? "True" : "False"); };
    // Each statement holds the value after its press. With crossing off at the start, its two
    // lines read True and then False.
    EXPECT_EQ(TheMacroRecorder().text,
              "\tCAM.SelectionCrossing=" + word(!crossing) + "\r\n\tCAM.AlignToEndpointsOnly=" +
                  word(!endpoints) + "\r\n\tCAM.SelectionCrossing=" + word(crossing) +
                  "\r\n\tCAM.AlignToEndpointsOnly=" + word(endpoints) + "\r\n");
}

TEST_F(CurrentBarsTest, EnterInTheDCodeBoxAppliesOnceAndRecords) {
    auto& dcode = Control<QLineEdit>(BarId::kCurrent, 1249);
    TypeInto(dcode, QStringLiteral("12"));
    PressKey(Qt::Key_Return);
    RunQueuedEvents();
    EXPECT_EQ(view::GetCurrentDCode(CurrentJob()), 12);
    EXPECT_TRUE(Frame().View().hasFocus()) << "the view takes the focus";
    // Enter applies the number and moves the focus to the view, and leaving the box applies typed
    // text too. One line here shows that the two did not both record.
    EXPECT_EQ(TheMacroRecorder().text, "\tCAM.CurrentDCode=12\r\n");

    // Leaving the box by a click applies what was typed, once more.
    TypeInto(dcode, QStringLiteral("15"));
    ClickOn(Frame().View());
    RunQueuedEvents();
    EXPECT_EQ(view::GetCurrentDCode(CurrentJob()), 15);
    EXPECT_EQ(TheMacroRecorder().text, "\tCAM.CurrentDCode=12\r\n\tCAM.CurrentDCode=15\r\n");

    // A number the table refuses reports once and changes nothing.
    TypeInto(dcode, QStringLiteral("2"));
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(RunEventsUntil([&] { return !boxes.empty(); }));
    // The wait above ends at the first message; this gives a second one the chance to appear
    // before they are counted.
    RunQueuedEvents();
    EXPECT_EQ(boxes.size(), 1U);
    EXPECT_EQ(view::GetCurrentDCode(CurrentJob()), 15);
    EXPECT_EQ(dcode.text(), QStringLiteral("15"));
    EXPECT_EQ(TheMacroRecorder().text, "\tCAM.CurrentDCode=12\r\n\tCAM.CurrentDCode=15\r\n");

    // The update pass shows the state's D-code while the box is left.
    ASSERT_TRUE(view::SetCurrentDCode(CurrentJob(), 20));
    Frame().Commands().UpdateEnablers();
    EXPECT_EQ(dcode.text(), QStringLiteral("20"));
}

TEST_F(CurrentBarsTest, TheNetBoxAppliesTypedTextWhenLeftAndListsNewNets) {
    auto& nets = Control<QComboBox>(BarId::kCurrent, 1250);
    // Three fixed entries come before the nets, so nets start at index 3.
    ASSERT_GE(nets.count(), 3);
    EXPECT_EQ(nets.itemText(0), QStringLiteral("?"));
    EXPECT_EQ(nets.itemText(1), QStringLiteral("<Several>"));
    EXPECT_EQ(nets.itemText(2), QStringLiteral("N/C"));

    // Only nets that elements carry, names before numbers.
    const std::int32_t gnd = NetNames().FindOrAdd("GND");
    // No element gets this net, so it must stay out of the list: 3 fixed entries and 2 nets in use
    // make the 5 below.
    NetNames().FindOrAdd("UNUSED");
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, Board().dcodes->GetOrAddDCodeIndex(10));
    // Net 7 has no name and is listed by its number. The number also sets the position, which puts
    // the two flashes at different points.
    for (const std::int32_t net : {7, gnd}) {
        ASSERT_TRUE(AddFlashElement({net * 1000, 0}));
        // Takes no element argument and works on the current one, so it has to follow the flash it
        // is meant for.
        SetCurrentElementNet(WithNetNumber(0, net));
    }
    ImportShellService().RefreshNetsBar();
    ASSERT_EQ(nets.count(), 5);
    EXPECT_EQ(nets.itemText(3), QStringLiteral("GND"));
    EXPECT_EQ(nets.itemText(4), QStringLiteral("7"));

    TypeInto(nets, QStringLiteral("12 N/C"));
    ClickOn(Frame().View());
    RunQueuedEvents();
    // The net number starts at bit 6, so 12 becomes 768, with the N/C flag joined to it. The box
    // and the macro keep just the number.
    EXPECT_EQ(view::CurrentState().net, (12 << 6) | kNetNoConnectFlag);
    EXPECT_EQ(nets.currentText(), QStringLiteral("12"));
    EXPECT_EQ(TheMacroRecorder().text, "\tCAM.CurrentNet=\"12\"\r\n");
}

TEST_F(CurrentBarsTest, TheCriterionComboListsTheNamesWithTheirKeysAndFollowsTheState) {
    auto& criteria = Control<QComboBox>(BarId::kSelection, 1120);
    std::vector<std::string> names;
    for (int i = 0; i < criteria.count(); ++i) {
        names.push_back(criteria.itemText(i).toStdString());
    }
    ASSERT_EQ(names.size(), 37U);
    EXPECT_EQ(names[0], "Any    (U)");
    EXPECT_EQ(names[1], "Pads    (P)");
    EXPECT_EQ(names[2], "Traces    (T)");
    // The text is the name, four spaces and the key in brackets; the macro statement below uses
    // the name alone.
    EXPECT_EQ(names[4], "Polygons    (Ctrl+Shift+Y)");

    view::SetSelectionCriterion(CurrentJob(), 2, false);
    Frame().Commands().UpdateEnablers();
    EXPECT_EQ(criteria.currentIndex(), 2);

    // Chosen from the opened list: current, and the view has the focus.
    ClickOn(criteria);
    // The opened list is a window of its own; keys sent before it is up would not move its
    // selection.
    ASSERT_TRUE(RunEventsUntil([] { return TopWindow() != nullptr; }));
    // One line up from index 2, Traces, is index 1, Pads.
    PressKey(Qt::Key_Up);
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().View().hasFocus(); }));
    EXPECT_EQ(view::CurrentState().criterion, 1);
    EXPECT_EQ(TheMacroRecorder().text, "\tCAM.SelectionCriterion=\"Pads\"\r\n");
    // Puts the criterion back to index 0, "Any".
    view::SetSelectionCriterion(CurrentJob(), 0, false);
}

// Board layers 3, 5 and 7 with layers named so that the name order differs
// from the number order; layer 9 moved to board layer 3 leaves 9 to none.
class BoardLayerSelectTest : public ShellTest {
protected:
    BoardLayerSelectTest() {
        EXPECT_TRUE(Start());
        // Layer and board layer numbers differ on each line, so a mix-up of the two would show.
        const struct {
            int layer;
            int bnum;
            const char* name;
        } layers[] = {{1, 3, "top.gbr"}, {2, 5, "bottom.gbr"}, {4, 7, "mid.gbr"}};
        for (const auto& l : layers) {
            WritableLayerDesc(l.layer).cfg.bnum = static_cast<std::uint8_t>(l.bnum);
            AssignLayerNameText(WritableLayerDesc(l.layer), l.name);
        }
        WritableLayerDesc(9).cfg.bnum = 3;
    }

    // Reads the lines from top to bottom as they are sorted at the moment.
    static std::vector<std::string> Column(const CBoardLayerSelect& list, int column) {
        std::vector<std::string> texts;
        for (int line = 0; line < list.topLevelItemCount(); ++line) {
            texts.push_back(list.topLevelItem(line)->text(column).toStdString());
        }
        return texts;
    }
    static void ClickHeader(CBoardLayerSelect& list, int column) {
        QHeaderView& header = *list.header();
        // The middle of the column's header section, away from the edges where a press would
        // resize the column.
        const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                        header.height() / 2);
        // The click is sent to the native window, so the point is converted from the header's
        // viewport to window coordinates.
        QTest::mouseClick(list.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          header.viewport()->mapTo(list.window(), at));
        RunQueuedEvents();
    }
};

TEST_F(BoardLayerSelectTest, AHeaderClickSortsByItsColumnAndASecondClickReverses) {
    CBoardLayerSelect list;
    SET_OF_SMALL_INTS numbers;
    // Set out of order; the list has to come out sorted by number.
    for (const int n : {7, 3, 5, 9}) {
        numbers.Set(n, true);
    }
    list.Fill(numbers);
    list.resize(400, 200);
    list.show();
    // ClickHeader needs the window handle, which exists once the list has been shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"3", "5", "7", "9"}));
    // Column 0 carries the layer as user data, with 0 for a board layer that none has.
    EXPECT_EQ(list.topLevelItem(3)->data(0, Qt::UserRole).toInt(), 0) << "no layer carries 9";

    ClickHeader(list, 2);
    std::vector<std::string> byName = Column(list, 2);
    EXPECT_TRUE(std::is_sorted(byName.begin(), byName.end()));
    // By name the lines run from layer 0's name to bottom, mid and top, so bottom.gbr with board
    // layer 5 is second.
    EXPECT_EQ(Column(list, 0)[1], "5") << "bottom.gbr after layer 0's name";
    ClickHeader(list, 2);
    std::vector<std::string> reversed = Column(list, 2);
    std::reverse(byName.begin(), byName.end());
    EXPECT_EQ(reversed, byName);
    // A click on another column starts ascending again, though column 2 was last sorted in
    // reverse.
    ClickHeader(list, 0);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"3", "5", "7", "9"}));

    // Every line starts selected; a line deselected leaves the set.
    SET_OF_SMALL_INTS stored = numbers;
    // After the sort by number the first line is board layer 3, so 5, 7 and 9 remain.
    list.topLevelItem(0)->setSelected(false);
    list.StoreSelection(stored);
    std::vector<int> members;
    // Next moves n on to the following member and returns false after the last; starting at -1
    // lets 0 be found too.
    for (int n = -1; stored.Next(n);) {
        members.push_back(n);
    }
    EXPECT_EQ(members, (std::vector<int>{5, 7, 9}));
}

} // namespace

} // namespace kv
