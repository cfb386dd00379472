#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <QString>
#include <cstdint>
#include <string>

class QLineEdit;

namespace kv {

// A coordinate field of the Go To and frame dialogs, read as a coordinate
// expression; past plus or minus 1,000,000,000 the exchange fails on the
// field with the number its text starts with.
std::int32_t ExchangeCoordinate(DialogExchange& exchange, QLineEdit& field);
// A length in database units as the fields show it.
QString LengthText(std::int32_t value);
std::string FieldText(const QLineEdit& field);

} // namespace kv
