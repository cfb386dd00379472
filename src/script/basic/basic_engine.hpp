#pragma once

#include "script/basic/basic_interpreter.hpp"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>

namespace kv {

// The program's error number of a script file that cannot be read.
inline constexpr int kScriptUnreadableError = 25;

// An engine thread's stack: the run's budget with room for the frames above
// and below it, also when sanitizers make frames larger; not the platform's
// default, which may be smaller.
inline constexpr std::size_t kBasicEngineStackSize = kBasicStackBudget * 4;

// What a macro error alert says: the macro, the error's number and text, and
// "line N" when the error has a line.
struct BasicErrorAlert {
    std::string macroName;
    int number = 0;
    std::string description;
    std::string additional;
};

// The engine's notifications, called on its own thread; the host brings them
// where they belong. Any member may be left empty.
struct BasicEngineEvents {
    std::function<void()> begin;
    std::function<void(BasicRunStatus status)> end;
    std::function<void(const BasicErrorAlert& alert)> error;
    // The services every run gets (Debug.Print, MsgBox, object creation).
    BasicRunServices services;
};

// One BASIC engine: a thread of its own that runs one macro at a time, a file
// (the path itself) or a text, until it ends or is stopped. A parse error or
// a run-time error comes as an error alert; begin and end frame every run
// that was read.
class BasicEngine {
public:
    explicit BasicEngine(BasicEngineEvents events);
    // Stops a running macro and waits for the thread.
    ~BasicEngine();
    BasicEngine(const BasicEngine&) = delete;
    BasicEngine& operator=(const BasicEngine&) = delete;

    // False, and nothing starts, while a macro is active. A file that cannot
    // be read is alerted as error 25 and nothing runs.
    bool RunFile(const std::string& path);
    bool RunText(const std::string& macroName, const std::string& text);
    // Ends the active macro before its next statement or loop turn.
    void Stop();
    bool IsMacroActive() const;
    // Returns once no macro is active.
    void WaitUntilIdle();

private:
    struct Request {
        std::string macroName;
        std::string text;
        bool isFile = false;
    };

    static void* ServeThread(void* engine);
    bool Start(Request request);
    void Serve();
    void Execute(const Request& request);
    void Alert(const std::string& macroName, int number, const std::string& description, int line);

    BasicEngineEvents events_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Request> pending_;
    bool active_ = false;
    bool quit_ = false;
    pthread_t thread_{};
};

} // namespace kv
