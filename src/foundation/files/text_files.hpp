#pragma once

#include "foundation/text/format.hpp"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// The system's own text files are written with CR LF line ends, so that they
// match the files made on Windows byte for byte; readers accept LF and CR LF.

// Opens with fopen (a 't' in the mode only marks text use); on failure shows
// "Can't %s file \"%s\".\n%s" and returns null.
std::FILE* OpenFileOrReport(const std::string& path, const char* mode);
// Open for writing, appending or emptied, close-on-exec; null (errno telling
// why) on failure. A file the private one creates is 0600, one the user's
// creates takes the user's umask, as the files a user names and reads should.
std::FILE* OpenPrivateStream(const std::string& path, bool append);
std::FILE* OpenUserStream(const std::string& path, bool append);
// False, with the numbered write error, when buffered data could not be written.
bool CloseFileOrReport(const std::string& name, std::FILE* stream);
// The text with every line feed as CR LF.
std::string WithCrLfLineEnds(std::string_view text);
// Writes text with every line feed as CR LF.
bool WriteTextToStream(std::FILE* stream, std::string_view text);
bool WriteTextFile(const std::string& path, std::string_view text);
// The file replaced whole by the text with CR LF line ends, through the
// platform's file writer; false (errno telling why, nothing reported) on failure.
bool ReplaceTextFile(const std::string& path, std::string_view text);
// The text and a line end in a new file; false when it cannot be written.
bool WriteLineFile(const std::string& path, std::string_view text);
void WriteLine(std::FILE* file, std::string_view text);
template <typename... A>
void WriteLineF(std::FILE* file, const char* format, const A&... args) {
    WriteLine(file, FormatString(format, args...));
}
// False (text unchanged) when the file is larger than limit, unreadable or no
// regular file (regular_files.hpp).
bool ReadSmallTextFile(const std::string& path, std::string& text, std::uint64_t limit);
std::FILE* OpenProgramFile(const std::string& name, const char* mode);
// Every byte of the file that is not white space.
std::vector<char> ReadFileChars(const std::string& path);
// Up to count lines (pieces of at most 399 characters), trailing white space
// removed, each ending in a line feed; "<empty>" when there are none. Nothing
// when the file cannot be opened (errno tells why).
std::optional<std::string> ReadFirstLines(const std::string& path, std::uint32_t count);
std::optional<std::string> ReadFirstLineTrimmed(const std::string& path);
// CR LF pairs as line feeds.
std::string StripCarriageReturns(std::string_view text);

} // namespace kv
