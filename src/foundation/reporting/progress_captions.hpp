#pragma once

#include <string>

namespace kv {

// Phases of a long operation swap the caption (the prefix) of the current
// progress reporter and put the previous one back when they end.
std::string SwapProgressCaption(const std::string& caption);
// As SwapProgressCaption, and shows the caption with the count at once.
std::string SwapProgressCaptionAndShow(const std::string& caption, int count);
void SetProgressCaption(const std::string& caption);

} // namespace kv
