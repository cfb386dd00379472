#pragma once

#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "platform/recording/recording_platform.hpp"
#include "routing_path_maker.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

// A fresh job over recording platform implementations, for routing paths.
class RoutingBoardTest : public ::testing::Test {
protected:
    RoutingBoardTest() { SetMessageLevel(1); }

    static void Show(int layer, bool shown = true) {
        std::uint8_t& state = WritableLayerDesc(layer).cfg.state;
        state = static_cast<std::uint8_t>(shown ? state | kLayerVisible : state & ~kLayerVisible);
    }

    // An open path through the points in the sublayer (odd: paint, even:
    // scratch) of the layer's unselected bank, in its tool's REGION.
    static ROUTING_PATH* AddPath(int layer, std::uint32_t tool, const std::vector<lPOINT>& points,
                                 std::int32_t precedence = 0, std::int32_t sublayer = 1) {
        REGION* region = OpenRegion({kUnselectedBank, layer, sublayer}, kRoutingPath, tool);
        ROUTING_PATH_RECORD* record = NewPathRecord(points, tool);
        record->path.precedence = precedence;
        AddRecordToRegion(region, record);
        return &record->path;
    }

    kv::platform::RecordingPlatform platform;
    JobScope scope;
};

} // namespace kv
