#pragma once

#include "basic_run.hpp"
#include "document_fixture.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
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
    std::string Run(const std::string& body) { return RunCamBody(table_, body); }

    DispatchTable table_;
};

} // namespace kv
