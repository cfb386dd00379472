#pragma once

#include "view/navigate/copper_area.hpp"

#include <string>

namespace kv {
class DispatchTable;
}

namespace kv::view {

// CalculateCopperArea: the resolution (error 115), the method name and the
// thickness in display units (error 136) checked, the resolution kept in the
// settings, then RunCopperArea on the picked layers; -1 on any failure.
double AutomationCopperArea(const std::string& method, double resolution, double thickness,
                            bool showReport, COPPER_AREA_RESULT& result);

// CalculateCopperArea, GetCopperAreaValues, CopperAreaOfSelection and
// AreaAndCircumferenceOfSelection.
void BindCopperAreaMembers(DispatchTable& table);

} // namespace kv::view
