/*
 * Converts netlists of other formats and passes the result to the netlist importer. There are two
 * separate routes: an import by guess goes through ConvertNetFile, while ConvertNetlistFile uses
 * whatever converter has been installed. Installing a converter therefore does not change what the
 * guess route can do. Temporary output is removed only after the importer has returned.
 */
#include "io/open/netlist_conversion.hpp"

#include "board/job.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_request.hpp"
#include "io/open/guessed_import.hpp"

#include <cstdio>
#include <utility>

namespace kv {

namespace {

// Starts out empty and is created on first use, so a converter can be installed from start-up code
// in whatever order that runs.
NetlistFileConverter& InstalledNetlistConverter() {
    static NetlistFileConverter converter;
    return converter;
}

// Removes the converter's temporary folders when the conversion ends, also
// by an exception; only folders inside the temporary area are touched.
class CONVERSION_FOLDERS_REMOVAL {
public:
    explicit CONVERSION_FOLDERS_REMOVAL(const NETLIST_CONVERSION& result) : result_(result) {}
    CONVERSION_FOLDERS_REMOVAL(const CONVERSION_FOLDERS_REMOVAL&) = delete;
    CONVERSION_FOLDERS_REMOVAL& operator=(const CONVERSION_FOLDERS_REMOVAL&) = delete;
    ~CONVERSION_FOLDERS_REMOVAL() {
        for (const std::string& folder : result_.temporaryFolders) {
            RemoveDirectoryTree(folder);
        }
    }

private:
    // A reference, so that folders added during the conversion are seen when the destructor runs;
    // the result must outlive this object.
    const NETLIST_CONVERSION& result_;
};

// Clears the working text however the conversion ends.
class CONVERTING_STATUS {
public:
    CONVERTING_STATUS() { WorkingStatus("Converting"); }
    CONVERTING_STATUS(const CONVERTING_STATUS&) = delete;
    CONVERTING_STATUS& operator=(const CONVERTING_STATUS&) = delete;
    ~CONVERTING_STATUS() { WorkingStatus(); }
};

} // namespace

std::optional<std::string> ConvertNetFile(const std::string& path, int /*guessKind*/,
                                          int /*verboseMode*/) {
    ErrorBox("Converting this netlist format is not available yet: '%s'", path);
    return std::nullopt;
}

// Has to agree with ConvertNetFile: while this is false, MissingReaderOfGuess reports the netlist
// reader as missing for these kinds.
bool CanConvertNetFile(int /*guessKind*/) {
    return false;
}

NetlistFileConverter SetNetlistFileConverter(NetlistFileConverter converter) {
    return std::exchange(InstalledNetlistConverter(), std::move(converter));
}

bool NetlistConverterAvailable() {
    return static_cast<bool>(InstalledNetlistConverter());
}

bool ConvertNetlistFile(Job& job, NetlistTarget target, const std::string& source, int layer) {
    if (!NetlistConverterAvailable()) {
        ErrorBox("Converting netlist files is not available yet: '%s'", source);
        return false;
    }
    const CurrentJobScope jobScope(job);
    const CBusyScope busy(2);
    const CONVERTING_STATUS status;
    NETLIST_CONVERSION result;
    // Declared after the result and before the converter runs: it is destroyed ahead of the result
    // it refers to, and it also cleans up when the converter fails or throws.
    const CONVERSION_FOLDERS_REMOVAL removal(result);
    // A copy, so that replacing the installed converter during the call does not destroy the one
    // that is running.
    const NetlistFileConverter converter = InstalledNetlistConverter();
    if (!converter(target, source, GetAptVerboseMode(), result)) {
        return false;
    }
    // Output for Consultek is not read back into the job, so the work ends here.
    if (target != NetlistTarget::kIpc) {
        return true;
    }
    if (!result.importResult) {
        InfoBox("Created IPC file:\n%s", result.convertedFile);
        return true;
    }
    // The importer finishes before the local objects are destroyed, so a converted file inside a
    // temporary folder still exists while it is read.
    return ImportWithFileImporter(FileImporter::kNetlist, result.convertedFile, layer);
}

// Message level 1 gives 0, level 2 gives 2, and other levels give 1, so the result does not rise
// in step with the level.
int GetAptVerboseMode() {
    switch (MessageLevel()) {
    case 1:
        return 0;
    case 2:
        return 2;
    default:
        return 1;
    }
}

int ConvertAndImportNetlist(const ImportRequest& request) {
    const std::optional<std::string> converted =
        ConvertNetFile(request.path, request.guess->kind, GetAptVerboseMode());
    if (!converted) {
        return kGuessedFailed;
    }
    const bool ok = ImportWithFileImporter(FileImporter::kNetlist, *converted, request.targetLayer);
    // The converted file belongs to this function and is deleted whether or not the import
    // succeeded, which is why the outcome is kept in ok first.
    std::remove(converted->c_str());
    return ImportedOrFailed(ok);
}

} // namespace kv
