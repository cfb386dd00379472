#include "automation/basic_strings.hpp"
#include "foundation/text/strings.hpp"
#include "macro/macro_recorder.hpp"
#include "script/automation/dispatch_object.hpp"
#include "script/automation/script_error.hpp"
#include "script/basic/basic_builtins.hpp"
#include "script/basic/basic_interpreter.hpp"
#include "script/basic/basic_parse_error.hpp"
#include "script/basic/basic_parser.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {
namespace {

constexpr std::array<std::string_view, 8> kMembers = {"NewJob",    "LayerMove", "Undo", "Units",
                                                      "LayerName", "ImportX",   "Fail", "Broken"};

// Logs each call as "Name kinds(arguments)"; LayerName answers the text last
// put for its index, Fail raises error 5, Broken throws what no handler
// should.
class RecordingTool : public IDispatchObject {
public:
    std::vector<std::string>& log;
    std::atomic<bool>* stopAfterCalls = nullptr;
    int callsBeforeStop = 0;

    explicit RecordingTool(std::vector<std::string>& callLog) : log(callLog) {}

    std::optional<int> IdOfName(std::string_view name) const override {
        for (std::size_t i = 0; i < kMembers.size(); ++i) {
            if (ToLowerBytes(kMembers[i]) == ToLowerBytes(name)) {
                return static_cast<int>(i);
            }
        }
        return std::nullopt;
    }

    ScriptVariant Invoke(int id, int kinds, std::span<const ScriptVariant> arguments) override {
        std::string entry =
            std::string(kMembers[static_cast<std::size_t>(id)]) + " " + std::to_string(kinds) + "(";
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            entry += (i == 0 ? "" : ",") + arguments[i].ToText();
        }
        log.push_back(entry + ")");
        if (stopAfterCalls != nullptr && ++calls_ >= callsBeforeStop) {
            stopAfterCalls->store(true);
        }
        const std::string_view member = kMembers[static_cast<std::size_t>(id)];
        if (member == "LayerName") {
            if ((kinds & kDispatchPut) != 0) {
                layerName_ = arguments.back().ToText();
            }
            return ScriptVariant(layerName_);
        }
        if (member == "Fail") {
            throw BasicError(BasicErrorCode::InvalidCall);
        }
        if (member == "Broken") {
            throw std::logic_error("broken handler");
        }
        return ScriptVariant(true);
    }

private:
    std::string layerName_;
    int calls_ = 0;
};

struct ScriptRun {
    BasicRunResult result;
    std::vector<std::string> calls;
    std::vector<std::string> output;
};

ScriptRun RunScript(const std::string& source, std::atomic<bool>* stop = nullptr,
                    int callsBeforeStop = 0) {
    ScriptRun run;
    BasicRunServices services;
    services.createObject = [&run, stop, callsBeforeStop](std::string_view progId) -> ScriptObject {
        if (progId != kBasicToolProgId) {
            return nullptr;
        }
        auto tool = std::make_shared<RecordingTool>(run.calls);
        tool->stopAfterCalls = stop;
        tool->callsBeforeStop = callsBeforeStop;
        return tool;
    };
    services.debugPrint = [&run](const std::string& text) { run.output.push_back(text); };
    services.messageBox = [&run](const std::string& text, int buttons, const std::string&) {
        run.output.push_back("box " + text + " " + std::to_string(buttons));
        return 7;
    };
    services.stop = stop;
    const BasicProgram program = ParseBasic(source);
    run.result = RunBasicProgram(program, services);
    return run;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        joined += line + "\n";
    }
    return joined;
}

TEST(BasicInterpreterTest, RunsARecordedMacroAgainstTheTool) {
    CMacroRecorder recorder;
    recorder.ToggleRecording(kMacroObjectName, kMacroProgId);
    const std::string path = std::string("C:\\in \"q\"") + '\t' + "x.gbr";
    recorder.text = "\tCAM.NewJob\r\n"
                    "\tCAM.LayerMove( 3, 7 )\r\n"
                    "\tCAM.Undo(  )\r\n"
                    "\tCAM.Units=\"mm\"\r\n"
                    "\tCAM.LayerName(3)=\"top\"\r\n"
                    "\tCAM.ImportX( " +
                    BasicStringLiteral(path) + ", -1.5e-05, " + BasicStringExpression("a\r\nb") +
                    ", True, False )\r\n";
    recorder.ToggleRecording(kMacroObjectName, kMacroProgId);

    const ScriptRun run = RunScript(recorder.text);

    ASSERT_EQ(run.result.status, BasicRunStatus::Completed) << run.result.description;
    EXPECT_EQ(Lines(run.calls), "NewJob 1()\n"
                                "LayerMove 1(3,7)\n"
                                "Undo 1()\n"
                                "Units 4(mm)\n"
                                "LayerName 4(3,top)\n"
                                "ImportX 1(" +
                                    path + ",-1.5e-05,a\r\nb,True,False)\n");
}

struct ProgramCase {
    const char* name;
    const char* body;
    const char* calls;
    const char* output;
};

TEST(BasicInterpreterTest, RunsTheLanguageProfile) {
    const ProgramCase cases[] = {
        {"arithmetic",
         "Debug.Print 1 + 2 * 3; \" \"; 7 \\ 2; \" \"; 7 Mod 3; \" \"; 2 ^ 3; \" \"; -2 ^ 2; \" "
         "\"; 7 / 2\n"
         "Debug.Print \"a\" & 1 & True; \" \"; Not True; \" \"; 5 > 3 And 2 < 1; \" \"; 6 Xor 3\n"
         "Debug.Print \"1\" + 2; \" \"; \"a\" + \"b\"; \" \"; 2147483647 + 1; \" \"; &H10",
         "", "7 3 1 8 -4 3.5\na1True False False 5\n3 ab 2147483648 16\n"},
        {"control flow",
         "Dim i As Integer, s As String\n"
         "For i = 10 To 1 Step -3: s = s & i & \",\": Next i\n"
         "Do While i < 3\n i = i + 1\nLoop\n"
         "Do\n i = i + 1\n If i = 5 Then Exit Do\nLoop Until i > 100\n"
         "While i < 8: i = i + 1: Wend\n"
         "For i = 1 To 10\n If i = 2 Then\n  s = s & \"two\"\n ElseIf i = 3 Then\n  Exit For\n "
         "Else\n  s = s & \"x\"\n"
         " End If\nNext\n"
         "If i = 3 Then s = s & \"!\" Else s = s & \"?\"\n"
         "Debug.Print s; i",
         "", "10,7,4,1,xtwo!3\n"},
        {"procedures",
         "Dim a As Long\na = 1\nBump a\nCall Bump(a)\nKeep a\nDebug.Print a; Twice(21); "
         "Twice(Twice(1))\n"
         "End Sub\n"
         "Sub Bump(x)\n x = x + 1\nEnd Sub\n"
         "Sub Keep(ByVal x)\n x = 100\n Exit Sub\nEnd Sub\n"
         "Function Twice(ByVal n As Integer) As Integer\n Twice = n * 2\nEnd Function\n"
         "Sub Unused()",
         "", "3424\n"},
        {"objects",
         "Dim t As Object, u As Tool\n"
         "Debug.Print t Is Nothing\n"
         "Set t = CreateObject(\"Kelvarine.Tool\")\nSet u = New Kelvarine.Tool\n"
         "t.LayerName(2) = \"inner\" & vbCrLf\n"
         "If t.LayerName(2) = \"inner\" & vbCrLf Then u.Undo\n"
         "Debug.Print MsgBox(\"Sure?\", vbYesNo) = vbNo",
         "LayerName 4(2,inner\r\n)\nLayerName 3(2)\nUndo 1()\n", "True\nbox Sure? 4\nTrue\n"},
        {"errors trapped",
         "On Error Resume Next\nDim t As New Kelvarine.Tool\nt.Fail 1\nDebug.Print Err.Number; \" "
         "\"; Err.Description\n"
         "Err.Clear\nDebug.Print Err.Number\n"
         "Err.Raise 1001, \"me\", \"Own\"\nDebug.Print Err.Number; Err.Description\n"
         "On Error GoTo 0\nDebug.Print Err.Number",
         "Fail 1(1)\n", "5 Invalid procedure call or argument\n0\n1001Own\n0\n"},
        {"comments and continuations",
         "Rem a remark\nDebug.Print 1 + _\n   2 ' the sum\n Const K = 4: Debug.Print K * 2", "",
         "3\n8\n"},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptRun run = RunScript(std::string("Sub Main\n") + c.body + "\nEnd Sub\n");
        ASSERT_EQ(run.result.status, BasicRunStatus::Completed)
            << run.result.description << " line " << run.result.line;
        EXPECT_EQ(Lines(run.calls), c.calls);
        EXPECT_EQ(Lines(run.output), c.output);
    }
}

// "(0 + (0 + ... inner))", depth sums deep.
std::string NestedSums(int depth, const std::string& inner) {
    std::string expression = inner;
    for (int i = 0; i < depth; ++i) {
        expression = "(0 + " + expression + ")";
    }
    return expression;
}

struct ErrorCase {
    const char* name;
    std::string source;
    int number;
    const char* description;
    int line;
};

// A box nobody answers gives its default button: the set's first unless
// bits 8 and 9 name another it has.
TEST(BasicInterpreterTest, MsgBoxDefaultAnswers) {
    const struct {
        int buttons;
        int answer;
    } cases[] = {
        {0, 1},      {1, 1},       {1 + 256, 2}, {2 + 512, 5}, {3 + 512, 2},
        {4 + 32, 6}, {5 + 256, 2}, {0 + 512, 1}, {4 + 768, 6}, {6, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MsgBoxDefaultAnswer(c.buttons), c.answer) << c.buttons;
    }
}

TEST(BasicInterpreterTest, RunTimeErrorsCarryNumberTextAndLine) {
    const ErrorCase cases[] = {
        {"error in line 7", "Sub Main\n\n\n\n\n Dim t As New Kelvarine.Tool\n t.Fail\nEnd Sub\n", 5,
         "Invalid procedure call or argument", 7},
        {"endless recursion", "Sub Main\n Again\nEnd Sub\nSub Again\n Again\nEnd Sub\n", 28,
         "Out of stack space", 5},
        {"deep expressions in deep recursion",
         "Sub Main\n Debug.Print Deep(1)\nEnd Sub\nFunction Deep(n)\n Deep = " +
             NestedSums(150, "Deep(n + 1)") + "\nEnd Function\n",
         28, "Out of stack space", 5},
        {"unknown member", "Sub Main\n Dim t As New Tool\n t.Frobnicate 1\nEnd Sub\n", 438,
         "Object doesn't support this property or method: Frobnicate", 3},
        {"member of Nothing", "Sub Main\n Dim t As Object\n t.Undo\nEnd Sub\n", 91,
         "Object variable or With block variable not set", 3},
        {"unknown type to create",
         "Sub Main\n Dim t\n Set t = CreateObject(\"Other.App\")\nEnd Sub\n", 429,
         "ActiveX component can't create object", 3},
        {"division by zero", "Sub Main\n Debug.Print 1 / 0\nEnd Sub\n", 11, "Division by zero", 2},
        {"type mismatch", "Sub Main\n Debug.Print \"abc\" + 1\nEnd Sub\n", 13, "Type mismatch", 2},
        {"overflow", "Sub Main\n Dim i As Integer\n i = 40000\nEnd Sub\n", 6, "Overflow", 3},
        {"wrong argument count", "Sub Main\n Two 1\nEnd Sub\nSub Two(a, b)\nEnd Sub\n", 450,
         "Wrong number of arguments or invalid property assignment", 2},
        {"unknown procedure", "Sub Main\n Nowhere 1\nEnd Sub\n", 35,
         "Sub or Function not defined: Nowhere", 2},
        {"raised and not trapped", "Sub Main\n Err.Raise 1234\nEnd Sub\n", 1234,
         "Application-defined or object-defined error", 2},
        {"fault of a handler", "Sub Main\n Dim t As New Tool\n t.Broken\nEnd Sub\n", 51,
         "broken handler", 3},
        {"no Main", "Sub Other\nEnd Sub\n", 35, "Sub or Function not defined: Main", 0},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptRun run = RunScript(c.source);
        ASSERT_EQ(run.result.status, BasicRunStatus::Failed);
        EXPECT_EQ(run.result.errorNumber, c.number);
        EXPECT_EQ(run.result.description, c.description);
        EXPECT_EQ(run.result.line, c.line);
    }
}

TEST(BasicInterpreterTest, UnsupportedConstructsFailToParseNamingThemAndTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"Option Explicit\nSub Main\n Dim y\n y = 1\n x = y\nEnd Sub\n",
         "Variable not defined: x (line 5)"},
        {"Sub Main\n Select Case 1\n End Select\nEnd Sub\n",
         "Statement 'Select' is not supported (line 2)"},
        {"Sub Main\n Dim a(3)\nEnd Sub\n", "Arrays are not supported (line 2)"},
        {"Sub Main\n Dim t As New Object\nEnd Sub\n", "New needs the type Kelvarine.Tool (line 2)"},
        {"Sub Main\n GoTo Done\nEnd Sub\n", "Statement 'GoTo' is not supported (line 2)"},
        {"Sub Main\n Dim s As Currency\nEnd Sub\n", "Type 'currency' is not supported (line 2)"},
        {"Debug.Print 1\n", "Statement 'Debug' outside a procedure (line 1)"},
        {"Sub Main\n x = \"open\nEnd Sub\n", "Unterminated text (line 2)"},
        {"Sub Main\n If 1 Then\nEnd Sub\n", "Expected 'if' but found 'Sub' (line 3)"},
        {"Sub Main\n x = 1 #\nEnd Sub\n", "Unexpected character '#' (line 2)"},
    };
    for (const auto& [source, message] : cases) {
        SCOPED_TRACE(source);
        try {
            ParseBasic(source);
            ADD_FAILURE() << "parsed";
        } catch (const BasicParseError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
    const std::string deep =
        "Sub Main\n x = " + std::string(5000, '(') + "1" + std::string(5000, ')') + "\nEnd Sub\n";
    EXPECT_THROW(ParseBasic(deep), BasicParseError);
}

TEST(BasicInterpreterTest, StopFlagEndsEndlessLoopsBeforeTheNextStatement) {
    std::atomic<bool> stop{false};
    const ScriptRun run =
        RunScript("Sub Main\n Dim t As New Tool\n Do\n  t.Undo\n Loop\nEnd Sub\n", &stop, 3);
    EXPECT_EQ(run.result.status, BasicRunStatus::Stopped);
    EXPECT_EQ(run.calls.size(), 3u);

    std::atomic<bool> stopped{true};
    const ScriptRun never = RunScript("Sub Main\n Dim t As New Tool\n t.Undo\nEnd Sub\n", &stopped);
    EXPECT_EQ(never.result.status, BasicRunStatus::Stopped);
    EXPECT_TRUE(never.calls.empty());
}

} // namespace
} // namespace kv
