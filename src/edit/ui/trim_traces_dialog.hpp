#pragma once

#include "foundation/numbers/unit_values.hpp"
#include "foundation/ui/dialog_exchange.hpp"

class QCheckBox;
class QLineEdit;

namespace kv {

class CAM_SETTINGS;

// The trim of the selected traces as the dialog shows it: the share in
// percent.
struct TRIM_TRACES_VALUES {
    bool connect = true;
    DIM_UNITS connectDistance;
    bool clip = true;
    DIM_UNITS largestClip;
    double clipPercent = 5;
};

TRIM_TRACES_VALUES TrimTracesValues(const CAM_SETTINGS& settings);
void StoreTrimTracesValues(const TRIM_TRACES_VALUES& values, CAM_SETTINGS& settings);

// "Trim Selected Traces": "&Connect" "&traces closer than:" a length,
// "Cli&p" with "Largest clipped" "&length" and "p&ercent of total length"
// (0..100). OK writes the values back.
class CTrimTracesDlg final : public ExchangeDialog {
public:
    CTrimTracesDlg(TRIM_TRACES_VALUES& values, QWidget* parent);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    TRIM_TRACES_VALUES& values_;
    QCheckBox* connect_;
    QLineEdit* connectDistance_;
    QCheckBox* clip_;
    QLineEdit* largestClip_;
    QLineEdit* clipPercent_;
};

// Connect or clip traces in selection (33625): the dialog over the settings
// record, then the trim with the lengths in database units (0 for a part
// switched off). False when cancelled or the trim did not run.
bool TrimSelectedTracesByDialog(QWidget* parent);

} // namespace kv
