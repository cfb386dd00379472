/*
 * Builds the text dialog, loads it from a TEXT_ENTRY and writes the accepted values back to the
 * same entry. The constructor creates the widgets, fills the font list, loads the fields and then
 * disables those on which the selected blocks disagree. That enabled state is more than looks:
 * when saving, DoDataExchange uses it to decide which fields are checked and stored. Enter in the
 * text box is caught by an event filter and leads to the same accept() as the OK button.
 */
#include "edit/ui/text_entry_dialog.hpp"

#include "app/ui/dialogs/coordinate_fields.hpp"
#include "board/tables/text_font_table.hpp"
#include "edit/text/text_changes.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cmath>

namespace kv {

namespace {

QLineEdit* NamedEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// A length as the fields show it, in the display units.
QString LengthField(std::int32_t value) {
    return QString::fromStdString(FormatLengthDouble(value));
}

// Up to ten significant digits without trailing zeros: 1.0 shows as "1" and 0.1 as "0.1". An
// enabled field is parsed again on OK, so digits beyond the tenth are lost then.
QString NumberText(double value) {
    return QString::fromStdString(FormatString("%.10g", value));
}

} // namespace

// The entry is held by reference for loading and saving, so it must outlive the dialog.
CTextEntry::CTextEntry(TEXT_ENTRY& entry, QWidget* parent)
    : ExchangeDialog(parent), entry_(entry), text_(new QPlainTextEdit(this)),
      height_(NamedEdit("height", this)), charSpacing_(NamedEdit("charSpacing", this)),
      lineSpacing_(NamedEdit("lineSpacing", this)), aspect_(NamedEdit("aspect", this)),
      mirrored_(new QCheckBox(QStringLiteral("&Mirrored"), this)), angle_(NamedEdit("angle", this)),
      font_(new QComboBox(this)), dcode_(NamedEdit("dcode", this)),
      grouped_(new QCheckBox(QStringLiteral("&Grouped"), this)) {
    setWindowTitle(entry.change ? QStringLiteral("Change Text") : QStringLiteral("Add Text"));
    setSizeGripEnabled(true);
    text_->setObjectName(QStringLiteral("text"));
    text_->setTabChangesFocus(true);
    // Routes the box's key presses through eventFilter; without it Enter would insert a line
    // break.
    text_->installEventFilter(this);
    mirrored_->setObjectName(QStringLiteral("mirrored"));
    font_->setObjectName(QStringLiteral("font"));
    grouped_->setObjectName(QStringLiteral("grouped"));
    // The order must stay that of the table, because the position in the box is used directly as
    // the font index.
    for (const TEXT_FONT& font : TextFontTable()) {
        font_->addItem(QString::fromUtf8(font.name.data(), static_cast<int>(font.name.size())));
    }
    // Has to be added after the table fonts: with 24 of them it lands at position 24, which is
    // kExtraFontEntry.
    if (!entry.extraFont.empty()) {
        font_->addItem(QString::fromStdString(entry.extraFont));
    }

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Height:"), height_);
    auto* spacing = new QGroupBox(QStringLiteral("Extra Spacing"), this);
    auto* spacingForm = new QFormLayout(spacing);
    spacingForm->addRow(QStringLiteral("&Char:"), charSpacing_);
    spacingForm->addRow(QStringLiteral("&Line:"), lineSpacing_);
    fields->addRow(spacing);
    fields->addRow(QStringLiteral("Aspect &Ratio:"), aspect_);
    fields->addRow(QStringLiteral("&Angle:"), angle_);
    fields->addRow(mirrored_);
    fields->addRow(QStringLiteral("&Font:"), font_);
    fields->addRow(QStringLiteral("&D Code:"), dcode_);
    fields->addRow(grouped_);
    auto* textForm = new QFormLayout;
    textForm->addRow(QStringLiteral("&Text:"), text_);
    auto* columns = new QHBoxLayout;
    columns->addLayout(textForm, 1);
    columns->addLayout(fields);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Needs the filled font box, as selecting an index has no effect on a missing item.
    UpdateData(false);
    EnableAgreedFields();
}

bool CTextEntry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Only Ctrl is tested, so Enter with Shift accepts the dialog as well. Both branches
            // return true, which keeps the key from the text box; otherwise it would handle the
            // key a second time.
            if (key->modifiers().testFlag(Qt::ControlModifier)) {
                text_->insertPlainText(QStringLiteral("\n"));
            } else {
                accept();
            }
            return true;
        }
    }
    return ExchangeDialog::eventFilter(watched, event);
}

void CTextEntry::EnableAgreedFields() {
    // When adding text there are no blocks to disagree, so every field stays enabled.
    if (!entry_.change) {
        return;
    }
    // A set bit means that the blocks agree. If two blocks share the height but not the text, the
    // height can be edited and the text box is disabled. Both spacings hang on one bit, so a
    // difference in either disables the two together.
    const auto agreed = [this](std::uint8_t bit) { return (entry_.same & bit) != 0; };
    text_->setEnabled(agreed(kSameText));
    height_->setEnabled(agreed(kSameHeight));
    angle_->setEnabled(agreed(kSameAngle));
    mirrored_->setEnabled(agreed(kSameMirror));
    charSpacing_->setEnabled(agreed(kSameSpacing));
    lineSpacing_->setEnabled(agreed(kSameSpacing));
    dcode_->setEnabled(agreed(kSameDCode));
    aspect_->setEnabled(agreed(kSameAspect));
}

void CTextEntry::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        // A block's lines end in CR LF; the box has plain line breaks.
        text_->setPlainText(QString::fromStdString(entry_.text)
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        height_->setText(LengthField(entry_.height));
        charSpacing_->setText(LengthField(entry_.charSpacing));
        lineSpacing_->setText(LengthField(entry_.lineSpacing));
        aspect_->setText(NumberText(entry_.aspect));
        angle_->setText(NumberText(entry_.angle));
        // An index past the end falls back to the first font: 24 is valid only if the extra entry
        // was added, since the box otherwise holds 24 items numbered 0 to 23.
        font_->setCurrentIndex(entry_.font < font_->count() ? entry_.font : 0);
        dcode_->setText(QString::number(entry_.dcode));
        mirrored_->setChecked(entry_.mirrored);
        grouped_->setChecked(entry_.grouped);
        return;
    }
    // Disabled fields keep what the blocks have.
    const auto check = [&exchange](QLineEdit* field, auto&& test) {
        if (field->isEnabled()) {
            exchange.Prepare(field);
            test(FieldText(*field));
        }
    };
    check(height_, [&](const std::string& t) { DDV_Length(exchange, t); });
    check(charSpacing_, [&](const std::string& t) { DDV_Dimension(exchange, t); });
    check(lineSpacing_, [&](const std::string& t) { DDV_Dimension(exchange, t); });
    // Both limits are allowed: 10 passes and 10.5 is refused. IsNumberText is asked separately,
    // since the parsed value alone does not show whether the text was a number.
    check(aspect_, [&](const std::string& t) {
        const double aspect = ParseNumberText(t);
        DDV_NumberInRange(exchange, aspect_, aspect,
                          IsNumberText(t) && aspect >= 0.1 && aspect <= 10.0, nullptr,
                          "between 0.1 and 10");
    });
    check(angle_, [&](const std::string& t) {
        DDV_NumberInRange(exchange, angle_, ParseNumberText(t), IsNumberText(t), nullptr, {});
    });
    check(dcode_, [&](const std::string& t) { DDV_DCodeNumber(exchange, ParseNumberText(t)); });

    // Runs after all the checks, so a check that leaves the function early has changed nothing in
    // the entry.
    const auto store = [](QWidget* field, auto& value, auto read) {
        if (field->isEnabled()) {
            value = read();
        }
    };
    // Reverses the replacement made on loading: "A\nB" in the box is stored as "A\r\nB".
    store(text_, entry_.text, [this] {
        return text_->toPlainText()
            .replace(QLatin1Char('\n'), QStringLiteral("\r\n"))
            .toStdString();
    });
    store(height_, entry_.height, [this] { return ParseLengthWithUnits(FieldText(*height_)); });
    store(charSpacing_, entry_.charSpacing,
          [this] { return ParseLengthWithUnits(FieldText(*charSpacing_)); });
    store(lineSpacing_, entry_.lineSpacing,
          [this] { return ParseLengthWithUnits(FieldText(*lineSpacing_)); });
    store(aspect_, entry_.aspect, [this] { return ParseNumberText(FieldText(*aspect_)); });
    store(angle_, entry_.angle, [this] { return ParseNumberText(FieldText(*angle_)); });
    store(mirrored_, entry_.mirrored, [this] { return mirrored_->isChecked(); });
    // Rounds to the nearest whole number, where a plain cast would cut 11.9999 down to 11.
    store(dcode_, entry_.dcode, [this] {
        return static_cast<std::int32_t>(std::lround(ParseNumberText(FieldText(*dcode_))));
    });
    // Stored without the enabled test, as EnableAgreedFields leaves the font and the grouping open
    // in both modes. The position 24 stands for the extra entry.
    entry_.font = font_->currentIndex();
    entry_.grouped = grouped_->isChecked();
}

} // namespace kv
