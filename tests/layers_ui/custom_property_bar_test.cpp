/*
 * Exercises the bar that sets the view's current custom property, inside the running main window
 * and with real clicks and keys. SetUp starts the program, brings up the bar and makes two
 * property names known to the board. The tests then type into the combo box, pick from its list or
 * compose a value in the editor, and read the outcome from the view's current state. The window
 * must be active before input is sent, and queued events must have run before results are
 * compared.
 */
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/ui/bars/bar_ids.hpp"
#include "board/elements/element_properties.hpp"
#include "board/store/board_database.hpp"
#include "layers/ui/custom_property_bar.hpp"
#include "layers/ui/custom_property_dialogs.hpp"
#include "view/selection/current_state.hpp"
#include "view/ui/view_window.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// The program with its Custom Properties bar shown, "Width" a Number
// property and "Side" a Text one.
class CustomPropertyBarTest : public ShellTest {
protected:
    void SetUp() override {
        // The static makes the installation happen once per process, and it has to come before
        // Start, which builds the window that holds the bar.
        static const bool installed = (InstallCustomPropertyBar(), true);
        (void)installed;
        ASSERT_TRUE(Start());
        Frame().Bars().Bar(BarId::kCustomProperties)->show();
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        // The cast gives null if the dock holds a different widget, and the check below then stops
        // the test before bar is used.
        bar =
            dynamic_cast<CCustomPropDlg*>(Frame().Bars().Dock(BarId::kCustomProperties)->widget());
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(RunEventsUntil([&] { return bar->isVisible(); }));
        combo = bar->findChild<QComboBox*>("property");
        // Parsing these texts introduces the names to the board's properties; the parsed values
        // themselves are dropped. Names left out here, such as "Unknown", are refused when typed.
        for (const char* text : {"Width=1", "Side=top"}) {
            EL_PROP prop;
            prop.SetFromText(Board().properties, text, true);
        }
    }
    // The current state is global and outlives the window, so the limit that "Only" switches is
    // lifted again for the tests that follow.
    void TearDown() override { view::CurrentState().anyCustomProperty = true; }

    // The box's text replaced by typing, then Enter.
    void TypeIntoBox(const char* text) {
        Click(*combo->lineEdit(), combo->lineEdit()->rect().center());
        PressKey(Qt::Key_A, Qt::ControlModifier);
        Type(QString::fromLatin1(text));
        PressKey(Qt::Key_Return);
        // Lets the work queued by Enter run, so the caller can compare the current property and
        // the focus straight away.
        RunQueuedEvents();
    }
    static std::string Current() {
        const view::CURRENT_CUSTOM_PROPERTY& current = view::CurrentState().customProperty;
        return current.set ? current.property.ToText(false) : std::string("<none>");
    }

    CCustomPropDlg* bar = nullptr;
    QComboBox* combo = nullptr;
};

// "Only" switches the limit and gives the view the focus; a typed property
// becomes current on Enter, an unknown name leaves it as it was.
TEST_F(CustomPropertyBarTest, OnlyAndTypedTextSetTheCurrentCustomProperty) {
    ClickOn(*bar->findChild<QCheckBox*>("only"));
    EXPECT_FALSE(view::CurrentState().anyCustomProperty);
    EXPECT_TRUE(RunEventsUntil([&] { return Frame().View().hasFocus(); }));
    // The second click undoes the first, so typing below starts with the limit off.
    ClickOn(*bar->findChild<QCheckBox*>("only"));
    EXPECT_TRUE(view::CurrentState().anyCustomProperty);

    TypeIntoBox("Width=5");
    EXPECT_EQ(Current(), "Width=5");
    // Enter hands the focus back to the view, just as the check box does.
    EXPECT_TRUE(Frame().View().hasFocus());
    TypeIntoBox("Unknown=3");
    // The refused text leaves the earlier value in place instead of clearing it.
    EXPECT_EQ(Current(), "Width=5");
}

// The drop-down lists the current element's properties and the chosen one
// becomes current; "<" composes a new one from the box's text.
TEST_F(CustomPropertyBarTest, TheListAndTheEditorGiveTheCurrentCustomProperty) {
    // The list is filled directly, as if an element with these two properties were the current
    // one; the drop-down takes its lines from here.
    EL_PROP_LIST& properties = view::CurrentState().properties;
    properties.clear();
    for (const char* text : {"Width=7", "Side=bottom"}) {
        EL_PROP prop;
        prop.SetFromText(Board().properties, text, true);
        properties.push_back(prop);
    }
    std::vector<std::string> lines;
    UserSteps steps;
    steps
        .Then(
            "the drop-down", [] { return TopWindow() == nullptr; },
            [this] {
                // The click gives the combo box the focus, and F4 then opens its list.
                Click(*combo->lineEdit(), combo->lineEdit()->rect().center());
                PressKey(Qt::Key_F4);
            })
        .Then(
            "the second line", [this] { return combo->view()->isVisible(); },
            [this, &lines] {
                // The lines are copied while the list is open and compared once the steps are
                // over.
                for (int row = 0; row < combo->count(); ++row) {
                    lines.push_back(combo->itemText(row).toStdString());
                }
                QAbstractItemView& list = *combo->view();
                // Rows count from 0, so index 1 is "Side=bottom".
                Click(*list.viewport(), list.visualRect(list.model()->index(1, 0)).center());
            })
        .Then("the list closed", [this] { return !combo->view()->isVisible(); }, {});
    ASSERT_EQ(steps.Run(), "");
    properties.clear();
    EXPECT_EQ(lines, (std::vector<std::string>{"Width=7", "Side=bottom"}));
    // The choice may take effect after the list has closed, so events are run until it shows.
    ASSERT_TRUE(RunEventsUntil([&] { return Current() == "Side=bottom"; })) << Current();

    UserSteps compose;
    // The box now reads "Side=bottom", so the editor starts from the Side property. Replacing just
    // its value with "top" gives "Side=top".
    compose
        .Then(
            "the new button", [] { return TopWindow() == nullptr; },
            [this] { ClickOn(*bar->findChild<QPushButton*>("new")); })
        .Then(
            "the editor", [] { return dynamic_cast<CCustPropDlg*>(TopWindow()) != nullptr; },
            [] {
                QWidget& editor = *TopWindow();
                editor.activateWindow();
                auto* value = editor.findChild<QLineEdit*>("value");
                Click(*value, value->rect().center());
                // Selects the old value, so that typing replaces it.
                PressKey(editor, Qt::Key_A, Qt::ControlModifier);
                TypeText(editor, "top");
                PressKey(editor, Qt::Key_Return);
            });
    ASSERT_EQ(compose.Run(), "");
    EXPECT_EQ(Current(), "Side=top");
}

} // namespace

} // namespace kv
