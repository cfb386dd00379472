#pragma once

#include "basic_run.hpp"
#include "script/automation/script_server_table.hpp"

#include <string>

namespace kv {

// The lines the body printed, run inside Sub Main with CAM made over the
// running program's automation members.
inline std::string RunCamScript(const std::string& body) {
    return RunCamBody(ScriptServerTable(), body);
}

} // namespace kv
