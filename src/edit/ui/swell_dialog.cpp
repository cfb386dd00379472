/*
 * Asks for a swell amount, a D-code range and two options, then swells the selection with them.
 * The dialog edits one SWELL_DIALOG_VALUES in place; after OK the amount goes to the remembered
 * options, the range and option bits go to the settings, and the same values drive the swell. The
 * command reaches the menu table in two steps: an extension function is registered first and sets
 * the hooks when it is called with a table.
 */
#include "edit/ui/swell_dialog.hpp"

#include "app/frame/selection_all.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "edit/remembered_options.hpp"
#include "edit/resize/selection_swell.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "layers/ui/transcode_dialog.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstdlib>
#include <string>

namespace kv {

namespace {

// The number before the '%' of a percentage.
bool IsPercentText(const std::string& text, double& percent) {
    // strtod leaves end at the first character that is not part of the number; spaces are skipped
    // from there and a '%' must follow. For "12.5 %" it stops at the space, percent is 12.5 and
    // the result is true; for "12.5" it stops at the terminating null and the result is false.
    const char* start = text.c_str();
    char* end = nullptr;
    percent = std::strtod(start, &end);
    while (end != nullptr && *end == ' ') {
        ++end;
    }
    return end != start && end != nullptr && *end == '%';
}

void SwellSelectionCommand(QWidget* parent) {
    CAM_SETTINGS& settings = CamSettings();
    DCODE_TABLE& dcodes = *Board().dcodes;
    SWELL_DIALOG_VALUES values{
        RememberedOptions().swellAmount, {}, settings.Get(settings::kSwellOptions)};
    values.range.first = settings.Get(settings::kSwellRangeFirst);
    values.range.last = settings.Get(settings::kSwellRangeLast);
    CSwellDlg dialog(values, dcodes, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The dialog wrote into values through its reference, so these are the accepted entries. A
    // cancelled dialog returns above, before anything is stored.
    RememberedOptions().swellAmount = values.amount;
    settings.Set(settings::kSwellOptions, values.options);
    settings.Set(settings::kSwellRangeFirst, values.range.first);
    settings.Set(settings::kSwellRangeLast, values.range.last);
    SwellSelection(dcodes, BoardTools(), {values.amount, values.range, values.options});
}

void AddSwellCommand(CommandTable& commands, QWidget* parent) {
    // The hook keeps the bare parent pointer, so the widget must live as long as the command can
    // be run.
    commands.SetHooks(kCmdSwellSelection,
                      {[parent] { SwellSelectionCommand(parent); }, SelectionShown, {}});
}

} // namespace

// values and dcodes are held by reference and must outlive the dialog.
CSwellDlg::CSwellDlg(SWELL_DIALOG_VALUES& values, const DCODE_TABLE& dcodes, QWidget* parent)
    : ExchangeDialog(parent), values_(values), dcodes_(dcodes),
      amount_(Named(new QLineEdit(this), "amount")), range_(Named(new QLineEdit(this), "range")),
      transcodeAll_(Named(new QCheckBox(QStringLiteral("Transcode &all swelled D Codes"), this),
                          "transcodeAll")),
      sharpCorners_(
          Named(new QCheckBox(QStringLiteral("Avoid &rounded corners for polygons"), this),
                "sharpCorners")) {
    setWindowTitle(QStringLiteral("Swell Selection"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Can be positive or negative (to inflate or "
                                                "deflate).\nIf ended with %, will swell by "
                                                "percent of existing size."),
                                 this));
    auto* form = new QFormLayout;
    const auto row = [this, form](const char* text, QLineEdit* field) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        // addRow sets a buddy itself only when it is given the label as a string. With a
        // ready-made QLabel it must be set here, or the '&' shortcut would not move the focus to
        // the field.
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row("&By:", amount_);
    row("&Transcode to:", range_);
    layout->addLayout(form);
    layout->addWidget(transcodeAll_);
    layout->addWidget(sharpCorners_);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Loads the fields through DoDataExchange, so every widget must exist by now. The call belongs
    // in this constructor and not in the base class's, where the override would not yet be
    // reached.
    UpdateData(false);
}

void CSwellDlg::DoDataExchange(DialogExchange& exchange) {
    bool transcodeAll = (values_.options & kSwellTranscodeAll) != 0;
    bool sharpCorners = (values_.options & kSwellSharpCorners) != 0;
    DDX_Check(exchange, *transcodeAll_, transcodeAll);
    DDX_Check(exchange, *sharpCorners_, sharpCorners);
    if (!exchange.Saving()) {
        amount_->setText(QString::fromStdString(FormatSwellAmount(values_.amount)));
        range_->setText(QString::fromStdString(FormatDCodeRange(dcodes_, values_.range)));
        return;
    }
    const std::string amount = FieldText(*amount_);
    exchange.Prepare(amount_);
    double percent = 0;
    // A '%' anywhere in the text selects the percentage check; without one the text is checked as
    // a coordinate.
    if (amount.find('%') != std::string::npos) {
        DDV_TextValue(exchange, amount_, amount, IsPercentText(amount, percent));
    } else {
        DDV_Coordinate(exchange, amount);
    }
    const std::string rangeText = FieldText(*range_);
    DC_RANGE range;
    ValidateDCodeRangeField(exchange, range_, rangeText, dcodes_, range);
    // Values are assigned only after both fields were checked, so a check that leaves the function
    // early changes none of them.
    values_.amount = ParseSwellAmount(amount);
    values_.range = range;
    // The byte is built from the two boxes alone, so a further option bit would have to be added
    // here to survive OK. The cast is needed because | yields an int.
    values_.options = static_cast<std::uint8_t>((transcodeAll ? kSwellTranscodeAll : 0) |
                                                (sharpCorners ? kSwellSharpCorners : 0));
}

void InstallSwellCommand() {
    AddCommandExtension(AddSwellCommand);
}

} // namespace kv
