#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <cstdint>

class QCheckBox;
class QComboBox;

namespace kv {

class CAM_SETTINGS;
struct IMPORT_CONTEXT;

// "Import Netlist Options": the first layer of the netlist import (the
// import's layersStartAt; a typed entry must be a layer number 1-255) and the
// two netlist import flags of 0x1A3. OK stores both; Cancel neither.
class CImportNetlistOptions : public ExchangeDialog {
public:
    CImportNetlistOptions(CAM_SETTINGS& settings, IMPORT_CONTEXT& import,
                          QWidget* parent = nullptr);

    void accept() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    CAM_SETTINGS& settings_;
    IMPORT_CONTEXT& import_;
    int layer_;
    bool addFeature_;
    bool renameNoConnect_;
    QComboBox* layers_ = nullptr;
    QCheckBox* addFeatureBox_ = nullptr;
    QCheckBox* renameBox_ = nullptr;
};

} // namespace kv
