#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

class TEXT_CHANNEL;

// The line being built. Element commands end it once it holds more than
// 100 characters, so a line is at most 100 characters and one command and
// never breaks inside a command; records end it when they are complete.
class DPF_LINE {
public:
    static constexpr std::size_t kMaxLength = 100;

    // Database units per output unit and the decimals of the unit code.
    DPF_LINE(TEXT_CHANNEL& out, int unit);

    void Text(std::string_view text) { text_ += text; }
    void Character(char c) { text_ += c; }
    void Integer(std::int32_t value);
    // A database length in output units, trailing zeros dropped.
    void Coordinate(std::int32_t value);
    void CommaCoordinate(std::int32_t value);
    void CoordinatePair(lPOINT p);
    // A blank, the command letter and the point.
    void Command(char letter, lPOINT p);
    // Writes the line when it holds anything.
    void End();
    // Ends the line once it is over the limit.
    void EndIfLong();
    void Clear() { text_.clear(); }
    TEXT_CHANNEL& Channel() { return out_; }

private:
    TEXT_CHANNEL& out_;
    std::string text_;
    double factor_;
    int decimals_;
};

} // namespace kv
