/*
 * Tests how the properties of the selected elements are collected, edited and offered for choice.
 * Pads are placed in the selected bank and given properties from texts; the dialog's edit object
 * or the script members then change them, and the lists are read back as texts. The edit object
 * gathers changes and writes them on Commit, while a script member writes at once. A further test
 * with a sample Gerber file takes the properties through a saved and reloaded job file.
 */
#include "action_board.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_properties.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/selection_walk.hpp"
#include "command_board.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/file/job_commands.hpp"
#include "layers/properties/property_choosers.hpp"
#include "layers/properties/property_script_members.hpp"
#include "layers/properties/selection_properties.hpp"
#include "layers/properties/selection_property_edit.hpp"
#include "recording_layer_table.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"

#include <algorithm>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

namespace kv {

namespace {

using Texts = std::vector<std::string>;

// Sorted, so the expected lists do not depend on the order in which the records were collected.
Texts TextsOf(const std::vector<const EL_PROP*>& records) {
    Texts texts;
    for (const EL_PROP* record : records) {
        texts.push_back(record->ToText(false));
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Each selected element's (or text block's) property texts, "|"-joined, in
// walk order.
Texts ListTexts() {
    Texts lists;
    // Borrows the walk meant for changes as a plain reader: returning false tells it that the list
    // was left alone.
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

// Selected pads on a shown layer, each given its property texts.
class SelectionPropertiesTest : public CommandBoardTest {
protected:
    SelectionPropertiesTest() { SetLayerFlags(1, kLayerVisible, 0); }

    // Places pads 100 apart, then fills their lists during one walk. The texts go out in walk
    // order by a running index, so nothing else may be selected beforehand or the index would run
    // past the given lists.
    void SelectedPads(const std::vector<Texts>& lists) {
        for (std::size_t i = 0; i < lists.size(); ++i) {
            Pad({kSelectedBank, 1, 1}, {static_cast<std::int32_t>(i) * 100, 0}, d10);
        }
        // The walk needs the bank's top layer to be set, so this comes between placing the pads
        // and filling them.
        RaiseSelectedTop();
        std::size_t next = 0;
        ChangeSelectionPropertyLists([&](EL_PROP_LIST& list) {
            for (const std::string& text : lists[next]) {
                EL_PROP prop;
                EXPECT_TRUE(prop.SetFromText(Board().properties, text, true)) << text;
                list.push_back(prop);
            }
            ++next;
            // True reports the list as changed, in contrast to the reading walk in ListTexts.
            return true;
        });
    }
    static void RaiseSelectedTop() { Board().banks[kSelectedBank].highestUsedLayer = 1; }

    RecordingLayerTable table;
};

// A record is common when its name and value are on all three pads. Width=7 is on two of them and
// Width=5 on one, so both land in the other list, with Width=7 shown once. A bare name such as
// Done stands for the value True.
TEST_F(SelectionPropertiesTest, RecordsAllCarryAreCommonTheOthersAreListedOnce) {
    SelectedPads({{"Width=5", "Side=Top", "Done"},
                  {"Width=7", "Side=Top", "Done"},
                  {"Width=7", "Side=Top", "Done", "Extra=x"}});
    const SELECTION_PROPERTIES lists = CollectSelectionProperties();
    EXPECT_EQ(TextsOf(lists.common), (Texts{"Done=True", "Side=Top"}));
    EXPECT_EQ(TextsOf(lists.some), (Texts{"Extra=x", "Width=5", "Width=7"}));
    // The question mark says that the selection carries the property with differing values; a name
    // nobody carries gives an empty text.
    EXPECT_EQ(AutomationCustomProperty("Width"), "?");
    EXPECT_EQ(AutomationCustomProperty("Side"), "Top");
    EXPECT_EQ(AutomationCustomProperty("Unknown"), "");
    EXPECT_EQ(AutomationCustomProperty("Top"), "") << "a text value is no property";
    EXPECT_EQ(AutomationCustomProperties(), "Done=True, Side=Top");
}

TEST_F(SelectionPropertiesTest, TheDialogsEditsReachEverySelectedElement) {
    struct Case {
        const char* what;
        std::vector<Texts> elements;
        std::function<void(SELECTION_PROPERTY_EDIT&)> edit;
        int changed;
        Texts after;
    };
    // Takes a copy of the pointer list first, because Drop changes the lists that the loop would
    // otherwise be walking.
    const auto dropCommon = [](SELECTION_PROPERTY_EDIT& edit) {
        const std::vector<const EL_PROP*> common = edit.Lists().common;
        for (const EL_PROP* entry : common) {
            edit.Drop(entry);
        }
    };
    // The number is how many elements Commit changes, not how many edits were made. Setting a
    // common boolean to False removes it from both pads; the same edit on a property that one pad
    // alone has does nothing. 1.0 equals the stored 1 and is no change. Remove All also takes the
    // system property, and the pad without properties is not counted.
    const Case cases[] = {
        {"True to False removes",
         {{"Flag", "A=1"}, {"Flag=True", "A=1"}},
         [](SELECTION_PROPERTY_EDIT& e) { e.ApplyPropertyText("Flag=False"); },
         2,
         {"A=1", "A=1"}},
        {"False added from some",
         {{"Flag"}, {"A=1"}},
         [](SELECTION_PROPERTY_EDIT& e) { e.ApplyPropertyText("Flag=false"); },
         0,
         {"Flag=True", "A=1"}},
        {"two common removed at once",
         {{"A=1", "B=x", "C=2"}, {"A=1", "B=x"}},
         dropCommon,
         2,
         {"C=2", ""}},
        {"three edits leave one record",
         {{"W=1"}, {"W=1", "Z"}},
         [](SELECTION_PROPERTY_EDIT& e) {
             // Later edits replace earlier ones of the same name, so W=4 alone is written. The old
             // record goes and the new one is appended, which puts it behind Z on the second pad.
             e.ApplyPropertyText("W=2");
             e.ApplyPropertyText("W=3");
             e.ApplyPropertyText("W=4");
         },
         2,
         {"W=4", "Z=True|W=4"}},
        {"an addition undone",
         {{"A=1"}, {"A=1"}},
         [](SELECTION_PROPERTY_EDIT& e) {
             e.ApplyPropertyText("New=2");
             // A new entry goes to the front of the common list, so this drops New=2 and not A=1,
             // and Commit has nothing left to write.
             e.Drop(e.Lists().common.front());
         },
         0,
         {"A=1", "A=1"}},
        {"an equal record",
         {{"A=1"}, {"A=1"}},
         [](SELECTION_PROPERTY_EDIT& e) { e.ApplyPropertyText("A=1.0"); },
         0,
         {"A=1", "A=1"}},
        {"Remove All",
         {{"_Component_Name=U1", "A=1"}, {}},
         [](SELECTION_PROPERTY_EDIT& e) { e.RemoveAll(); },
         1,
         {"", ""}},
    };
    for (const Case& c : cases) {
        // Moves the previous case's pads to the unselected bank, which is then emptied; otherwise
        // SelectedPads would meet them in its walk.
        DeselectAll();
        ClearBankNoUndo(kUnselectedBank);
        SelectedPads(c.elements);
        // Reset after the pads are set up, so the counter shows what Commit alone reports.
        table.modified = 0;
        // Created after the pads have their properties, since it works from the lists of the
        // current selection.
        SELECTION_PROPERTY_EDIT edit;
        c.edit(edit);
        EXPECT_EQ(edit.Commit(), c.changed) << c.what;
        Texts after = ListTexts();
        std::sort(after.begin(), after.end());
        Texts expected = c.after;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(after, expected) << c.what;
        // The job is marked once for a Commit that changes anything, however many elements it
        // touches, and not at all for one without effect.
        EXPECT_EQ(table.modified, c.changed == 0 ? 0 : 1) << c.what;
    }
}

TEST_F(SelectionPropertiesTest, NewNamesTakeTheTypeOfTheirValue) {
    SelectedPads({{}, {}});
    SELECTION_PROPERTY_EDIT edit;
    edit.ApplyPropertyText(CheckPropertyEditor("Count", "3").text);
    edit.ApplyPropertyText(CheckPropertyEditor("Marked", "").text);
    EXPECT_EQ(edit.Commit(), 2);
    EXPECT_EQ(StatusText(), "2 elements changed");
    EXPECT_EQ(Board().properties.FindNamedPropertyDef("Count")->type, kPropNumber);
    EXPECT_EQ(Board().properties.FindNamedPropertyDef("Marked")->type, kPropBoolean);
    // The later entry comes first, because new entries are put at the front of the edit's list
    // before Commit writes them out.
    EXPECT_EQ(ListTexts(), (Texts{"Marked=True|Count=3", "Marked=True|Count=3"}));
}

TEST_F(SelectionPropertiesTest, TheEditorRefusesReservedNamesAndValuesOfAnotherType) {
    // Gives Count the number type and Label the text type; the cases below are judged against
    // these two definitions.
    SelectedPads({{"Count=3", "Label=abc"}});
    struct Case {
        const char* name;
        const char* value;
        const char* text;
        const char* message;
        bool onName;
    };
    const char* reserved =
        "Strings starting with an underscore\nare reserved for system properties";
    // A refusal leaves the text blank and fills the message, and onName tells whether the name or
    // the value field is at fault. The type is judged from how the value reads: 100 looks like a
    // number, so Label refuses it, and True looks like a boolean, so Count refuses it.
    const Case cases[] = {
        {"Count", "4", "Count=4", "", false},
        {"", "4", "", "", false},
        {"_Mine", "4", "", reserved, true},
        {"Mine", "_x", "", reserved, false},
        {"Count", "many", "",
         "'many' is not a valid value for property 'Count'\n(Property type is <Number>)", false},
        {"Label", "100", "",
         "'100' is not a valid value for property 'Label'\n(Property type is <Text>)", false},
        {"Count", "True", "",
         "'True' is not a valid value for property 'Count'\n(Property type is <Number>)", false},
    };
    for (const Case& c : cases) {
        const PROPERTY_EDITOR_RESULT result = CheckPropertyEditor(c.name, c.value);
        EXPECT_EQ(result.text, c.text) << c.name << "=" << c.value;
        EXPECT_EQ(result.message, c.message) << c.name << "=" << c.value;
        EXPECT_EQ(result.onName, c.onName) << c.name << "=" << c.value;
    }
}

TEST_F(SelectionPropertiesTest, ScriptMembersWriteTheSelection) {
    SelectedPads({{"A=1", "B=x"}, {"A=2"}});
    // A question mark is what reading gives for differing values, so writing it back leaves both
    // pads as they are.
    AutomationSetCustomProperty("A", "?");
    EXPECT_EQ(ListTexts(), (Texts{"A=1|B=x", "A=2"}));
    // Unlike the dialog's edit, the script member stores False as a record of its own on both
    // pads.
    AutomationSetCustomProperty("C", "False");
    EXPECT_EQ(ListTexts(), (Texts{"A=1|B=x|C=False", "A=2|C=False"}));
    // The value is replaced in its place in the list, so A stays ahead of B, and differing values
    // become one.
    AutomationSetCustomProperty("A", "9");
    EXPECT_EQ(ListTexts(), (Texts{"A=9|B=x|C=False", "A=9|C=False"}));
    AutomationSetCustomProperty("B", "");
    EXPECT_EQ(ListTexts(), (Texts{"A=9|C=False", "A=9|C=False"}));
    // Count of changes stays put here: A is a number, and a text for it is ignored rather than
    // converted.
    AutomationSetCustomProperty("A", "text for a number");
    EXPECT_EQ(ListTexts(), (Texts{"A=9|C=False", "A=9|C=False"}));
    // Replaces the whole list, so the old A=9 and C=False go. D and E are taken, E as True;
    // F=False, the name "?" and the text for the number A are left out.
    AutomationSetCustomProperties("D=4, E, F=False, ?=1, A=x");
    EXPECT_EQ(ListTexts(), (Texts{"D=4|E=True", "D=4|E=True"}));
    AutomationSetCustomProperties("");
    EXPECT_EQ(ListTexts(), (Texts{"", ""}));
    // Seven calls were made; the one with the question mark and the one with the wrong type
    // changed nothing, which leaves five.
    EXPECT_EQ(table.modified, 5);
}

TEST_F(SelectionPropertiesTest, TheScriptMembersAreBound) {
    SelectedPads({{"A=1"}, {"A=2"}});
    // The member names come from the server's table; the bind call then attaches the property
    // functions, so it has to come before the first Invoke.
    DispatchTable members(ScriptServerMembers(), {});
    BindPropertyAndTypeColorMembers(members);
    ScriptObjectFields fields;
    const auto call = [&](const char* name, int kinds, std::vector<ScriptVariant> arguments) {
        // The kinds follow the automation call flags: 1 calls a method, 2 reads a property and 4
        // writes one, with the new value as the last argument.
        return members.Invoke(fields, *members.IdOfName(name), kinds, arguments);
    };
    EXPECT_EQ(call("CustomProperty", 2, {"A"}).ToText(), "?");
    call("CustomProperty", 4, {"A", "3"});
    EXPECT_EQ(call("CustomProperties", 2, {}).ToText(), "A=3");
    call("CustomProperties", 4, {""});
    EXPECT_EQ(ListTexts(), (Texts{"", ""}));
    // A file that cannot be opened is answered with False and not with an exception.
    EXPECT_FALSE(call("LoadLayerTypeToColorMap", 1, {"/no/such/folder/map.txt"}).ToBool());
}

TEST_F(SelectionPropertiesTest, AnElementInATextBlockStandsForTheBlock) {
    REGION* block =
        AddTextBlock({kSelectedBank, 1, 1}, d10, "Std", {{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}});
    // The properties belong to the block's node and not to its strings, so they are added there
    // directly.
    auto& node = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
    EL_PROP prop;
    ASSERT_TRUE(prop.SetFromText(Board().properties, "Kind=Title", true));
    node.props.push_back(prop);
    RaiseSelectedTop();
    EXPECT_EQ(TextsOf(CollectSelectionProperties().common), (Texts{"Kind=Title"}));
    AutomationSetCustomProperty("Kind", "Note");
    // The walk lists the block once although it holds several elements, and the new value replaces
    // the old one instead of adding a second record.
    EXPECT_EQ(ListTexts(), (Texts{"Kind=Note"}));
    EXPECT_EQ(node.props.size(), 1U);
}

class SampleSelectionPropertiesTest : public BoardTest {
protected:
    SampleSelectionPropertiesTest() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string of its own.
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-props-XXXXXX").string();
        folder = mkdtemp(pattern.data());
    }
    ~SampleSelectionPropertiesTest() override { std::filesystem::remove_all(folder); }

    RecordingLayerTable table;
    std::string folder;
};

TEST_F(SampleSelectionPropertiesTest, PadsOfTwoComponentsAndTheJobFileRoundTrip) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = ImportSampleGerber("kicad-x2-tests/x2ap/Flashpads-F_Cu.gbr");
    ASSERT_NE(layer, 0);
    WritableLayerDesc(layer).cfg.state |= kLayerVisible;
    SetAllSelected(true);
    // Only the pads of C1 and C2 stay.
    ASSERT_TRUE(ForEachSelectedElement({}, [] {
        // Elements without a property list get an empty name and are therefore deleted along with
        // the pads of other components.
        const EL_PROP_LIST* list = GetCurrentElementProps();
        const std::string name = list == nullptr
                                     ? std::string()
                                     : GetComponentNameAndPin(Board().properties, *list).first;
        return name == "C1" || name == "C2" ? ACT_KEEP : ACT_DELETE;
    }));
    const SELECTION_PROPERTIES lists = CollectSelectionProperties();
    const Texts some = TextsOf(lists.some);
    // The includes algorithm needs both ranges sorted; TextsOf sorts the first and the literal is
    // written in order.
    EXPECT_TRUE(std::ranges::includes(some, Texts{"_Component_Name=C1", "_Component_Name=C2"}));
    for (const std::string& text : TextsOf(lists.common)) {
        // rfind with position 0 tests for a prefix: 0 means the text starts with it. Pads of two
        // components differ in this name, so it must not be common.
        EXPECT_NE(text.rfind("_Component_Name", 0), 0U) << text;
    }
    AutomationSetCustomProperty("Checked", "True");
    AutomationSetCustomProperty("Height", "2.5");
    // Both snapshots are sorted, so the comparison holds even if loading brings the elements back
    // in another order.
    Texts before = ListTexts();
    std::sort(before.begin(), before.end());
    const std::string path = folder + "/job.bin";
    ASSERT_TRUE(SaveJobFileAll(CurrentJob(), path));
    ASSERT_TRUE(LoadJobFile(CurrentJob(), path, false));
    // Puts the layer and the selection into the state they had before saving, so that ListTexts
    // walks the same pads.
    WritableLayerDesc(layer).cfg.state |= kLayerVisible;
    SetAllSelected(true);
    Texts after = ListTexts();
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(AutomationCustomProperty("Checked"), "True");
}

// The choosers: names without the text values; each type's values, a
// Number's as the distinct texts of what either bank carries, sorted as texts.
TEST_F(SelectionPropertiesTest, TheChoosersOfferTheNamesAndEachTypesValues) {
    SelectedPads({{"Width=10", "Flag", "Side=top"}, {"Width=9.5"}, {"Width=10"}});
    // Width=100 exists on this unselected pad alone, so its appearance in the choices shows that
    // both banks are searched.
    Pad({kUnselectedBank, 2, 1}, {0, 0}, d10);
    VisitElementsInBankLayers(
        kUnselectedBank, SingleLayerSet(2), {},
        [] {
            EL_PROP prop;
            prop.SetFromText(Board().properties, "Width=100", true);
            // During the walk the board's current pointer names the visited element, which is how
            // the callback reaches its list.
            GetElementPropertyList(Board().currentDbp)->push_back(prop);
            return true;
        },
        true);
    EXPECT_EQ(PropertyNameChoices(Board().properties),
              (Texts{"<New name>", "Flag", "Side", "Width"}));
    struct Case {
        const char* name;
        bool pattern;
        Texts lines;
    };
    // Text order puts 10 and 100 before 9.5, because '1' sorts before '9'; the 10 on two pads is
    // offered once. The pattern flag adds the "?" line. Without a property name the choices of the
    // three types follow one another.
    const Case cases[] = {
        {"Width", true, {"Numeric Value", "?", "<A number>", "10", "100", "9.5"}},
        {"Flag", false, {"Boolean Value", "False", "True"}},
        {"Side", false, {"Text Value", "<New name>", "top"}},
        {"", false, {"Property Value", "False", "True", "<A number>", "<New name>", "top"}},
    };
    for (const Case& c : cases) {
        const PROPERTY_VALUE_CHOICES choices = PropertyValueChoices(c.name, c.pattern);
        // The title goes in front of the lines, so one comparison covers both.
        Texts lines{choices.title};
        lines.insert(lines.end(), choices.lines.begin(), choices.lines.end());
        EXPECT_EQ(lines, c.lines) << c.name;
    }
    // Lines in angle brackets are prompts for typing a value and do not count as a choice, while
    // "?" does.
    EXPECT_FALSE(IsChosenLine("<A number>"));
    EXPECT_FALSE(IsChosenLine(""));
    EXPECT_TRUE(IsChosenLine("?"));
}

} // namespace

} // namespace kv
