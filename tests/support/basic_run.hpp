#pragma once

#include "script/automation/dispatch_table.hpp"
#include "script/basic/basic_interpreter.hpp"
#include "script/basic/basic_parser.hpp"
#include "script/basic/script_server.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

namespace kv {

// Runs a whole BASIC program whose objects serve the table's members; the
// lines it printed. A program that stops early fails the test.
inline std::string RunBasicText(const DispatchTable& table, const std::string& text) {
    std::string printed;
    BasicRunServices services;
    services.createObject = [&table](std::string_view) {
        return std::make_shared<ScriptServer>(table);
    };
    services.debugPrint = [&printed](const std::string& line) { printed += line + "\n"; };
    const BasicRunResult result = RunBasicProgram(ParseBasic(text), services);
    EXPECT_EQ(result.status, BasicRunStatus::Completed) << result.description << "\n" << text;
    return printed;
}

// The same for a body run inside Sub Main with CAM made.
inline std::string RunCamBody(const DispatchTable& table, const std::string& body) {
    return RunBasicText(table, "Sub Main\nDim CAM As New Kelvarine.Tool\n" + body + "End Sub\n");
}

} // namespace kv
