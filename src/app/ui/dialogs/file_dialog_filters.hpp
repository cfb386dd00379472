#pragma once

#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A filter text of BuildFileDialogFilter as Qt's name filters, one per pair:
// "Text Files (*.txt)". The description's own "(...)" gives way to the pair's
// patterns, "*.*" becomes "*". QFileDialog matches them without regard to
// case.
QStringList ToQtNameFilters(std::string_view filter);

// Entries "description|pattern" (FileBrowseRequest's) as one filter text.
std::string JoinFilterEntries(const std::vector<std::string>& entries);

} // namespace kv
