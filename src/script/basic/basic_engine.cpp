/*
 * Runs macros one at a time on a thread of the engine's own. Start leaves a request under the
 * mutex, Serve picks it up and Execute reads, parses and runs it, reporting through the events.
 * One condition variable serves both the thread waiting for work and callers waiting for idleness,
 * which is why it is notified with notify_all. The stop flag is atomic because the run reads it
 * without the lock.
 */
#include "script/basic/basic_engine.hpp"

#include "foundation/files/regular_files.hpp"
#include "foundation/text/utf8_text.hpp"
#include "script/basic/basic_debugger.hpp"
#include "script/basic/basic_parse_error.hpp"
#include "script/basic/basic_parser.hpp"

#include <stdexcept>
#include <utility>

namespace kv {

namespace {

// Far beyond any script; a larger file is refused as unreadable.
constexpr std::uint64_t kMaxScriptBytes = 16u << 20;

} // namespace

BasicEngine::BasicEngine(BasicEngineEvents events) : events_(std::move(events)) {
    // Replaces any stop flag the host supplied. It must be set before the thread starts, and the
    // pointer stays valid because the engine cannot be copied.
    events_.services.stop = &stop_;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    const int sized = pthread_attr_setstacksize(&attributes, kBasicEngineStackSize);
    // When the stack size is refused, its error code is passed on and no thread is created.
    const int started =
        sized == 0 ? pthread_create(&thread_, &attributes, &BasicEngine::ServeThread, this) : sized;
    pthread_attr_destroy(&attributes);
    // A constructor that throws gets no destructor call, so there is no join on a thread that
    // never started.
    if (started != 0) {
        throw std::runtime_error("cannot start a BASIC engine thread");
    }
}

void* BasicEngine::ServeThread(void* engine) {
    static_cast<BasicEngine*>(engine)->Serve();
    return nullptr;
}

BasicEngine::~BasicEngine() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
        stop_ = true;
    }
    changed_.notify_all();
    pthread_join(thread_, nullptr);
}

bool BasicEngine::RunFile(const std::string& path) {
    return Start(Request{path, std::string(), true});
}

bool BasicEngine::RunText(const std::string& macroName, const std::string& text) {
    return Start(Request{macroName, text, false});
}

bool BasicEngine::Start(Request request) {
    {
        const std::lock_guard lock(mutex_);
        if (active_ || quit_) {
            return false;
        }
        // Set here and not when the thread picks the request up, so a second start in between is
        // refused and WaitUntilIdle already waits.
        active_ = true;
        // Clears a stop left from the previous run. A Stop that comes after this still reaches the
        // new run, even before it has begun.
        stop_ = false;
        pending_ = std::move(request);
    }
    changed_.notify_all();
    return true;
}

void BasicEngine::Stop() {
    const std::lock_guard lock(mutex_);
    if (active_) {
        // The flag goes up before Wake, so that a run released from a breakpoint finds it set.
        stop_ = true;
        if (events_.services.debugger != nullptr) {
            events_.services.debugger->Wake();
        }
    }
}

bool BasicEngine::IsMacroActive() const {
    const std::lock_guard lock(mutex_);
    return active_;
}

void BasicEngine::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !active_; });
}

void BasicEngine::Serve() {
    while (true) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return quit_ || pending_.has_value(); });
            // Quitting is tested first, so a request still pending at destruction is dropped.
            if (quit_) {
                return;
            }
            request = std::move(*pending_);
            pending_.reset();
        }
        // Runs without the lock, so that Stop and IsMacroActive can be called meanwhile.
        Execute(request);
        {
            const std::lock_guard lock(mutex_);
            // Cleared only after Execute has returned. The end event thus still counts as active:
            // RunFile called from it returns false, and WaitUntilIdle would never return there.
            active_ = false;
        }
        changed_.notify_all();
    }
}

void BasicEngine::Alert(const std::string& macroName, int number, const std::string& description,
                        int line) {
    if (events_.error) {
        events_.error(BasicErrorAlert{macroName, number, description,
                                      line > 0 ? "line " + std::to_string(line) : std::string()});
    }
}

void BasicEngine::Execute(const Request& request) {
    std::string source = request.text;
    if (request.isFile) {
        const std::optional<std::string> bytes =
            ReadRegularFile(request.macroName, kMaxScriptBytes);
        if (!bytes) {
            Alert(request.macroName, kScriptUnreadableError,
                  "Can't read file '" + request.macroName + "'", 0);
            // Returns before begin, so an unreadable file gives an alert but neither begin nor
            // end.
            return;
        }
        source = TextAsUtf8(*bytes);
    }
    if (events_.begin) {
        events_.begin();
    }
    BasicRunResult result;
    try {
        // A parse error is turned into a failed result, so it takes the same path as a run-time
        // error: the alert first, then end with status Failed.
        result = RunBasicProgram(ParseBasic(source), events_.services);
    } catch (const BasicParseError& error) {
        result.status = BasicRunStatus::Failed;
        result.errorNumber = error.Number();
        result.description = error.Message();
        result.line = error.Line();
    }
    if (result.status == BasicRunStatus::Failed) {
        Alert(request.macroName, result.errorNumber, result.description, result.line);
    }
    if (events_.end) {
        events_.end(result.status);
    }
}

} // namespace kv
