/*
 * Tests the customisable toolbars: the button list with its rules, its storage in the registry,
 * the right-click menu, and the names, tips and bitmap paths derived from actions. A list is built
 * from a registry key name and a range of command ids, and the size of that range is the bar's
 * capacity. Changes stay in memory until Save, and a second list that loads the same key shows
 * what was really stored. The last test plays random changes against a plain vector that follows
 * the same rules.
 */
#include "app/frame/custom_button_names.hpp"
#include "app/frame/custom_buttons.hpp"
#include "document_fixture.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/text/keywords.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr const char* kBarsRoot = "Software/Kelvarine Test";
// A bar stores its values under its own name below the root: the actions as "1", "2" and so on,
// the texts as "1Text", "2Text", and the count as "NumButtons".
const std::string kKey = std::string(kBarsRoot) + "/Persistance/CustomBar1";

class CustomButtonsTest : public DocumentTest {
protected:
    static std::vector<std::string> Actions(const CustomButtonList& list) {
        std::vector<std::string> actions;
        for (const CUSTOM_BUTTON& button : list.Buttons()) {
            actions.push_back(button.action);
        }
        return actions;
    }
    static std::string Value(const std::string& name) {
        return RegReadString(HKEY_CURRENT_USER, kKey, name.c_str());
    }
};

// The store as other runs or hands left it: the count bounds what is read
// and the id range bounds the count; values that are missing or not text
// make no button.
TEST_F(CustomButtonsTest, LoadTakesWhatTheStoreHoldsWithinTheRange) {
    // Forty actions are stored and stay in place for all cases, so the number loaded depends on
    // the count value and the id range alone.
    for (int k = 1; k <= 40; ++k) {
        RegWriteString(HKEY_CURRENT_USER, kKey, std::to_string(k),
                       ("/m/" + std::to_string(k) + ".bas").c_str());
    }
    RegWriteString(HKEY_CURRENT_USER, kKey, "2Text", "Two");
    struct Case {
        const char* what;
        std::int64_t count; // -2: no count value
        std::size_t loaded;
    };
    for (const Case& c :
         {Case{"forty on a bar of thirty", 40, 30}, Case{"three", 3, 3}, Case{"negative", -1, 0},
          Case{"huge", 0x7FFFFFFF, 30}, Case{"missing", -2, 0}}) {
        // The earlier rows left a count in the store, so the missing value has to be deleted, not
        // just left unwritten.
        if (c.count == -2) {
            Delete(kKey, "NumButtons", HKEY_CURRENT_USER);
        } else {
            // The cast stores -1 as 0xFFFFFFFF, which must load as no buttons, while 0x7FFFFFFF is
            // cut to the thirty the range allows.
            RegWriteDword(HKEY_CURRENT_USER, kKey, "NumButtons",
                          static_cast<std::uint32_t>(c.count));
        }
        // Ids 33490 to 33519 include both ends, which makes thirty buttons.
        CustomButtonList list("CustomBar1", 33490, 33519);
        list.Load(kBarsRoot);
        EXPECT_EQ(list.Buttons().size(), c.loaded) << c.what;
        EXPECT_FALSE(list.modified) << c.what;
    }

    RegWriteDword(HKEY_CURRENT_USER, kKey, "NumButtons", 4);
    // Replaces the text of slot 3 by a number, so four slots are read and three buttons come out,
    // closed up without a gap.
    RegWriteDword(HKEY_CURRENT_USER, kKey, "3", 9);
    CustomButtonList list("CustomBar1", 33490, 33519);
    list.Load(kBarsRoot);
    EXPECT_EQ(Actions(list), (std::vector<std::string>{"/m/1.bas", "/m/2.bas", "/m/4.bas"}))
        << "the number value skipped";
    EXPECT_EQ(list.ButtonText(1), "Two");
    // Button index 2 came from slot 4 but shows "3": the number follows the position in the bar,
    // not the slot it was read from.
    EXPECT_EQ(list.ButtonText(2), "3") << "no text: the number";
    // The index is the command id less the first id: 33492 - 33490 = 2. The next id lies in the
    // range but has no button, hence -1.
    EXPECT_EQ(list.IndexOfCommand(33492), 2);
    EXPECT_EQ(list.IndexOfCommand(33493), -1);
}

// What the right-click menu offers, by the buttons and where the click was.
TEST_F(CustomButtonsTest, TheMenuOffersWhatTheBarAllows) {
    // The clicked index counts from 0 and the menu texts from 1; -1 is a click beside the buttons.
    struct Case {
        int count, capacity, clicked;
        std::vector<std::string> texts;
    };
    // The rows show what drops out: removal when a single button is left, the entries for one
    // button when none was clicked, and adding when the bar is full.
    const std::vector<Case> cases{
        {1,
         30,
         0,
         {"Info", "Add A New Button", "Change Button #1", "Change Text #1", "Change Image #1",
          "Close the toolbar"}},
        {3,
         30,
         1,
         {"Info", "Add A New Button", "Change Button #2", "Change Text #2", "Change Image #2",
          "Remove Button #2", "Remove All", "Close the toolbar"}},
        {3, 30, -1, {"Info", "Add A New Button", "Remove All", "Close the toolbar"}},
        {30,
         30,
         29,
         {"Info", "Change Button #30", "Change Text #30", "Change Image #30", "Remove Button #30",
          "Remove All", "Close the toolbar"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> texts;
        for (const CUSTOM_MENU_ENTRY& entry : CustomBarMenu(c.count, c.capacity, c.clicked)) {
            texts.push_back(entry.text);
        }
        EXPECT_EQ(texts, c.texts) << c.count << " buttons, click on " << c.clicked;
    }
}

// Adding and changing refuse an action another button has, in any case;
// a change clears the text; a text equal to the number is no text, and the
// store gets no value for it.
TEST_F(CustomButtonsTest, CustomisingTellsEachOutcomeAndSavesOnlyTexts) {
    // Two ids make a bar for two buttons, so the third action below finds it full.
    CustomButtonList list("CustomBar1", 33490, 33491);
    EXPECT_TRUE(list.AddAction("File | Open"));
    EXPECT_FALSE(list.AddAction("file | OPEN"));
    EXPECT_TRUE(list.AddAction("File | Save"));
    EXPECT_FALSE(list.AddAction("File | Close")) << "the bar is full";
    // Three boxes for four attempts: the refusal on a full bar shows none.
    EXPECT_EQ(TakeBoxes(),
              (std::vector<std::string>{"Added button #1:\n\"File | Open\"",
                                        "\"file | OPEN\"\nis already mapped to button #1",
                                        "Added button #2:\n\"File | Save\""}));
    list.SetText(0, "Open it");
    list.SetText(1, "Keep");
    EXPECT_TRUE(list.ChangeAction(1, "Edit | Undo"));
    EXPECT_EQ(list.ButtonText(1), "2") << "a new action, no text";
    EXPECT_FALSE(list.ChangeAction(1, "FILE | open"));
    // The search for a duplicate has to skip the button being changed, or a new spelling of its
    // own action would be refused.
    EXPECT_TRUE(list.ChangeAction(1, "edit | undo")) << "its own action in another case";
    EXPECT_EQ(TakeBoxes(),
              (std::vector<std::string>{"Button #2 changed to:\n\"Edit | Undo\"",
                                        "\"FILE | open\"\nis already mapped to button #1",
                                        "Button #2 changed to:\n\"edit | undo\""}));
    // "2" is the number that button 2 shows anyway, so it counts as no text.
    list.SetText(1, "2");
    EXPECT_EQ(list.InfoText(), "Button 1: File | Open\nButton 2: edit | undo\n");
    EXPECT_TRUE(list.modified);

    list.Save(kBarsRoot);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kKey, "NumButtons"), 2U);
    EXPECT_EQ(Value("1"), "File | Open");
    EXPECT_EQ(Value("1Text"), "Open it");
    EXPECT_EQ(Value("2"), "edit | undo");
    REG_VALUE_BUFFER none;
    EXPECT_FALSE(ReadValue(kKey, "2Text", none, HKEY_CURRENT_USER)) << "the number stores no text";

    // The second button moves up to number 1 and has no text. Save must therefore delete the
    // "1Text" left from before, or the button would load with the text of the removed one.
    list.Remove(0);
    list.Save(kBarsRoot);
    EXPECT_FALSE(ReadValue(kKey, "1Text", none, HKEY_CURRENT_USER)) << "no old value left";
    CustomButtonList read("CustomBar1", 33490, 33491);
    read.Load(kBarsRoot);
    EXPECT_EQ(Actions(read), std::vector<std::string>{"edit | undo"});
}

// Menu paths become one file name each, inside the folder whatever they
// hold; tips name the last item and the first nine buttons' keys.
TEST_F(CustomButtonsTest, NamesFromActions) {
    EXPECT_EQ(LastMenuName(" File |  Save Milestone  "), "Save Milestone");
    EXPECT_EQ(LastMenuName("Zoom"), "Zoom");
    // The index counts from 0, so index 8 is the ninth button with Alt+9, the last one to have a
    // key.
    EXPECT_EQ(CommandButtonTip(kDefaultCommandAction, 0),
              "Visibility and display settings (Alt+1)");
    EXPECT_EQ(CommandButtonTip("File | Open", 8), "Open (Alt+9)");
    EXPECT_EQ(CommandButtonTip("File | Open", 9), "Open") << "no key for the tenth";

    // Separators and control characters drop out, and so do dots at the start: "../../etc/passwd"
    // becomes "etcpasswd". Dots further in may stay, since without a separator they can't lead out
    // of the folder.
    struct Case {
        const char* path;
        const char* file;
    };
    for (const Case& c : {Case{"File | Open", "File | Open"}, Case{"A | ../x", "A | ..x"},
                          Case{"../../etc/passwd", "etcpasswd"}, Case{"..\\..\\x", "x"},
                          Case{"a\tb\nc", "abc"}, Case{"/./", "Button3"}, Case{"", "Button3"}}) {
        // Index 2 gives the fallback "Button3", used when nothing of the path is left.
        EXPECT_EQ(MenuPathFileName(c.path, 2), c.file) << c.path;
    }
    EXPECT_NE(MenuPathFileName("File | x", 0), MenuPathFileName("Edit | x", 0));
    // 150 letters and a two-byte character make 152 bytes, cut to the limit of 100.
    const std::string longName = MenuPathFileName(std::string(150, 'a') + "é", 0);
    EXPECT_EQ(longName.size(), 100U);
    // 99 letters and the two-byte character make 101 bytes. A cut at 100 would split the
    // character, so it goes as a whole and 99 bytes stay.
    EXPECT_EQ(MenuPathFileName(std::string(99, 'a') + "é", 0), std::string(99, 'a'))
        << "never half a character";
    EXPECT_EQ(CommandButtonBitmapPath("/d/Bitmaps/", "A | ../x", 0), "/d/Bitmaps/A | ..x.bmp");

    // Just the folder and the last extension go; the dot within the name stays.
    EXPECT_EQ(ScriptButtonTip("/m/Panel.Prep.bas"), "Panel.Prep");
    EXPECT_EQ(ScriptButtonTip("C:\\m\\demo.bas"), "demo");
    EXPECT_EQ(ScriptButtonBitmapPath("/m/demo.BAS"), "/m/demo.bmp");
    // The dot belongs to the folder, so the name has no extension to replace and ".bmp" is
    // appended.
    EXPECT_EQ(ScriptButtonBitmapPath("/m.d/demo"), "/m.d/demo.bmp");
    EXPECT_EQ(ScriptButtonBitmapPath("C:\\m.d\\demo.bas"), "C:\\m.d\\demo.bmp");
}

// One report line per dropped file in the order given.
TEST_F(CustomButtonsTest, DroppedFilesAreJudgedOneByOne) {
    // Room for three, one of them taken by the next line, so two of the dropped files fit.
    CustomButtonList list("CustomBar1", 33490, 33492);
    list.Add("/m/a.bas");
    // The extension and the search for duplicates ignore case. A refused file takes no room, so
    // "/m/c.bas" still fits after two refusals, and "/m/bas" fails for want of the dot.
    const std::string report = DropOnScriptBar(
        list, {"/m/notes.txt", "/m/b.BAS", "/M/A.bas", "/m/c.bas", "/m/d.bas", "/m/bas"});
    EXPECT_EQ(report, "/m/notes.txt: Not a '.bas' file\n"
                      "/m/b.BAS: Added\n"
                      "/M/A.bas: Is already mapped to button #1\n"
                      "/m/c.bas: Added\n"
                      "/m/d.bas: The toolbar has no room for more buttons\n"
                      "/m/bas: Not a '.bas' file\n");
    EXPECT_EQ(Actions(list), (std::vector<std::string>{"/m/a.bas", "/m/b.BAS", "/m/c.bas"}));
}

// Random customising against a plain model: the count stays in the range,
// no two buttons share an action in any case, a text equal to the number is
// none, and the store gives back what was saved.
TEST_F(CustomButtonsTest, RandomCustomisingKeepsTheBarsRules) {
    // A fixed seed repeats the same steps in each run, so the step number in a failure leads back
    // to the same state.
    std::mt19937 random(114);
    CustomButtonList list("CustomBar1", 33490, 33494);
    std::vector<CUSTOM_BUTTON> model;
    // Six different actions when case is ignored, for a bar of five, so both duplicates and a full
    // bar can come up.
    const std::vector<std::string> actions{"a", "A", "b", "c", "d", "e", "f", "F"};
    // Another button than `self` has it.
    const auto taken = [&model](const std::string& action, int self = -1) {
        for (std::size_t i = 0; i < model.size(); ++i) {
            if (static_cast<int>(i) != self && EqualNoCase(model[i].action, action)) {
                return true;
            }
        }
        return false;
    };
    for (int step = 0; step < 300; ++step) {
        const std::string action = actions[random() % actions.size()];
        // Indexes run from 0 to 5 while the bar holds at most five buttons, so at least one index
        // is out of range at any time.
        const int index = static_cast<int>(random() % 6);
        const bool valid = index < static_cast<int>(model.size());
        switch (random() % 5) {
        case 0:
            EXPECT_EQ(list.AddAction(action), !taken(action) && model.size() < 5);
            if (!taken(action) && model.size() < 5) {
                model.push_back({action, {}});
            }
            break;
        case 1:
            // An index without a button must be refused, and the button's own action doesn't count
            // as taken.
            EXPECT_EQ(list.ChangeAction(index, action), valid && !taken(action, index));
            if (valid && !taken(action, index)) {
                // Assigning the whole entry clears the text too, as a change of action must do.
                model[static_cast<std::size_t>(index)] = {action, {}};
            }
            break;
        case 2: {
            // Half of the texts equal the button's number, which the model keeps as empty.
            const std::string text = random() % 2 == 0 ? std::to_string(index + 1) : "t" + action;
            list.SetText(index, text);
            if (valid) {
                model[static_cast<std::size_t>(index)].text =
                    text == std::to_string(index + 1) ? "" : text;
            }
            break;
        }
        case 3:
            list.Remove(index);
            if (valid) {
                model.erase(model.begin() + index);
            }
            break;
        default:
            // Clears in about one step of forty (1/5 times 1/8), rare enough for the bar to fill
            // up in between.
            if (random() % 8 == 0) {
                list.Clear();
                model.clear();
            }
            break;
        }
        ASSERT_EQ(list.Count(), static_cast<int>(model.size())) << "step " << step;
        for (std::size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(list.Buttons()[i].action, model[i].action) << "step " << step;
            ASSERT_EQ(list.Buttons()[i].text, model[i].text) << "step " << step;
        }
        // Saves after steps 49, 99 and so on up to 299. Six saves over the same key also show that
        // no value of an earlier, longer bar comes back.
        if (step % 50 == 49) {
            list.Save(kBarsRoot);
            CustomButtonList read("CustomBar1", 33490, 33494);
            read.Load(kBarsRoot);
            ASSERT_EQ(read.InfoText(), list.InfoText()) << "step " << step;
            for (int i = 0; i < read.Count(); ++i) {
                ASSERT_EQ(read.ButtonText(i), list.ButtonText(i)) << "step " << step;
            }
        }
    }
    TakeBoxes();
}

} // namespace

} // namespace kv
