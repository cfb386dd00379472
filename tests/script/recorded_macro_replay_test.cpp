#include "automation/basic_strings.hpp"
#include "board/job.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "macro/macro_code_table.hpp"
#include "macro/macro_recorder.hpp"
#include "macro/macro_statement_writer.hpp"
#include "script/automation/dispatch_object.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/basic_interpreter.hpp"
#include "script/basic/basic_parser.hpp"
#include "units_fixture.hpp"
#include "view/navigation/view_state.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

// The automation object's real members, each bound to a handler that logs
// its name, kind and converted arguments: a call reaches a handler only when
// its name, kind, count and argument types fit the member.
class ServerCallLog : public IDispatchObject {
public:
    struct Call {
        std::string member;
        int kinds = 0;
        std::vector<std::string> arguments;
    };

    ServerCallLog() : table_(ScriptServerMembers(), {}) {
        for (const DispatchMember& member : ScriptServerMembers()) {
            table_.BindMember(member.name, Logger(member.name, kDispatchMethod),
                              Logger(member.name, kDispatchPut));
        }
    }

    std::optional<int> IdOfName(std::string_view name) const override {
        return table_.IdOfName(name);
    }

    ScriptVariant Invoke(int id, int kinds, std::span<const ScriptVariant> arguments) override {
        return table_.Invoke(fields_, id, kinds, arguments);
    }

    bool IsProperty(std::string_view name) const {
        const std::optional<int> id = table_.IdOfName(name);
        return id && table_.MemberOfId(*id)->kind == DispatchMemberKind::Property;
    }

    std::vector<Call> calls;

private:
    DispatchHandler Logger(std::string_view member, int kinds) {
        return
            [this, member, kinds](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                Call call{std::string(member), kinds, {}};
                for (const ScriptVariant& argument : arguments) {
                    call.arguments.push_back(argument.ToText());
                }
                calls.push_back(std::move(call));
                return ScriptVariant();
            };
    }

    ScriptObjectFields fields_;
    DispatchTable table_;
};

// The member a statement line calls and whether it assigns: "\tCAM.Name( ...
// )", "\tCAM.Name", "\tCAM.Name=value", "\tCAM.Name(3)=value".
ServerCallLog::Call StatementCall(const std::string& line) {
    const std::string prefix = "\tCAM.";
    EXPECT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
    std::size_t at = prefix.size();
    while (at < line.size() && line[at] != '(' && line[at] != '=' && line[at] != '\r') {
        ++at;
    }
    ServerCallLog::Call call{line.substr(prefix.size(), at - prefix.size()), kDispatchMethod, {}};
    if (at < line.size() && line[at] == '(') {
        bool quoted = false;
        for (; at < line.size() && (quoted || line[at] != ')'); ++at) {
            quoted = line[at] == '"' ? !quoted : quoted;
        }
        ++at;
    }
    if (at < line.size() && line[at] == '=') {
        call.kinds = kDispatchPut;
    }
    return call;
}

std::vector<std::string> StatementLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

const std::string kQuotedPath = std::string("C:\\in \"q\"") + '\t' + "x.gbr";

// An argument of each letter's kind; texts are a path holding a quote and a
// tab, so that a text that did not arrive whole shows.
MacroArgument SampleArgument(char letter) {
    switch (letter) {
    case 't':
        return kQuotedPath;
    case 'x':
        return kQuotedPath + "\r\nline 2";
    case 'b':
    case 'f':
    case 'o':
        return true;
    case 'd':
        return 2.5;
    case 'p':
        return MacroPoint{1'000'000, -500'000};
    case 'r':
        return MacroBox{{0, 0}, {10'000'000, 2'500'000}};
    case 's':
        return MacroLayerSet{
            SET_OF_SMALL_INTS([](int layer) { return layer == 2 || layer == 4; }, 0)};
    case 'n':
        return MacroRange{1, 3};
    case 'm':
    case 'I':
        return std::int32_t{0};
    default:
        return std::int32_t{7};
    }
}

// A verbatim argument list that fits the member's parameters, as the caller
// that records such a statement writes it.
std::string ArgumentListOf(std::string_view member) {
    const DispatchTable table(ScriptServerMembers(), {});
    std::string list;
    for (const DispatchParameter& parameter :
         table.MemberOfId(*table.IdOfName(member))->parameters) {
        list += list.empty() ? "" : ", ";
        list += parameter.type == DispatchType::Text     ? "\"1.5\""
                : parameter.type == DispatchType::Double ? "2.5"
                : parameter.type == DispatchType::Bool   ? "True"
                                                         : "7";
    }
    return list;
}

class RecordedMacroReplayTest : public UnitsTest {
protected:
    RecordedMacroReplayTest() { Use(kUnitsMm, 1000); }
};

// Every code written from its row with sample arguments gives a program that
// parses and calls each statement's member of the automation object with its
// kind, argument count and types; a recorded path arrives whole. The codes whose values decide
// their statements have their own writers and are not sampled here.
TEST_F(RecordedMacroReplayTest, EveryTableCodeReplaysItsCalls) {
    const std::string literalPath = BasicStringLiteral(kQuotedPath);
    Job job;
    const CurrentJobScope jobScope(job);
    const view::VIEW_STATE view;
    int replayed = 0;
    int withPath = 0;
    for (int code = 0; code <= 295; ++code) {
        const MacroCodeRow& row = MacroCodeRowOf(code);
        if (row.kind == MacroStatementKind::None || row.kind == MacroStatementKind::Special) {
            continue;
        }
        SCOPED_TRACE(code);
        MacroArguments arguments;
        for (const char letter : row.letters) {
            if (letter == 'a') {
                arguments.push_back(ArgumentListOf(row.member));
            } else if (letter != 'V' && letter != 'T' && letter != 'D') {
                // The others are read when the statement is recorded.
                arguments.push_back(SampleArgument(letter));
            }
        }
        CMacroRecorder recorder;
        recorder.ToggleRecording(kMacroObjectName, kMacroProgId);
        recorder.text =
            WriteMacroStatements(static_cast<MacroStatementCode>(code), arguments, kMacroObjectName,
                                 MacroSources{job, CamSettings(), view, 0});
        const std::vector<std::string> lines = StatementLines(recorder.text);
        recorder.ToggleRecording(kMacroObjectName, kMacroProgId);

        std::shared_ptr<ServerCallLog> tool;
        BasicRunServices services;
        services.createObject = [&tool](std::string_view) {
            tool = std::make_shared<ServerCallLog>();
            return tool;
        };
        const BasicRunResult result = RunBasicProgram(ParseBasic(recorder.text), services);
        ASSERT_EQ(result.status, BasicRunStatus::Completed) << result.description << "\n"
                                                            << recorder.text;
        ASSERT_EQ(tool->calls.size(), lines.size()) << recorder.text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ServerCallLog::Call expected = StatementCall(lines[i]);
            // A statement calling a property method-style sets it.
            if (tool->IsProperty(expected.member)) {
                expected.kinds = kDispatchPut;
            }
            EXPECT_EQ(tool->calls[i].member, expected.member) << lines[i];
            EXPECT_EQ(tool->calls[i].kinds, expected.kinds) << lines[i];
            if (lines[i].find(literalPath) != std::string::npos) {
                ++withPath;
                const std::vector<std::string>& got = tool->calls[i].arguments;
                EXPECT_TRUE(std::find(got.begin(), got.end(), kQuotedPath) != got.end() ||
                            std::find(got.begin(), got.end(), kQuotedPath + "\r\nline 2") !=
                                got.end())
                    << lines[i];
            }
        }
        ++replayed;
    }
    EXPECT_GT(replayed, 200);
    EXPECT_GT(withPath, 20);
}

} // namespace
} // namespace kv
