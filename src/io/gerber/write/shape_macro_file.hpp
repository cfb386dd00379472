#pragma once

#include <cstdint>
#include <string>

namespace kv {

class Job;

// The one-aperture file of a custom (M) D-code: the file its custom name
// gives, written as an aperture macro ("%AMMD007" in a metric job, "%AMID007"
// in an inch one) or, for the MDA custom kind, as MDA aperture comments; the
// custom shape file reader reads both back.

// Where the name puts the file: a relative name (and a name without a
// folder) in the job's folder, never in the process's current one. Empty
// for an empty name.
std::string ShapeFilePath(const std::string& name, const std::string& jobFolder);
// Whether the path leaves the job's folder: an absolute name elsewhere, or a
// relative one climbing out with "..".
bool IsOutsideFolder(const std::string& path, const std::string& jobFolder);
// The path a custom shape's file is written to: error 58 for a name that is
// no plain file name, and a path outside the job's folder only after the
// user's Yes to a question naming it in full; empty otherwise.
std::string ApprovedShapeFilePath(const std::string& name, const std::string& jobFolder);

// Writes the D-code's file through the output protocol (the overwrite
// question, a temporary renamed over the target). Error 58 for a name that
// is no plain file name; a No to either question or an error writes
// nothing and leaves an existing file as it was. On success "D%d shape
// written to file '%s'", in a box when asked, else in the status bar.
bool WriteShapeMacroFile(Job& job, std::int32_t dcode, const std::string& jobFolder, bool box);

} // namespace kv
