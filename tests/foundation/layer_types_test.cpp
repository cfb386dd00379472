/*
 * Checks the numeric layer types from several directions: abbreviation to type and back, type from
 * file name, membership of groups, and the drill span kept at the front of a layer name. The name
 * carries the span as text such as L1L4, and in these cases type 3 is what lets it be read as one.
 */
#include "foundation/layer_types.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

TEST(LayerTypes, AbbreviationsAndTheirInverse) {
    EXPECT_EQ(LayerTypeAbbreviation(13), "GD1");
    EXPECT_EQ(LayerTypeAbbreviation(22), "GS5");
    EXPECT_EQ(LayerTypeAbbreviation(36), "P01");
    EXPECT_EQ(LayerTypeAbbreviation(134), "P99");
    EXPECT_EQ(LayerTypeAbbreviation(152), "");
    EXPECT_EQ(LayerTypeAbbreviation(-1), "");
    // Types 0 to 151 must have distinct abbreviations, or this round trip would break.
    for (int type = 0; type <= 151; ++type) {
        EXPECT_EQ(ParseLayerType(LayerTypeAbbreviation(type)), type) << type;
    }
}

TEST(LayerTypes, ParserEdgeCases) {
    const std::pair<const char*, int> cases[] = {
        {"BDX", 151}, {"BD", 151},  {"bdu", 150}, {"BX", -1},  {"P100", -1}, {"P0", -1},
        {"GS5", 22},  {"pth", 135}, {"P07", 42},  {"PT", 135}, {"GD6", -1},  {"G", -1},
        {"pw3", 25},  {"PS1", 28},  {"PL", 144},  {"X1", -1},
    };
    // Number ranges are strict, so P0, P100 and GD6 fail, while "BD" and "BDX" read alike.
    for (const auto& [text, type] : cases) {
        EXPECT_EQ(ParseLayerType(text), type) << text;
    }
}

TEST(LayerTypes, Groups) {
    EXPECT_TRUE(IsPlaneLayerType(13));
    EXPECT_FALSE(IsPlaneLayerType(18));
    EXPECT_FALSE(IsPlaneLayerType(28));
    EXPECT_FALSE(IsPlaneLayerType(135));
    EXPECT_TRUE(IsViaLayerType(137));
    EXPECT_TRUE(IsDrillLayerType(136));
    EXPECT_TRUE(IsRoutLayerType(143));
    EXPECT_TRUE(IsUpperSideLayerType(148));
}

TEST(LayerTypes, DrillSpanNames) {
    EXPECT_EQ(DrillSpanPrefixLength("L1L4 Top"), 4);
    // Two blanks, l2, the separators -_ and l3 make 8; the trailing x is not counted.
    EXPECT_EQ(DrillSpanPrefixLength("  l2-_l3x"), 8);
    EXPECT_EQ(DrillSpanPrefixLength("L1 Top"), -1);
    EXPECT_EQ(ParseDrillSpanName("L1L4", 2), DrillSpan{});
    EXPECT_EQ(ParseDrillSpanName(" l3 - L6 Drill", 3), (DrillSpan{3, 6}));
    // A missing second layer is left as INT32_MIN.
    EXPECT_EQ(ParseDrillSpanName("L2", 3), (DrillSpan{2, INT32_MIN}));

    std::string name = "L1L2 Top";
    EXPECT_TRUE(SetDrillSpanName(name, {1, 4}));
    // The new prefix brings its own blank and the old one stays, hence two.
    EXPECT_EQ(name, "L1L4  Top");
    name = "Top";
    EXPECT_TRUE(SetDrillSpanName(name, {1, 4}));
    EXPECT_EQ(name, "L1L4 Top");
    EXPECT_FALSE(SetDrillSpanName(name, {4, 4}));
    EXPECT_FALSE(SetDrillSpanName(name, {5, 2}));
    EXPECT_EQ(name, "L1L4 Top");
}

TEST(LayerTypes, LayerEntryMembers) {
    std::uint8_t flags = 7;
    std::uint8_t type = 9;
    std::uint8_t board = 3;
    ResetLayerAttributes(flags, type, board, 0);
    EXPECT_TRUE(HasDefaultLayerAttributes(flags, type, board, 0));
    EXPECT_EQ(board, 255);
    EXPECT_FALSE(HasDefaultLayerAttributes(flags, type, board, 2));

    std::string name = "Drill";
    EXPECT_TRUE(SetLayerDrillSpan(name, type, {2, 5}));
    EXPECT_EQ(name, "L2L5 Drill");
    EXPECT_EQ(type, 3);
    EXPECT_EQ(LayerNameWithoutDrillSpan(" L2L5  Drill ", 3), "Drill");
    // With type 0 the span is part of the name, so just the outer blanks go.
    EXPECT_EQ(LayerNameWithoutDrillSpan(" L2L5  Drill ", 0), "L2L5  Drill");
    EXPECT_EQ(LayerNameKey("/jobs/L1L4_drill", 3, true), "_drill");
    EXPECT_EQ(LayerNameKey("D:\\jobs\\L1L4_drill", 3, false), "L1L4_drill");
}

TEST(LayerTypes, TypeFromFileName) {
    const std::pair<const char*, int> cases[] = {
        {"/jobs/board.GTL", 5}, {"board.gp3", 36},     {"board.GM12", 33}, {"top silk.xyz", 7},
        {"a.gpx", 255},         {"plane.P07", 42},     {"x.drl", 2},       {"BOTTOM.art", 6},
        {"noext", 255},         {"dir.gtl/file", 255},
    };
    // 255 means no type was found. The dot in "dir.gtl/file" belongs to the directory, and "top
    // silk.xyz" is recognised by its words.
    for (const auto& [path, type] : cases) {
        EXPECT_EQ(LayerTypeFromFileName(path), type) << path;
    }
}

} // namespace

} // namespace kv
