#pragma once

#include <functional>

class QWidget;

namespace kv {

class CommandTable;

// The main frame's option toggles and choices: the only-current restrictions,
// the display switches with pads contrast, the preferences, insertion
// polarity, plotter resolution, messages mode, transcode report and pin 1
// rendering. Commands given from bar buttons give the view the focus back;
// requestIdle starts the idle scan that pads contrast, once on, needs.
void AddOptionToggleCommands(CommandTable& commands, QWidget& view,
                             std::function<void()> requestIdle);

} // namespace kv
