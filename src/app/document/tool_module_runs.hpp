#pragma once

#include <functional>

namespace kv {

class Job;

// The special modules of Tools: filleting, trace/pad overlap, vector pad
// deletion, snapping, copper pour, venting and polygon outlines (the copper
// area is the view's and has its own dialog).

// The id is a special module's and its engine is installed.
bool SpecialModuleInstalled(int id);
// Ends the view's tool with the id as the next command, runs the module and,
// for the modules that change the board, redraws what changed: also after a
// cancel inside the module.
void RunSpecialModule(Job& job, int id);
// The same steps around a module whose engine lives elsewhere.
void RunAsSpecialModule(Job& job, int id, const std::function<void()>& engine);

} // namespace kv
