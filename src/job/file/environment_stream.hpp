#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// The text of one environment file, read or written whole: the reader and
// writer of environment files and the draw-to-flash parameter files share it.
// Reading errors throw QXT_EXCEPTION with the message the reader reports.
class ENV_STREAM {
public:
    ENV_STREAM() = default;
    explicit ENV_STREAM(std::string text) : text_(std::move(text)) {}

    const std::string& Text() const { return text_; }
    bool AtEnd() const { return position_ >= text_.size(); }

    // printf-style, appended to the text.
    [[gnu::format(printf, 2, 3)]] void Printf(const char* format, ...);

    // Up to and including a newline, at most limit - 1 characters; the text
    // without the line end.
    std::string ReadLine(std::size_t limit);
    // A number and the white space after it; "Missing number" when none.
    double ReadDouble();
    int ReadInt();
    // A value outside [low, high] gives low.
    int ReadIntInRange(int low, int high);
    // False, nothing read, when no integer follows.
    bool TryReadInt(int& value);
    // White space, then at most limit characters up to the next white space,
    // and the white space after them.
    std::string ReadToken(std::size_t limit);

private:
    void SkipSpace();
    const char* Cursor() const { return text_.c_str() + position_; }

    std::string text_;
    std::size_t position_ = 0;
};

} // namespace kv
