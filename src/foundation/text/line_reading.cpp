/*
 * Reads trimmed lines from a C file, a text in memory or a C++ stream. The first two share one
 * byte loop, which takes its source as a callable and reports whether the end was met. The readers
 * of non-blank lines repeat it until a line has content or the source ends; the stream reader uses
 * std::getline instead and has no length limit.
 */
#include "foundation/text/line_reading.hpp"

#include "foundation/text/strings.hpp"

namespace kv {

namespace {

struct RawLine {
    std::string text;
    bool atEnd = false; // the file ended before an LF
};

// next() gives the next byte, or EOF at the end.
template <typename NextByte>
RawLine ReadRawLineFrom(NextByte next, std::size_t n) {
    RawLine line;
    // At the limit the loop stops before reading the LF. With n = 3 and "abc", LF, "d", the first
    // call gives "abc" and the next one only eats the LF and gives an empty text.
    while (line.text.size() < n) {
        const int c = next();
        if (c == EOF) {
            line.atEnd = true;
            break;
        }
        if (c == '\n') {
            break;
        }
        line.text += static_cast<char>(c);
    }
    return line;
}

RawLine ReadRawLine(std::FILE* file, std::size_t n) {
    return ReadRawLineFrom([file] { return std::getc(file); }, n);
}

RawLine ReadRawLine(std::string_view& text, std::size_t n) {
    return ReadRawLineFrom(
        [&text] {
            if (text.empty()) {
                return EOF;
            }
            // Going through unsigned char keeps a byte such as 0xFF from turning negative and
            // passing for EOF.
            const auto c = static_cast<unsigned char>(text.front());
            text.remove_prefix(1);
            return static_cast<int>(c);
        },
        n);
}

template <typename Source>
std::string ReadNonEmptyLineFrom(Source& source, std::size_t n) {
    // With n = 0 a read takes nothing and never sets atEnd, so the loop below would not finish.
    if (n == 0) {
        return {};
    }
    for (;;) {
        RawLine line = ReadRawLine(source, n);
        if (line.atEnd) {
            return line.text;
        }
        const std::string_view trimmed = TrimSpace(line.text);
        if (!trimmed.empty()) {
            return std::string(trimmed);
        }
    }
}

} // namespace

std::string ReadLineLimited(std::FILE* file, std::size_t n) {
    if (n == 0) {
        return {};
    }
    return std::string(TrimSpace(ReadRawLine(file, n).text));
}

std::string ReadNonEmptyLine(std::FILE* file, std::size_t n) {
    return ReadNonEmptyLineFrom(file, n);
}

std::string ReadNonEmptyLine(std::string_view& text, std::size_t n) {
    return ReadNonEmptyLineFrom(text, n);
}

std::string ReadNonEmptyTextFileLine(std::FILE* file) {
    constexpr std::size_t kPiece = 298;
    for (;;) {
        const RawLine line = ReadRawLine(file, kPiece);
        // Content is tested before atEnd, so a last line without an LF is still returned, trimmed.
        const std::string_view trimmed = TrimSpace(line.text);
        if (!trimmed.empty()) {
            return std::string(trimmed);
        }
        if (line.atEnd) {
            return {};
        }
    }
}

bool ReadNonEmptyStreamLine(std::istream& stream, std::string& line) {
    std::string read;
    while (std::getline(stream, read)) {
        if (!TrimSpace(read).empty()) {
            line = std::string(TrimSpace(read));
            return true;
        }
    }
    return false;
}

} // namespace kv
