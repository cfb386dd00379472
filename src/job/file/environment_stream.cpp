/*
 * Reads and builds text in one string with a single read position. Number and token reads skip
 * white space on both sides, so a ReadLine after them starts at the next text, not at the rest of
 * a finished line. Printf appends at the end and leaves the read position alone.
 */
#include "job/file/environment_stream.hpp"

#include "foundation/reporting/exceptions.hpp"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kv {

void ENV_STREAM::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Measuring uses up an argument list, so it works on a copy and leaves args for the writing
    // pass.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        const std::size_t start = text_.size();
        // The extra place holds the NUL that vsnprintf writes; it is cut off below.
        text_.resize(start + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text_.data() + start, static_cast<std::size_t>(length) + 1, format, args);
        text_.resize(start + static_cast<std::size_t>(length));
    }
    va_end(args);
}

void ENV_STREAM::SkipSpace() {
    while (!AtEnd() && std::isspace(static_cast<unsigned char>(text_[position_])) != 0) {
        ++position_;
    }
}

std::string ENV_STREAM::ReadLine(std::size_t limit) {
    std::string line;
    // What exceeds the limit stays for the next read.
    while (!AtEnd() && line.size() + 1 < limit) {
        const char c = text_[position_++];
        if (c == '\n') {
            break;
        }
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

double ENV_STREAM::ReadDouble() {
    SkipSpace();
    char* end = nullptr;
    const double value = std::strtod(Cursor(), &end);
    if (end == Cursor()) {
        throw QXT_EXCEPTION("Missing number");
    }
    position_ += static_cast<std::size_t>(end - Cursor());
    SkipSpace();
    return value;
}

bool ENV_STREAM::TryReadInt(int& value) {
    SkipSpace();
    char* end = nullptr;
    const long long read = std::strtoll(Cursor(), &end, 10);
    if (end == Cursor()) {
        return false;
    }
    position_ += static_cast<std::size_t>(end - Cursor());
    SkipSpace();
    // Reading as long long first lets 3000000000 become INT_MAX instead of wrapping.
    value = read > INT_MAX ? INT_MAX : read < INT_MIN ? INT_MIN : static_cast<int>(read);
    return true;
}

int ENV_STREAM::ReadInt() {
    int value = 0;
    if (!TryReadInt(value)) {
        throw QXT_EXCEPTION("Missing number");
    }
    return value;
}

int ENV_STREAM::ReadIntInRange(int low, int high) {
    const int value = ReadInt();
    // Not the nearer bound: 20 in 1..15 gives 1.
    return value < low || value > high ? low : value;
}

std::string ENV_STREAM::ReadToken(std::size_t limit) {
    SkipSpace();
    std::string token;
    while (!AtEnd() && token.size() < limit &&
           std::isspace(static_cast<unsigned char>(text_[position_])) == 0) {
        token.push_back(text_[position_++]);
    }
    SkipSpace();
    return token;
}

} // namespace kv
