#pragma once

#include "checks/drc/drc_run.hpp"

class QWidget;

namespace kv {

// The "Design Rules Check" sheet, or "Design Rules Histogram": the layers
// to check (they become the picked layers), the rules or the maximum air
// gap, the options and, for the raster engine, its resolution. OK stores
// into the settings, records the statements and makes the sheet's checks
// (CheckDrcSheetChoices); false on Cancel or a refused check.
bool ShowDRCSheet(DrcEngineKind kind, bool histogram, QWidget* parent);

} // namespace kv
