#pragma once

#include "foundation/text/format.hpp"

#include <cstdint>
#include <string>

namespace kv {

// A byte count as "%u bytes", "%.2f KBytes", "%.2f MBytes" or "%.2f GBytes".
std::string SizeText(std::uint64_t bytes);

// The 24-character local time "Www Mmm dd hh:mm:ss yyyy" with English names.
std::string LocalTimeText(std::int64_t secondsSinceEpoch);

// Appends to "LogFile.txt" in the application-data folder; the first write of
// a run adds the start line.
void LogText(std::string_view text);
template <typename... A>
void LogPrintf(const char* format, const A&... args) {
    LogText(FormatString(format, args...));
}
// Closes the log and shows it in the text viewer; the next write reopens it
// for appending, so logging goes on.
bool OpenLogFile();
// The full path of the log; empty before the first write, "?" without an
// application-data folder.
const std::string& LogFilePath();
// Closes the log and forgets its path, as at the start of a run.
void CloseLogFile();

// Every supported system is of that generation or later.
bool IsVistaOrLater();

} // namespace kv
