#pragma once

// Makes the boxes and status texts of the installed (headless) platform also
// go to the log file. Called once at start-up, before a user interface
// installs its own implementations.
void ConnectHeadlessReportingToLog();
