/*
 * Imports the files of a folder, or of a zip archive unpacked into a temporary folder, into
 * successive empty layers. The entry points differ only in how they word the source;
 * ImportFolderFiles puts it into an IMPORT_DIR_INFO, which GetImportDirectoryInformation fills
 * with a sorted list of guessed files and ImportEntries then works through. The record also owns
 * the temporary folder, so it has to outlive the import. Success travels in the caller's
 * SeparatedList: it is emptied on failure, and the entry points return whether it still holds
 * text.
 */
#include "io/open/folder_import.hpp"

#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_services.hpp"
#include "io/open/file_list_import.hpp"
#include "io/open/guessed_import.hpp"
#include "io/open/job_naming.hpp"
#include "io/open/netlist_conversion.hpp"
#include "io/open/open_file.hpp"
#include "io/open/skipped_files.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace kv {

namespace {

constexpr std::string_view kDirectoryKey = "Directory";
constexpr std::string_view kZipKey = "Zip";
// The job's name when a folder path has no name part.
constexpr std::string_view kUnnamedFolderJob = "Import";

// The value of "key=value" when the text is that key's field; the key
// compares without case.
std::optional<std::string> KeyedValue(const std::string& text, std::string_view key) {
    // Split at the first '=', so later ones belong to the value: "Zip=/in/a=b.zip" gives
    // "/in/a=b.zip".
    const std::size_t sign = text.find('=');
    if (sign == std::string::npos || !EqualNoCase(std::string_view(text).substr(0, sign), key)) {
        return std::nullopt;
    }
    return text.substr(sign + 1);
}

// Regular files of the folder, or of the whole tree below it, as paths below
// it with '/'; files of other kinds (FIFOs, devices, sockets), which nothing
// may open, go to refused.
std::vector<std::string> ListFiles(const std::string& folder, bool wholeTree,
                                   std::vector<std::string>& refused) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    const fs::path root(folder);
    const auto add = [&](const fs::directory_entry& entry) {
        std::error_code statError;
        // This test follows symbolic links, so a link to a regular file is listed. Folders, and
        // entries whose status cannot be read, match neither branch and are dropped without a
        // word.
        if (entry.is_regular_file(statError)) {
            names.push_back(entry.path().lexically_relative(root).generic_string());
        } else if (entry.is_other(statError)) {
            refused.push_back(entry.path().generic_string());
        }
    };
    if (wholeTree) {
        // The error_code forms keep the walk from throwing; an error ends it, and the names
        // gathered so far are returned.
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
             it.increment(error)) {
            add(*it);
        }
    } else {
        for (fs::directory_iterator it(root, error), end; !error && it != end;
             it.increment(error)) {
            add(*it);
        }
    }
    return names;
}

bool ComesFirst(const IMPORT_DIR_ENTRY& entry) {
    // The guess of an unrecognised entry holds nothing but its name, so its kind must not be
    // looked at.
    return entry.recognised &&
           (entry.guess.kind == kGuessApertureList || entry.guess.kind == kGuessEnvironmentFile);
}

// Archives are unpacked; a folder is taken as it is. A relative source is
// made absolute, since the import makes the folder current.
bool PrepareFolder(IMPORT_DIR_INFO& info, const std::string& given) {
    const std::string source = BuildPath(given);
    if (!info.archive) {
        info.folder = AddTrailingBackslash(source);
        // The description drops the trailing separator that info.folder keeps; JoinPath and the
        // current folder work from the latter.
        info.description = FormatString("%s=%s", kDirectoryKey, RemoveTrailingSlash(source));
        if (!IsDirectory(info.folder)) {
            ReportFindError(source);
            return false;
        }
        return true;
    }
    info.description = FormatString("%s=%s", kZipKey, source);
    // Owned by the record, so the unpacked files last until the caller resets it or the record
    // goes away. A folder that could not be made shows as an empty path.
    info.unpacked = std::make_unique<CTempFolder>("Unpacked");
    if (info.unpacked->Path().empty()) {
        ErrorBox("No private temporary folder for unpacking '%s'", source);
        return false;
    }
    info.folder = AddTrailingBackslash(info.unpacked->Path());
    return UnpackZipArchive(source, info.unpacked->Path(), info.limits, info.statusCallback);
}

// The import folder of the description: the folder, or the archive's.
std::string ImportFolderOf(const IMPORT_DIR_INFO& info) {
    if (const std::optional<std::string> archive = KeyedValue(info.description, kZipKey)) {
        // The folder holding the archive, not the one it was unpacked into, which is gone after
        // the import: "Zip=/in/a.zip" gives the folder "/in".
        return AddTrailingBackslash(GetFolderPart(*archive));
    }
    return info.folder;
}

// What the job is named after: the archive, or the folder's own name.
std::string JobNameOf(const IMPORT_DIR_INFO& info) {
    if (const std::optional<std::string> archive = KeyedValue(info.description, kZipKey)) {
        return *archive;
    }
    // The trailing separator has to go first, or the name part would be empty for every folder. It
    // stays empty for a root folder, which then takes the fallback name.
    const std::string folder = RemoveTrailingSlash(info.folder);
    return GetFileNamePart(folder).empty() ? std::string(kUnnamedFolderJob) : folder;
}

// Imports the entries into the next empty layers, passing over the files
// whose reader is not there yet; false when one failed or the user stopped at
// an unknown file.
bool ImportEntries(Job& job, const IMPORT_DIR_INFO& info) {
    // One state and one offset serve the whole loop, so what an earlier file leaves in them
    // reaches the later ones.
    APERTURE_STATE state{0xFF, 0x01, info.apertureByte, 0x00};
    FILE_OFFSET offset;
    std::vector<std::string> leftOut;
    SkippedFiles skipped;
    bool ok = true;
    for (const IMPORT_DIR_ENTRY& entry : info.entries) {
        const std::string& name = entry.guess.name;
        const int layer = FirstEmptyLayerFrom(CurrentLayer());
        // A layer with data coming back means that no empty one was found. The loop goes on only
        // to collect the names of the remaining files.
        if (LayerHasData(layer)) {
            leftOut.push_back(name);
            continue;
        }
        // A file passed over uses no layer and does not count as a failure.
        if (entry.recognised && skipped.PassOver(name, entry.guess)) {
            continue;
        }
        // An unrecognised file is not opened; it goes straight to the question below.
        const int result = entry.recognised
                               ? ImportGuessedFile(job,
                                                   {.path = JoinPath({info.folder, name}),
                                                    .guess = entry.guess,
                                                    .targetLayer = layer,
                                                    .showResult = false,
                                                    .nameByFileOnly = true,
                                                    .noApertureAutoLoad = true},
                                                   state, offset)
                               : kGuessedNotImportable;
        if (result == kGuessedImported) {
            // Stays 1 until the first file has been imported, and is 0 for all files after it.
            state[1] = 0;
        } else if (result == kGuessedFailed ||
                   !AskWarning(kWarnUnknownFileType, kAskYesDefault, name)) {
            ok = false;
            break;
        }
    }
    // Reported even after a stop, whereas the files without a layer are named only when the loop
    // ran to its end.
    skipped.Report();
    if (ok && !leftOut.empty()) {
        ReportFilesLeftOut(leftOut);
    }
    return ok;
}

} // namespace

void SeparatedList::Add(const std::string& item) {
    if (!text.empty()) {
        text += separator;
    }
    text += item;
}

bool GetImportDirectoryInformation(IMPORT_DIR_INFO& info, SeparatedList& list) {
    list.text.clear();
    info.entries.clear();
    const std::string key(info.archive ? kZipKey : kDirectoryKey);
    std::string source = info.folder;
    if (info.options) {
        // The key has to fit the archive flag: an archive import given "Directory=..." is refused
        // here.
        const std::optional<std::string> given = KeyedValue(*info.options, key);
        if (!given) {
            ErrorBox("The import options '%s' name no %s", *info.options, key);
            return false;
        }
        source = *given;
    }
    if (!PrepareFolder(info, source)) {
        return false;
    }
    ThrottledStatus status(info.statusCallback);
    const double largest = LargestJobCoordinateMm();
    std::vector<std::string> refused;
    // An archive is listed with all its subfolders, a plain folder only at its top level.
    const std::vector<std::string> names = ListFiles(info.folder, info.archive, refused);
    for (const std::string& path : refused) {
        ReportReadError(path);
    }
    for (const std::string& name : names) {
        status.Report(FormatString("Guessing %s", name));
        IMPORT_DIR_ENTRY entry;
        if (std::optional<FILE_GUESS> guess =
                RecogniseFile(JoinPath({info.folder, name}), largest)) {
            entry.guess = std::move(*guess);
            entry.recognised = true;
        }
        // Set after the guess is moved in, for recognised and unrecognised files alike. It must be
        // the path below the folder, since ImportEntries joins it to info.folder again.
        entry.guess.name = name;
        info.entries.push_back(std::move(entry));
    }
    // Directory iteration has no fixed order, so sorting keeps the assignment of files to layers
    // repeatable. With an aperture list "b", an environment file "c" and Gerber files "a" and "d",
    // the order is b, c, a, d.
    std::stable_sort(info.entries.begin(), info.entries.end(),
                     [](const IMPORT_DIR_ENTRY& a, const IMPORT_DIR_ENTRY& b) {
                         return ComesFirst(a) != ComesFirst(b) ? ComesFirst(a)
                                                               : a.guess.name < b.guess.name;
                     });
    for (const IMPORT_DIR_ENTRY& entry : info.entries) {
        list.Add(entry.guess.name);
    }
    // An empty folder gives false without a message of its own.
    return !list.text.empty();
}

void ImportFolderFiles(Job& job, bool archive, bool pathGiven,
                       const std::optional<std::string>& text,
                       const ImportStatusFunction& statusCallback, SeparatedList& list,
                       const ZIP_LIMITS& limits) {
    const CurrentJobScope jobScope(job);
    const CBusyScope busy(2);
    const CWarningsScope warnings;
    ImportShellService().ClearMarkers();
    // Read before the import fills any layer; afterwards it could no longer tell whether the job
    // was empty and should take the source's name.
    const bool hadData = HighestUsedLayer() != 0;
    IMPORT_DIR_INFO info;
    info.archive = archive;
    info.statusCallback = statusCallback;
    info.verboseMode = GetAptVerboseMode();
    info.limits = limits;
    if (pathGiven) {
        info.options = FormatString("%s=%s", archive ? kZipKey : kDirectoryKey, text.value_or(""));
    } else if (text) {
        info.options = text;
    } else {
        info.folder = FolderImportStart();
    }
    // The guessing and unpacking texts are posted; an empty one after them
    // gives the pane back to its prompt.
    const auto endStatus = [&statusCallback] {
        if (statusCallback) {
            statusCallback({});
        }
    };
    // Ends without the "Aborted" text, as no import had begun.
    if (!GetImportDirectoryInformation(info, list)) {
        list.text.clear();
        endStatus();
        return;
    }
    const std::string importFolder = ImportFolderOf(info);
    bool ok = false;
    {
        // The inner block gives the former current folder back before the temporary folder, which
        // may be the current one, is removed below.
        const CCurrentFolderScope current(info.folder.c_str());
        ok = ImportEntries(job, info);
    }
    info.unpacked.reset();
    if (!ok) {
        list.text.clear();
    }
    // An import without a given path is remembered on success; one with a path only if the folder
    // options ask for it.
    if (ok && (!pathGiven || (ImportContext().folderOptions & kFolderRemembered) != 0)) {
        ImportContext().rememberedFolder = importFolder;
    }
    if (ok && !hadData) {
        SetImportFileName(JobNameOf(info));
        ImportShellService().PostJobTitleUpdate(GetImportFileName());
    }
    if (ok) {
        // The value is present for an archive, because PrepareFolder wrote the description with
        // the Zip key before it could succeed.
        const std::string shown = archive ? *KeyedValue(info.description, kZipKey) : importFolder;
        StatusMessage("Imported: %s", QuoteText(shown));
    } else {
        StatusMessage("Aborted");
    }
    endStatus();
}

bool ImportFolder(Job& job, bool pathGiven, const std::string& path, SeparatedList& list) {
    // Without a path the text stays empty, and ImportFolderFiles starts from FolderImportStart.
    const std::optional<std::string> text =
        pathGiven ? std::optional<std::string>(AddTrailingBackslash(path)) : std::nullopt;
    ImportFolderFiles(job, false, pathGiven, text, ImportStatusCallback, list);
    return !list.text.empty();
}

std::string FolderImportStart() {
    const std::string& remembered = ImportContext().rememberedFolder;
    return remembered.empty() ? GetCurrentFolder(true) : remembered;
}

bool ImportChosenFolder(Job& job, const std::string& folder) {
    SeparatedList list;
    // Passing the folder as options text with pathGiven false is what gets it remembered whatever
    // the folder options say.
    ImportFolderFiles(job, false, false,
                      FormatString("%s=%s", kDirectoryKey, AddTrailingBackslash(folder)),
                      ImportStatusCallback, list);
    return !list.text.empty();
}

bool ImportZipFile(Job& job, bool pathGiven, const std::string& path) {
    SeparatedList list;
    const std::optional<std::string> text =
        pathGiven ? std::optional<std::string>(path) : std::nullopt;
    ImportFolderFiles(job, true, pathGiven, text, ImportStatusCallback, list);
    return !list.text.empty();
}

} // namespace kv
