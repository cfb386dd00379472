#pragma once

#include <string>

namespace kv {

// The job name is the name of layer descriptor 0; the document's title and
// path name are the document's.
void SetJobName(const std::string& text);
std::string GetJobName();
std::string GetJobTitle();
// The title with its extension replaced by the given one.
std::string GetJobTitleWithExtension(const std::string& extension);
// The path name, else the title; its extension stripped, then "bin" added
// when asked. Empty without a document.
std::string GetJobPathName(bool binExtension);
std::string GetJobFileName();
// The folder of GetJobPathName(false), else the current folder; with a
// trailing separator.
std::string GetJobFolder();
std::string GetJobFolderFile(const std::string& fileName);
// The job name and the path name (not put on the recent list) become path.
void SetJobPathName(const std::string& path);
// Only while the board has no layer: the job is named by the path; true when
// no job file of that name with "bin" exists.
bool NameJobAfterImport(const std::string& path);
// After an import (sub-code 0): the title is the job name with "bin" (its
// extension replaced, or appended when it has none). The path name becomes
// that job file only when no file of that name exists yet; otherwise the job
// has no path, so Save asks for one and AutoSave leaves it alone.
void SetJobTitleAfterImport(bool hasExtension);

} // namespace kv
