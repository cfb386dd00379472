/*
 * Exports layers to an ODB++ archive in two stages: the neutral writer fills a temporary folder,
 * and the converter turns that folder into the archive. The result is then checked, and success is
 * reported after the guarded block has ended without an error.
 */
#include "io/odb/odb_export.hpp"

#include "board/job.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "io/odb/convert/odb_archive.hpp"
#include "io/odb/convert/odb_export.hpp"

#include <filesystem>

namespace kv {

bool ExportOdbFile(Job& job, const ODB_EXPORT_REQUEST& request) {
    const bool done = RunGuarded([&] {
        CAMUserMessages messages("Exporting ODB++", true);
        // Both folders live until the guarded block ends, so they outlast the writer, the
        // converter and the copy.
        CTempFolder neutral("ODBNeutral");
        CTempFolder work("Sarvetic");
        if (neutral.Path().empty() || work.Path().empty()) {
            ThrowError("Can't create folder \"%s\"",
                       neutral.Path().empty() ? "ODBNeutral" : "Sarvetic");
        }
        NEUTRAL_WRITER writer(job, neutral.Path(), messages, request.texts);
        writer.WriteNeutralFolder(request.layers);
        ExportODBParameters params;
        params.outputPath = request.path;
        params.workFolder = work.Path();
        params.neutralFolder = neutral.Path();
        params.programFolder = GetExeFolder();
        params.panelWidth = request.panelWidth;
        params.panelHeight = request.panelHeight;
        params.nPadsRound = request.nPadsRound;
        params.messages = &messages;
        ExportODB(params);
        // The copy is made before the archive is checked, so it remains for inspection even when
        // that check fails.
        if (!request.keepNeutral.empty()) {
            std::filesystem::create_directories(request.keepNeutral);
            std::filesystem::copy(neutral.Path(), request.keepNeutral,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        }
        // The converter's word is not taken for it: the archive must be
        // there and hold a job.
        std::error_code error;
        // file_size sets the error for a missing file and returns a huge value, not 0, so both
        // tests are needed. The archive's content is looked at last, once a file with some size is
        // known to exist.
        if (std::filesystem::file_size(request.path, error) == 0 || error ||
            !OdbArchiveListsMatrix(request.path)) {
            std::filesystem::remove(request.path, error);
            ThrowError("The ODB++ archive \"%s\" was not written", request.path);
        }
    });
    if (done) {
        StatusMessage("Exported ODB++ to \"%s\"", request.path);
    }
    return done;
}

} // namespace kv
