#pragma once

#include <optional>
#include <string>
#include <string_view>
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
// What a JSON Gerber job file lists: the "Path" of each "FilesAttributes"
// entry as it stands, and the board size in millimetres ("GeneralSpecs" or
// else "Overall" "Size"; 0 where absent).
struct GERBER_JOB_LISTING {
    std::vector<std::string> names;
    double sizeX = 0.0;
    double sizeY = 0.0;
};
// Nothing (reported) when the file cannot be read or is not one. The
// Gerber-syntax job file lists no files and is refused with its own message.
std::optional<GERBER_JOB_LISTING> GetGbrJob(const std::string& path);
// The listed name against the job file's folder; empty for a name that is
// absolute or leads out of the folder, so that a received job file cannot
// make the program read the user's other files.
std::string GerberJobListedPath(std::string_view name, const std::string& folder);
// The error box naming files that no layer was left for.
void ReportFilesLeftOut(const std::vector<std::string>& files);

} // namespace kv
