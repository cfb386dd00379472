/*
 * Turns a table of PAGE_CONTROL entries into a page of widgets bound to settings. The constructor
 * copies the current values into BOUND_CONTROL records and builds the widgets, DoDataExchange
 * moves values between records and widgets, and Store writes to the settings. A record keeps both
 * the value as loaded and the value as edited, and Store writes only where they differ. Values
 * that the page cannot show exactly thus survive an OK, and pages sharing a byte do not undo each
 * other's changes.
 */
#include "io/ui/settings_page.hpp"

#include "foundation/containers/little_endian.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "job/settings/cam_settings.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>
#include <utility>

namespace kv {

namespace {

QString Text(const char* text) {
    return QString::fromUtf8(text);
}

// Button names are the group's name and the index, such as "origin0" and "origin1".
QString ButtonName(const char* name, std::size_t index) {
    return Text(name) + QString::number(index);
}

bool IsDimEdit(PageControlKind kind) {
    return kind == PageControlKind::kDimensionEdit || kind == PageControlKind::kLengthEdit;
}

} // namespace

// Fills `buttons` in the order of the texts, so a button's position is the value it stands for.
// `buttons` must have room for all the texts, as nothing checks it. The group has no parent yet;
// the caller puts it into a layout.
QGroupBox* MakeRadioGroup(const char* title, const char* name, std::span<const char* const> texts,
                          std::span<QRadioButton*> buttons) {
    auto* group = new QGroupBox(Text(title));
    auto* groupLayout = new QVBoxLayout(group);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        buttons[i] = new QRadioButton(Text(texts[i]));
        buttons[i]->setObjectName(ButtonName(name, i));
        groupLayout->addWidget(buttons[i]);
    }
    return group;
}

// The position of an entry equals its digit, so a combo box index can be stored as the number
// itself.
std::vector<const char*> DigitChoices() {
    return {"0", "1", "2", "3", "4", "5", "6"};
}

// Relies on the naming used by CSettingsPage, where the label of "sagitta" is "sagittaLabel". The
// field must already have a parent, since the label is searched for among that parent's children.
// Without a label only the field changes.
void EnableLabelledField(QWidget& field, bool enable) {
    field.setEnabled(enable);
    if (auto* label = field.parentWidget()->findChild<QLabel*>(field.objectName() + "Label")) {
        label->setEnabled(enable);
    }
}

// The cast is unchecked: the page must have a QVBoxLayout, as the CSettingsPage constructor
// installs.
QVBoxLayout& PageLayout(QWidget& page) {
    return *static_cast<QVBoxLayout*>(page.layout());
}

CSettingsPage::CSettingsPage(const char* title, CAM_SETTINGS& settings,
                             std::vector<PAGE_CONTROL> controls, QWidget* parent)
    : CPropertyPage(title, parent), settings_(settings) {
    auto* layout = new QVBoxLayout(this);
    for (PAGE_CONTROL& control : controls) {
        // The entry is moved into the record, so from here on it must be read through `c` and not
        // through `control`.
        BOUND_CONTROL bound{std::move(control), 0, 0, 0, 0, {}, {}, {}, nullptr};
        const PAGE_CONTROL& c = bound.control;
        bound.value = ValueOf(c);
        bound.copied = bound.value;
        // Number and dimension values are read through settings_ by offset alone; the control's
        // area plays no part in that.
        bound.number = c.kind == PageControlKind::kNumberEdit ? settings_.F64(c.offset) : 0;
        bound.copiedNumber = bound.number;
        if (IsDimEdit(c.kind)) {
            bound.shown = settings_.Get(SETTINGS_FIELD<DIM_UNITS>{c.offset}).Format();
            bound.typed = bound.shown;
        }
        switch (c.kind) {
        case PageControlKind::kRadio: {
            // The buttons need their slots before MakeRadioGroup, which writes into them by index.
            bound.buttons.resize(c.texts.size());
            bound.widget = MakeRadioGroup(c.title, c.name, c.texts, bound.buttons);
            layout->addWidget(bound.widget);
            break;
        }
        case PageControlKind::kCheck: {
            auto* box = new QCheckBox(Text(c.texts.front()));
            box->setObjectName(Text(c.name));
            bound.widget = box;
            layout->addWidget(box);
            break;
        }
        case PageControlKind::kCombo:
        case PageControlKind::kIntEdit:
        case PageControlKind::kNumberEdit:
        case PageControlKind::kDimensionEdit:
        case PageControlKind::kLengthEdit: {
            auto* row = new QHBoxLayout;
            auto* label = new QLabel(Text(c.title));
            label->setObjectName(Text(c.name) + QStringLiteral("Label"));
            QWidget* field = nullptr;
            if (c.kind == PageControlKind::kCombo) {
                auto* combo = new QComboBox;
                for (const char* text : c.texts) {
                    combo->addItem(Text(text));
                }
                field = combo;
            } else {
                field = new QLineEdit;
            }
            field->setObjectName(Text(c.name));
            label->setBuddy(field);
            row->addWidget(label);
            row->addWidget(field);
            // For an edit field the first text is a caption behind it, such as "% intensity". A
            // combo box has already used its texts as entries.
            if (!c.texts.empty() && c.kind != PageControlKind::kCombo) {
                row->addWidget(new QLabel(Text(c.texts.front())));
            }
            layout->addLayout(row);
            bound.widget = field;
            break;
        }
        }
        // Records keep the order of the table, so a control's position there is its index in
        // controls_. `c` refers into `bound` and must not be used after this move.
        controls_.push_back(std::move(bound));
    }
    layout->addStretch();
}

std::uint8_t* CSettingsPage::FieldAt(const PAGE_CONTROL& control, std::size_t width) const {
    const std::span<std::uint8_t> area = control.area == PageFieldArea::kNcExport
                                             ? std::span<std::uint8_t>(settings_.NcExportFormat())
                                             : std::span<std::uint8_t>(settings_.Image());
    // The offset is checked first so that the subtraction cannot wrap, and offset + width is never
    // formed, so it cannot overflow. In an area of 100 bytes, width 4 passes at offset 96 and
    // throws at 98, where 2 bytes are left.
    if (control.offset > area.size() || width > area.size() - control.offset) {
        throw std::out_of_range("page control beyond its settings");
    }
    return area.data() + control.offset;
}

int CSettingsPage::ValueOf(const PAGE_CONTROL& control) const {
    if (control.wide) {
        return static_cast<int>(LoadLe32(FieldAt(control, 4)));
    }
    const std::uint8_t byte = *FieldAt(control, 1);
    if (control.mask == 0) {
        // A check reduces the byte to 0 or 1: a stored 5 loads as 1, and if the box is left
        // ticked, Store sees no change and the 5 stays. Other kinds take the byte as it is.
        return control.kind == PageControlKind::kCheck ? (byte != 0 ? 1 : 0) : byte;
    }
    const bool on = (byte & control.mask) != 0;
    // With setWhen 1 a set bit reads as 1. With setWhen 0 it reads as 0, and a clear bit as 1.
    return on ? control.setWhen : 1 - control.setWhen;
}

void CSettingsPage::StoreValue(const PAGE_CONTROL& control, int value) {
    // A number edit keeps its value as a double in `number`; writing the int here would damage the
    // first byte of that double.
    if (control.kind == PageControlKind::kNumberEdit) {
        return;
    }
    if (control.wide) {
        StoreLe32(FieldAt(control, 4), static_cast<std::uint32_t>(value));
        return;
    }
    std::uint8_t& byte = *FieldAt(control, 1);
    if (control.mask == 0) {
        byte = static_cast<std::uint8_t>(value);
        return;
    }
    // The mirror of ValueOf: the bits are set when the value equals setWhen and cleared otherwise.
    // With mask 0x80 and setWhen 0, storing 1 into 0xC0 gives 0x40. The byte is read at this
    // moment, so bits stored by another page are kept.
    byte = value == control.setWhen ? static_cast<std::uint8_t>(byte | control.mask)
                                    : static_cast<std::uint8_t>(byte & ~control.mask);
}

void CSettingsPage::Store() {
    for (const BOUND_CONTROL& bound : controls_) {
        if (bound.control.kind == PageControlKind::kNumberEdit) {
            if (bound.number != bound.copiedNumber) {
                settings_.SetF64(bound.control.offset, bound.number);
            }
        } else if (IsDimEdit(bound.control.kind)) {
            // The texts are compared, not the lengths, so an untouched field leaves the stored
            // length alone even if its text would not convert back to exactly the same value.
            if (bound.typed != bound.shown) {
                settings_.Set(SETTINGS_FIELD<DIM_UNITS>{bound.control.offset},
                              DIM_UNITS(bound.typed));
            }
        } else if (bound.value != bound.copied) {
            StoreValue(bound.control, bound.value);
        }
    }
}

// With storedByOwner_ set, OK writes nothing from here, and the changes stay in the records until
// Store is called.
void CSettingsPage::OnOK() {
    if (!storedByOwner_) {
        Store();
    }
}

void CSettingsPage::DoDataExchange(DialogExchange& exchange) {
    for (BOUND_CONTROL& bound : controls_) {
        switch (bound.control.kind) {
        case PageControlKind::kRadio: {
            // A stored value that names no button is kept.
            int index = bound.value;
            DDX_Radio(exchange, std::span<QRadioButton* const>(bound.buttons), index);
            // A negative index means that no button is checked, so the loaded value stays and
            // Store has nothing to write.
            bound.value = index >= 0 ? index : bound.value;
            break;
        }
        case PageControlKind::kCheck: {
            bool checked = bound.value != 0;
            DDX_Check(exchange, *static_cast<QCheckBox*>(bound.widget), checked);
            bound.value = checked ? 1 : 0;
            break;
        }
        case PageControlKind::kCombo: {
            int index = bound.value;
            DDX_CBIndex(exchange, *static_cast<QComboBox*>(bound.widget), index);
            // As with the radio group, a combo box without a selection keeps the loaded value.
            bound.value = index >= 0 ? index : bound.value;
            break;
        }
        case PageControlKind::kIntEdit:
            DDX_IntInRange(exchange, *static_cast<QLineEdit*>(bound.widget), bound.value,
                           static_cast<int>(bound.control.low),
                           static_cast<int>(bound.control.high));
            break;
        case PageControlKind::kNumberEdit:
            DDX_NumberInRange(exchange, *static_cast<QLineEdit*>(bound.widget), bound.number,
                              bound.control.low, bound.control.high);
            break;
        case PageControlKind::kDimensionEdit:
        case PageControlKind::kLengthEdit: {
            auto& edit = *static_cast<QLineEdit*>(bound.widget);
            if (!exchange.Saving()) {
                edit.setText(QString::fromStdString(bound.typed));
                break;
            }
            const std::string text = edit.text().toStdString();
            // The exchange is given the field before the text is checked, so that it knows which
            // edit the check concerns.
            exchange.Prepare(&edit);
            if (bound.control.kind == PageControlKind::kDimensionEdit) {
                DDV_Dimension(exchange, text);
            } else {
                DDV_Length(exchange, text);
            }
            // The text is taken over only once the check has returned. It stays text until Store
            // converts it, and only if it differs from the one first shown.
            bound.typed = text;
            break;
        }
        }
    }
}

// `control` is the position in the table given to the constructor and is not range-checked. The
// list is empty for a control that is not a radio group.
const std::vector<QRadioButton*>& CSettingsPage::RadioGroup(std::size_t control) const {
    return controls_[control].buttons;
}

// The control at this position must be a combo box, because the cast does not verify it.
QComboBox* CSettingsPage::Combo(std::size_t control) const {
    return static_cast<QComboBox*>(controls_[control].widget);
}

} // namespace kv
