#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/winding_union.hpp"
#include "geometry/records/poly_lists.hpp"
#include "geometry/records/polygon_text.hpp"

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

} // namespace
} // namespace kv
