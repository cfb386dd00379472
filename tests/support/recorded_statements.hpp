/*
 * Appends each macro statement it receives to a public list in call order, so a test can compare
 * that list with the expected statements.
 */
#pragma once

#include "foundation/files/file_services.hpp"

#include <span>
#include <vector>

namespace kv {

// File services that keep each macro statement's code and arguments.
class RecordedMacroStatements : public FileServices {
public:
    struct Statement {
        MacroStatementCode code;
        MacroArguments arguments;
        friend bool operator==(const Statement&, const Statement&) = default;
    };

    void RecordMacroStatementCode(MacroStatementCode code,
                                  std::span<const MacroArgument> arguments) override {
        // The span owns no storage, so its elements are copied to outlast the call.
        statements.push_back({code, MacroArguments(arguments.begin(), arguments.end())});
    }

    std::vector<Statement> statements;
};

} // namespace kv
