/*
 * Reads a Wessel program line by line: M1 with coordinates adds a hit, M20 selects a tool, M3 is
 * passed over, and what fits none of these is reported as a syntax error.
 */
#include "foundation/text/strings.hpp"
#include "io/nc/nc_reader.hpp"

namespace kv {

namespace {

constexpr int kWesselCodeDigits = 2;
constexpr int kWesselToolDigits = 6;

} // namespace

void NCImport::ReadWessel() {
    while (NextLine()) {
        at_ = 1;
        const int code = line_[0] == 'M' ? ReadCodeNumber(kWesselCodeDigits) : -1;
        if (code == 1) {
            std::optional<double> x;
            std::optional<double> y;
            ReadXY(x, y);
            if (x || y) {
                AddHit(BlockPoint(x, y));
                continue;
            }
        } else if (code == 20 && at_ < line_.size()) {
            // Steps over the character between code and number, so "M20X12" selects tool 12.
            // Without a digit the line falls through to the syntax error.
            ++at_;
            std::int32_t tool = 0;
            int digits = 0;
            while (digits < kWesselToolDigits && IsAsciiDigit(static_cast<char>(Peek()))) {
                tool = tool * 10 + (line_[at_++] - '0');
                ++digits;
            }
            if (digits > 0) {
                SelectTool(tool);
                continue;
            }
        } else if (code == 3) {
            continue;
        }
        SyntaxError("Syntax error");
    }
}

} // namespace kv
