/*
 * Opens, writes and reads text files, with CR LF on disk and plain line feeds in memory. Writers
 * pass their text through WithCrLfLineEnds, and ReadSmallTextFile undoes this with
 * StripCarriageReturns. Some functions show a message on failure, while others only return null,
 * false or nothing and leave the reporting to the caller. A caller that gets a stream owns it and
 * has to close it, and a write is known to have worked only when that close succeeds too, since
 * the data may be buffered until then.
 */
#include "foundation/files/text_files.hpp"

#include "foundation/files/paths.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/strings.hpp"
#include "platform/system.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kv {

namespace {

// Without 't', and close-on-exec so that started programs do not inherit it.
std::string PosixMode(const char* mode) {
    // For example "wt" becomes "we" and "rb" becomes "rbe"; the 'e' asks fopen for close-on-exec.
    std::string result;
    for (const char* c = mode; *c != '\0'; ++c) {
        if (*c != 't') {
            result += *c;
        }
    }
    return result + 'e';
}

std::string_view TrimEnd(std::string_view text, std::string_view blanks) {
    const std::size_t last = text.find_last_not_of(blanks);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::FILE* OpenWriteStream(const std::string& path, bool append, mode_t newFileMode) {
    // fopen has no parameter for the permissions of a new file, hence open followed by fdopen.
    // newFileMode, less the umask, takes effect only when the file is created; an existing file
    // keeps its mode. O_TRUNC does the emptying, as fdopen with "w" does not.
    const int how = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    const int fd = open(path.c_str(), how, newFileMode);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, append ? "a" : "w");
    // Until fdopen succeeds the descriptor belongs to this function; afterwards fclose on the
    // stream closes it.
    if (stream == nullptr) {
        close(fd);
    }
    return stream;
}

} // namespace

std::FILE* OpenFileOrReport(const std::string& path, const char* mode) {
    std::FILE* stream = std::fopen(path.c_str(), PosixMode(mode).c_str());
    if (stream == nullptr) {
        const char* verb = mode[0] == 'r' ? "read" : "write";
        ErrorBox("Can't %s file \"%s\".\n%s", verb, path, std::strerror(errno));
    }
    return stream;
}

std::FILE* OpenPrivateStream(const std::string& path, bool append) {
    return OpenWriteStream(path, append, 0600);
}

std::FILE* OpenUserStream(const std::string& path, bool append) {
    return OpenWriteStream(path, append, 0666);
}

bool CloseFileOrReport(const std::string& name, std::FILE* stream) {
    // fclose flushes the buffer, so a full disk may show only here. The stream is gone whatever
    // the result and must not be used again.
    if (std::fclose(stream) != 0) {
        ReportWriteError(name);
        return false;
    }
    return true;
}

std::string WithCrLfLineEnds(std::string_view text) {
    std::string converted;
    converted.reserve(text.size());
    for (const char c : text) {
        // Expects bare line feeds: "a\n" gives "a\r\n", but text that already has CR LF would get
        // a second CR.
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

bool WriteTextToStream(std::FILE* stream, std::string_view text) {
    const std::string converted = WithCrLfLineEnds(text);
    return std::fwrite(converted.data(), 1, converted.size(), stream) == converted.size();
}

bool WriteTextFile(const std::string& path, std::string_view text) {
    std::FILE* stream = OpenFileOrReport(path, "wt");
    if (stream == nullptr) {
        return false;
    }
    WriteTextToStream(stream, text);
    return CloseFileOrReport(path, stream);
}

bool ReplaceTextFile(const std::string& path, std::string_view text) {
    return kv::platform::FileWriter().ReplaceFile(path, WithCrLfLineEnds(text));
}

bool WriteLineFile(const std::string& path, std::string_view text) {
    std::FILE* stream = std::fopen(path.c_str(), "we");
    if (stream == nullptr) {
        return false;
    }
    const bool written = WriteTextToStream(stream, text) && WriteTextToStream(stream, "\n");
    // fclose stands first so that the stream is closed even when a write failed.
    return std::fclose(stream) == 0 && written;
}

void WriteLine(std::FILE* file, std::string_view text) {
    WriteTextToStream(file, text);
    WriteTextToStream(file, "\n");
}

bool ReadSmallTextFile(const std::string& path, std::string& text, std::uint64_t limit) {
    const std::optional<std::string> bytes = ReadRegularFile(path, limit);
    if (!bytes) {
        return false;
    }
    text = StripCarriageReturns(*bytes);
    return true;
}

std::FILE* OpenProgramFile(const std::string& name, const char* mode) {
    const std::string fullName = FindProgramFile(name);
    // A name that is not found gives null without a message here; a file that is found but cannot
    // be opened is reported.
    if (fullName.empty()) {
        return nullptr;
    }
    return OpenFileOrReport(fullName, mode);
}

std::vector<char> ReadFileChars(const std::string& path) {
    std::vector<char> chars;
    std::FILE* stream = std::fopen(path.c_str(), "rbe");
    if (stream == nullptr) {
        return chars;
    }
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
        if (std::strchr(" \t\n\r\v\f", c) == nullptr) {
            chars.push_back(static_cast<char>(c));
        }
    }
    std::fclose(stream);
    return chars;
}

std::optional<std::string> ReadFirstLines(const std::string& path, std::uint32_t count) {
    std::FILE* stream = std::fopen(path.c_str(), "re");
    if (stream == nullptr) {
        return std::nullopt;
    }
    std::string result;
    char buffer[400];
    for (std::uint32_t line = 0; line < count; ++line) {
        // fgets takes at most 399 characters, so a line of 900 characters uses up three of the
        // count.
        if (std::fgets(buffer, sizeof buffer, stream) == nullptr) {
            break;
        }
        result += TrimEnd(buffer, " \t\r\n");
        result += '\n';
    }
    std::fclose(stream);
    // A blank line still adds a line feed, so "<empty>" means that nothing was read, as with a
    // count of 0.
    return result.empty() ? std::string("<empty>") : result;
}

std::optional<std::string> ReadFirstLineTrimmed(const std::string& path) {
    auto line = ReadFirstLines(path, 1);
    if (line) {
        *line = std::string(TrimSpace(*line));
    }
    return line;
}

std::string StripCarriageReturns(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before a line feed goes: "a\r\r\n" becomes "a\r\n", and a CR at the
        // end of the text stays.
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            result += text[i];
        }
    }
    return result;
}

} // namespace kv
