#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kv {

class Job;

// Imports the files with the job's import kind, one layer per file from its
// current layer on. Files past layer 255 are named in an error box and
// left out. One file goes through ImportSingleFile (a "gbrjob" one through
// ImportGerberJobFile).
bool ImportFileList(Job& job, const std::vector<std::string>& files);
// Imports the files that the Gerber job file lists as Gerber; a name it
// refuses gets error 25 after the others are imported, and false.
bool ImportGerberJobFile(const std::string& path);
// The files the Gerber job file lists, against its folder, in its order;
// empty (reported) when it lists none or cannot be read. A name that is
// absolute or leads out of the job file's folder is left out and put in
// refused, for the caller to report.
std::vector<std::string> GetGerberJobFiles(const std::string& path,
                                           std::vector<std::string>& refused);
// The "Path" of each "FilesAttributes" entry of a JSON Gerber job file, as it
// stands; nothing (reported) when the file cannot be read or is not one. The
// Gerber-syntax job file lists no files and is refused with its own message.
std::optional<std::vector<std::string>> GetGbrJob(const std::string& path);
// The error box naming files that no layer was left for.
void ReportFilesLeftOut(const std::vector<std::string>& files);

} // namespace kv
