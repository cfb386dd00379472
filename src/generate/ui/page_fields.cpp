#include "generate/ui/page_fields.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/ui/named_widget.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

constexpr int kFirstRoundingDecimals = 2;
constexpr int kRoundingChoices = 5;

} // namespace

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

std::string LengthText(std::int32_t value) {
    std::string text;
    FormatLengthsToStrings({{&text, value}});
    return text;
}

std::string AbsLengthText(std::int32_t value) {
    return LengthText(value < 0 ? -value : value);
}

void ExchangeText(DialogExchange& exchange, QLineEdit& edit, std::string& text, TextCheck check) {
    if (!exchange.Saving()) {
        edit.setText(Text(text));
        return;
    }
    exchange.Prepare(&edit);
    text = edit.text().trimmed().toStdString();
    if (check != nullptr) {
        check(exchange, text);
    }
}

QGroupBox* RadioGroup(const char* title, std::initializer_list<const char*> texts,
                      QRadioButton** buttons, const char* namePrefix) {
    auto* group = new QGroupBox(QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(group);
    int i = 0;
    for (const char* text : texts) {
        auto* button = new QRadioButton(QString::fromUtf8(text));
        button->setObjectName(QString::fromLatin1(namePrefix) + QString::number(i));
        layout->addWidget(button);
        buttons[i++] = button;
    }
    return group;
}

QLineEdit* AddEdit(QFormLayout* form, const char* label, const char* name) {
    auto* edit = Named(new QLineEdit, name);
    form->addRow(QString::fromUtf8(label), edit);
    return edit;
}

void FillDecimalsCombo(QComboBox& combo) {
    if (combo.count() != 0) {
        return;
    }
    const int metric = DisplayUnits() >= kUnitsCm ? 1 : 0;
    for (int i = 0; i < kRoundingChoices; ++i) {
        combo.addItem(QString::number(kFirstRoundingDecimals + i - metric));
    }
}

} // namespace kv
