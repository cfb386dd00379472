#pragma once

namespace kv {

class DispatchTable;

// Binds Export(FileName, FileType, LayerListOrOptions): the listed layers
// become the picked ones and go through the export driver as Basic GERBER
// ("B..."), GERBER Extended ("G...") or its V2 ("GerberX2"), MDA Autoplot
// ("M..."), NC ("D..."), cutter HPGL ("H..."), DPF ("DP...") or DXF ("DX..."),
// into the named file or, with no name, a file per layer in the current
// folder. DPF and DXF answer error 142 and false until their writers land; an
// unknown type is false.
void BindExportMember(DispatchTable& table);

// Binds the export and import option properties kept as keyword texts or
// run-time choices: DrillImportOptions, DrillDataFormat, DrillExportFormat,
// ImportDXFUnits, ImportDXFOverrideUnits, ExportGBXOptions, OriginAtZero,
// GerberOutputFlash, and the method ExportGDS_TXT. A write records its
// statement after it is applied; a refused text answers error 136.
void BindExportOptionMembers(DispatchTable& table);

} // namespace kv
