#pragma once

#include <string>

class QPrinter;
class QWidget;

namespace kv {

class CommandTable;

// The printer the print commands use, kept for the program's run (its page
// set-up and choices stay between prints); goes with the application.
QPrinter& PrinterDefaults();

// File ▸ Print (33088, Ctrl+P) and Print Preview (33089) ask the print
// options, then run 57607 (the printer's dialog, pages up to the count, then
// the pages) or 57609 (the preview, whose paint requests run the pages);
// 57606 sets up the page. The header font is kept in the profile's
// "Settings" below the registry root.
void AddPrintCommands(CommandTable& commands, QWidget* parent, const std::string& registryRoot);

} // namespace kv
