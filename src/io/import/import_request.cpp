/*
 * Fills in a request's bytes and guess on demand, each kept in the request so that later steps
 * reuse it.
 */
#include "io/import/import_request.hpp"

#include "foundation/files/regular_files.hpp"
#include "foundation/reporting/errors.hpp"

#include <utility>

namespace kv {

bool LoadImportBytes(ImportRequest& request) {
    if (request.bytes) {
        return true;
    }
    std::optional<FILE_BYTES> bytes = ReadRegularFileBytes(request.path);
    if (!bytes) {
        ReportReadError(request.path);
        return false;
    }
    request.bytes = std::make_shared<const FILE_BYTES>(std::move(*bytes));
    return true;
}

bool GuessImportBytes(ImportRequest& request, double largestMm) {
    if (request.guess) {
        return true;
    }
    if (!LoadImportBytes(request)) {
        return false;
    }
    request.guess = GuessFileContent(request.Bytes(), request.path, largestMm);
    // A failed guess leaves the field empty, so another call guesses again from the bytes already
    // loaded.
    return request.guess.has_value();
}

} // namespace kv
