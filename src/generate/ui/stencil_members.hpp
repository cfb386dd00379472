#pragma once

#include <optional>
#include <string>

namespace kv {

class DispatchTable;
struct STENCIL_MODEL;

// The automation's reduce/expand argument: one dimension for all sides or
// four (left, right, bottom, top), comma separated; items past the fourth
// are ignored. False after error 136 naming the failing item or the text.
bool ParseReduceExpandText(const std::string& text, STENCIL_MODEL& model);
// The automation's radius argument: empty is no rounding; else a length of 0
// up to the coordinate range. False after error 136 naming the text.
bool ParseRadiusText(const std::string& text, STENCIL_MODEL& model);

// A model made by a script run on the selection; never kept as the current
// model. Its definition text, empty after a refused argument or a run that
// converted nothing.
std::string StencilAutomationRun(STENCIL_MODEL& model, const std::string& reduceExpand,
                                 const std::string& radius);

// StencilWindows, StencilHomebase, StencilFromModel, StencilInvertedHomebase
// (which takes the variant "V" for a V homebase), StencilDCodeNumber and
// StencilComponent.
void BindStencilMembers(DispatchTable& table);

} // namespace kv
