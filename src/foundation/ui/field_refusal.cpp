/*
 * Reports a refused entry and returns the user to the field.
 */
#include "foundation/ui/field_refusal.hpp"

#include "foundation/reporting/messages.hpp"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace kv {

namespace kp = kv::platform;

void RefuseField(QWidget& field, const std::string& message) {
    // The box comes first, so the focus and selection are set after it.
    ShowBox(kp::BoxIcon::Error, kp::BoxButtons::Ok, kp::BoxAnswer::Ok, message,
            kp::BoxOwner::ActiveWindow);
    field.setFocus(Qt::OtherFocusReason);
    auto* edit = qobject_cast<QLineEdit*>(&field);
    if (auto* combo = qobject_cast<QComboBox*>(&field)) {
        // Null for a combo box that is not editable, which then just gets the focus.
        edit = combo->lineEdit();
    }
    if (edit != nullptr) {
        edit->selectAll();
    }
}

} // namespace kv
