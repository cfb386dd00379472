#pragma once

#include "document_fixture.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/basic_interpreter.hpp"
#include "script/basic/basic_parser.hpp"
#include "script/basic/script_server.hpp"
#include "script/basic/script_server_own_members.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

namespace kv {

// A fresh job and a member table that holds the object's own members; a test
// binds the families it calls and runs BASIC against them.
class ScriptRunTest : public DocumentTest {
protected:
    ScriptRunTest() : table_(ScriptServerMembers(), {}) { BindScriptServerOwnMembers(table_); }

    // The lines the body printed, run inside Sub Main with CAM made.
    std::string Run(const std::string& body) {
        std::string printed;
        BasicRunServices services;
        services.createObject = [this](std::string_view) {
            return std::make_shared<ScriptServer>(table_);
        };
        services.debugPrint = [&printed](const std::string& line) { printed += line + "\n"; };
        const std::string text = "Sub Main\nDim CAM As New Kelvarine.Tool\n" + body + "End Sub\n";
        const BasicRunResult result = RunBasicProgram(ParseBasic(text), services);
        EXPECT_EQ(result.status, BasicRunStatus::Completed) << result.description << "\n" << text;
        return printed;
    }

    DispatchTable table_;
};

} // namespace kv
