#pragma once

namespace kv {

class DispatchTable;

// Binds Export(FileName, FileType, LayerListOrOptions): the listed layers
// become the picked ones and are written as Basic GERBER ("B..."), GERBER
// Extended ("G...") or its V2 ("GerberX2") or MDA Autoplot ("M..."), into the
// named file or, with no name, a file per layer in the current folder. Other
// named kinds answer error 142 and false; an unknown type is false.
void BindExportMember(DispatchTable& table);

} // namespace kv
