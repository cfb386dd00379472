/*
 * Writes an export through a replacement file and puts it in place only after an error-free
 * finish. OpenExportFile asks its run about overwriting and starts the replacement, the caller
 * prints through the channel, and FinishExportFile commits or discards. The last error number
 * links the two calls, so finish one file before opening the next.
 */
#include "io/export/export_file.hpp"

#include "foundation/files/paths.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"
#include "platform/platform.hpp"
#include "platform/system.hpp"

#include <ctime>

namespace kv {

bool EXPORT_RUN::ConfirmOverwrite(const std::string& path) {
    if (overwriteConfirmed_ || !PathExists(path)) {
        return true;
    }
    // A No leaves the flag false, so the next existing file asks again.
    overwriteConfirmed_ = AskYesNoFormatted("Do you want to overwrite file '%s'", path);
    return overwriteConfirmed_;
}

bool EXPORT_FILE::OpenExportFile(EXPORT_RUN& run, const std::string& target,
                                 CharacterCoding coding) {
    // FinishExportFile takes a number other than kErrNone as a failed export, so an older error
    // must not linger.
    SetLastErrorNumber(kErrNone);
    target_ = target;
    kept_.clear();
    if (target.empty() || !run.ConfirmOverwrite(target)) {
        return false;
    }
    platform::ReplaceOptions options;
    options.privateNewFile = false;
    options.keepTemporaryOnFailedRename = true;
    if (!channel_.OpenReplacement(platform::FileWriter().BeginReplace(target, options), coding)) {
        ReportWriteError(target);
        return false;
    }
    return true;
}

bool EXPORT_FILE::FinishExportFile() {
    if (!channel_.Close()) {
        ReportError(kErrFileIo);
    }
    if (LastErrorNumber() != kErrNone) {
        channel_.DiscardReplacement();
        return false;
    }
    if (!channel_.CommitReplacement()) {
        kept_ = channel_.KeptTemporary();
        // The pieces between the names close one quotation mark and open another, to fit a message
        // that quotes its argument.
        ReportWriteError(kept_.empty() ? target_ : target_ + "'.\nThe output is kept in '" + kept_);
        return false;
    }
    return true;
}

std::string FormatOutputByText() {
    return FormatString("Output by %s V%s  Tessaralon", GetModuleProductName(),
                        GetModuleFileVersion());
}

void WriteOutputByHeader(TEXT_CHANNEL& channel, const char* lineFormat) {
    const auto now = static_cast<std::time_t>(kv::platform::Clock().WallSeconds());
    char text[32] = {};
    const std::tm* local = std::localtime(&now);
    // Without a local time the buffer stays empty, and the second line is still printed.
    if (local != nullptr) {
        std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", local);
    }
    channel.OutputLine(FormatString(lineFormat, FormatOutputByText()));
    channel.OutputLine(FormatString(lineFormat, std::string(text)));
}

} // namespace kv
