#pragma once

#include <string>

class QWidget;

namespace kv {

// The package browser over one packages message: lists every package (name,
// part number, pins, whether a component uses it) and draws the current
// one's outline and pins. Its answer: the chosen index, "-1" on Cancel; "Delete
// Unused" answers "-1\tDeleteUnused", since the indices shown are stale once
// the unused packages are gone. usedIds are decimal ids separated by blanks.
// Throws "Failed to parse packages" on bytes that are no packages message.
std::string ShowPackageBrowser(const std::string& packages, int index, const std::string& usedIds,
                               QWidget* parent);

} // namespace kv
