/*
 * Carries the location and dimensioning tool's options between the stored settings, a
 * LOCATION_SETUP record and a dialog that edits the record. LocationSetupFromSettings unpacks the
 * settings, CInsLocDlg changes the record through a reference, StoreLocationSetup packs it back
 * and LocationSetupOptions words it as option text. The tolerance text travels through
 * TEXT_TOOL_STATE instead of the settings. The record has to outlive the dialog.
 */
#include "edit/ui/location_setup_dialog.hpp"

#include "app/ui/dialogs/coordinate_fields.hpp"
#include "board/tables/text_font_table.hpp"
#include "edit/text/text_insertion.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "job/settings/cam_settings.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace kv {

namespace {

// The refusal text in DoDataExchange spells this limit out as "between 0 and 6", so both have to
// change together.
constexpr int kMostDigits = 6;

// Sets or clears the bits of one option and leaves the others alone: flags 5 with flag 4 switched
// off gives 1.
std::int32_t WithFlag(std::int32_t flags, std::int32_t flag, bool on) {
    return on ? flags | flag : flags & ~flag;
}

const char* YesNo(bool value) {
    return value ? "Yes" : "No";
}

} // namespace

LOCATION_SETUP LocationSetupFromSettings(const CAM_SETTINGS& settings,
                                         const TEXT_TOOL_STATE& state) {
    const std::int32_t flags = settings.Get(settings::kTextToolSetting);
    LOCATION_SETUP setup;
    setup.height = settings.Get(settings::kTextHeight).ToDatabase();
    const int font = settings.Get(settings::kTextFontIndex);
    // A stored index past the end of the table falls back to font 0, because the index later
    // subscripts the table. With 24 fonts, 23 is kept and 24 becomes 0.
    setup.font = font < static_cast<int>(TextFontTable().size()) ? font : 0;
    setup.digits = settings.Get(settings::kTextDigits);
    setup.exactDigits = (flags & settings::kTextFlagExactDigits) != 0;
    // This bit is stored inverted: a clear kTextFlagNoUnits means that units are appended.
    // StoreLocationSetup negates the value again.
    setup.appendUnits = (flags & settings::kTextFlagNoUnits) == 0;
    setup.extendBars = (flags & settings::kTextFlagExtendBars) != 0;
    setup.horOrVert = (flags & settings::kTextFlagHorOrVert) != 0;
    setup.orientationFromSize = (flags & settings::kTextFlagOrientationFromSize) != 0;
    setup.tolerance = state.tolerance;
    return setup;
}

void StoreLocationSetup(const LOCATION_SETUP& setup, CAM_SETTINGS& settings,
                        TEXT_TOOL_STATE& state) {
    DIM_UNITS height = settings.Get(settings::kTextHeight);
    height.SetFromDatabase(setup.height);
    settings.Set(settings::kTextHeight, height);
    // Font and digits are stored in one byte each, so a value has to stay below 256 to survive the
    // cast.
    settings.Set(settings::kTextFontIndex, static_cast<std::uint8_t>(setup.font));
    settings.Set(settings::kTextDigits, static_cast<std::uint8_t>(setup.digits));
    // Starts from the stored flags, not from zero, so that bits other than the five options below
    // keep their value.
    std::int32_t flags = settings.Get(settings::kTextToolSetting);
    flags = WithFlag(flags, settings::kTextFlagExactDigits, setup.exactDigits);
    flags = WithFlag(flags, settings::kTextFlagNoUnits, !setup.appendUnits);
    flags = WithFlag(flags, settings::kTextFlagExtendBars, setup.extendBars);
    flags = WithFlag(flags, settings::kTextFlagHorOrVert, setup.horOrVert);
    flags = WithFlag(flags, settings::kTextFlagOrientationFromSize, setup.orientationFromSize);
    settings.Set(settings::kTextToolSetting, flags);
    state.tolerance = setup.tolerance;
}

// Uses setup.font as a table subscript without a check, so the record must hold a valid index, as
// LocationSetupFromSettings provides. The aspect ratio comes from the settings because the record
// has no field for it.
std::string LocationSetupOptions(const LOCATION_SETUP& setup, const CAM_SETTINGS& settings) {
    const auto fonts = TextFontTable();
    // The font name is copied into a string to get the terminated text that %s needs; the
    // temporary lives until the call returns. The digits appear under one of two keys: 3 digits
    // give "ExactDigits=3" or "MaxDigits=3".
    return FormatString("Height=%s, Font=%s, AspectRatio=%.10g, %s=%d, ExtendBars=%s, "
                        "HorOrVert=%s, AppendUnits=%s",
                        FormatLengthDouble(setup.height).c_str(),
                        std::string(fonts[static_cast<std::size_t>(setup.font)].name).c_str(),
                        settings.Get(settings::kTextAspectRatio),
                        setup.exactDigits ? "ExactDigits" : "MaxDigits", setup.digits,
                        YesNo(setup.extendBars), YesNo(setup.horOrVert), YesNo(setup.appendUnits));
}

// Builds the controls over the caller's record, which is kept by reference. The units name is read
// once, so the check box shows the units that were current when the dialog was made.
CInsLocDlg::CInsLocDlg(LOCATION_SETUP& setup, QWidget* parent)
    : ExchangeDialog(parent), setup_(setup), height_(Named(new QLineEdit(this), "height")),
      font_(Named(new QComboBox(this), "font")), digits_(Named(new QLineEdit(this), "digits")),
      maximum_(Named(new QRadioButton(QStringLiteral("&Maximum"), this), "maximum")),
      exactly_(Named(new QRadioButton(QStringLiteral("E&xactly"), this), "exactly")),
      appendUnits_(
          Named(new QCheckBox(QString::fromStdString(FormatString(
                                  "&Append units (%s)", std::string(CurrentUnitsName()).c_str())),
                              this),
                "appendUnits")),
      extendBars_(Named(new QCheckBox(QStringLiteral("&Extend bars (Ctrl overrides)"), this),
                        "extendBars")),
      horOrVert_(Named(
          new QCheckBox(QStringLiteral("Hori&zontal or vertical only (Shift overrides)"), this),
          "horOrVert")),
      orientation_(Named(new QCheckBox(QStringLiteral("Orientation from largest dimension"), this),
                         "orientation")),
      tolerance_(Named(new QLineEdit(this), "tolerance")) {
    setWindowTitle(QStringLiteral("Location and Dimensioning Tool Setup"));
    // Fonts are added in table order, which makes the combo box index equal to the font index that
    // DoDataExchange exchanges.
    for (const TEXT_FONT& font : TextFontTable()) {
        font_->addItem(QString::fromUtf8(font.name.data(), static_cast<int>(font.name.size())));
    }
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Text &height:"), height_);
    fields->addRow(QStringLiteral("&Font:"), font_);
    auto* digits = new QGroupBox(QStringLiteral("Digits to the right of the decimal point"), this);
    auto* digitsRow = new QHBoxLayout(digits);
    digitsRow->addWidget(digits_);
    // The group box's layout makes both radio buttons children of the group box. Sharing a parent,
    // they exclude each other, so checking one is enough to clear the other.
    digitsRow->addWidget(maximum_);
    digitsRow->addWidget(exactly_);
    fields->addRow(digits);
    fields->addRow(appendUnits_);
    fields->addRow(extendBars_);
    fields->addRow(horOrVert_);
    fields->addRow(orientation_);
    tolerance_->setPlaceholderText(QStringLiteral("(Optional)"));
    fields->addRow(QStringLiteral("Tolerance text:"), tolerance_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Has to come last, since the loading exchange writes to every control created above.
    UpdateData(false);
}

// Loading copies the record into the controls and returns early; saving checks the height and the
// digits first and then reads all fields back.
void CInsLocDlg::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        height_->setText(QString::fromStdString(FormatLengthDouble(setup_.height)));
        font_->setCurrentIndex(setup_.font);
        digits_->setText(QString::number(setup_.digits));
        (setup_.exactDigits ? exactly_ : maximum_)->setChecked(true);
        appendUnits_->setChecked(setup_.appendUnits);
        extendBars_->setChecked(setup_.extendBars);
        horOrVert_->setChecked(setup_.horOrVert);
        orientation_->setChecked(setup_.orientationFromSize);
        tolerance_->setText(QString::fromStdString(setup_.tolerance));
        return;
    }
    exchange.Prepare(height_);
    DDV_Length(exchange, FieldText(*height_));
    const std::string digits = FieldText(*digits_);
    const double count = ParseNumberText(digits);
    // Accepts the whole numbers 0 to 6: "3" passes, "2.5" differs from its floor 2, and "7" is
    // above kMostDigits. Text that is no number fails on IsNumberText, whatever ParseNumberText
    // returned for it.
    DDV_NumberInRange(exchange, digits_, count,
                      IsNumberText(digits) && count >= 0 && count <= kMostDigits &&
                          count == std::floor(count),
                      nullptr, "between 0 and 6");
    // The record is written from here on, after both checks, so that it doesn't take up a mix of
    // new and refused values.
    setup_.height = ParseLengthWithUnits(FieldText(*height_));
    setup_.font = font_->currentIndex();
    // The cast drops nothing, because the check above admits whole numbers only.
    setup_.digits = static_cast<int>(count);
    setup_.exactDigits = exactly_->isChecked();
    setup_.appendUnits = appendUnits_->isChecked();
    setup_.extendBars = extendBars_->isChecked();
    setup_.horOrVert = horOrVert_->isChecked();
    setup_.orientationFromSize = orientation_->isChecked();
    setup_.tolerance = FieldText(*tolerance_);
}

} // namespace kv
