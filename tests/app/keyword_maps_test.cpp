#include "app/menus/keyword_maps.hpp"
#include "app/menus/string_table.hpp"
#include "app/shell/program_objects.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

TEST(KeywordMaps, LayerTypeKeywordsWalkInTextOrder) {
    std::vector<std::string> keywords;
    for (const auto& [keyword, type] : MakeLayerTypeKeywordMap()) {
        keywords.push_back(keyword);
    }
    EXPECT_EQ(keywords, (std::vector<std::string>{
                            "BoardOutline", "ComponentLower", "ComponentUpper", "CopperLower",
                            "CopperUpper", "Drill", "PowerGround", "Rout", "Signal",
                            "SilkscreenLower", "SilkscreenUpper", "SoldermaskLower",
                            "SoldermaskUpper", "SolderpasteLower", "SolderpasteUpper", "Via"}));
    const LayerTypeKeywordMap map = MakeLayerTypeKeywordMap();
    EXPECT_EQ(map.at("Rout"), 139);
    EXPECT_EQ(map.at("ComponentLower"), 149);
    EXPECT_EQ(map.at("Signal"), 0);
}

TEST(KeywordMaps, ShapeKindCommandsAreInverseWithTexts) {
    const ShapeKindCommandMaps maps = MakeShapeKindCommandMaps();
    EXPECT_EQ(maps.commandOfKind.size(), 17U);
    EXPECT_EQ(maps.kindOfCommand.size(), 17U);
    for (const auto& [kind, command] : maps.commandOfKind) {
        EXPECT_EQ(maps.kindOfCommand.at(command), kind);
        EXPECT_FALSE(PromptText(command).empty()) << command;
    }
    EXPECT_FALSE(maps.commandOfKind.contains(7));
    EXPECT_FALSE(maps.commandOfKind.contains(10));
    EXPECT_EQ(maps.kindOfCommand.at(34083), 18);
    EXPECT_EQ(maps.commandOfKind.at(17), 32961);
    EXPECT_EQ(PromptText(maps.commandOfKind.at(12)), "Undefined");
}

TEST(ProgramObjectsOwner, StartsWithShowModeThreeAndIsReachableWhileAlive) {
    EXPECT_EQ(Program(), nullptr);
    {
        const ProgramObjects objects;
        EXPECT_EQ(Program(), &objects);
        EXPECT_EQ(objects.application.showMode, 3);
        EXPECT_FALSE(objects.application.runScript);
        EXPECT_EQ(objects.application.exitActions, 0U);
        EXPECT_TRUE(objects.configFolder.empty());
        EXPECT_EQ(objects.layerTypeKeywords.begin()->first, "BoardOutline");
    }
    EXPECT_EQ(Program(), nullptr);
}

} // namespace

} // namespace kv
