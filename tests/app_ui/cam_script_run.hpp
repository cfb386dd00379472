#pragma once

#include "script/automation/script_server_table.hpp"
#include "script/basic/basic_interpreter.hpp"
#include "script/basic/basic_parser.hpp"
#include "script/basic/script_server.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

namespace kv {

// The lines the body printed, run inside Sub Main with CAM made over the
// running program's automation members.
inline std::string RunCamScript(const std::string& body) {
    std::string printed;
    BasicRunServices services;
    services.createObject = [](std::string_view) {
        return std::make_shared<ScriptServer>(ScriptServerTable());
    };
    services.debugPrint = [&printed](const std::string& line) { printed += line + "\n"; };
    const std::string text = "Sub Main\nDim CAM As New Kelvarine.Tool\n" + body + "End Sub\n";
    const BasicRunResult result = RunBasicProgram(ParseBasic(text), services);
    EXPECT_EQ(result.status, BasicRunStatus::Completed) << result.description;
    return printed;
}

} // namespace kv
