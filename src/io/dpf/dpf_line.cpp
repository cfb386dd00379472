/*
 * Collects the text of one DPF line and hands it to the channel when the line ends, with lengths
 * converted from database units to the unit chosen at construction.
 */
#include "io/dpf/dpf_line.hpp"

#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "io/text/text_channel.hpp"

namespace kv {

DPF_LINE::DPF_LINE(TEXT_CHANNEL& out, int unit)
    : out_(out), factor_(UnitsToDatabaseFactor(unit)), decimals_(CoordinateDecimals(unit)) {}

void DPF_LINE::Integer(std::int32_t value) {
    text_ += FormatString("%d", value);
}

void DPF_LINE::Coordinate(std::int32_t value) {
    AppendNumberTrimmed(text_, value / factor_, decimals_);
}

void DPF_LINE::CommaCoordinate(std::int32_t value) {
    text_ += ',';
    Coordinate(value);
}

void DPF_LINE::CoordinatePair(lPOINT p) {
    Coordinate(p.x);
    CommaCoordinate(p.y);
}

void DPF_LINE::Command(char letter, lPOINT p) {
    text_ += ' ';
    text_ += letter;
    CoordinatePair(p);
}

void DPF_LINE::End() {
    // An empty line writes nothing, so a record can call End before it starts without leaving
    // blank lines.
    if (!text_.empty()) {
        out_.OutputText(text_);
        out_.OutputNewLine();
    }
    text_.clear();
}

void DPF_LINE::EndIfLong() {
    if (text_.size() > kMaxLength) {
        End();
    }
}

} // namespace kv
