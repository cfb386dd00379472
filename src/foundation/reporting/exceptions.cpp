/*
 * Builds the texts for system errors and turns caught exceptions into an error box, a status text
 * or silence. RunGuarded is the outer net: it calls a function, sorts what it throws by type,
 * passes it to the matching handler and returns false. The handlers report through ErrorBoxText
 * and SetStatusAborted, so the message level decides whether a box appears.
 */
#include "foundation/reporting/exceptions.hpp"

#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"

#include <cerrno>
#include <new>
#include <stdexcept>

namespace kv {

namespace {

constexpr const char* kSupportLines =
    "Please report to Tessaralon technical support:\nsupport@tessaralon.example";

} // namespace

void ThrowUserCancel() {
    throw USER_CANCEL_EXCEPTION();
}

void ThrowDomainError() {
    // HandleStdException compares with this exact text to tell a cancel from a failure, so the two
    // literals must stay the same.
    throw std::domain_error("domain_error");
}

std::string SystemErrorText(const char* format, FormatArgs args) {
    std::string text = "System error.\n";
    if (format != nullptr) {
        text += FormatStringV(format, args) + "\n";
    }
    return text + kSupportLines;
}

std::string LastSystemErrorText() {
    // Copied first because later library calls, even the building of the message string, may
    // change errno.
    const int code = errno;
    std::string text = std::generic_category().message(code);
    return text.empty() ? "Unknown error" : text;
}

// An exception that is neither a cancel nor a QXT_EXCEPTION with a text passes through here
// without a message.
void HandleException(const QXT_EXC_BASE& e) {
    if (dynamic_cast<const USER_CANCEL_EXCEPTION*>(&e) != nullptr) {
        BoardService().CommitNewElements(true, 1);
        BoardService().ClearBank(kNewUnselectedBank, false);
        BoardService().ClearBank(kNewSelectedBank, false);
        SetLastErrorNumber(kErrSilent);
        SetStatusAborted();
    } else if (const auto* qxt = dynamic_cast<const QXT_EXCEPTION*>(&e);
               qxt != nullptr && !qxt->Text().empty()) {
        SetLastErrorNumber(kErrSilent);
        ErrorBoxText(qxt->Text());
    }
}

void HandleExceptionWithPrefix(const QXT_EXCEPTION& e, const char* prefix) {
    if (e.Text().empty()) {
        return;
    }
    SetLastErrorNumber(kErrSilent);
    const std::string lead = prefix != nullptr && *prefix != '\0' ? std::string(prefix) + ": " : "";
    ErrorBoxText(lead + e.Text());
}

void HandleMfcException(const std::exception& e) {
    BoardService().SetViewChanged();
    ErrorBoxText(e.what());
}

void HandleStdException(const std::exception& e) {
    BoardService().SetViewChanged();
    if (std::string_view(e.what()) == "domain_error") {
        SetStatusAborted();
    } else {
        ErrorBoxText(e.what());
    }
}

bool RunGuarded(std::function<void()> function) {
    // QXT_EXC_BASE, std::bad_alloc and std::system_error derive from std::exception, so their
    // handlers must stand before the general one or they would never run. An empty function raises
    // std::bad_function_call, which ends in HandleStdException.
    try {
        if (!function) {
            throw std::bad_function_call();
        }
        function();
        return true;
    } catch (const ErrorGuardAbort& abort) {
        // Only reached when an abort found no live guard: report it here.
        ReportError(abort.code);
    } catch (const LoopGuardAbort& abort) {
        ReportError(abort.code);
    } catch (const QXT_EXC_BASE& e) {
        HandleException(e);
    } catch (const std::bad_alloc&) {
        BoardService().HandleOutOfMemory({}, 0);
    } catch (const std::system_error& e) {
        HandleMfcException(e);
    } catch (const std::exception& e) {
        HandleStdException(e);
    } catch (...) {
        ErrorBoxText("Unknown exception");
    }
    return false;
}

} // namespace kv
