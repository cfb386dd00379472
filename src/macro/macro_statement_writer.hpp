#pragma once

#include "foundation/files/macro_statement_codes.hpp"
#include "view/navigation/view_state.hpp"

#include <span>
#include <string>
#include <string_view>

namespace kv {

class CAM_SETTINGS;
class Job;

// What statements read at recording time besides their arguments: the job
// (its board and current state), the settings record, the view and the
// special modules' first destination layer (0 "Same").
struct MacroSources {
    Job& job;
    const CAM_SETTINGS& settings;
    const view::VIEW_STATE& view;
    int toolsDestinationLayer = 0;
};

// The statement lines of an action code with its arguments, each a tab, the
// object, a point, the member and its tail, then CR LF; empty for the codes
// that write nothing and outside 0..295. Throws std::invalid_argument when the
// arguments do not fit the code's row, std::out_of_range for a value the row
// cannot name (a layer beyond the table, an unknown check kind).
std::string WriteMacroStatements(MacroStatementCode code, std::span<const MacroArgument> arguments,
                                 std::string_view object, const MacroSources& sources);

} // namespace kv
