/*
 * Imports a DPF file in two steps: a translator writes it as extended Gerber into a temporary
 * folder, and the Gerber reader then reads that file. During the read, a comment handler passes
 * the extended records to an object that lives only for this import. The elements are kept only
 * when the read reports success.
 */
#include "io/dpf/dpf_import.hpp"

#include "board/store/board_database.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "io/dpf/dpf_translator.hpp"
#include "io/dpf/extended_gerber_records.hpp"
#include "io/gerber/read/gerber_reader.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_run.hpp"
#include "io/import/import_work_bank.hpp"

#include <filesystem>
#include <system_error>
#include <utility>

namespace kv {

namespace {

// The records are honoured for the read of the translated file only.
class COMMENT_HANDLER_SCOPE {
public:
    explicit COMMENT_HANDLER_SCOPE(EXTENDED_GERBER_RECORDS& records) {
        SetGerberCommentHandler(
            [&records](std::string_view comment) { records.HandleExtendedGerberRecord(comment); });
    }
    // Sets an empty handler, not the one that was there before, so these scopes must not be
    // nested.
    ~COMMENT_HANDLER_SCOPE() { SetGerberCommentHandler({}); }
    COMMENT_HANDLER_SCOPE(const COMMENT_HANDLER_SCOPE&) = delete;
    COMMENT_HANDLER_SCOPE& operator=(const COMMENT_HANDLER_SCOPE&) = delete;
};

// The translator names its output; the import reads nothing outside the
// folder it made for it.
bool LiesInFolder(const std::string& path, const std::string& folder) {
    // Both paths are resolved first, so links and ".." steps do not hide where the file is. It
    // must lie directly in the folder; one in a subfolder is refused.
    std::error_code error;
    const std::filesystem::path file = std::filesystem::weakly_canonical(path, error);
    const std::filesystem::path parent = std::filesystem::weakly_canonical(folder, error);
    return !error && file.parent_path() == parent && std::filesystem::is_regular_file(file, error);
}

} // namespace

bool ImportDPF(const ImportRequest& request) {
    const std::string path = MakeAbsolutePath(request.path);
    WorkingStatus("Reading DPF file '%s'", path);
    const CTempFolder folder("DPF");
    if (folder.Path().empty()) {
        ErrorBoxText("The DPF file cannot be translated: no temporary folder");
        return false;
    }
    // Takes the translator's messages when no active warnings scope offers a reporter.
    CamErrorMessages ownMessages;
    CWarningsScope* warnings = CWarningsScope::Active();
    QXT::IErrorMessages* messages = warnings != nullptr && warnings->Reporter() != nullptr
                                        ? warnings->Reporter()
                                        : &ownMessages;
    DPF_TO_EXTENDED_GERBER_INFO info{path, folder.Path(), {}};
    if (!DPFToExtendedGerber(info, messages)) {
        return false;
    }
    if (!LiesInFolder(info.output, folder.Path())) {
        ErrorBoxText("The DPF translation wrote outside its folder");
        return false;
    }
    Board().insertBank = kUnselectedBank;
    // The copy keeps the request's other settings, but its bytes and guess belong to the DPF file
    // and must not be applied to the translated one.
    ImportRequest gerber = request;
    gerber.path = info.output;
    gerber.bytes.reset();
    gerber.guess.reset();
    // Shows the user the DPF file's name instead of the temporary one.
    ImportContext().displayName = path;
    return ReadExtendedGerberFile(gerber);
}

bool ReadExtendedGerberFile(const ImportRequest& request) {
    IMPORT_WORK_BANK bank;
    EXTENDED_GERBER_RECORDS records;
    bool ok = false;
    {
        // The handler refers to the records, so the inner block removes it before they are
        // finished, also when the read throws.
        const COMMENT_HANDLER_SCOPE handler(records);
        ok = ReadDefaultGerber(request);
    }
    records.FinishExtendedGerberRecords();
    if (ok) {
        bank.Keep();
    }
    return ok;
}

} // namespace kv
