#pragma once

#include "foundation/text/format.hpp"

#include <cstdio>
#include <functional>
#include <string>

namespace kv {

// The report file name the user chose; empty means no report file.
std::string& ReportFileName();

// A text report appended to the report file. Writes to a report that is not
// open are dropped, so commands write their reports unconditionally.
class ReportFile {
public:
    ReportFile() = default;
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // A null name means ReportFileName. False only when required and the
    // name is blank (error 133) or the file cannot be opened (error 130).
    bool Open(const char* title, bool required, const char* name, bool append);
    // The message, followed by where the report went when one was open.
    std::string Close(const char* message);
    bool IsOpen() const { return stream_ != nullptr; }
    const std::string& Name() const { return name_; }

    template <typename... A>
    void Printf(const char* format, const A&... args) {
        Write(FormatString(format, args...));
    }
    void Write(std::string_view text);
    void NewLine();
    void Rule(int width);
    void Heading(std::string_view title, int width);
    void WriteTranscodeLine(bool isTool, int oldNumber, int newNumber);
    bool ShowInTextViewer();

private:
    std::string name_;
    std::FILE* stream_ = nullptr;
};

// A dialog's text field that shows a report file name.
class IReportNameField {
public:
    virtual ~IReportNameField() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

// The field that last showed or edited the report file name.
IReportNameField*& ReportNameControl();

void ChooseReportFile(const std::string& initialName,
                      const std::function<bool(const std::string&)>& callback, bool useInitial,
                      bool openDialog);
void SetReportFileName(const std::string& text);
bool ReadReportNameFromControl(IReportNameField& control);
void SaveOrRestoreWindowText(bool toName, IReportNameField* control);
void BrowseReportNameForControl(IReportNameField* control);
void BrowseReportFile(int kind, IReportNameField* control);
bool TakeReportFileName(const std::string& path);
bool TakeAndShowReportFile(const std::string& path);

} // namespace kv
