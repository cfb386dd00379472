#pragma once

namespace kv {

class CommandTable;

// The commands that reach the desktop: the job-file association (33825), the
// web site (33039), the forum (33767), the documentation folder (34059) and
// the log file (33772).
void AddShellCommands(CommandTable& commands);

} // namespace kv
