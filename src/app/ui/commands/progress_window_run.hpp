#pragma once

#include <functional>
#include <string>

namespace kv {

// Runs a command's long work under RunGuarded with the progress window shown,
// whose Cancel, like Escape, stops the work at its next abort test; the main
// window stays in place behind it. True when the work returned.
bool RunWithProgressWindow(const std::string& caption, const std::function<void()>& work);

} // namespace kv
