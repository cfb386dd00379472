#pragma once

#include "netlist/raster/raster_net_options.hpp"

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace kv {

// "Raster Netlist Extraction": the raster engine's options. OK (the default
// button, so Enter accepts) writes them into the block.
class CRasterNetOptionsDlg : public QDialog {
public:
    CRasterNetOptionsDlg(RNL_PARAM_BLOCK& block, QWidget* parent = nullptr);

    void accept() override;

private:
    RNL_PARAM_BLOCK& block_;
    QRadioButton* eightConnected_;
    QCheckBox* exportFile_;
};

} // namespace kv
