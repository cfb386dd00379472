#pragma once

#include "foundation/ui/property_sheet.hpp"
#include "io/ui/settings_page.hpp"

namespace kv {

class CAM_SETTINGS;
class CGerberFormat;

// The "Auto Features" page of the Gerber import: aperture files, units and
// transcoding. The sheet's owner applies it after OK; the three aperture-unit
// boxes are enabled only while autoloading aperture files.
class CImportGerberOptions : public CSettingsPage {
public:
    explicit CImportGerberOptions(CAM_SETTINGS& settings, QWidget* parent = nullptr);

    // Stores the page's values and records their statement.
    void ApplySettings();

protected:
    void UpdateEnabling() override;
};

// "Gerber Options For Import": the Data Format, File Interpretation, RS274-X
// Options and Auto Features pages over the settings record. OK stores every
// shown page and records the format, auto-features and interpretation
// statements; Cancel changes and records nothing.
class CGerberImportSheet : public CPropertySheet {
public:
    explicit CGerberImportSheet(CAM_SETTINGS& settings, QWidget* parent = nullptr);

    void accept() override;

private:
    CGerberFormat* format_ = nullptr;
    CImportGerberOptions* autoFeatures_ = nullptr;
};

// Runs the sheet; true after OK.
bool ShowGerberImportOptions(CAM_SETTINGS& settings, QWidget* parent);

} // namespace kv
