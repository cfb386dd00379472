#pragma once

#include "foundation/text/format.hpp"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kv {

class CProgressDialog;
class CWorkingScope;

namespace QXT {

// How engines written without knowledge of the user interface report.
class IUserMessages {
public:
    virtual ~IUserMessages() = default;
    // A negative answer ends the operation by an exception.
    virtual void Warning(int number, const std::string& text, const char* format,
                         FormatArgs args) = 0;
    [[noreturn]] virtual void Error(const char* format, FormatArgs args) = 0;
    virtual void Status(const char* format, FormatArgs args) = 0;
    virtual CProgressDialog* ProgressWindow() = 0;
    virtual std::string Choose(const std::string& caption, const std::vector<std::string>& choices);
};

class IErrorMessages {
public:
    virtual ~IErrorMessages() = default;
    // True: go on.
    virtual bool Warning(const std::string& text, int number, const char* format,
                         FormatArgs args) = 0;
    virtual void Error(const char* format, FormatArgs args) = 0;
};

} // namespace QXT

// Reports for one operation through a working scope of its own, with or
// without the progress dialog. Each distinct warning text is asked once.
class CAMUserMessages final : public QXT::IUserMessages {
public:
    CAMUserMessages(std::string title, bool withProgressDialog);
    ~CAMUserMessages() override;
    CAMUserMessages(const CAMUserMessages&) = delete;
    CAMUserMessages& operator=(const CAMUserMessages&) = delete;

    void Warning(int number, const std::string& text, const char* format, FormatArgs args) override;
    [[noreturn]] void Error(const char* format, FormatArgs args) override;
    void Status(const char* format, FormatArgs args) override;
    CProgressDialog* ProgressWindow() override;
    std::string Choose(const std::string& caption,
                       const std::vector<std::string>& choices) override;

private:
    std::string title_;
    std::unique_ptr<CWorkingScope> workingScope_;
    std::set<std::string> asked_;
    bool windowShown_;
    bool withProgressDialog_;
};

// Owned by the active warnings scope; never throws.
class CamErrorMessages final : public QXT::IErrorMessages {
public:
    bool Warning(const std::string& text, int number, const char* format, FormatArgs args) override;
    void Error(const char* format, FormatArgs args) override;

private:
    std::set<std::string> asked_;
};

} // namespace kv
