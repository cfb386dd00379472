#pragma once

class QWidget;

namespace kv {

class CommandTable;
class Job;

// D Codes (F5): the D-code table editor on the job's table; OK makes the
// caret row's D-code the current one.
void OpenDCodeEditor(Job& job, QWidget* parent);
// Adds D Codes (32782, F5), Blank D Codes (32807), Transcode (32835) and the
// M pad replacements (33433, 33587) to the main frame's commands.
void AddDCodeTableCommands(CommandTable& commands, QWidget* parent);
// Adds them to the main frame's commands when it is made.
void InstallDCodeTableCommands();

} // namespace kv
