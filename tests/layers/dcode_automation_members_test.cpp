/*
 * Calls the D-code members of the script interface by name, as a script would, and checks both the
 * values they answer and what they leave in the table. The calls run in sequence on the same three
 * D-codes, so each one starts from the result of those before it.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "dcode_ops_fixture.hpp"
#include "layers/dcodes/dcode_automation_members.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

// The members reach the current job's table through the script's table.
class DCodeAutomationMembersTest : public DCodeOpsTest {
protected:
    DCodeAutomationMembersTest() { BindDCodeAutomationMembers(table); }

    // The name must be a bound one, since the id is used without a check.
    ScriptVariant Call(const char* name, std::vector<ScriptVariant> arguments) {
        return table.Invoke(object, *table.IdOfName(name), 1, arguments);
    }

    // Declared before the table, whose error callback writes to it, so that it also outlives the
    // table.
    std::vector<std::string> errors;
    DispatchTable table{ScriptServerMembers(), [this](int number, const std::string& text) {
                            errors.push_back(std::to_string(number) + " " + text);
                        }};
    ScriptObjectFields object;
};

TEST_F(DCodeAutomationMembersTest, TheListMembersAnswerTheirCountsAndBlankDCodeToggles) {
    Define(10, kShapeRound, 1000, 0, true);
    Define(11, kShapeRound, 1000, 0, false);
    Define(12, kShapeRound, 1300, 0, false);
    EXPECT_EQ(Call("RoundDCodeSizes", {0.001, "11-12"}).ToLong(), 1);
    EXPECT_EQ(Call("ConvertDCodesToCustom", {"11"}).ToLong(), 1);
    EXPECT_EQ(dcodes().FindDCode(11)->shape.kind, kShapeCustom);
    EXPECT_TRUE(Call("BlankDCode", {std::int32_t{10}, std::int32_t{-1}}).IsEmpty());
    EXPECT_EQ(dcodes().FindDCode(10)->shape.kind, kShapeBlank);
    // An empty list stands for all D-codes: 11 and 12 go, while 10 stays because it is in use,
    // even though it is now blank.
    EXPECT_EQ(Call("DeleteDCodesIfUnused", {""}).ToLong(), 2);
    EXPECT_EQ(Numbers(), std::vector<std::int32_t>{10});
    EXPECT_EQ(Call("MToCSelected", {}).ToLong(), 0);
    EXPECT_TRUE(errors.empty());
}

} // namespace

} // namespace kv
