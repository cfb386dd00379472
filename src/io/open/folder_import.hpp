#pragma once

#include "foundation/files/temp_area.hpp"
#include "io/open/import_status.hpp"
#include "io/open/zip_import.hpp"
#include "io/recognise/file_guess.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv {

class Job;

// One file of a folder (or unpacked archive) as the scan found it; the
// guess's name is the path below the folder.
struct IMPORT_DIR_ENTRY {
    FILE_GUESS guess;
    // False for a file of no kind the guess knows (or that cannot be read).
    bool recognised = false;
};

// The description of a folder or an archive to import.
struct IMPORT_DIR_INFO {
    // The folder to import; for an archive, on return, the folder it was
    // unpacked into.
    std::string folder;
    ImportStatusFunction statusCallback;
    // "Directory=<folder>" or "Zip=<archive>"; nothing: the folder above.
    std::optional<std::string> options;
    // Filled: "Directory=<folder>" or "Zip=<archive>".
    std::string description;
    bool archive = false;
    int verboseMode = 0;
    ZIP_LIMITS limits;
    // Filled, in the order to import.
    std::vector<IMPORT_DIR_ENTRY> entries;
    // Copied into the aperture state: the units of aperture lists found.
    std::uint8_t apertureByte = 0x01;
    // The unpacked archive, removed with the record.
    std::unique_ptr<CTempFolder> unpacked;
};

// The caller's list of what a folder import found: the names joined with the
// separator. Emptied when the import fails; empty means nothing imported.
struct SeparatedList {
    std::string separator = "\t";
    std::string sign = "=";
    std::string text;

    void Add(const std::string& item);
};

// Lists the folder's files (an archive's: every file, once unpacked into a
// private temporary folder) and guesses each without a report. Aperture
// lists and environment files come first, the rest by name. False, with an
// empty list, when there is nothing to import.
bool GetImportDirectoryInformation(IMPORT_DIR_INFO& info, SeparatedList& list);

// Imports every file of a folder (archive false) or a zip archive into the
// job's next empty layers, each layer named by its file name. With pathGiven, text
// is the folder or archive; without it, text is an options text or nothing
// (the remembered import folder). An import that fails or is stopped names
// no job and remembers no folder; the layers it filled stay. The status
// callback's last text, when the import ends, is empty.
void ImportFolderFiles(Job& job, bool archive, bool pathGiven,
                       const std::optional<std::string>& text,
                       const ImportStatusFunction& statusCallback, SeparatedList& list,
                       const ZIP_LIMITS& limits = ZIP_LIMITS{});
// True when anything was imported.
bool ImportFolder(Job& job, bool pathGiven, const std::string& path, SeparatedList& list);
// The folder a folder import without a path takes: the one the last such
// import remembered, else the current folder.
std::string FolderImportStart();
// A folder the user chose, imported as a folder import without a path is:
// remembered once imported. True when anything was imported.
bool ImportChosenFolder(Job& job, const std::string& folder);
bool ImportZipFile(Job& job, bool pathGiven, const std::string& path);

} // namespace kv
