#include "foundation/ui/field_refusal.hpp"

#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"

#include <QLineEdit>
#include <QWidget>

namespace kv {

namespace kp = kv::platform;

void RefuseField(QWidget& field, const std::string& message) {
    ShowBox(kp::BoxIcon::Error, kp::BoxButtons::Ok, kp::BoxAnswer::Ok, message,
            kp::BoxOwner::ActiveWindow);
    field.setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(&field)) {
        edit->selectAll();
    }
}

std::string CoordinateRangeText() {
    return FormatString("between -%s and %s", CoordinateExtentText(), CoordinateExtentText());
}

std::string DimensionRangeText() {
    return FormatString("between 0 and %s", CoordinateExtentText());
}

std::string CoordinateRefusal(double value) {
    const std::string format =
        FormatString("%%.10g is not a valid coordinate.\nEnter a value between -%s and %s",
                     CoordinateExtentText(), CoordinateExtentText());
    return FormatString(format.c_str(), value);
}

std::string DimensionRefusal(double value) {
    const std::string format = FormatString(
        "%%.10g is not a valid dimension.\nEnter a value between 0 and %s", CoordinateExtentText());
    return FormatString(format.c_str(), value);
}

std::string LengthRefusal(double value) {
    const std::string format = FormatString(
        "%%.10g is not a valid length.\nEnter a value larger than 0 and smaller or equal to %s",
        CoordinateExtentText());
    return FormatString(format.c_str(), value);
}

std::string ValueRefusal(double value, const std::string& rangeText) {
    std::string message = FormatString("%.10g is not a valid value", value);
    if (!rangeText.empty()) {
        message += ".\nEnter a value " + rangeText;
    }
    return message;
}

} // namespace kv
