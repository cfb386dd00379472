/*
 * Keeps the run's text log and formats byte counts and local times. One static state carries the
 * stream, the path and the reopen flag between calls, without a lock, so calls must not overlap.
 * The first LogText finds the folder, opens the file and writes the start line; later ones go
 * straight to the stream. OpenLogFile gives up the stream for the viewer and leaves the flag for
 * the next write.
 */
#include "foundation/files/log_file.hpp"

#include "foundation/files/program_folders.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "platform/platform.hpp"
#include "platform/system.hpp"

#include <cstdio>
#include <ctime>
#include <sys/stat.h>

namespace kv {

namespace {

struct LogState {
    std::FILE* stream = nullptr;
    std::string path;
    // Set after the viewer was opened: the next write appends again.
    bool reopen = false;
};

LogState& Log() {
    static LogState state;
    return state;
}

// The log holds paths and status texts: private, like the folder it is in
// (a log of an earlier version may still be open to others).
bool OpenForAppending(LogState& log) {
    log.stream = OpenPrivateStream(log.path, true);
    if (log.stream == nullptr) {
        ErrorBox("Can't open file \"%s\" for writing", log.path);
        return false;
    }
    fchmod(fileno(log.stream), 0600);
    return true;
}

bool StartLog(LogState& log) {
    const std::string folder = GetAppDataFolder();
    if (folder.empty()) {
        // Being non-empty, the mark keeps LogText from searching again on each write; OpenLogFile
        // tests for it.
        log.path = "?";
        ErrorBox("Can't find application data folder");
        return false;
    }
    log.path = folder + "LogFile.txt";
    if (!OpenForAppending(log)) {
        return false;
    }
    WriteTextToStream(log.stream, FormatString("\n--- Start of logging at %s ---\n",
                                               LocalTimeText(kv::platform::Clock().WallSeconds())));
    return true;
}

} // namespace

// The unit is chosen before rounding: 1023 gives "1023 bytes", 1536 gives "1.50 KBytes", and
// 1048575, one short of the next unit, gives "1024.00 KBytes".
std::string SizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kKiB = 1024;
    constexpr std::uint64_t kMiB = kKiB * 1024;
    constexpr std::uint64_t kGiB = kMiB * 1024;
    const auto scaled = [bytes](std::uint64_t unit) {
        return static_cast<double>(bytes) / static_cast<double>(unit);
    };
    if (bytes < kKiB) {
        return FormatString("%llu bytes", static_cast<unsigned long long>(bytes));
    }
    if (bytes < kMiB) {
        return FormatString("%.2f KBytes", scaled(kKiB));
    }
    if (bytes < kGiB) {
        return FormatString("%.2f MBytes", scaled(kMiB));
    }
    return FormatString("%.2f GBytes", scaled(kGiB));
}

std::string LocalTimeText(std::int64_t secondsSinceEpoch) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto seconds = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return "???";
    }
    // tm_year counts from 1900, so 125 prints as 2025. The day is padded with a space, which keeps
    // the length at 24 for four-digit years.
    return FormatString("%s %s %2d %02d:%02d:%02d %d", kDays[local.tm_wday % 7],
                        kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec, local.tm_year + 1900);
}

void LogText(std::string_view text) {
    LogState& log = Log();
    // A path with neither stream nor flag means that opening failed earlier. Such texts are
    // dropped, so the error box appears once and not for every write, until CloseLogFile resets
    // the state.
    if (log.stream == nullptr) {
        if (log.reopen) {
            log.reopen = false;
            if (!OpenForAppending(log)) {
                return;
            }
        } else if (!log.path.empty() || !StartLog(log)) {
            return;
        }
    }
    WriteTextToStream(log.stream, text);
    std::fflush(log.stream);
}

bool OpenLogFile() {
    LogState& log = Log();
    if (log.stream != nullptr) {
        std::fclose(log.stream);
        log.stream = nullptr;
        // Set just for a stream that was open, so viewing does not revive a log that failed to
        // open.
        log.reopen = true;
    }
    if (log.path.empty() || log.path == "?") {
        return false;
    }
    return kv::platform::Processes().OpenWithShell(log.path);
}

const std::string& LogFilePath() {
    return Log().path;
}

void CloseLogFile() {
    LogState& log = Log();
    if (log.stream != nullptr) {
        std::fclose(log.stream);
    }
    // With the path gone too, the next LogText starts over and writes a new start line.
    log = LogState();
}

bool IsVistaOrLater() {
    return true;
}

} // namespace kv
