#pragma once

#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/error_tables.hpp"
#include "foundation/text/format.hpp"

#include <bitset>
#include <map>
#include <memory>
#include <string>

namespace kv {

namespace QXT {
class IErrorMessages;
}
class CamErrorMessages;

// Numbered errors and warnings. With messages off every kind of warning goes
// on except kAskNoDefault, which answers No.
enum WarningKind : int {
    kInformOnly = 0,
    kAskYesDefault = 1,
    kAskNoDefault = 2,
    // As kAskYesDefault, but never answered from a warnings scope.
    kAskYesDefaultEachTime = 3,
};

// The default button of a Yes/No/Cancel warning.
enum DefaultButton : int {
    kDefaultYes = 1,
    kDefaultNo = 2,
    kDefaultCancel = 3,
};

// The answer to a Yes/No/Cancel warning.
enum WarningAnswer : int {
    kAnswerYes = 0,
    kAnswerNo = 1,
    kAnswerCancel = 2,
};

// Box flag set: the error box; clear: LastErrorText and the status bar only.
// Code 0 clears LastErrorNumber; negative codes show nothing.
void ComposeErrorMessage(bool box, int code, FormatArgs args);

template <typename... A>
void ReportError(int code, const A&... args) {
    ComposeErrorMessage(true, code, PackFormatArgs(args...));
}

void ReportReadError(const std::string& fileName);
void ReportWriteError(const std::string& fileName);
// With the system's reason (an errno value) on a line of its own; none for 0.
void ReportWriteError(const std::string& fileName, int reason);
void ReportFindError(const std::string& fileName);

// Asks once per code (per warnings scope) whether to go on after an error.
bool ContinueAfterErrorV(const char* extra, int code, FormatArgs args);
template <typename... A>
bool ContinueAfterError(const char* extra, int code, const A&... args) {
    return ContinueAfterErrorV(extra, code, PackFormatArgs(args...));
}

bool ComposeWarning(int code, WarningKind kind, FormatArgs args);
template <typename... A>
bool AskWarning(int code, WarningKind kind, const A&... args) {
    return ComposeWarning(code, kind, PackFormatArgs(args...));
}
// AskWarning whose No throws USER_CANCEL_EXCEPTION.
bool WarnOrCancelV(int code, WarningKind kind, FormatArgs args);
template <typename... A>
bool WarnOrCancel(int code, WarningKind kind, const A&... args) {
    return WarnOrCancelV(code, kind, PackFormatArgs(args...));
}

WarningAnswer AskWarningButtonsV(int code, DefaultButton defaultButton, FormatArgs args);
template <typename... A>
WarningAnswer AskWarningButtons(int code, DefaultButton defaultButton, const A&... args) {
    return AskWarningButtonsV(code, defaultButton, PackFormatArgs(args...));
}

// Shows one warning text and returns whether to go on.
bool WarningMessageWorker(WarningKind kind, const std::string& text);
// A ready text (format flag false) or a formatted one; nothing is remembered.
template <typename... A>
bool AskContinue(WarningKind kind, bool formatFlag, const char* textOrFormat, const A&... args) {
    return WarningMessageWorker(kind, formatFlag ? FormatString(textOrFormat, args...)
                                                 : std::string(textOrFormat ? textOrFormat : ""));
}
// WarningMessageWorker whose No throws USER_CANCEL_EXCEPTION.
bool WarnTextOrCancel(WarningKind kind, const std::string& text);

// Remembers the user's answers for the length of one command. Only the
// outermost scope is active; one opened inside it stays inert.
class CWarningsScope {
public:
    CWarningsScope();
    ~CWarningsScope();
    CWarningsScope(const CWarningsScope&) = delete;
    CWarningsScope& operator=(const CWarningsScope&) = delete;

    static CWarningsScope* Active();
    // Handed to outside engines so that they ask each warning text only once;
    // null for an inert scope.
    QXT::IErrorMessages* Reporter();

    // Marks an error code asked; false when it was asked already.
    bool MarkAsked(int code);
    const int* StoredAnswer(int code) const;
    void StoreAnswer(int code, int answer);

private:
    std::unique_ptr<std::bitset<kLastErrorCode + 1>> asked_;
    std::map<int, int> answers_;
    std::unique_ptr<CamErrorMessages> reporter_;
};

} // namespace kv
