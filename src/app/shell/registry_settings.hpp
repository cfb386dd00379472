#pragma once

#include <string_view>

namespace kv {

class ProgramObjects;

// The application's registry values below the registry root that the main
// frame loads when it is made: "Settings"/"ReportFile" (the report file's
// path), "StartupDirectory" and "Flags", and, when the program is shown to a
// user, "Persistance"/"ViewFlags", whose bit 0 is posted as private message
// 7 (show or hide the view's scroll bars); with "Flags" bit 0, the remembered
// "DirectoryForImport" and "DirectoryForExport". Missing values give "" and 0.
void LoadRegistrySettings(ProgramObjects& program, std::string_view root);
// Writes the same values back when the frame closes.
void SaveRegistrySettings(const ProgramObjects& program, std::string_view root);

} // namespace kv
