/*
 * Scales the selected elements by factors entered in a dialog. InstallScaleCommand registers
 * AddScaleCommand, which hooks ScaleSelectionCommand into a command table. That command takes a
 * remembered SCALE_REQUEST, lets CEditScale edit it in place, and on OK remembers it and scales
 * the selection. The board's D Code table is used both by the dialog, to show and check the range,
 * and by the scaling.
 */
#include "edit/ui/scale_dialog.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/view_commands.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "edit/resize/scale_options.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "layers/ui/transcode_dialog.hpp"
#include "view/navigation/view_state.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <span>
#include <string>

namespace kv {

namespace {

std::string FactorText(double factor) {
    return FormatString("%g", factor);
}

void ScaleSelectionCommand(QWidget* parent) {
    // The crosshair is read before the dialog opens, so moving the mouse to the dialog's controls
    // has no effect on the request.
    SCALE_REQUEST request = RememberedScaleRequest(view::TheView().crosshair);
    CEditScale dialog(request, *Board().dcodes, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Reached only after OK; a cancelled dialog leaves the remembered request as it was.
    RememberScaleRequest(request);
    ScaleSelection(*Board().dcodes, BoardTools(), request);
}

void AddScaleCommand(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdScaleSelection,
                      {[parent] { ScaleSelectionCommand(parent); }, SelectionShown, {}});
}

} // namespace

// Keeps references to the request and the D Code table, so both must outlive the dialog.
CEditScale::CEditScale(SCALE_REQUEST& request, const DCODE_TABLE& dcodes, QWidget* parent)
    : ExchangeDialog(parent), request_(request), dcodes_(dcodes),
      x_(Named(new QLineEdit(this), "x")), y_(Named(new QLineEdit(this), "y")),
      scaleDCodes_(
          Named(new QCheckBox(QStringLiteral("Scale &D Codes of selected elements also"), this),
                "scaleDCodes")),
      range_(Named(new QLineEdit(this), "range")) {
    setWindowTitle(QStringLiteral("Scale Dimensions of Selected Elements "));
    auto* layout = new QVBoxLayout(this);
    auto* factors = new QFormLayout;
    const auto row = [this](QFormLayout* form, const char* text, QLineEdit* field) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row(factors, "&X:", x_);
    row(factors, "&Y:", y_);
    layout->addLayout(factors);
    layout->addWidget(scaleDCodes_);
    auto* where = new QGroupBox(this);
    auto* whereLayout = new QVBoxLayout(where);
    // The order must follow the values of ScaleLocation, because DoDataExchange casts between the
    // button index and that type.
    constexpr std::array<const char*, 3> kLocations{"Scale from &center of selected elements",
                                                    "Scale from current cursor &position",
                                                    "Scale from &origin (0, 0)"};
    for (std::size_t i = 0; i < kLocations.size(); ++i) {
        locations_[i] = Named(new QRadioButton(QString::fromUtf8(kLocations[i])),
                              ("location" + std::to_string(i)).c_str());
        whereLayout->addWidget(locations_[i]);
    }
    layout->addWidget(where);
    auto* transcode = new QFormLayout;
    row(transcode, "&Transcode to:", range_);
    layout->addLayout(transcode);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Fills the controls from the request, so it has to wait until the location buttons and the
    // rest exist.
    UpdateData(false);
}

void CEditScale::DoDataExchange(DialogExchange& exchange) {
    // The location and the check box go through locals, since the exchange calls run before the
    // checks. On saving, request_ thus stays unchanged until the end of the function.
    int location = static_cast<int>(request_.location);
    DDX_Radio(exchange, std::span<QRadioButton* const>(locations_), location);
    bool scaleDCodes = request_.scaleDCodes;
    DDX_Check(exchange, *scaleDCodes_, scaleDCodes);
    if (!exchange.Saving()) {
        x_->setText(QString::fromStdString(FactorText(request_.x)));
        y_->setText(QString::fromStdString(FactorText(request_.y)));
        range_->setText(QString::fromStdString(FormatDCodeRange(dcodes_, request_.range)));
        return;
    }
    std::array<double, 2> factors{};
    for (std::size_t i = 0; i < factors.size(); ++i) {
        QLineEdit* field = i == 0 ? x_ : y_;
        factors[i] = ParseNumberText(field->text().toStdString());
        exchange.Prepare(field);
        // Each factor must be above 0: 0.5 shrinks and is accepted, while 0 and -1 are refused.
        DDV_NumberInRange(exchange, field, factors[i], factors[i] > 0,
                          "%g is not a valid scale factor", "larger than 0");
    }
    // Parsed into a local for the same reason as the factors.
    DC_RANGE range;
    ValidateDCodeRangeField(exchange, range_, range_->text().toStdString(), dcodes_, range);
    // All five values are written together, after the last check, so the request doesn't end up
    // partly updated.
    request_.x = factors[0];
    request_.y = factors[1];
    request_.scaleDCodes = scaleDCodes;
    request_.location = static_cast<ScaleLocation>(location);
    request_.range = range;
}

// Only registers the function; the hooks are set when AddScaleCommand is called with a table and a
// parent.
void InstallScaleCommand() {
    AddCommandExtension(AddScaleCommand);
}

} // namespace kv
