#pragma once

#include <stdexcept>
#include <string>

namespace kv {

// A script that cannot run: the construct and the line, found before
// anything runs.
class BasicParseError : public std::runtime_error {
public:
    BasicParseError(int line, const std::string& message)
        : std::runtime_error(message + " (line " + std::to_string(line) + ")"), line_(line) {}

    int Line() const { return line_; }

private:
    int line_;
};

} // namespace kv
