/*
 * Converts between the text of coordinate fields and database units, reporting values out of range
 * through the dialog exchange.
 */
#include "app/ui/dialogs/coordinate_fields.hpp"

#include "app/frame/coordinate_expression.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/resolution.hpp"

#include <QLineEdit>
#include <cmath>

namespace kv {

std::int32_t ExchangeCoordinate(DialogExchange& exchange, QLineEdit& field) {
    const std::string text = FieldText(field);
    const double value = ParseCoordinateExpression(text);
    // The range is tested on the double, before the cast, as converting a value too large for
    // int32 is undefined. 2,000,000,000 would fit the type but is past the limit, so it yields 0;
    // a NaN fails the comparison as well.
    const bool valid = std::abs(value) <= kMaxCoordinate;
    DDV_NumberInRange(exchange, &field, ParseNumberText(text), valid, nullptr,
                      CoordinateRangeText());
    return valid ? static_cast<std::int32_t>(value) : 0;
}

QString LengthText(std::int32_t value) {
    return QString::fromStdString(FormatLengthDouble(value));
}

std::string FieldText(const QLineEdit& field) {
    return field.text().toStdString();
}

} // namespace kv
