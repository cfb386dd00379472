#pragma once

#include "app/ui/dialogs/custom_file_dialog.hpp"

#include <string>

class QWidget;

namespace kv {

// The open-file form for one ".bas" file ("Macro files"), in the folder kept
// at folder.
CustomFileDialogSetup MacroFileDialogSetup(std::string title, std::string* folder);

// "Load Macro": a ".bas" file chosen in a folder the dialog remembers for
// itself, then kept as the macro to run; false on Cancel or when the file
// cannot be read.
bool LoadMacroDialog(QWidget* parent);

} // namespace kv
