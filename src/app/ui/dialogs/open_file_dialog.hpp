#pragma once

#include <string>
#include <vector>

class QWidget;

namespace kv {

// File/Open's filter: all files, job files, then Gerber files.
std::string OpenFilesFilter();

// File/Open's dialog: several existing files may be chosen, or with "Open
// &Folder" one folder; the folder the user ends in becomes the current
// folder. The chosen paths in the dialog's order; empty when cancelled.
std::vector<std::string> ChooseFilesToOpen(QWidget* parent);

} // namespace kv
