#pragma once

class QWidget;

namespace kv {

// "Load Macro": a ".bas" file chosen in a folder the dialog remembers for
// itself, then kept as the macro to run; false on Cancel or when the file
// cannot be read.
bool LoadMacroDialog(QWidget* parent);

} // namespace kv
