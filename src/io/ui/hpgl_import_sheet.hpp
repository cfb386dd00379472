#pragma once

#include "foundation/ui/property_sheet.hpp"
#include "io/ui/settings_page.hpp"

namespace kv {

class CAM_SETTINGS;

// The HPGL import's options page: the first new D-code and the flags of 0xC4
// it shows (its other bits are kept). The sheet applies it after OK.
class CImportHpglOptions : public CSettingsPage {
public:
    explicit CImportHpglOptions(CAM_SETTINGS& settings, QWidget* parent = nullptr);

    // Stores the page's values and records their statement.
    void ApplySettings();
};

// "HPGL Options": its one page, applied and recorded on OK.
class CHpglImportSheet : public CPropertySheet {
public:
    explicit CHpglImportSheet(CAM_SETTINGS& settings, QWidget* parent = nullptr);

    void accept() override;

private:
    CImportHpglOptions* options_ = nullptr;
};

// Runs the sheet; true after OK.
bool ShowHpglImportOptions(CAM_SETTINGS& settings, QWidget* parent);

} // namespace kv
