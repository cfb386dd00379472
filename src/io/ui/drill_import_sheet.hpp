#pragma once

#include "foundation/ui/property_sheet.hpp"

namespace kv {

class CAM_SETTINGS;
class CDrillFormat;

// "Drill Options": the drill import's Data Format (language shown), Options
// (first new D-code, zero set) and Excellon pages. OK stores every shown page
// and records the format and the drill import options statements.
class CDrillImportSheet : public CPropertySheet {
public:
    explicit CDrillImportSheet(CAM_SETTINGS& settings, QWidget* parent = nullptr);

    void accept() override;

private:
    CAM_SETTINGS& settings_;
    CDrillFormat* format_ = nullptr;
};

// Runs the sheet; true after OK.
bool ShowDrillImportOptions(CAM_SETTINGS& settings, QWidget* parent);

} // namespace kv
