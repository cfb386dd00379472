#include "app/document/polygon_conversions.hpp"

#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "foundation/services.hpp"

#include <array>
#include <utility>

namespace kv {

int PolygonOperationOf(int id) {
    static constexpr std::array kOperations = {
        std::pair{kCmdFTracesToPolygons, kOpFTracesToPolygons},
        std::pair{kCmdPolygonsToFTraces, kOpPolygonsToFTraces},
        std::pair{kCmdMakePolygonsWellFormed, kOpMakeWellFormed},
        std::pair{kCmdChordsToArcs, kOpChordsToArcs},
        std::pair{kCmdArcsToChords, kOpArcsToChords},
        std::pair{kCmdPolygonsToStrips, kOpPolygonsToStrips},
        std::pair{kCmdSeparatePolygonHoles, kOpSeparateHoles},
        std::pair{kCmdAttachPolygonHoles, kOpAttachHoles},
        std::pair{kCmdFillPolygonsWithTraces, kOpFillWithTraces},
        std::pair{kCmdPolygonsToSkeletons, kOpSkeletons},
        std::pair{kCmdPolygonsToInscribedPads, kOpInscribedPads},
        std::pair{kCmdRoundChamfers, kOpRoundChamfers},
        std::pair{kCmdCombineShortStraights, kOpCombineShortStraights},
        std::pair{kCmdOffsetPolygons, kOpOffset},
    };
    for (const auto& [command, operation] : kOperations) {
        if (command == id) {
            return operation;
        }
    }
    return -1;
}

POLYGON_CONVERSION_VALUES& PolygonConversionValues() {
    static POLYGON_CONVERSION_VALUES values;
    return values;
}

bool IsFillDCode(DCODE_TABLE& table, std::int32_t number) {
    const DC_SHAPE* shape =
        table.FindDCode(number) != nullptr ? table.GetDCodeShape(number) : nullptr;
    return shape != nullptr && shape->kind == kShapeRound && shape->x > 0;
}

CONVERSION_COUNTS ConvertSelectionBy(int operation, std::int32_t argument) {
    const MODULE_ENGINES& engines = ModuleEngines();
    if (!engines.convertSelection) {
        return {};
    }
    ViewService().WaitForRendering();
    return engines.convertSelection(operation, argument);
}

} // namespace kv
