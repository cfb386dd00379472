#include "app/frame/script_list.hpp"
#include "document_fixture.hpp"
#include "foundation/files/registry.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr const char* kRoot = "Software/Kelvarine Test";

class ScriptListTest : public DocumentTest {
protected:
    static std::vector<std::string> Names(const ScriptList& list) {
        std::vector<std::string> names;
        for (const SCRIPT_ENTRY& entry : list.Entries()) {
            names.push_back(entry.name);
        }
        return names;
    }
};

// New files go to the front; a name already there is refused whatever its
// folder, one differing in case is another name; removing and moving give
// the index to select.
TEST_F(ScriptListTest, AddRemoveAndMoveKeepTheListsOrder) {
    ScriptList list;
    EXPECT_TRUE(list.Add("/m/a.bas"));
    EXPECT_TRUE(list.Add("C:\\macros\\b.bas"));
    EXPECT_TRUE(list.Add("/m/c.bas"));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c.bas", "b.bas", "a.bas"}));
    EXPECT_EQ(list.At(1)->path, "C:\\macros\\b.bas");
    EXPECT_FALSE(list.Add("/elsewhere/b.bas"));
    EXPECT_EQ(TakeBoxes(),
              std::vector<std::string>{"There is already a script with the name b.bas"});
    EXPECT_FALSE(list.Add("/x/100%s.bas") && list.Add("/y/100%s.bas"));
    EXPECT_EQ(TakeBoxes(),
              std::vector<std::string>{"There is already a script with the name 100%s.bas"});
    EXPECT_TRUE(list.Add("/m/B.bas"));
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"B.bas", "100%s.bas", "c.bas", "b.bas", "a.bas"}));

    EXPECT_EQ(list.MoveUp(3), 2);
    EXPECT_EQ(list.MoveDown(0), 1);
    EXPECT_EQ(list.MoveUp(0), -1) << "the first cannot go up";
    EXPECT_EQ(list.MoveDown(4), -1) << "the last cannot go down";
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"100%s.bas", "B.bas", "b.bas", "c.bas", "a.bas"}));
    EXPECT_EQ(list.Remove(4), -1) << "the last gone, no selection";
    EXPECT_EQ(list.Remove(1), 1) << "the next moved into its place";
    EXPECT_EQ(Names(list), (std::vector<std::string>{"100%s.bas", "b.bas", "c.bas"}));
    EXPECT_TRUE(TakeBoxes().empty());

    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(list.At(3), nullptr);
    EXPECT_EQ(list.MoveUp(7), -1);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"Error index does not exist in scripts list.",
                                                     "Error index does not exist in scripts list.",
                                                     "Script is not in list"}));
}

// Twelve entries, one with a 300-character path, come back in their order,
// not the store's sorted one; a value that is not text is skipped, the first
// missing number ends the list.
TEST_F(ScriptListTest, TheListComesBackInItsOrder) {
    ScriptList list;
    const std::string longPath = "/" + std::string(290, 'd') + "/long.bas";
    list.Add(longPath);
    for (int i = 0; i < 11; ++i) {
        list.Add("/m/s" + std::to_string(i) + ".bas");
    }
    list.Save(kRoot);
    ScriptList read;
    read.Load(kRoot);
    ASSERT_EQ(read.Entries().size(), 12U);
    EXPECT_EQ(Names(read), Names(list));
    EXPECT_EQ(read.Entries().back().path, longPath);

    const std::string key = std::string(kRoot) + "/Script List";
    RegWriteDword(HKEY_CURRENT_USER, key, "3", 7);
    Delete(key, "5", HKEY_CURRENT_USER);
    read.Load(kRoot);
    EXPECT_EQ(Names(read), (std::vector<std::string>{"s10.bas", "s9.bas", "s8.bas", "s6.bas"}));

    // A shorter list leaves no old values behind.
    read.Remove(0);
    read.Save(kRoot);
    ScriptList again;
    again.Load(kRoot);
    EXPECT_EQ(Names(again), (std::vector<std::string>{"s9.bas", "s8.bas", "s6.bas"}));
}

} // namespace

} // namespace kv
