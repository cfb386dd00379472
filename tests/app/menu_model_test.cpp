/*
 * Checks the menu tree's helpers on a small hand-built bar: matching of captions, searches by
 * name, id and path, and edits that enable or delete items. Items own their popups, so the tree is
 * built from the leaves upward and moved into place. The searches return plain pointers into that
 * tree, which stay valid only while the bar and the popups they lead to exist.
 */
#include "app/menus/menu_model.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

MenuItem Command(std::string text, int id) {
    return MenuItem{std::move(text), id, nullptr, false, true};
}

// The popup item takes over the list and carries id 0, the value a path lookup gives when it ends
// at a popup.
MenuItem Popup(std::string text, std::vector<MenuItem> items) {
    auto menu = std::make_unique<MenuModel>();
    menu->items = std::move(items);
    return MenuItem{std::move(text), 0, std::move(menu), false, true};
}

MenuItem Separator() {
    return MenuItem{{}, 0, nullptr, true, true};
}

// Items are pushed one by one because they own their popups through a unique pointer and cannot be
// copied from a braced list. Netlist occurs twice, with ids 1 and 2, to show which of two equal
// names is found.
MenuModel MakeMenuBar() {
    std::vector<MenuItem> file;
    file.push_back(Command("&New\tCtrl+N", 57600));
    file.push_back(Command("Save &As...\tCtrl+A", 57604));
    file.push_back(Separator());
    std::vector<MenuItem> options;
    options.push_back(Command("Auto&Save", 33216));
    options.push_back(Command("AutoSave &Period...", 33217));
    file.push_back(Popup("Save &Options", std::move(options)));
    std::vector<MenuItem> tools;
    tools.push_back(Command("&Netlist", 1));
    tools.push_back(Command("Communicator...", 33842));
    tools.push_back(Command("&Netlist", 2));
    MenuModel bar;
    bar.items.push_back(Popup("&File", std::move(file)));
    bar.items.push_back(Popup("&Tools", std::move(tools)));
    return bar;
}

TEST(MenuModel, NormalisesAndMatchesTexts) {
    struct Case {
        std::string_view text;
        std::string_view normalised;
    };
    // The third case shows that a doubled ampersand vanishes altogether. In the last, the text
    // from the tab on goes first, then the trailing dot, while the dot after "Dots" stays.
    const Case cases[] = {
        {"&Tools", "Tools"}, {"Save &As...\tCtrl+A", "Save As"},      {"A&&B", "AB"},
        {"...", ""},         {"Dots. Inside.\tX...", "Dots. Inside"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeMenuText(c.text), c.normalised) << c.text;
    }
    for (std::string_view name : {"Tools", "tools", "TOOLS", "&tools..."}) {
        EXPECT_TRUE(MenuTextsMatch("&Tools", name)) << name;
    }
    // The whole caption has to match; a leading part is not enough.
    EXPECT_FALSE(MenuTextsMatch("&Tools", "Tool"));
}

TEST(MenuModel, FindsItemsAndSubMenus) {
    MenuModel bar = MakeMenuBar();
    EXPECT_EQ(FindMenuItemByName(bar, "file"), 0);
    EXPECT_EQ(FindMenuItemByName(bar, "Edit"), -1);
    EXPECT_EQ(FindMenuItemByName(MenuModel{}, "File"), -1);
    // The last of equal names wins.
    EXPECT_EQ(FindMenuItemByName(*bar.items[1].popup, "Netlist"), 2);

    MenuModel* options = FindSubMenu(bar, {"File", "Save Options"});
    EXPECT_EQ(options, bar.items[0].popup->items[3].popup.get());
    // A wrong name leaves the search where it was.
    EXPECT_EQ(FindSubMenu(bar, {"Wrong", "Tools"}), bar.items[1].popup.get());
    // With no name matched, the answer is the starting menu and not null.
    EXPECT_EQ(FindSubMenu(bar, {"Wrong"}), &bar);

    EXPECT_EQ(GetMenuItemText(bar, 33217), "AutoSave Period");
    EXPECT_EQ(GetMenuItemText(bar, 4242), "");
    EXPECT_EQ(GetMenuItemTextAt(*bar.items[0].popup, 1), "Save As");
    // An index past the end gives an empty text.
    EXPECT_EQ(GetMenuItemTextAt(bar, 9), "");
}

TEST(MenuModel, CommandByPathGivesTheIdZeroOrMinusOne) {
    MenuModel bar = MakeMenuBar();
    struct Case {
        std::string_view path;
        int id;
        const MenuModel* reached;
    };
    // Spaces around names are ignored, and a blank path counts as the bar itself, hence 0.
    const Case cases[] = {
        {" File | Save Options | AutoSave Period ", 33217,
         bar.items[0].popup->items[3].popup.get()},
        {"file|new", 57600, bar.items[0].popup.get()},
        {"File|Save Options", 0, bar.items[0].popup->items[3].popup.get()},
        {"", 0, &bar},
        {"  ", 0, &bar},
        {"File|Print", -1, bar.items[0].popup.get()},
        {"Edit|Undo", -1, &bar},
    };
    for (const Case& c : cases) {
        // The pointer ends at the deepest popup matched, even on failure: "File|Print" gives -1
        // but leaves it in File.
        MenuModel* menu = &bar;
        EXPECT_EQ(FindMenuCommandByPath(menu, c.path, '|'), c.id) << c.path;
        EXPECT_EQ(menu, c.reached) << c.path;
    }
}

TEST(MenuModel, FindsCommandsByTextAndEditsItems) {
    MenuModel bar = MakeMenuBar();
    // The predicate sees normalised texts, "Netlist" for "&Netlist", and the later item with id 2
    // wins.
    EXPECT_EQ(FindCommandByText([](std::string_view t) { return t == "Netlist"; }, bar), 2);
    EXPECT_EQ(FindCommandByText([](std::string_view t) { return t == "Missing"; }, bar), 0);

    EnableMenuCommands(bar, false, {33217, 57600});
    EXPECT_FALSE(bar.items[0].popup->items[0].enabled);
    EXPECT_FALSE(bar.items[0].popup->items[3].popup->items[1].enabled);

    MenuModel& file = *bar.items[0].popup;
    // Switching everything off and on again shows that only this level changes: AutoSave Period,
    // disabled above, stays disabled.
    EnableAllMenuItems(file, false);
    EnableAllMenuItems(file, true);
    EXPECT_TRUE(file.items[0].enabled);
    // The items of sub-popups are left alone.
    EXPECT_FALSE(file.items[3].popup->items[1].enabled);

    DeleteMenuCommands(bar, {33842, 33216});
    EXPECT_EQ(GetMenuItemText(bar, 33842), "");
    EXPECT_EQ(file.items[3].popup->items.size(), 1U);
    // A name that matches nothing is passed over.
    DeleteMenuItemsByName(bar, {"Tools", "Nothing"});
    EXPECT_EQ(bar.items.size(), 1U);
}

} // namespace

} // namespace kv
