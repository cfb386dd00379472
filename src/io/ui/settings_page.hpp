#pragma once

#include "foundation/ui/property_sheet.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QRadioButton;
class QVBoxLayout;

namespace kv {

class CAM_SETTINGS;

// An int edit stores a 32-bit integer, a number edit a double; both refuse
// values outside low..high. A dimension edit (0 allowed) and a length edit
// (above 0) hold a DIM_UNITS record shown with its unit when not the current
// one; an untouched text leaves the record as it was.
enum class PageControlKind : std::uint8_t {
    kRadio,
    kCheck,
    kCombo,
    kIntEdit,
    kNumberEdit,
    kDimensionEdit,
    kLengthEdit,
};

// Where a control's offset points: into the settings record's image, or into
// the live NC export block the record owns (bytes and 32-bit fields only).
enum class PageFieldArea : std::uint8_t { kRecord, kNcExport };

// One control of a settings page and the field it edits. With a mask the
// control owns those bits of the byte: set while the radio index equals
// setWhen (a check box: while checked), cleared otherwise. Without one the
// index (a check box: 0 or 1) is the byte, or the 32-bit field when wide.
struct PAGE_CONTROL {
    PageControlKind kind;
    // The object name; radio buttons are name0, name1, ...
    const char* name;
    // The radio group's title, or the label of a drop-down or edit.
    const char* title;
    // The radio buttons', the check box's or the drop-down's texts.
    std::vector<const char*> texts;
    std::size_t offset;
    std::uint8_t mask = 0;
    int setWhen = 1;
    bool wide = false;
    double low = 0;
    double high = 0;
    PageFieldArea area = PageFieldArea::kRecord;
};

// A titled group of radio buttons, one per text, named name0, name1, ...;
// the buttons go to `buttons`, which has one place per text.
QGroupBox* MakeRadioGroup(const char* title, const char* name, std::span<const char* const> texts,
                          std::span<QRadioButton*> buttons);

// The entries "0" to "6" of a digit-count drop-down.
std::vector<const char*> DigitChoices();

// Enables or disables a drop-down or edit together with its label.
void EnableLabelledField(QWidget& field, bool enable);

// A settings page's column of rows, where pages insert rows of their own.
QVBoxLayout& PageLayout(QWidget& page);

// A property page whose controls each edit one field of the settings record,
// as its table says. Made, it copies the values; Store writes back only the
// bytes and bits it owns, and of those only the ones the user changed, so
// that two pages of one sheet showing the same field do not undo each
// other's change.
class CSettingsPage : public CPropertyPage {
public:
    CSettingsPage(const char* title, CAM_SETTINGS& settings, std::vector<PAGE_CONTROL> controls,
                  QWidget* parent = nullptr);

    void Store();
    // Stores on the sheet's OK unless the sheet's owner applies it itself.
    void OnOK() override;
    void SetStoredByOwner() { storedByOwner_ = true; }

protected:
    void DoDataExchange(DialogExchange& exchange) override;
    // The radio buttons of a group, in table order.
    const std::vector<QRadioButton*>& RadioGroup(std::size_t control) const;
    QComboBox* Combo(std::size_t control) const;
    CAM_SETTINGS& Settings() const { return settings_; }

private:
    struct BOUND_CONTROL {
        PAGE_CONTROL control;
        int value = 0;
        int copied = 0;
        double number = 0;
        double copiedNumber = 0;
        // A dimension or length edit's text as filled, then as typed.
        std::string shown;
        std::string typed;
        std::vector<QRadioButton*> buttons;
        QWidget* widget = nullptr;
    };

    // The control's field of `width` bytes; std::out_of_range beyond its area.
    std::uint8_t* FieldAt(const PAGE_CONTROL& control, std::size_t width) const;
    int ValueOf(const PAGE_CONTROL& control) const;
    void StoreValue(const PAGE_CONTROL& control, int value);

    CAM_SETTINGS& settings_;
    std::vector<BOUND_CONTROL> controls_;
    bool storedByOwner_ = false;
};

} // namespace kv
