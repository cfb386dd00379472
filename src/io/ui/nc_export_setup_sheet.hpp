#pragma once

#include "foundation/ui/property_sheet.hpp"
#include "io/drive/export_options.hpp"
#include "io/ui/origin_page.hpp"

namespace kv {

class CAM_SETTINGS;

// "Export NC Setup": Data Format (the live NC export block's number format
// with its language, and the export coding), Origin, Options, Excellon
// Options, Sieb + Meyer Options and Rout Options. OK stores every shown page
// and records the drill and rout options statement; Cancel changes nothing.
class CNCExportSetupSheet : public CPropertySheet {
public:
    CNCExportSetupSheet(CAM_SETTINGS& settings, EXPORT_OPTIONS& options, CURSOR_POSITION cursor,
                        QWidget* parent = nullptr);

    void accept() override;
};

// Runs the sheet over the record, its NC export block and the export
// options; true after OK.
bool RunNCExportSetupSheet(QWidget* parent, CAM_SETTINGS& settings, EXPORT_OPTIONS& options,
                           CURSOR_POSITION cursor);

} // namespace kv
