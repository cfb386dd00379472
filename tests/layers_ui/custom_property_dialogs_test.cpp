/*
 * Drives the custom property dialogs with simulated clicks and keys, and checks what ends up on
 * the selected elements. The fixture builds two selected pads with known property lists; a test
 * opens a dialog as the first of its UserSteps, and the following steps each wait for a condition
 * on the top window before acting on it. Helpers find widgets by object name and read rows or
 * fields back as plain strings. Dialog results are checked on screen as well as through ListTexts,
 * which reads the properties of the selection itself. ResetProperties restores the starting lists
 * whenever a test needs them again.
 */
#include "board/elements/element_properties.hpp"
#include "board/store/board_database.hpp"
#include "command_board.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "layers/properties/selection_properties.hpp"
#include "layers/ui/custom_property_dialogs.hpp"
#include "user_input.hpp"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

using Texts = std::vector<std::string>;

// Two selected pads on a shown layer, carrying "A=1, Flag" and "A=1, W=5".
class CustomPropertyDialogsTest : public CommandBoardTest {
protected:
    // The pads must exist before ResetProperties runs, since it only rewrites the lists of
    // elements already in the selection.
    CustomPropertyDialogsTest() {
        SetLayerFlags(1, kLayerVisible, 0);
        for (std::int32_t i = 0; i < 2; ++i) {
            Pad({kSelectedBank, 1, 1}, {i * 100, 0}, d10);
        }
        Board().banks[kSelectedBank].highestUsedLayer = 1;
        ResetProperties();
    }

    // Gives the selected elements their starting lists in the order the walk visits them. The
    // selection must hold no more than two elements, because next indexes lists without a check.
    static void ResetProperties() {
        const std::vector<Texts> lists = {{"A=1", "Flag"}, {"A=1", "W=5"}};
        std::size_t next = 0;
        ChangeSelectionPropertyLists([&](EL_PROP_LIST& list) {
            list.clear();
            for (const std::string& text : lists[next]) {
                EL_PROP prop;
                // A bare name is accepted as text: "Flag" reads back as "Flag=True" in the tests
                // below.
                prop.SetFromText(Board().properties, text, true);
                list.push_back(prop);
            }
            ++next;
            // True goes with a list that was rewritten; ListTexts only reads and returns false.
            return true;
        });
    }

    // One string per selected element, its properties joined by "|", such as "A=1|Flag=True". An
    // element without properties still adds an empty string, so the size of the result counts
    // elements.
    static Texts ListTexts() {
        Texts lists;
        ChangeSelectionPropertyLists([&lists](EL_PROP_LIST& list) {
            std::string text;
            for (const EL_PROP& prop : list) {
                text += (text.empty() ? "" : "|") + prop.ToText(false);
            }
            lists.push_back(text);
            return false;
        });
        return lists;
    }
    // The row texts of the named list, top to bottom. The list must exist in the dialog, as the
    // pointer is used unchecked.
    static Texts Rows(QWidget& dialog, const char* name) {
        Texts rows;
        auto* list = dialog.findChild<QListWidget*>(QString::fromLatin1(name));
        for (int row = 0; row < list->count(); ++row) {
            rows.push_back(list->item(row)->text().toStdString());
        }
        return rows;
    }
    static QPushButton& Button(QWidget& dialog, const char* name) {
        return *dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static void ClickRow(QWidget& dialog, const char* name, int row) {
        auto* list = dialog.findChild<QListWidget*>(QString::fromLatin1(name));
        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the list widget.
        Click(*list->viewport(), list->visualItemRect(list->item(row)).center());
    }
    // Looks in whatever window is on top at the moment of the call, so a step has to wait for the
    // editor first.
    static QLineEdit& Field(const char* name) {
        return *TopWindow()->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    std::string LastBox() const {
        const std::vector<std::string> boxes = platform.BoxTexts();
        // An empty string stands for no box so far, which keeps the comparison in a waiting step
        // harmless before the first box.
        return boxes.empty() ? std::string() : boxes.back();
    }
    // The cast also gives null when no window is on top, so this can be polled at any time.
    static bool EditorShown() { return dynamic_cast<CCustPropDlg*>(TopWindow()) != nullptr; }
    // The offscreen platform does not activate a new window as a desktop's
    // window manager does; keys go to the active one.
    static void ActivateEditor(UserSteps& steps) {
        steps.Then("editor", EditorShown, [] { TopWindow()->activateWindow(); });
    }
    static bool EditorActive() { return EditorShown() && TopWindow()->isActiveWindow(); }
    // The field's text once its chooser has closed.
    static std::string FieldOf(QWidget& editor, const char* name) {
        // While a chooser still covers the editor this gives an empty string, so a step waiting
        // for "W" cannot go on before the chooser has closed.
        return TopWindow() == &editor
                   ? editor.findChild<QLineEdit*>(QString::fromLatin1(name))->text().toStdString()
                   : std::string();
    }
    static bool ChooserShown() { return dynamic_cast<CPropNameDlg*>(TopWindow()) != nullptr; }
    // The chooser's title and lines, then the line clicked and Enter.
    static std::function<void()> PickInChooser(Texts& seen, const std::string& line) {
        // The step runs later: line is copied into it, but seen is held by reference and must
        // outlive the run.
        return [&seen, line] {
            QWidget& chooser = *TopWindow();
            const Texts rows = Rows(chooser, "list");
            seen.push_back(chooser.windowTitle().toStdString());
            seen.insert(seen.end(), rows.begin(), rows.end());
            // The position is sought in rows and not in seen, where the title in front would shift
            // it by one. A line that is not listed gets no click, and Enter then acts on the row
            // the chooser had current.
            const auto at = std::find(rows.begin(), rows.end(), line);
            if (at != rows.end()) {
                ClickRow(chooser, "list", static_cast<int>(at - rows.begin()));
            }
            PressKey(chooser, Qt::Key_Return);
        };
    }
};

// Both pads carry A=1, so it is common; Flag and W sit on one pad each and are listed under
// "some". With no row clicked yet, Edit and Remove are disabled.
TEST_F(CustomPropertyDialogsTest, TheListsShowWhatAllAndWhatSomeElementsCarry) {
    // The dialog is not executed: its constructor already fills the lists and sets the buttons.
    CSelCustomPropDlg dialog;
    EXPECT_EQ(Rows(dialog, "common"), Texts{"A=1"});
    EXPECT_EQ(Rows(dialog, "some"), (Texts{"Flag=True", "W=5"}));
    EXPECT_FALSE(Button(dialog, "edit").isEnabled());
    EXPECT_FALSE(Button(dialog, "remove").isEnabled());
}

// Edit (on the common row) or Add, one field typed over and Enter; a refused
// text leaves the editor open with the message and Escape closes it, else the
// editor's text goes into the common list; then OK.
TEST_F(CustomPropertyDialogsTest, TheEditorsTextReachesEverySelectedElement) {
    // An empty refusal means the text is accepted. The common texts are the rows expected once the
    // editor has closed, the elements those of ListTexts after OK, one string per pad.
    struct Case {
        const char* button;
        const char* field;
        const char* text;
        const char* refusal;
        Texts common;
        Texts elements;
    };
    // An edited property moves behind the others: typing 2 over A=1 turns "A=1|Flag=True" into
    // "Flag=True|A=2". After a refused edit the order stays as it was, although OK is still
    // pressed.
    const Case cases[] = {
        {"edit", "value", "2", "", {"A=2"}, {"Flag=True|A=2", "W=5|A=2"}},
        {"edit",
         "value",
         "many",
         "'many' is not a valid value for property 'A'\n(Property type is <Number>)",
         {"A=1"},
         {"A=1|Flag=True", "A=1|W=5"}},
        {"add",
         "name",
         "Checked",
         "",
         {"A=1", "Checked=True"},
         {"A=1|Flag=True|Checked=True", "A=1|W=5|Checked=True"}},
        {"add",
         "name",
         "_Mine",
         "Strings starting with an underscore\nare reserved for system properties",
         {"A=1"},
         {"A=1|Flag=True", "A=1|W=5"}},
    };
    for (const Case& c : cases) {
        // The case before may have changed the pads, and the dialog reads the selection when
        // constructed, so the reset has to come first.
        ResetProperties();
        CSelCustomPropDlg dialog;
        UserSteps steps;
        steps
            .Then(
                "open", [] { return true; }, [&dialog] { dialog.exec(); })
            .Then(
                "button", [&dialog] { return TopWindow() == &dialog; },
                [&dialog, &c] {
                    // Edit needs a selected row; row 0 is A=1, the only common one.
                    if (std::string(c.button) == "edit") {
                        ClickRow(dialog, "common", 0);
                    }
                    ClickOn(Button(dialog, c.button));
                });
        ActivateEditor(steps);
        // The field the editor focuses first: the value when the name is fixed.
        steps.Then(
            "type", [&c] { return EditorActive() && Field(c.field).hasFocus(); },
            [&c] {
                QWidget& editor = *TopWindow();
                // Selects the present text so that typing replaces it: "2" over "1" gives "2" and
                // not "12".
                PressKey(editor, Qt::Key_A, Qt::ControlModifier);
                TypeText(editor, c.text);
                PressKey(editor, Qt::Key_Return);
            });
        if (*c.refusal != '\0') {
            steps.Then(
                "refused", [this, &c] { return EditorShown() && LastBox() == c.refusal; },
                [] { PressKey(*TopWindow(), Qt::Key_Escape); });
        }
        // The editor gone and the common list showing its text.
        steps.Then(
            "ok",
            [&dialog, &c] { return TopWindow() == &dialog && Rows(dialog, "common") == c.common; },
            [&dialog] {
                // The elements are compared after this OK, once exec has returned.
                ClickOn(*dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
            });
        EXPECT_EQ(steps.Run(), "") << c.text;
        EXPECT_EQ(ListTexts(), c.elements) << c.text;
    }
}

// Remove All needs no OK: the button itself closes the dialog as accepted.
TEST_F(CustomPropertyDialogsTest, RemoveAllEmptiesEverySelectedElement) {
    CSelCustomPropDlg dialog;
    UserSteps steps;
    steps
        .Then(
            "open", [] { return true; }, [&dialog] { dialog.exec(); })
        .Then(
            "remove all", [&dialog] { return TopWindow() == &dialog; },
            [&dialog] { ClickOn(Button(dialog, "removeAll")); });
    EXPECT_EQ(steps.Run(), "");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Two empty strings, one for each pad; an empty vector would mean that nothing was selected.
    EXPECT_EQ(ListTexts(), (Texts{"", ""}));
}

// The name chooser lists the registered names after "<New name>"; the chosen
// one fills the name, and the value chooser then offers the values of that
// Number property which the job's elements carry.
TEST_F(CustomPropertyDialogsTest, TheChoosersFillTheFieldsFromTheRegistryAndTheJob) {
    // Starts with no name and no flags, so both fields have to come from the choosers.
    CCustPropDlg editor(std::string(), 0);
    Texts names;
    Texts values;
    std::string fields;
    UserSteps steps;
    steps
        .Then(
            "open", [] { return true; }, [&editor] { editor.exec(); })
        .Then(
            "name chooser", [&editor] { return TopWindow() == &editor; },
            [&editor] { ClickOn(Button(editor, "chooseName")); })
        .Then("pick W", ChooserShown, PickInChooser(names, "W"))
        .Then(
            "value chooser", [&editor] { return FieldOf(editor, "name") == "W"; },
            [&editor] { ClickOn(Button(editor, "chooseValue")); })
        .Then("pick 5", ChooserShown, PickInChooser(values, "5"))
        .Then(
            "close", [&editor] { return FieldOf(editor, "value") == "5"; },
            [&editor, &fields] {
                // Read before Escape, because FieldOf gives empty strings once the editor is no
                // longer on top.
                fields = FieldOf(editor, "name") + "=" + FieldOf(editor, "value");
                PressKey(editor, Qt::Key_Escape);
            });
    ASSERT_EQ(steps.Run(), "");
    // The first entry is the window title that PickInChooser puts before the rows.
    EXPECT_EQ(names, (Texts{"Property Name", "<New name>", "A", "Flag", "W"}));
    // Only 5 is offered: A is a number too, but its value 1 belongs to another property.
    EXPECT_EQ(values, (Texts{"Numeric Value", "<A number>", "5"}));
    EXPECT_EQ(fields, "W=5");
}

// Delete Unused drops the name and the text value nothing uses and fills
// the list again; a second time it deletes none. The value chooser of an
// unknown name offers every kind, "?" first when patterns may be chosen.
TEST_F(CustomPropertyDialogsTest, DeleteUnusedPrunesNamesAndValuesNothingUses) {
    // No element carries Gone or spare, so both are due for deletion. They differ in kind: Gone
    // shows up among the names, while spare, an interned text, does not.
    Board().properties.FindOrAddPropertyDef("Gone", kPropBoolean);
    Board().properties.FindOrAddPropertyDef("spare", kPropInternedText);
    // Zed is not registered, so its kind is unknown to the value chooser.
    CCustPropDlg editor("Zed", CCustPropDlg::kDeleteUnused | CCustPropDlg::kPatternValue);
    Texts before;
    Texts after;
    Texts values;
    std::vector<std::string> status;
    // Has to run while the chooser is on top. It clicks the first item of the menu bar and notes
    // the status text that the click leaves.
    const auto deleteUnused = [this, &status] {
        QWidget& chooser = *TopWindow();
        auto* bar = chooser.findChild<QMenuBar*>();
        Click(*bar, bar->actionGeometry(bar->actions().front()).center());
        status.push_back(platform.StatusText());
    };
    UserSteps steps;
    steps
        .Then(
            "open", [] { return true; }, [&editor] { editor.exec(); })
        .Then(
            "name chooser", [&editor] { return TopWindow() == &editor; },
            [&editor] { ClickOn(Button(editor, "chooseName")); })
        .Then("delete", ChooserShown,
              [&] {
                  // These rows come straight from Rows and so have no title in front, unlike the
                  // values collected by PickInChooser.
                  before = Rows(*TopWindow(), "list");
                  deleteUnused();
                  after = Rows(*TopWindow(), "list");
                  deleteUnused();
                  PressKey(*TopWindow(), Qt::Key_Escape);
              })
        .Then(
            "value chooser", [&editor] { return TopWindow() == &editor; },
            [&editor] { ClickOn(Button(editor, "chooseValue")); })
        .Then("values", ChooserShown, PickInChooser(values, "<New name>"))
        .Then(
            "close", [&editor] { return TopWindow() == &editor; },
            [&editor] { PressKey(editor, Qt::Key_Escape); });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(before, (Texts{"<New name>", "A", "Flag", "Gone", "W"}));
    EXPECT_EQ(after, (Texts{"<New name>", "A", "Flag", "W"}));
    // The count of 2 covers Gone and spare, though only Gone leaves the visible list.
    EXPECT_EQ(status, (std::vector<std::string>{"2 names deleted", "No names deleted"}));
    EXPECT_EQ(values, (Texts{"Property Value", "?", "False", "True", "<A number>", "<New name>"}));
    // The list cannot show that spare has gone, so the registry is asked.
    EXPECT_EQ(Board().properties.FindPropertyDef("spare", kPropInternedText), nullptr);
}

} // namespace

} // namespace kv
