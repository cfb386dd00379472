/*
 * Builds the two lookup maps between aperture shape kinds and menu commands from one list of
 * pairs, so neither direction can be changed without the other.
 */
#include "app/menus/keyword_maps.hpp"

#include "board/dcodes/aperture_shape.hpp"

#include <string_view>
#include <utility>

namespace kv {

ShapeKindCommandMaps MakeShapeKindCommandMaps() {
    // Not all ids are consecutive, so a command cannot be computed from its kind.
    constexpr std::pair<int, int> kPairs[] = {
        {kShapeRound, 32953},   {kShapeSquare, 32954},   {kShapeRect, 32955},
        {kShapeObround, 32956}, {kShapeObroundX, 32957}, {kShapeThermal, 32958},
        {kShapeTarget, 32959},  {kShapeDiamond, 32960},  {kShapeRoundRect, 32961},
        {kShapeOctagon, 32962}, {kShapeTool, 32963},     {kShapeCustom, 32964},
        {kShapeCross, 32965},   {kShapeEmpty, 32966},    {kShapeBlank, 32967},
        {kShapePolygon, 32968}, {kShapeBullet, 34083},
    };
    ShapeKindCommandMaps maps;
    for (const auto& [kind, command] : kPairs) {
        // emplace keeps the first entry of a key, so a repeated kind or id would break the
        // inverse.
        maps.commandOfKind.emplace(kind, command);
        maps.kindOfCommand.emplace(command, kind);
    }
    return maps;
}

} // namespace kv
