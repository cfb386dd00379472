/*
 * Gives selection tests a job with fixed units and a recorder for macro statements. The
 * constructor binds the fixture's own unit variable and installs the recorder; the destructor
 * detaches both before those members are destroyed, then sets the global unit settings back.
 */
#pragma once

#include "board/job.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "reporting_fixture.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace kv::view {

// The macro statements recorded by code.
class RecordedStatements : public FileServices {
public:
    void RecordMacroStatementCode(MacroStatementCode code,
                                  std::span<const MacroArgument> arguments) override {
        // The span does not own its arguments, so they are copied to outlive the call.
        statements.push_back({code, MacroArguments(arguments.begin(), arguments.end())});
    }

    struct Statement {
        MacroStatementCode code;
        MacroArguments arguments;
        // Memberwise equality lets a test compare whole recorded lists.
        friend bool operator==(const Statement&, const Statement&) = default;
    };
    std::vector<Statement> statements;
};

// A fresh job in millimetres at 1,000,000 units per mm, its statements
// recorded; units, services and the job put back afterwards.
class SelectionTest : public ReportingTest {
protected:
    SelectionTest() {
        BindDisplayUnits(&units_);
        SetResolutionFactor(1000);
        SetDisplayUnits(kUnitsMm);
        SetFileServices(&files);
    }
    ~SelectionTest() override {
        SetFileServices(nullptr);
        BindDisplayUnits(nullptr);
        SetResolutionFactor(savedResolution_);
        SetDisplayUnits(kUnitsInch);
        SetMetricDatabase(savedMetric_);
    }

    Job& job() { return scope.job(); }
    // Returns the table index for a D-code number, adding the D-code if it is not there yet.
    std::uint32_t DCode(std::int32_t number) {
        return job().board.dcodes->GetOrAddDCodeIndex(number);
    }

    JobScope scope;
    RecordedStatements files;

private:
    std::int8_t units_ = kUnitsMm;
    // Member initialisers run before the constructor body, so these two hold the settings from
    // before the fixture changed them.
    int savedResolution_ = ResolutionFactor();
    bool savedMetric_ = MetricDatabase();
};

} // namespace kv::view
