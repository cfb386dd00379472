#pragma once

#include <string>

class QWidget;

namespace kv {

// "<title>: Base Name" over the job's path; on OK the chosen path without its
// extension becomes the per-board-layer base name and true is returned.
bool AskBaseName(const std::string& title, const std::string& filter, QWidget* parent);

} // namespace kv
