#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/winding_union.hpp"
#include "geometry/records/poly_lists.hpp"
#include "geometry/records/polygon_text.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

GroupListPtr GroupsFromTexts(const std::vector<std::string>& texts) {
    GroupListPtr list;
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        LinkChainInFront(list, GroupListPtr(new lPOLYGROUP(PolygonFromText(*it))));
    }
    return list;
}

TEST(WindingUnion, TracksSharingAnEndCapArc) {
    const GroupListPtr list = GroupsFromTexts(
        {"(4700000 -2931772)M(4701464 -2935308)(4705000 -2936772)M(4708536 -2935308)(4710000 "
         "-2931772)(4710000 -2831772)M(4708536 -2828236)(4705000 -2826772)M(4701464 "
         "-2828236)(4700000 -2831772)(4700000 -2931772)",
         "(4708535 -2928237)M(4706913 -2927153)(4704999 -2926773)M(4701465 -2928238)(4700000 "
         "-2931772)M(4700381 -2933685)(4701464 -2935308)(4750007 -2983851)M(4751629 "
         "-2984935)(4753543 -2985315)M(4757077 -2983850)(4758542 -2980316)M(4758161 "
         "-2978403)(4757078 -2976780)(4708535 -2928237)"});
    GroupListPtr expected = CopyPolyGroupList(list.get());
    UnionPolygonList(expected, true);
    const GroupListPtr united = UnionByWinding({list.get(), list->next});
    EXPECT_NEAR(PolyGroupListArea(united.get()), PolyGroupListArea(expected.get()), 1e4);
}

// An arc draw whose radius is half its width, as a layer's outline set kept
// it: the inner side of the sweep shrinks to the arc's centre, and the
// outline passes through its own vertex there, its second lobe wound the
// other way (the polygon's area sums to nothing).
lPOLY LobedArcDraw() {
    const std::vector<std::int32_t> words = {
        ARC_MARK, 3700787, 2157480, 7874, 1, 3692913, 2157480, //
        ARC_MARK, 3700787, 2161417, 3937, 3, 3700787, 2165354, //
        ARC_MARK, 3700787, 2161417, 3937, 3, 3696850, 2161417, //
        ARC_MARK, 3696850, 2157480, 3937, 3, 3700787, 2157480, //
        ARC_MARK, 3696850, 2157480, 3937, 3, 3696850, 2161417};
    lPOLY poly;
    poly.SetVertexWords(words, 5);
    poly.flags = PF_ARCS | PF_DIR_KNOWN | PF_NORMALISED;
    poly.RecomputeBBox();
    return poly;
}

// The draw enters the union as the lobes its repair makes: judged as it
// stood, its backward lobe cancelled the pad it lies on, and the traced
// contours lost the pad with it. Far boxes make the list long enough for
// the one-pass union.
TEST(WindingUnion, ArcDrawWithALobeWoundBackKeepsItsPad) {
    const lPOLY pad(3696850, 2157480, 15748);
    struct CASE {
        bool withPad;
        double area;
    };
    for (const CASE& c : {CASE{false, 2 * 8847325.0}, CASE{true, 194904015.0}}) {
        GroupListPtr list = BoxGroupList({{0, 0, 100, 100},
                                          {0, 1000, 100, 1100},
                                          {0, 2000, 100, 2100},
                                          {0, 3000, 100, 3100},
                                          {0, 4000, 100, 4100}});
        LinkChainInFront(list, GroupListPtr(new lPOLYGROUP(LobedArcDraw())));
        if (c.withPad) {
            LinkChainInFront(list, GroupListPtr(new lPOLYGROUP(pad)));
        }
        UnionPolygonList(list, true);
        // The repair may move the lobes' shared vertex by a few units.
        EXPECT_NEAR(PolyGroupListArea(list.get()) - 5 * 10000.0, c.area, 5e4) << c.withPad;
    }
}

} // namespace
} // namespace kv
