/*
 * Asks how the selected traces are to be connected and clipped, then runs that trim. The settings
 * are read into a local record, the dialog edits this record through a reference, and after OK it
 * goes back to the settings and on to the trim. The share is a fraction in the settings and in the
 * trim call but a percentage in the record, so it is scaled by 100 at each crossing.
 */
#include "edit/ui/trim_traces_dialog.hpp"

#include "app/ui/controls/picker_helpers.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "edit/traces/trace_repair.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "job/settings/cam_settings.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <string>

namespace kv {

// A stored share of 0.05 is shown as 5; StoreTrimTracesValues divides by 100 again, so the two
// must change together.
TRIM_TRACES_VALUES TrimTracesValues(const CAM_SETTINGS& settings) {
    return {settings.Get(settings::kTrimConnect) != 0, settings.Get(settings::kTrimConnectDistance),
            settings.Get(settings::kTrimClip) != 0, settings.Get(settings::kTrimLargestClip),
            settings.Get(settings::kTrimClipShare) * 100};
}

void StoreTrimTracesValues(const TRIM_TRACES_VALUES& values, CAM_SETTINGS& settings) {
    settings.Set(settings::kTrimConnect, std::uint8_t{values.connect});
    settings.Set(settings::kTrimConnectDistance, values.connectDistance);
    settings.Set(settings::kTrimClip, std::uint8_t{values.clip});
    settings.Set(settings::kTrimLargestClip, values.largestClip);
    settings.Set(settings::kTrimClipShare, values.clipPercent / 100);
}

// Keeps a reference to values, which must outlive the dialog.
CTrimTracesDlg::CTrimTracesDlg(TRIM_TRACES_VALUES& values, QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)), values_(values),
      connect_(Named(new QCheckBox(QStringLiteral("&Connect"), this), "connect")),
      connectDistance_(Named(new QLineEdit(this), "connectDistance")),
      clip_(Named(new QCheckBox(QStringLiteral("Cli&p"), this), "clip")),
      largestClip_(Named(new QLineEdit(this), "largestClip")),
      clipPercent_(Named(new QLineEdit(this), "clipPercent")) {
    setWindowTitle(QStringLiteral("Trim Selected Traces"));
    auto* grid = new QGridLayout;
    const auto label = [this](const char* text, QWidget* buddy) {
        auto* shown = new QLabel(QString::fromUtf8(text), this);
        // Alt with the letter after the & moves the focus to the buddy, as a label cannot take
        // input itself.
        shown->setBuddy(buddy);
        return shown;
    };
    grid->addWidget(connect_, 0, 0);
    grid->addWidget(label("&traces closer than:", connectDistance_), 0, 1);
    grid->addWidget(connectDistance_, 0, 2);
    grid->addWidget(clip_, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Largest clipped"), this), 1, 1);
    grid->addWidget(label("&length", largestClip_), 2, 1);
    grid->addWidget(largestClip_, 2, 2);
    grid->addWidget(label("p&ercent of total length", clipPercent_), 3, 1);
    grid->addWidget(clipPercent_, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), 3, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Runs last, because the exchange uses the fields created above.
    UpdateData(false);
}

// Works in both directions, chosen by Saving(). The flags and the percentage are exchanged ahead
// of the length checks, so values_ may hold part of the input while the dialog is still open.
void CTrimTracesDlg::DoDataExchange(DialogExchange& exchange) {
    DDX_Check(exchange, *connect_, values_.connect);
    DDX_Check(exchange, *clip_, values_.clip);
    DDX_NumberInRange(exchange, *clipPercent_, values_.clipPercent, 0.0, 100.0);
    if (!exchange.Saving()) {
        connectDistance_->setText(QString::fromStdString(values_.connectDistance.Format()));
        largestClip_->setText(QString::fromStdString(values_.largestClip.Format()));
        return;
    }
    const std::string distance = FieldText(*connectDistance_);
    exchange.Prepare(connectDistance_);
    DDV_Length(exchange, distance);
    const std::string largest = FieldText(*largestClip_);
    exchange.Prepare(largestClip_);
    DDV_Length(exchange, largest);
    // Both texts have been through their checks before either length is replaced.
    values_.connectDistance = DIM_UNITS(distance);
    values_.largestClip = DIM_UNITS(largest);
}

bool TrimSelectedTracesByDialog(QWidget* parent) {
    TRIM_TRACES_VALUES values = TrimTracesValues(CamSettings());
    CTrimTracesDlg dialog(values, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // Stored before the trim runs, so the entries are kept even when it returns false.
    StoreTrimTracesValues(values, CamSettings());
    const auto length = [](bool on, const DIM_UNITS& value) {
        // A negative length becomes 0 before the cast, since -1 would otherwise turn into
        // 4294967295.
        return on ? static_cast<std::uint32_t>(std::max(value.ToDatabaseSize(), 0)) : 0U;
    };
    return ConnectOrClipSelectedTraces(length(values.connect, values.connectDistance),
                                       length(values.clip, values.largestClip),
                                       values.clipPercent / 100);
}

} // namespace kv
