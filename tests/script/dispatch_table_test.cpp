/*
 * Exercises a dispatch table: looking members up by name or id, choosing a handler from the call
 * kind, converting arguments, and answering for members that have no handler. The fixture binds
 * logging handlers to some sample members and leaves others unbound on purpose. Call runs one
 * invocation and flattens handler entries, reported errors and the result or BASIC error into one
 * string. A single comparison therefore shows what ran, in which order and with which converted
 * values.
 */
#include "script/automation/dispatch_object.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_error.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

constexpr std::array<DispatchParameter, 1> kLayer = {{{"Layer", DispatchType::Int}}};
constexpr std::array<DispatchParameter, 2> kSwell = {
    {{"Amount", DispatchType::Double}, {"Flags", DispatchType::Short}}};
constexpr std::array<DispatchParameter, 1> kPath = {{{"Path", DispatchType::Text}}};

// The rows are in neither id nor name order, so passing lookups do not depend on the caller
// sorting them. CountActive, ZoomLevel and Version stay unbound in the fixture; binding one would
// break the failure-value test.
const std::array<DispatchMember, 7> kSampleMembers = {{
    {"ImportX", 70, DispatchMemberKind::Method, kPath, DispatchType::Bool, ""},
    {"LayerName", 82, DispatchMemberKind::Property, kLayer, DispatchType::Text, ""},
    {"Units", 4, DispatchMemberKind::Property, {}, DispatchType::Text, ""},
    {"SwellSelected", 90, DispatchMemberKind::Method, kSwell, DispatchType::None, ""},
    {"CountActive", 216, DispatchMemberKind::Method, {}, DispatchType::Int, ""},
    {"ZoomLevel", 1, DispatchMemberKind::Property, {}, DispatchType::Double, ""},
    {"Version", 175, DispatchMemberKind::Method, {}, DispatchType::Text, ""},
}};

// Binds ImportX, LayerName and Units, SwellSelected; logs each handler call
// with its converted arguments and each reported error.
class DispatchTableTest : public ::testing::Test {
protected:
    DispatchTableTest()
        : table_(kSampleMembers, [this](int number, const std::string& text) {
              log_.push_back("error " + std::to_string(number) + " " + text);
          }) {
        // The spellings differ in case from the sample rows, so binding has to ignore case as
        // lookup does. For properties the first handler serves reads and the second serves
        // assignments.
        table_.BindMember("importx", Logger("ImportX"));
        table_.BindMember("LayerName", Logger("LayerName get"), Logger("LayerName put"));
        table_.BindMember("UNITS", Logger("Units get"), Logger("Units put"));
        table_.BindMember("SwellSelected", Logger("SwellSelected"));
    }

    // The name is captured by value because the handler outlives this call. An "L" after a value
    // marks a Long, which shows conversion that the text alone would hide: the text " 3 " passed
    // for an Int parameter logs as 3L, while the integer 12 passed for a Text parameter logs as
    // plain 12.
    DispatchHandler Logger(std::string name) {
        return [this, name](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
            std::string entry = name + "(";
            for (std::size_t i = 0; i < arguments.size(); ++i) {
                entry += (i == 0 ? "" : ",") + arguments[i].ToText() +
                         (arguments[i].IsLong() ? "L" : "");
            }
            log_.push_back(entry + ")");
            return ScriptVariant(true);
        };
    }

    // The name must exist in the table, since the looked-up id is dereferenced unchecked. Only
    // BasicError is turned into a log entry; another exception type would escape to the test.
    std::string Call(std::string_view name, int kinds, std::vector<ScriptVariant> arguments) {
        log_.clear();
        try {
            const ScriptVariant result =
                table_.Invoke(object_, *table_.IdOfName(name), kinds, arguments);
            // An Empty result is spelled out so that it cannot be mistaken for a result holding
            // empty text.
            log_.push_back("= " + (result.IsEmpty() ? std::string("Empty") : result.ToText()));
        } catch (const BasicError& error) {
            log_.push_back("BASIC " + std::to_string(error.Number()));
        }
        std::string joined;
        for (const std::string& line : log_) {
            joined += (joined.empty() ? "" : "; ") + line;
        }
        return joined;
    }

    ScriptObjectFields object_;
    DispatchTable table_;
    std::vector<std::string> log_;
};

TEST_F(DispatchTableTest, NamesMatchIgnoringCase) {
    EXPECT_EQ(table_.IdOfName("importx"), 70);
    EXPECT_EQ(table_.IdOfName("IMPORTX"), 70);
    EXPECT_EQ(table_.IdOfName("ImportY"), std::nullopt);
    ASSERT_NE(table_.MemberOfId(82), nullptr);
    EXPECT_EQ(table_.MemberOfId(82)->name, "LayerName");
    EXPECT_EQ(table_.MemberOfId(307), nullptr);
    EXPECT_THROW(table_.BindMember("NoSuchMember", {}), std::invalid_argument);
}

TEST_F(DispatchTableTest, ChecksCountAndConversionBeforeAnyHandler) {
    // A LayerName call flagged only as a method, with two arguments for one parameter, is an
    // assignment whose last argument is the new value; Units with one argument works the same way.
    // True becomes -1 as a Long. 3e9 exceeds a Long and 40000 exceeds the Short limit of 32767, so
    // both give 6, while "abc" gives 13. Failing rows expect no handler entry before the BASIC
    // number.
    const struct {
        const char* name;
        int kinds;
        std::vector<ScriptVariant> arguments;
        const char* log;
    } cases[] = {
        {"ImportX",
         kDispatchMethod,
         {ScriptVariant("a \"b\".gbr")},
         "ImportX(a \"b\".gbr); = True"},
        {"ImportX", kDispatchMethod, {ScriptVariant(std::int32_t{12})}, "ImportX(12); = True"},
        {"ImportX", kDispatchMethod, {}, "BASIC 450"},
        {"ImportX", kDispatchPut, {ScriptVariant("x")}, "BASIC 438"},
        {"LayerName",
         kDispatchGet | kDispatchMethod,
         {ScriptVariant(" 3 ")},
         "LayerName get(3L); = True"},
        {"LayerName",
         kDispatchPut,
         {ScriptVariant(std::int32_t{300}), ScriptVariant("top")},
         "LayerName put(300L,top); = True"},
        {"LayerName",
         kDispatchMethod,
         {ScriptVariant(true), ScriptVariant(std::int32_t{1})},
         "LayerName put(-1L,1); = True"},
        {"LayerName", kDispatchGet, {ScriptVariant("abc")}, "BASIC 13"},
        {"LayerName", kDispatchGet, {ScriptVariant(3e9)}, "BASIC 6"},
        {"LayerName", kDispatchGet, {}, "BASIC 450"},
        {"Units", kDispatchMethod, {ScriptVariant("mm")}, "Units put(mm); = True"},
        {"Units", kDispatchGet | kDispatchMethod, {}, "Units get(); = True"},
        {"SwellSelected",
         kDispatchMethod,
         {ScriptVariant("2.5"), ScriptVariant(std::int32_t{40})},
         "SwellSelected(2.5,40L); = True"},
        {"SwellSelected",
         kDispatchMethod,
         {ScriptVariant(2.5), ScriptVariant(std::int32_t{40000})},
         "BASIC 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        EXPECT_EQ(Call(c.name, c.kinds, c.arguments), c.log);
    }
}

TEST_F(DispatchTableTest, UnboundMembersReportErrorAndAnswerTheirFailureValue) {
    // The failure value follows the result type: -1 for Int and Double, "?" for Text. Assigning
    // yields Empty instead. The last two rows show that argument checks come first, as a bad value
    // or count raises a BASIC error without error 142 being reported.
    const struct {
        const char* name;
        int kinds;
        std::vector<ScriptVariant> arguments;
        const char* log;
    } cases[] = {
        {"CountActive", kDispatchMethod, {}, "error 142 CountActive is not available yet; = -1"},
        {"Version", kDispatchMethod, {}, "error 142 Version is not available yet; = ?"},
        {"ZoomLevel", kDispatchGet, {}, "error 142 ZoomLevel is not available yet; = -1"},
        {"ZoomLevel",
         kDispatchPut,
         {ScriptVariant(2.5)},
         "error 142 ZoomLevel is not available yet; = Empty"},
        {"ZoomLevel", kDispatchPut, {ScriptVariant("big")}, "BASIC 13"},
        {"CountActive", kDispatchMethod, {ScriptVariant(std::int32_t{1})}, "BASIC 450"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        EXPECT_EQ(Call(c.name, c.kinds, c.arguments), c.log);
    }
    // Checked directly because ImportX, the one Bool member in the sample, has handlers bound and
    // never reaches its failure value.
    EXPECT_EQ(DispatchFailureValue(DispatchType::Bool).ToBool(), false);
}

} // namespace
} // namespace kv
