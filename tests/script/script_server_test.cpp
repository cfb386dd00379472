/*
 * Checks the table of script members and the objects that serve it, from plain counts up to calls
 * made through ScriptServer. The tests take the members from ScriptServerMembers, build a
 * DispatchTable on them and call Invoke with an id, a kind (method, get or put) and arguments. A
 * table with no handlers shows what unbound members answer; BindMember or
 * BindScriptServerOwnMembers has to run before a test can expect real results. Message level, last
 * error number and the count of live servers are shared by the whole process, so the fixture
 * resets the first two and the last test begins by checking the third.
 */
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "script/automation/automation_description.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_error.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/script_server.hpp"
#include "script/basic/script_server_own_members.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kv {
namespace {

// A sample argument of each type, and the failure value a member answers.
ScriptVariant SampleOf(DispatchType type) {
    // Short gets the same 32-bit 3 as Int, a value that fits a short, so the range check on
    // conversion lets it through.
    switch (type) {
    case DispatchType::Int:
    case DispatchType::Short:
        return ScriptVariant(std::int32_t{3});
    case DispatchType::Double:
        return ScriptVariant(1.5);
    case DispatchType::Bool:
        return ScriptVariant(true);
    case DispatchType::Text:
    case DispatchType::None:
        break;
    }
    // Whatever did not return above ends here, so a sample is never an empty variant.
    return ScriptVariant("a \"b\".gbr");
}

// Errors go to the status bar only, as in a batch run; the last error number
// starts cleared.
class ScriptServerTest : public ::testing::Test {
protected:
    // The old level is read in the initializer list, before the body sets it to 0; the other way
    // round the destructor would restore 0.
    ScriptServerTest() : savedLevel_(MessageLevel()) {
        SetMessageLevel(0);
        SetLastErrorNumber(0);
    }
    ~ScriptServerTest() override {
        SetMessageLevel(savedLevel_);
        // Clears whatever number a test left behind, so that the next one does not inherit it.
        SetLastErrorNumber(0);
    }

    int savedLevel_;
};

// Ids run from 1 to 417 with 307 left out, which makes 416. The set has as many entries as the
// table has members, so no id occurs twice.
TEST_F(ScriptServerTest, TableHoldsEveryMemberOnce) {
    const auto members = ScriptServerMembers();
    std::set<int> ids;
    int properties = 0;
    int indexed = 0;
    for (const DispatchMember& member : members) {
        ids.insert(member.id);
        if (member.kind == DispatchMemberKind::Property) {
            ++properties;
            // A property with parameters is an indexed one, such as LayerName, whose parameter
            // picks the layer.
            indexed += member.parameters.empty() ? 0 : 1;
        }
        for (const DispatchParameter& parameter : member.parameters) {
            EXPECT_TRUE(parameter.type != DispatchType::Short || member.name == "SwellSelected")
                << member.name;
        }
    }
    EXPECT_EQ(members.size(), 416u);
    EXPECT_EQ(ids.size(), 416u);
    // The set is sorted, so begin is the lowest id and rbegin the highest.
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 417);
    EXPECT_FALSE(ids.contains(307));
    EXPECT_EQ(properties, 130);
    EXPECT_EQ(indexed, 13);

    const DispatchTable table(members, {});
    // Names are found whatever their case; both spellings must give the same id.
    EXPECT_EQ(table.IdOfName("importx"), 70);
    EXPECT_EQ(table.IdOfName("IMPORTX"), 70);
    const char* const gerberFlags[] = {"ExportGBXG36", "ExportGBXScratchPolygons",
                                       "ExportGBXThermal", "ExportGBXKQZenv", "ExportGBXKnockout"};
    // The names stand in id order, so id 27 reads entry 27 - 25 = 2, ExportGBXThermal.
    for (int id = 25; id <= 29; ++id) {
        EXPECT_EQ(table.IdOfName(gerberFlags[id - 25]), id);
    }
    EXPECT_EQ(table.MemberOfId(210)->help, "Is 0 if no errors");
    EXPECT_EQ(table.MemberOfId(76)->help, "Export files. If FileName not empty then Combined");
}

// The description outside programs read in place of a type library: the
// checked-in copy is what the table gives, each member a typed method with its
// id and help, every name a valid D-Bus member name.
TEST_F(ScriptServerTest, TheDescriptionIsTheCheckedInCopy) {
    const std::string xml = AutomationObjectDescription(ScriptServerMembers());
    std::ifstream file(std::string(KV_TEST_DATA_DIR) +
                       "/../../src/script/automation/Kelvarine.IScriptServer.xml");
    // A file that does not open leaves this stream empty, so a wrong path fails the comparison
    // instead of passing unnoticed.
    std::ostringstream copy;
    copy << file.rdbuf();
    EXPECT_EQ(xml, copy.str());

    // The pattern wants the closing bracket right after the name, so a method element that closes
    // itself is not counted. The raw string needs its own delimiter because the pattern contains a
    // parenthesis followed by a quote.
    const std::regex method(R"re(<method name="([^"]*)">)re");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), method);
         it != std::sregex_iterator(); ++it) {
        EXPECT_TRUE(std::regex_match((*it)[1].str(), std::regex("[A-Za-z_][A-Za-z0-9_]*")))
            << (*it)[1];
        // insert answers false in second for a name already seen, so this catches duplicates,
        // including a method whose name equals a generated get_ or put_ name.
        EXPECT_TRUE(names.insert((*it)[1]).second) << (*it)[1];
    }
    // 286 methods, 130 gets and puts, GetIDsOfNames, Invoke and Introspect
    // (Release has no arguments and closes at once).
    EXPECT_EQ(names.size(), 286u + 2u * 130u + 3u);
    // The snippets include line breaks and indentation, so they also fix the order of arguments:
    // put_LayerName takes its index first and the value last.
    for (const char* expected :
         {"<method name=\"ImportX\">\n      <arg name=\"FileName\" type=\"s\" direction=\"in\"/>",
          "<method name=\"get_ExportGBXG36\">\n      <arg name=\"value\" type=\"b\" "
          "direction=\"out\"/>\n      <annotation name=\"Kelvarine.DispatchId\" value=\"25\"/>",
          "<method name=\"put_LayerName\">\n      <arg name=\"LayerNumber\" type=\"i\" "
          "direction=\"in\"/>\n      <arg name=\"value\" type=\"s\" direction=\"in\"/>",
          "<annotation name=\"Kelvarine.Help\" value=\"Is 0 if no errors\"/>",
          "<signal name=\"OnDone\">\n      <arg name=\"ProcessID\" type=\"i\"/>"}) {
        EXPECT_NE(xml.find(expected), std::string::npos) << expected;
    }
}

// Every member checks its arguments, then an unbound one reports error 142
// naming it and answers its failure value; a put answers nothing.
TEST_F(ScriptServerTest, UnboundMembersAnswerError142AndTheirFailureValue) {
    // Declared before the table because the table's error callback holds a reference to it.
    std::vector<std::string> errors;
    const DispatchTable table(ScriptServerMembers(),
                              [&errors](int number, const std::string& text) {
                                  errors.push_back(std::to_string(number) + " " + text);
                              });
    ScriptObjectFields object;
    for (const DispatchMember& member : ScriptServerMembers()) {
        SCOPED_TRACE(std::string(member.name));
        std::vector<ScriptVariant> arguments;
        // Arguments of the declared types get past the checks, which leaves the missing handler as
        // the only thing to report.
        for (const DispatchParameter& parameter : member.parameters) {
            arguments.push_back(SampleOf(parameter.type));
        }
        // Drops what the put at the end of the previous round reported, so the comparison below
        // sees this call alone.
        errors.clear();
        const int kind = member.kind == DispatchMemberKind::Method ? kDispatchMethod : kDispatchGet;
        const ScriptVariant result = table.Invoke(object, member.id, kind, arguments);
        EXPECT_EQ(errors, std::vector<std::string>{"142 " + std::string(member.name) +
                                                   " is not available yet"});
        const ScriptVariant failure = DispatchFailureValue(member.result);
        // Emptiness is compared first; the texts are compared only where the failure value holds
        // something.
        EXPECT_EQ(result.IsEmpty(), failure.IsEmpty());
        if (!failure.IsEmpty()) {
            EXPECT_EQ(result.ToText(), failure.ToText());
        }
        if (member.kind == DispatchMemberKind::Property) {
            // A put takes the index arguments of the get followed by the new value, which has the
            // property's result type.
            arguments.push_back(SampleOf(member.result));
            EXPECT_TRUE(table.Invoke(object, member.id, kDispatchPut, arguments).IsEmpty());
        }
    }
}

TEST_F(ScriptServerTest, ArgumentsAreCheckedBeforeTheHandler) {
    DispatchTable table(ScriptServerMembers(), {});
    std::vector<std::string> calls;
    // The empty second argument leaves the get unbound; only the put has a handler here.
    table.BindMember("LayerName", {},
                     [&calls](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         // The index arrives first and the new value after it, so layer 300 and
                         // "top" are recorded as "300=top".
                         calls.push_back(arguments[0].ToText() + "=" + arguments[1].ToText());
                         return ScriptVariant();
                     });
    table.BindMember("SwellSelected", [&calls](ScriptObjectFields&, auto) {
        calls.push_back("swell");
        return ScriptVariant(true);
    });
    ScriptObjectFields object;
    table.Invoke(object, 82, kDispatchPut,
                 std::vector<ScriptVariant>{ScriptVariant(std::int32_t{300}), "top"});
    EXPECT_EQ(calls, std::vector<std::string>{"300=top"});
    // 40000 is above 32767, the largest short, so converting the last argument must throw error 6.
    // The failure line is reached only when Invoke returns normally.
    try {
        table.Invoke(object, *table.IdOfName("SwellSelected"), kDispatchMethod,
                     std::vector<ScriptVariant>{ScriptVariant(0.1), ScriptVariant(std::int32_t{4}),
                                                ScriptVariant(std::int32_t{9}),
                                                ScriptVariant(std::int32_t{40000})});
        ADD_FAILURE() << "Flags beyond a short converted";
    } catch (const BasicError& error) {
        EXPECT_EQ(error.Number(), 6);
    }
    // The one entry is still the earlier LayerName put, which proves that the SwellSelected
    // handler did not run.
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ScriptServerTest, LastErrorNumberKeepsTheFirstErrorUntilCleared) {
    DispatchTable table(ScriptServerMembers(), {});
    // Without this the property would answer as an unbound member does.
    BindScriptServerOwnMembers(table);
    ScriptServer server(table);
    const int id = *server.IdOfName("lasterrornumber");
    const auto put = [&](std::int32_t value) {
        server.Invoke(id, kDispatchPut, std::vector<ScriptVariant>{ScriptVariant(value)});
    };
    const auto get = [&] { return server.Invoke(id, kDispatchGet, {}).ToLong(); };
    // A put of a nonzero value is ignored, both while the number is 0 and after an error has set
    // it. Only a put of 0 has an effect, and it clears the number.
    put(5);
    EXPECT_EQ(get(), 0);
    ReportError(158, 300);
    // The second report must not replace 158, the first one since the number was cleared.
    ReportError(136, "Foo");
    EXPECT_EQ(get(), 158);
    put(5);
    EXPECT_EQ(get(), 158);
    put(0);
    EXPECT_EQ(get(), 0);
}

TEST_F(ScriptServerTest, EachObjectHoldsItsOwnFields) {
    DispatchTable table(ScriptServerMembers(), {});
    BindScriptServerOwnMembers(table);
    ScriptServer first(table);
    ScriptServer second(table);
    const auto call = [](ScriptServer& server, const char* name, int kind,
                         std::vector<ScriptVariant> arguments) {
        // The id is dereferenced unchecked, so the name passed in has to be in the table.
        return server.Invoke(*server.IdOfName(name), kind, arguments);
    };
    call(first, "CSVSeparator", kDispatchPut, {"; "});
    call(first, "LastItemCount", kDispatchPut, {ScriptVariant(std::int32_t{7})});
    call(first, "PolaritySeparateAfterImport", kDispatchMethod, {ScriptVariant(true)});
    EXPECT_EQ(call(first, "CSVSeparator", kDispatchGet, {}).ToText(), "; ");
    // The second object still answers the starting value ", " although both objects use one table:
    // the values live in the object and not in the table.
    EXPECT_EQ(call(second, "CSVSeparator", kDispatchGet, {}).ToText(), ", ");
    EXPECT_EQ(call(first, "LastItemCount", kDispatchGet, {}).ToLong(), 7);
    EXPECT_EQ(call(second, "LastItemCount", kDispatchGet, {}).ToLong(), 0);
    // This member is called as a method and not as a property, so the stored flag is read from the
    // fields directly.
    EXPECT_TRUE(first.Fields().polaritySeparateAfterImport);
    EXPECT_FALSE(second.Fields().polaritySeparateAfterImport);
}

// Done stays available and reaches every client while any object lives, also
// after another client released its object.
TEST_F(ScriptServerTest, DoneReachesEveryLiveObject) {
    const DispatchTable table(ScriptServerMembers(), {});
    // The callbacks refer to this vector, so it has to outlive both servers.
    std::vector<std::string> done;
    EXPECT_FALSE(AnyScriptServerLive());
    {
        ScriptServer first(table,
                           [&done](int id) { done.push_back("first " + std::to_string(id)); });
        {
            ScriptServer second(
                table, [&done](int id) { done.push_back("second " + std::to_string(id)); });
            // Both objects live here, and the expected list has them called in the order they were
            // made.
            FireOnDone(42);
        }
        EXPECT_TRUE(AnyScriptServerLive());
        // The inner scope has ended and taken second with it, so 43 reaches first alone.
        FireOnDone(43);
    }
    EXPECT_FALSE(AnyScriptServerLive());
    // Nobody is left to hear this; the call must do nothing, and 44 is absent from the list below.
    FireOnDone(44);
    EXPECT_EQ(done, (std::vector<std::string>{"first 42", "second 42", "first 43"}));
}

} // namespace
} // namespace kv
