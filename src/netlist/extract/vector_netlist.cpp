/*
 * Runs the vector netlist extraction by way of files. The shown layers are written to a temporary
 * folder, the engine in the slot reads them and leaves its verdict in an ini file there, and the
 * caller reads that verdict back before the folder goes. The block carries data both ways: options
 * and a file name go in, and the name of the file written comes out. The engine defined here reads
 * the folder into a scratch board and runs the contour extraction on it.
 */
#include "netlist/extract/vector_netlist.hpp"

#include "board/dcodes/run_dcode_marks.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/drc/handoff_board.hpp"
#include "checks/drc/short_circuits_file.hpp"
#include "checks/drc/vector_handoff.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"
#include "foundation/text/keywords.hpp"
#include "io/import/import_readers.hpp"
#include "netlist/extract/contour_extraction.hpp"
#include "netlist/extract/contour_options.hpp"
#include "netlist/extract/extraction_shorts.hpp"
#include "netlist/extract/handoff_records.hpp"
#include "netlist/extract/netlist_stackup.hpp"
#include "platform/wait_cursor.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace kv {

namespace {

constexpr std::string_view kHandOffFolder = "net";
// The netlist block's file name holds at most this many characters.
constexpr std::size_t kNetFileNameLimit = 259;
constexpr int kWarnFormat0Netlist = 1;

// Needed after a failure as well, because the engine returns nothing and the caller learns the
// outcome from this file alone.
void WriteNetResult(const std::string& folder, std::string_view message, bool shorts) {
    WriteTextFile(HandOffPath(folder, kNetHandOffBase, "ini"),
                  FormatHandOffResult(kNetSection, message, shorts));
}

// The contour engine's options text for the run: the caller's, the export
// asked, and the files named after the block unless the caller named them.
std::string EngineOptions(const VECTOR_NETLIST_BLOCK& block) {
    // Empty options with the file name "board.job" give "Export=True, BaseFilename=board". The
    // separator is added only behind a caller's text, so the result never starts with a comma.
    std::string text = block.options.empty() ? std::string() : block.options + ", ";
    text += "Export=True";
    if (MacroTextValue(block.options, "BaseFilename").empty()) {
        text += ", BaseFilename=" + StripExtension(block.fileName);
    }
    return text;
}

// The hand-off board's nets through the contour engine's sequence; the
// engine's answer, "Success" when the net file was written.
std::string ExtractHandOffNets(Job& board, VECTOR_NETLIST_BLOCK& block) {
    // Kept in a variable declared before cex, so the characters behind c_str() outlive it.
    const std::string options = EngineOptions(block);
    CEX_APP_PARAMS cex;
    FillCexAppParams(cex, options.c_str(), false, false);
    NET_EXTRACT_STATE state(false, false);
    const std::shared_ptr<CNL_PARAMS> params = InitCnlParams(state.engine, cex);
    if (!params) {
        return "The options were refused";
    }
    const NETLIST_STACKUP stackup = CheckNetlistStackup((params->options & kCnlQuick) != 0);
    bool ok = stackup.ok;
    if (ok) {
        state.drillLayer = stackup.drillLayer;
        MarkUsedDCodes(BoardDCodes());
        // The export runs only when the extraction succeeded.
        ok = RunContourExtraction(board, state, cex, *params) &&
             ExportContourNets(state.engine, cex, *params);
    }
    // Reached after success and failure alike, and before either result is returned.
    state.engine.cnl_extract_nets(nullptr, nullptr);
    if (!ok) {
        // The fallback keeps the message from being empty when the engine left no text of its own.
        return cex.resultText.empty() ? "The nets could not be extracted" : cex.resultText;
    }
    // The name is taken from the engine's macro text, since a BaseFilename among the options
    // overrides the block's name. The test for the shorts file and the later import both go by
    // this name.
    block.fileName = MacroTextValue(cex.macroText, "BaseFilename") + ".ipc";
    return "Success";
}

} // namespace

VectorNetlistEngine& VectorNetlistEngineSlot() {
    static VectorNetlistEngine engine = ExtractNetsFromHandOff;
    return engine;
}

void ExtractNetsFromHandOff(VECTOR_NETLIST_BLOCK& block, const std::string& folder) {
    std::string message = "The hand-off files could not be read";
    {
        // The board lives only in this block, so it is gone before the result is written. When
        // Read fails, the message set above stands.
        HANDOFF_BOARD board(folder, kNetHandOffBase);
        if (board.Read()) {
            message = ExtractHandOffNets(board.ScratchJob(), block);
        }
    }
    std::error_code ignored;
    // Shorts are reported only for a successful run whose short-circuit file exists. The error
    // code overload makes a failed lookup count as no file instead of throwing.
    const bool shorts = IsPrefixNoCase("Success", message) &&
                        std::filesystem::exists(ShortsFileOfBase(block.fileName), ignored);
    WriteNetResult(folder, message, shorts);
}

namespace {

// The engine's part: false when the hand-off could not be written or the
// engine did not answer "Success".
bool HandOffNetlist(Job& job, const std::string& folder, VECTOR_NETLIST_BLOCK& block,
                    HANDOFF_RESULT& result) {
    if (folder.empty() ||
        !WriteHandOffFiles(job, folder, kNetHandOffBase, JobSaveMode::kHandOffFrame, kNetSection,
                           ShownLayersWithData())) {
        return false;
    }
    // ExtractVectorNetlist leaves the name empty, so its net file is named after the job's path.
    if (block.fileName.empty()) {
        block.fileName = ShellService().JobPathName().substr(0, kNetFileNameLimit);
    }
    block.messageLevel = MessageLevel();
    // The call may change block.fileName, and success is known only once the ini file has been
    // read.
    VectorNetlistEngineSlot()(block, folder);
    result = ReadHandOffResult(folder, kNetHandOffBase, kNetSection, "NETLIST");
    return result.success;
}

// The net file onto the job; a format 0 file cannot be.
bool LoadNetFile(const std::string& path) {
    if (EqualNoCase(std::filesystem::path(path).extension().string(), ".f00")) {
        AskWarning(kWarnFormat0Netlist, kInformOnly, path);
        return false;
    }
    // The import starts at the layer just above the highest one in use.
    return ImportWithFileImporter(FileImporter::kNetlist, path, HighestUsedLayer() + 1);
}

} // namespace

bool ExtractVectorNetlist(Job& job, bool load, const std::string& options) {
    VECTOR_NETLIST_BLOCK block;
    block.options = options;
    HANDOFF_RESULT result;
    bool ok = false;
    {
        // These objects go in reverse order at the closing brace, the folder first. The result and
        // the block are declared outside because the steps below still need them.
        const WaitCursorScope wait;
        const CWarningsScope warnings;
        const CBusyScope busy(1);
        const CTempFolder folder(kHandOffFolder);
        ok = HandOffNetlist(job, folder.Path(), block, result);
    }
    // A set load skips only this import; the message, the macro statement and the short circuits
    // follow in both cases.
    if (ok && !load) {
        ok = LoadNetFile(block.fileName);
    }
    if (ok) {
        // Cuts off the 7 characters of "Success": "Success, 2 shorts" shows as "NETLIST completed,
        // 2 shorts". The min keeps substr from throwing on a shorter message.
        InfoBox("NETLIST completed%s",
                result.message.substr(std::min<std::size_t>(7, result.message.size())));
        // Records the options as the caller gave them, without the keys EngineOptions adds for the
        // run.
        FileService().RecordMacroStatementCode(kMacroExtractNetlist, {"Vector", options});
        LoadShortCircuitsFile(block.fileName, true);
    }
    WorkingStatus();
    return ok;
}

} // namespace kv
