#include "io/open/netlist_conversion.hpp"

#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_request.hpp"
#include "io/open/guessed_import.hpp"

#include <cstdio>

namespace kv {

std::optional<std::string> ConvertNetFile(const std::string& path, int /*guessKind*/,
                                          int /*verboseMode*/) {
    ErrorBox("Converting this netlist format is not available yet: '%s'", path);
    return std::nullopt;
}

bool CanConvertNetFile(int /*guessKind*/) {
    return false;
}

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
    std::remove(converted->c_str());
    return ImportedOrFailed(ok);
}

} // namespace kv
