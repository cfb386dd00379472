/*
 * Names numeric macro statement codes as typed constants. The frame commands hand them to
 * RecordMacroStatementCode, where the number tells one recorded statement from another, so a new
 * command needs a number of its own; the values are not consecutive and cannot be derived from
 * their order.
 */
#pragma once

#include "foundation/files/macro_statement_codes.hpp"

namespace kv {

// The statements of the frame, Go To, About and SVG commands.
inline constexpr auto kMacroFrameAllData = static_cast<MacroStatementCode>(46);
inline constexpr auto kMacroCenterDataInFrame = static_cast<MacroStatementCode>(84);
inline constexpr auto kMacroMoveCursorToCenterOfFramedData = static_cast<MacroStatementCode>(85);
inline constexpr auto kMacroDragFrame = static_cast<MacroStatementCode>(212);
inline constexpr auto kMacroWellFormedMethod = static_cast<MacroStatementCode>(238);
inline constexpr auto kMacroInsertFrameSizedPolygon = static_cast<MacroStatementCode>(246);
inline constexpr auto kMacroInsertFrameSizedContour = static_cast<MacroStatementCode>(247);
inline constexpr auto kMacroAbout = static_cast<MacroStatementCode>(272);
inline constexpr auto kMacroSaveToSvg = static_cast<MacroStatementCode>(273);

} // namespace kv
