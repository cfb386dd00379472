#pragma once

#include "job/settings/net_extract_params.hpp"

#include <QDialog>

class QCheckBox;

namespace kv {

// "Netlist Extraction": the options of the contour engine. OK (the default
// button, so Enter accepts) writes them into the parameters.
class CContourOptionsDlg : public QDialog {
public:
    CContourOptionsDlg(CNL_PARAMS& params, QWidget* parent = nullptr);

    void accept() override;

private:
    CNL_PARAMS& params_;
    QCheckBox* combine_;
    QCheckBox* exportFiles_;
    QCheckBox* numberedNames_;
    QCheckBox* netCount_;
    QCheckBox* midpointsByMask_;
};

} // namespace kv
