#include "script/basic/basic_debugger.hpp"
#include "script/basic/basic_engine.hpp"
#include "script/basic/basic_error_text.hpp"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace {

// An engine whose notifications and output go to one log.
class EngineLog {
public:
    BasicEngineEvents Events() {
        BasicEngineEvents events;
        events.begin = [this] { Add("begin"); };
        events.end = [this](BasicRunStatus status) {
            Add("end " + std::to_string(static_cast<int>(status)));
        };
        events.error = [this](const BasicErrorAlert& alert) {
            Add(std::to_string(alert.number) + " " +
                BasicErrorBoxText(alert.macroName,
                                  FormatBasicError(alert.description, alert.additional)));
        };
        events.services.debugPrint = [this](const std::string& text) {
            Add("print " + text);
            printed_.notify_all();
        };
        return events;
    }

    void Add(const std::string& line) {
        const std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }

    std::string Text() const {
        const std::lock_guard lock(mutex_);
        std::string text;
        for (const std::string& line : lines_) {
            text += line + "\n";
        }
        return text;
    }

    void WaitForPrint() {
        std::unique_lock lock(mutex_);
        printed_.wait(lock, [this] {
            for (const std::string& line : lines_) {
                if (line.rfind("print", 0) == 0) {
                    return true;
                }
            }
            return false;
        });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable_any printed_;
    std::vector<std::string> lines_;
};

std::string WriteScript(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

TEST(BasicEngineTest, RunsTextsAndFilesFramedByBeginAndEnd) {
    const std::string quoted =
        WriteScript("run \"me\".bas", "Sub Main\r\n Debug.Print \"caf\xe9\"\r\nEnd Sub\r\n");
    const struct {
        const char* name;
        std::string macro;
        bool file;
        std::string text;
        std::string log;
    } cases[] = {
        {"text", "*Recorded", false, "Sub Main\n Debug.Print 1 + 1\nEnd Sub\n",
         "begin\nprint 2\nend 0\n"},
        {"file named with a quote, Latin-1 bytes", quoted, true, "",
         "begin\nprint caf\xc3\xa9\nend 0\n"},
        {"run-time error", "*Recorded", false, "Sub Main\n Debug.Print 1 / 0\nEnd Sub\n",
         "begin\n11 Macro '*Recorded'\nError: Division by zero: line 2\nend 1\n"},
        {"parse error", "m.bas", false, "Sub Main\n Select Case 1\nEnd Sub\n",
         "begin\n0 Macro 'm.bas'\nError: Statement 'Select' is not supported: line 2\nend 1\n"},
        {"endless recursion", "*Recorded", false,
         "Sub Main\n Again\nEnd Sub\nSub Again\n Again\nEnd Sub\n",
         "begin\n28 Macro '*Recorded'\nError: Out of stack space: line 5\nend 1\n"},
        {"missing file", "/nowhere/x.bas", true, "",
         "25 Macro '/nowhere/x.bas'\nError: Can't read file '/nowhere/x.bas'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineLog log;
        BasicEngine engine(log.Events());
        ASSERT_TRUE(c.file ? engine.RunFile(c.macro) : engine.RunText(c.macro, c.text));
        engine.WaitUntilIdle();
        EXPECT_FALSE(engine.IsMacroActive());
        EXPECT_EQ(log.Text(), c.log);
    }
}

// The engine's thread has room for the stack a run may use: deep expressions
// inside deep recursion end in error 28, not in an overflow.
TEST(BasicEngineTest, DeepExpressionsInDeepRecursionEndInError28) {
    std::string sum = "Deep(n + 1)";
    for (int i = 0; i < 150; ++i) {
        sum = "(0 + " + sum + ")";
    }
    EngineLog log;
    BasicEngine engine(log.Events());
    ASSERT_TRUE(engine.RunText(
        "*Recorded", "Sub Main\n Debug.Print Deep(1)\nEnd Sub\nFunction Deep(n)\n Deep = " + sum +
                         "\nEnd Function\n"));
    engine.WaitUntilIdle();
    EXPECT_EQ(log.Text(),
              "begin\n28 Macro '*Recorded'\nError: Out of stack space: line 5\nend 1\n");
}

// n copies of the term joined by the operator.
std::string Chain(const std::string& term, const std::string& op, int n) {
    std::string chain = term;
    for (int i = 1; i < n; ++i) {
        chain += op + term;
    }
    return chain;
}

// n prefixes, the core, then n suffixes.
std::string Nest(const std::string& prefix, const std::string& core, const std::string& suffix,
                 int n) {
    std::string nested;
    for (int i = 0; i < n; ++i) {
        nested += prefix;
    }
    nested += core;
    for (int i = 0; i < n; ++i) {
        nested += suffix;
    }
    return nested;
}

// However deep or long an expression, the run either prints its value or
// ends in error 28; none overflows the stack, parsing, running or freeing it.
TEST(BasicEngineTest, DeepExpressionsRunOrEndInError28) {
    const std::string tooDeep =
        "begin\n28 Macro '*Recorded'\nError: Out of stack space: line 2\nend 1\n";
    const struct {
        const char* name;
        std::string expression;
        // Empty: too deep.
        std::string printed;
    } cases[] = {
        {"+ chain", Chain("1", "+", 500), "500"},
        {"+ chain of 350000 terms", Chain("1", "+", 350000), ""},
        {"unary minus", Nest("-", "1", "", 150), "1"},
        {"unary minus, long", Nest("-", "1", "", 10000), ""},
        {"Not", Nest("Not ", "True", "", 151), "False"},
        {"Not, long", Nest("Not ", "True", "", 10000), ""},
        {"And chain", Chain("True", " And ", 500), "True"},
        {"And chain, long", Chain("True", " And ", 50000), ""},
        {"parentheses", Nest("(", "7", ")", 150), "7"},
        {"parentheses, deep", Nest("(", "7", ")", 10000), ""},
        {"& chain", Chain("\"ab\"", " & ", 400), Chain("ab", "", 400)},
        {"& chain, long", Chain("\"ab\"", " & ", 50000), ""},
        {"nested calls", Nest("CStr(", "3", ")", 150), "3"},
        {"nested calls, deep", Nest("CStr(", "3", ")", 10000), ""},
        {"member chain, long", "Err" + Chain("", ".Number", 50000), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineLog log;
        BasicEngine engine(log.Events());
        ASSERT_TRUE(
            engine.RunText("*Recorded", "Sub Main\n Debug.Print " + c.expression + "\nEnd Sub\n"));
        engine.WaitUntilIdle();
        EXPECT_EQ(log.Text(),
                  c.printed.empty() ? tooDeep : "begin\nprint " + c.printed + "\nend 0\n");
    }
}

// The stack does not depend on the platform's default thread stack.
TEST(BasicEngineTest, RunsOnAThreadWithTheEnginesStackSize) {
    std::size_t stackSize = 0;
    BasicEngineEvents events;
    events.services.debugPrint = [&stackSize](const std::string&) {
        pthread_attr_t attributes;
        ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
        pthread_attr_getstacksize(&attributes, &stackSize);
        pthread_attr_destroy(&attributes);
    };
    BasicEngine engine(std::move(events));
    ASSERT_TRUE(engine.RunText("*Recorded", "Sub Main\n Debug.Print 1\nEnd Sub\n"));
    engine.WaitUntilIdle();
    EXPECT_GE(stackSize, kBasicEngineStackSize);
}

TEST(BasicEngineTest, ErrorTextHasNoTrailingSeparatorWithoutAdditionalText) {
    EXPECT_EQ(FormatBasicError("Overflow", ""), "Error: Overflow");
    EXPECT_EQ(FormatBasicError("Overflow", "line 3"), "Error: Overflow: line 3");
}

TEST(BasicEngineTest, StopEndsAnEndlessMacroAndTheEngineRunsAgain) {
    EngineLog log;
    BasicEngine engine(log.Events());
    ASSERT_TRUE(
        engine.RunText("*Recorded", "Sub Main\n Debug.Print \"in\"\n Do\n Loop\nEnd Sub\n"));
    log.WaitForPrint();
    EXPECT_TRUE(engine.IsMacroActive());
    EXPECT_FALSE(engine.RunText("*Recorded", "Sub Main\nEnd Sub\n"));
    engine.Stop();
    engine.WaitUntilIdle();
    EXPECT_EQ(log.Text(), "begin\nprint in\nend 2\n");

    ASSERT_TRUE(engine.RunText("*Recorded", "Sub Main\nEnd Sub\n"));
    engine.WaitUntilIdle();
    EXPECT_EQ(log.Text(), "begin\nprint in\nend 2\nbegin\nend 0\n");
}

TEST(BasicEngineTest, DestroyingTheEngineEndsARunningMacro) {
    EngineLog log;
    {
        BasicEngine engine(log.Events());
        ASSERT_TRUE(engine.RunText("*Recorded",
                                   "Sub Main\n Debug.Print \"in\"\n While True\n Wend\nEnd Sub\n"));
        log.WaitForPrint();
    }
    EXPECT_EQ(log.Text(), "begin\nprint in\nend 2\n");
}

} // namespace
} // namespace kv

namespace kv {
namespace {

// Each hold logs its line, then the step of the row moves the run on; a
// stop while held ends the run.
TEST(BasicDebuggerTest, BreakpointsAndStepsHoldTheRunWhereAUserExpects) {
    const std::string program = "Sub Twice(n)\n"    // 1
                                "  Debug.Print n\n" // 2
                                "  Debug.Print n\n" // 3
                                "End Sub\n"         // 4
                                "Sub Main\n"        // 5
                                "  Twice 1\n"       // 6
                                "  Twice 2\n"       // 7
                                "  Debug.Print 3\n" // 8
                                "End Sub\n";
    using Step = void (BasicDebugger::*)();
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::string holds;
    } rows[] = {
        {"continue to the breakpoint twice",
         {&BasicDebugger::Continue, &BasicDebugger::Continue},
         "6 3 3 "},
        {"step into", {&BasicDebugger::StepInto, &BasicDebugger::StepInto}, "6 2 3 "},
        {"step over", {&BasicDebugger::StepOver, &BasicDebugger::StepOver}, "6 7 8 "},
        {"step out", {&BasicDebugger::StepInto, &BasicDebugger::StepOut}, "6 2 7 "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::mutex mutex;
        std::condition_variable changed;
        std::string holds;
        BasicDebugger debugger([&](int line) {
            const std::lock_guard lock(mutex);
            holds += std::to_string(line) + " ";
            changed.notify_all();
        });
        debugger.SetBreaks({6});
        if (std::string(row.what).starts_with("continue")) {
            debugger.ToggleBreak(3);
        }
        EngineLog log;
        BasicEngineEvents events = log.Events();
        events.services.debugger = &debugger;
        BasicEngine engine(std::move(events));
        ASSERT_TRUE(engine.RunText("steps", program));
        const auto waitForHolds = [&](std::size_t count) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] {
                return static_cast<std::size_t>(std::count(holds.begin(), holds.end(), ' ')) >=
                       count;
            });
        };
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            waitForHolds(i + 1);
            (debugger.*row.steps[i])();
        }
        waitForHolds(row.steps.size() + 1);
        EXPECT_EQ(holds, row.holds);
        engine.Stop();
        engine.WaitUntilIdle();
        EXPECT_NE(log.Text().find("end 2"), std::string::npos) << log.Text();
    }
}

} // namespace
} // namespace kv
