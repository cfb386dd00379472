#pragma once

#include <map>
#include <string>

namespace kv {

class EXPORT_RUN;

// What the job-file step of a GERBER Extended V2 export hands to the job-file
// writer, lines separated by "\n": the program name, its version, the board
// size in millimetres ("%g\t%g", the box of the set's BoardOutline layers, or
// of all of them when it has none), then per layer in ascending order the
// name of its file, its file function and "Negative" or "Positive" (as the
// file's own polarity attribute), separated by tabs. The files are by layer
// number.
std::string GerberJobText(const std::map<int, std::string>& files);
// The JSON Gerber job file of that text ("Header", "GeneralSpecs",
// "FilesAttributes"), through the output protocol. False when it could not
// be written (reported by the protocol).
bool WriteGbrJob(EXPORT_RUN& run, const std::string& path, const std::string& text);
// Both, after a GERBER Extended V2 export that wrote one layer per file.
bool WriteGerberJobFile(EXPORT_RUN& run, const std::string& jobPath,
                        const std::map<int, std::string>& files);

} // namespace kv
