#pragma once

#include "foundation/ui/dialog_exchange.hpp"
#include "io/drive/export_options.hpp"
#include "io/ui/settings_dialog.hpp"

#include <QRadioButton>
#include <array>

namespace kv {

// "HPGL Export Options": how the cutter export draws pads (the options'
// cutter pad mode); stored on OK.
class CDlgHPGLExportOptions : public ExchangeDialog {
public:
    explicit CDlgHPGLExportOptions(EXPORT_OPTIONS& options, QWidget* parent = nullptr);

    void accept() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    EXPORT_OPTIONS& options_;
    int padMode_;
    std::array<QRadioButton*, 3> pads_{};
};

// "DPF Export Options": units (0x229: 0 inch, 1 mil, 3 mm; 2 and above show
// as mm) and the two flags of 0x22A.
class CDlgDPFExportOptions : public CSettingsDialog {
public:
    explicit CDlgDPFExportOptions(CAM_SETTINGS& settings, QWidget* parent = nullptr);
};

// "DXF Export Options": polygons, pads at trace ends, round pads and chained
// traces.
class CDlgDXFExportOptions : public CSettingsDialog {
public:
    explicit CDlgDXFExportOptions(CAM_SETTINGS& settings, QWidget* parent = nullptr);
};

// "Export ODB++ Options": the "panel_size" attribute's width and height
// (dimensions) and whether N pads are exported as holes or round pads.
class SarveticOptionsDlg : public CSettingsDialog {
public:
    explicit SarveticOptionsDlg(CAM_SETTINGS& settings, QWidget* parent = nullptr);
};

// "Export GDS-TXT Options": the sagitta of the arc-to-chord conversion, a
// length above 0.
class CGDSExportOptions : public CSettingsDialog {
public:
    explicit CGDSExportOptions(CAM_SETTINGS& settings, QWidget* parent = nullptr);
};

} // namespace kv
