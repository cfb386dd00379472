#pragma once

#include "foundation/ui/dialog_exchange.hpp"
#include "view/print/print_options.hpp"
#include "view/ui/print_run.hpp"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace kv::view {

// "Print" (or "Print Preview"): what to print, its colours, scale, header,
// frame and method. Controls carry their ids as object names, the radio
// groups as their button groups' names. OK stores the options and the font;
// a factor or offset out of range is refused and the dialog stays open.
// "Se&tup..." runs the caller's page set-up.
class CFilePrintDialog : public ExchangeDialog {
public:
    CFilePrintDialog(bool preview, bool viewAllowsVector, PRINT_OPTIONS& options,
                     PRINTER_FONT& font, std::function<void()> pageSetup,
                     QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    void ChooseFont();

    PRINT_OPTIONS& options_;
    PRINTER_FONT& font_;
    PRINTER_FONT chosenFont_;
    bool viewAllowsVector_;
    QButtonGroup* content_;
    QButtonGroup* colours_;
    QButtonGroup* scaling_;
    QLineEdit* factor_;
    QLineEdit* offset_;
    QCheckBox* mirror_;
    QCheckBox* header_;
    QCheckBox* fullPath_;
    QCheckBox* layerInfo_;
    QCheckBox* raster_;
    QCheckBox* frame_;
    QCheckBox* insideFrame_;
};

} // namespace kv::view
