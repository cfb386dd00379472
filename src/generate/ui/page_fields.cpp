/*
 * Supplies the text field exchange and the labelled edit row that the property pages share.
 */
#include "generate/ui/page_fields.hpp"

#include "foundation/ui/named_widget.hpp"

#include <QFormLayout>
#include <QLineEdit>

namespace kv {

void ExchangeText(DialogExchange& exchange, QLineEdit& edit, std::string& text, TextCheck check) {
    if (!exchange.Saving()) {
        edit.setText(QString::fromStdString(text));
        return;
    }
    exchange.Prepare(&edit);
    // The trimmed text is stored before the check, so the caller's string holds the new text even
    // if the check refuses it.
    text = edit.text().trimmed().toStdString();
    if (check != nullptr) {
        check(exchange, text);
    }
}

QLineEdit* AddEdit(QFormLayout* form, const char* label, const char* name) {
    auto* edit = Named(new QLineEdit, name);
    form->addRow(QString::fromUtf8(label), edit);
    return edit;
}

} // namespace kv
