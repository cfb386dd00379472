#pragma once

#include "foundation/ui/property_sheet.hpp"
#include "io/drive/export_options.hpp"
#include "io/ui/origin_page.hpp"
#include "io/ui/settings_page.hpp"

#include <QRadioButton>
#include <array>
#include <cstdint>

namespace kv {

class CAM_SETTINGS;
class CGerberFormat;

// "File Format": X2, RS-274X or RS-274-D, over the X2 choice (0x6A4) and the
// RS-274-D choice (0x5E2); X2 leaves the RS-274-D choice as it was.
class CGerberFileFormat : public CPropertyPage {
public:
    explicit CGerberFileFormat(CAM_SETTINGS& settings, QWidget* parent = nullptr);

    // The page's choice as shown, or as stored while the page was never shown.
    bool X2Chosen() const;
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    CAM_SETTINGS& settings_;
    int choice_;
    std::array<QRadioButton*, 3> buttons_{};
};

// A page whose controls are all disabled when its sheet's File Format page
// has X2 chosen as the page fills them: X2 exports use fixed values. Without a
// File Format page nothing is locked.
class CX2LockedPage : public CSettingsPage {
public:
    CX2LockedPage(const char* title, CAM_SETTINGS& settings, std::vector<PAGE_CONTROL> controls,
                  const CGerberFileFormat* fileFormat);

protected:
    void UpdateEnabling() override;
    bool X2Chosen() const { return fileFormat_ != nullptr && fileFormat_->X2Chosen(); }

private:
    const CGerberFileFormat* fileFormat_;
};

// "Gerber Options For Export". The Gerber sheet has the File Format, Data
// Format, Fields, RS274-X Options, Polygons and Miscellaneous pages; the MDA
// sheet has Data Format, Fields, MDA Options and Miscellaneous. OK stores the
// shown pages and records their statements; Cancel changes nothing.
class CGerberExportOptionsSheet : public CPropertySheet {
public:
    CGerberExportOptionsSheet(CAM_SETTINGS& settings, EXPORT_OPTIONS& options,
                              CURSOR_POSITION cursor, bool mda, QWidget* parent = nullptr);

    void accept() override;

private:
    void RecordGerberStatements() const;

    CAM_SETTINGS& settings_;
    EXPORT_OPTIONS& options_;
    bool mda_;
    CGerberFormat* format_ = nullptr;
};

// Runs the sheet; true after OK.
bool ShowGerberExportOptions(CAM_SETTINGS& settings, EXPORT_OPTIONS& options,
                             CURSOR_POSITION cursor, bool mda, QWidget* parent);

} // namespace kv
