#pragma once

#include <string>

class QWidget;

namespace kv {

// Refuses what the user typed into a dialog field: the message in an error
// box (whatever the message level: the user is at the dialog), then the focus
// back in the field with its text selected. The caller leaves the dialog open
// and stores nothing.
void RefuseField(QWidget& field, const std::string& message);

// The refusal texts of typed values; the range texts name the coordinate
// extent of the current resolution.
std::string CoordinateRangeText();
std::string DimensionRangeText();
std::string CoordinateRefusal(double value);
std::string DimensionRefusal(double value);
std::string LengthRefusal(double value);
// "%.10g is not a valid value", and ".\nEnter a value " with the range text
// when there is one.
std::string ValueRefusal(double value, const std::string& rangeText);

} // namespace kv
