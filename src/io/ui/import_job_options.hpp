#pragma once

#include "foundation/ui/dialog_exchange.hpp"

namespace kv {

class CLayersCombo;

// "Import Job Options": the layer a job file's layers start at when it is
// imported, from layer 1 to 255. The dialog only asks: the import dialog
// that opened it takes Layer() after OK.
class CImportJobOptions : public ExchangeDialog {
public:
    explicit CImportJobOptions(int layersStartAt, QWidget* parent = nullptr);

    int Layer() const { return layer_; }

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    int layer_;
    CLayersCombo* layers_ = nullptr;
};

} // namespace kv
