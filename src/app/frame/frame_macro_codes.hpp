#pragma once

#include "foundation/files/macro_statement_codes.hpp"

namespace kv {

// The statements of the frame and Go To commands.
inline constexpr auto kMacroFrameAllData = static_cast<MacroStatementCode>(46);
inline constexpr auto kMacroCenterDataInFrame = static_cast<MacroStatementCode>(84);
inline constexpr auto kMacroMoveCursorToCenterOfFramedData = static_cast<MacroStatementCode>(85);
inline constexpr auto kMacroDragFrame = static_cast<MacroStatementCode>(212);
inline constexpr auto kMacroWellFormedMethod = static_cast<MacroStatementCode>(238);
inline constexpr auto kMacroInsertFrameSizedPolygon = static_cast<MacroStatementCode>(246);
inline constexpr auto kMacroInsertFrameSizedContour = static_cast<MacroStatementCode>(247);

} // namespace kv
