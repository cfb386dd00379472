/*
 * Builds the context menu for a described situation and checks which items it holds, in what order
 * and how often. The situation record carries the tool, the selection and the job data, while the
 * recent commands live in a list outside it that lasts from one call to the next. The fixture
 * therefore empties that list before and after each test, and a test fills it before asking for a
 * menu.
 */
#include "view/input/context_menu_items.hpp"
#include "view/input/recent_commands.hpp"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv::view {

namespace {

class ContextMenuItemsTest : public ::testing::Test {
protected:
    ContextMenuItemsTest() { ForgetRecentCommands(); }
    ~ContextMenuItemsTest() override { ForgetRecentCommands(); }

    // The whole text must match, including the tab and the shortcut, so a search for \"Cancel\"
    // alone would not find \"Cancel\\tEsc\".
    static bool HasText(const std::vector<CONTEXT_MENU_ITEM>& items, const std::string& text) {
        return std::ranges::any_of(
            items, [&](const CONTEXT_MENU_ITEM& item) { return item.text == text; });
    }
    // Counts are meaningful for command ids only, since items that are no command, such as
    // separators and the D-code popup, share id 0.
    static long CountOf(const std::vector<CONTEXT_MENU_ITEM>& items, std::uint32_t id) {
        return std::ranges::count_if(items,
                                     [&](const CONTEXT_MENU_ITEM& item) { return item.id == id; });
    }
};

// No tool, an empty job: the fixed items in order, nothing of a tool, the
// selection or the job.
TEST_F(ContextMenuItemsTest, NoToolAndAnEmptyJobGiveTheFixedItemsOnly) {
    CONTEXT_MENU_SITUATION situation;
    // The number appears in two texts below, \"D10\" and \"D10 Dimensions...\".
    situation.dcode = 10;
    const std::vector<CONTEXT_MENU_ITEM> items = ContextMenuItems(situation);
    std::vector<std::uint32_t> ids;
    std::vector<std::string> texts;
    for (const CONTEXT_MENU_ITEM& item : items) {
        ids.push_back(item.id);
        texts.push_back(item.text);
    }
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{32933, 33030, 33257, 32912, 0, 32808, 32809, 0,
                                               33609, 57643, 0, 32975, 2}));
    EXPECT_EQ(texts, (std::vector<std::string>{"Drag &Crosshair\tSpace", "", "", "&Polar", "",
                                               "Zoom &Up\tPgUp", "Zoom &Down\tPgDn", "",
                                               "Align To Endpoints", "&Undo\tCtrl+Z", "D10",
                                               "D10 Dimensions...", "Close This Menu"}));
    // The id at index 10 is 0, as it is at the separators, so only the kind tells that this item
    // is a popup.
    EXPECT_EQ(items[10].kind, ContextItemKind::kDCodePopup);
    EXPECT_FALSE(HasText(items, "Cancel\tEsc"));
    EXPECT_FALSE(HasText(items, "Job Properties\tAlt+Enter"));
    EXPECT_FALSE(HasText(items, "Visibility"));
    EXPECT_FALSE(HasText(items, "View Selection"));
}

// The two commands run last come first, most recent first, and stand once.
TEST_F(ContextMenuItemsTest, TheRecentCommandsComeFirstAndStandOnce) {
    RememberRecentCommand(32840);
    // The repeated command must not take both recent places: after 32842 is run, the order is
    // 32842, then 32840 once.
    RememberRecentCommand(32840);
    RememberRecentCommand(32842);
    CONTEXT_MENU_SITUATION situation;
    std::vector<CONTEXT_MENU_ITEM> items = ContextMenuItems(situation);
    ASSERT_GE(items.size(), 2U);
    EXPECT_EQ(items[0],
              (CONTEXT_MENU_ITEM{ContextItemKind::kMainMenuCommand, 32842, {}, false, {}}));
    EXPECT_EQ(items[1].id, 32840U);
    EXPECT_EQ(CountOf(items, 32840), 1);
    // A recent command that the menu shows lower down stands only first.
    situation.shownSelected = 1;
    situation.selectedKind = 6;
    situation.tool = 32836;
    // Both commands stand once in the menu before they are recent, so a count that is still 1
    // afterwards shows that the lower item gave way to the recent one.
    EXPECT_EQ(CountOf(ContextMenuItems(situation), 33170), 1);
    EXPECT_EQ(CountOf(ContextMenuItems(situation), 33602), 1);
    RememberRecentCommand(33170);
    RememberRecentCommand(33602);
    items = ContextMenuItems(situation);
    EXPECT_EQ(CountOf(items, 33170), 1);
    EXPECT_EQ(CountOf(items, 33602), 1);
}

// A tool adds Cancel and its set-up; data adds the selection and job items;
// a trace-editing tool shows the trace-editing popup in place of the recent
// commands.
TEST_F(ContextMenuItemsTest, ToolsSelectionAndDataAddTheirItems) {
    // This command leads the first menu below and must be gone from the second, where the
    // trace-editing popup takes its place.
    RememberRecentCommand(32840);
    CONTEXT_MENU_SITUATION situation;
    situation.tool = 33291;
    situation.anyLayers = true;
    situation.anySelected = true;
    situation.shownSelected = 1;
    situation.selectedKind = 4;
    std::vector<CONTEXT_MENU_ITEM> items = ContextMenuItems(situation);
    EXPECT_TRUE(HasText(items, "Cancel\tEsc"));
    EXPECT_TRUE(HasText(items, "Dimensioning Tool Setup..."));
    EXPECT_TRUE(HasText(items, "Job Properties\tAlt+Enter"));
    EXPECT_TRUE(HasText(items, "View Selection"));
    EXPECT_EQ(CountOf(items, 33388), 1);
    EXPECT_EQ(CountOf(items, 33385), 0) << "an open routing path has no lead-in";
    EXPECT_EQ(items[0].id, 32840U);

    // Only the tool changes here; selection and data stay as they were, so the new head of the
    // menu is due to the tool.
    situation.tool = 33450;
    items = ContextMenuItems(situation);
    EXPECT_EQ(items[0].kind, ContextItemKind::kMainMenuPopup);
    EXPECT_EQ(items[0].path, (std::vector<std::string>{"Edit", "Edit Traces"}));
    EXPECT_EQ(items[1].kind, ContextItemKind::kSeparator);
    EXPECT_EQ(CountOf(items, 32840), 0);
}

} // namespace

} // namespace kv::view
