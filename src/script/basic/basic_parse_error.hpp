#pragma once

#include <stdexcept>
#include <string>

namespace kv {

// A script that cannot run: the construct and the line, found before
// anything runs.
class BasicParseError : public std::runtime_error {
public:
    BasicParseError(int line, const std::string& message)
        : std::runtime_error(message + " (line " + std::to_string(line) + ")"), line_(line),
          message_(message) {}

    int Line() const { return line_; }
    // The text without its line.
    const std::string& Message() const { return message_; }

private:
    int line_;
    std::string message_;
};

} // namespace kv
