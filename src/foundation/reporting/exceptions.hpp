#pragma once

#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kv {

// The program's own exceptions. Handlers read GetText, never what.
class QXT_EXC_BASE : public std::exception {
public:
    const char* what() const noexcept override { return "Unknown exception"; }
    virtual std::string GetText() const { return what(); }
};

class QXT_EXCEPTION : public QXT_EXC_BASE {
public:
    explicit QXT_EXCEPTION(std::string text) : text_(std::move(text)) {}
    // Reports the numbered error at once and keeps an empty text, so that the
    // handler shows nothing a second time.
    template <typename... A>
    explicit QXT_EXCEPTION(int code, const A&... args) {
        ComposeErrorMessage(true, code, PackFormatArgs(args...));
    }
    std::string GetText() const override { return text_; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

class USER_CANCEL_EXCEPTION : public QXT_EXC_BASE {
public:
    std::string GetText() const override { return "Aborted by user"; }
};

template <typename... A>
[[noreturn]] void ThrowError(const char* format, const A&... args) {
    throw QXT_EXCEPTION(FormatString(format, args...));
}
// The formatted text (empty without a format) thrown as a std::runtime_error.
template <typename... A>
[[noreturn]] void ThrowRuntimeError(const char* format, const A&... args) {
    throw std::runtime_error(format == nullptr ? std::string() : FormatString(format, args...));
}
[[noreturn]] void ThrowUserCancel();
// The negative answer given through a reporting interface or a progress dialog.
[[noreturn]] void ThrowDomainError();

// "System error.\n", the formatted text and "\n" when a format is given, then
// the lines that ask for a report to technical support.
std::string SystemErrorText(const char* format, FormatArgs args);
template <typename... A>
std::string SystemErrorMessage(const char* format, const A&... args) {
    return SystemErrorText(format, PackFormatArgs(args...));
}
template <typename... A>
[[noreturn]] void ThrowSystemError(const char* format, const A&... args) {
    throw std::runtime_error(SystemErrorMessage(format, args...));
}
// The operating system's text for errno.
std::string LastSystemErrorText();

void HandleException(const QXT_EXC_BASE& e);
void HandleExceptionWithPrefix(const QXT_EXCEPTION& e, const char* prefix);
// Failures of the platform libraries (file system, streams, system calls).
void HandleMfcException(const std::exception& e);
void HandleStdException(const std::exception& e);

// Runs the function and handles whatever it throws; true when it returned.
bool RunGuarded(std::function<void()> function);

} // namespace kv
