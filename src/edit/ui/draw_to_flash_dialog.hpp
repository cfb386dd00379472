#pragma once

#include "edit/flash/draw_to_flash_settings.hpp"
#include "foundation/ui/dialog_exchange.hpp"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kv {

class CLayersCombo;

// "Convert Drawn Pads In Selection": the method ("&Standalone pads" or
// "&Guided by layer:" with the shown layers), "Margi&n", the size range
// ("&From:", "&To:"), "T&olerance:", the two option boxes, "Start &At:" with
// "<--- &Browse..." and "&Resolution:". OK checks the lengths and the range
// and writes the values back.
class CDlgDToFGlobal final : public ExchangeDialog {
public:
    CDlgDToFGlobal(DRAWN_PAD_SETTINGS& values, QWidget* parent);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DRAWN_PAD_SETTINGS& values_;
    QRadioButton* standalone_;
    QRadioButton* guided_;
    CLayersCombo* guideLayer_;
    QLineEdit* margin_;
    QLineEdit* minSize_;
    QLineEdit* maxSize_;
    QLineEdit* tolerance_;
    QCheckBox* makeCustom_;
    QCheckBox* allowConcave_;
    QLineEdit* dcodeStart_;
    QLineEdit* resolution_;
};

// Global... (33286): the dialog over the saved values, then the run with
// them; Global standalone using current parameters (33289): the run with the
// saved values at once, standalone. Both while a selection shows.
void InstallDrawToFlashCommands();

} // namespace kv
