#pragma once

#include <stdexcept>
#include <string>

namespace kv {

// A script that cannot run: the construct and the line, found before
// anything runs.
class BasicParseError : public std::runtime_error {
public:
    BasicParseError(int line, const std::string& message, int number = 0)
        : std::runtime_error(message + " (line " + std::to_string(line) + ")"), line_(line),
          message_(message), number_(number) {}

    int Line() const { return line_; }
    // The text without its line.
    const std::string& Message() const { return message_; }
    // The run-time error number the script would have met, 0 for none.
    int Number() const { return number_; }

private:
    int line_;
    std::string message_;
    int number_;
};

} // namespace kv
