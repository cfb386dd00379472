#pragma once

#include "io/drive/export_kinds.hpp"
#include "io/drive/export_options.hpp"
#include "io/gerber/write/gerber_writer.hpp"

namespace kv {

class CAM_SETTINGS;

// The Gerber dialect the Gerber export's file format choice asks for: V2 when
// X2 is chosen, else RS-274X or RS-274-D.
ExportKind GerberExportKindOfSettings(const CAM_SETTINGS& settings);

// The export record of a run of the kind (0-3, and 5 for the cutter's
// temporary Gerber file) from the settings' Gerber export fields and the
// flash style. GERBER Extended V2 has its own number format: 4 integer digits
// in inch, 5 in mm, with 7 decimals at 1 nm resolution, else 6.
GERBER_FORMAT ExportGerberFormat(ExportKind kind, const CAM_SETTINGS& settings,
                                 const EXPORT_OPTIONS& options);

} // namespace kv
