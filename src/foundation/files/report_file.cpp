/*
 * Writes titled text reports to a file and manages the report file name that the user picks. Open
 * settles the name, opens the stream and writes a dated heading; the write methods do nothing
 * without a stream, so callers need not check for one; Close adds a rule and closes. The functions
 * after the class share one report name and one remembered name field and copy text between them,
 * the browse dialog and the macro recorder.
 */
#include "foundation/files/report_file.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/files/log_file.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/reporting/errors.hpp"
#include "platform/platform.hpp"
#include "platform/system.hpp"

namespace kv {

namespace {

void RecordReportFileName() {
    FileService().RecordMacroStatementCode(kMacroReportFileName, {});
}

} // namespace

std::string& ReportFileName() {
    static std::string name;
    return name;
}

// Covers a report that was never closed through Close; no final rule is written. Close sets
// stream_ to null, so the file is not closed twice.
ReportFile::~ReportFile() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
}

// True does not mean that a file is open: when required is false, a blank name or a failed open
// also returns true and later writes are dropped. If a report is already open, it stays in use and
// the new title and name are ignored.
bool ReportFile::Open(const char* title, bool required, const char* name, bool append) {
    if (stream_ != nullptr) {
        return true;
    }
    const std::string given = name != nullptr ? std::string(name) : ReportFileName();
    if (given.empty()) {
        if (required) {
            ReportError(kErrReportNameBlank);
            return false;
        }
        return true;
    }
    name_ = BuildPath(given);
    if (name_.empty()) {
        // A relative name and a current folder that is gone.
        if (required) {
            ReportError(kErrReportFileWrite, given);
            return false;
        }
        return true;
    }
    // A report is never written over a job file; a missing file is no job
    // file, and asking would show a box that it cannot be read.
    if (PathExists(name_) && FileService().IdentifyJobFile(name_) == 0) {
        // Changes name_ itself, so that the open, the error text, Close and ShowInTextViewer all
        // use the new name.
        SetFileExtension(name_, "txt");
    }
    stream_ = OpenUserStream(name_, append);
    if (stream_ == nullptr) {
        if (required) {
            ReportError(kErrReportFileWrite, name_);
            return false;
        }
        return true;
    }
    Printf("\n\n   ---- %s ----   %s\n\n", title != nullptr ? title : "",
           LocalTimeText(kv::platform::Clock().WallSeconds()));
    return true;
}

std::string ReportFile::Close(const char* message) {
    const bool wasOpen = stream_ != nullptr;
    if (wasOpen) {
        Rule(65);
        std::FILE* stream = stream_;
        // Cleared before the close, so that neither the destructor nor a later write can use the
        // closed stream.
        stream_ = nullptr;
        CloseFileOrReport(name_, stream);
    }
    if (message == nullptr) {
        return {};
    }
    // The message "Done" becomes Done. Report added to "..." if a file was open, and stays "Done"
    // if not.
    std::string text = message;
    if (wasOpen) {
        text += ". Report added to \"" + AbbreviatePath(name_, 50) + "\"";
    }
    return text;
}

void ReportFile::Write(std::string_view text) {
    if (stream_ != nullptr) {
        WriteTextToStream(stream_, text);
    }
}

void ReportFile::NewLine() {
    Write("\n");
}

void ReportFile::Rule(int width) {
    if (stream_ != nullptr) {
        // A negative width counts as 0; converted to size_t directly it would ask for a gigantic
        // string.
        Write(std::string(static_cast<std::size_t>(width > 0 ? width : 0), '-') + "\n");
    }
}

void ReportFile::Heading(std::string_view title, int width) {
    NewLine();
    Rule(width);
    Write(title);
    NewLine();
    Rule(width);
}

// The old number is padded so that the arrows line up: 5 to 12 gives "T5   --> T12". Alignment
// holds up to 999 for T and 9999 for D.
void ReportFile::WriteTranscodeLine(bool isTool, int oldNumber, int newNumber) {
    if (isTool) {
        Printf("T%-3d --> T%d\n", oldNumber, newNumber);
    } else {
        Printf("D%-4d --> D%d\n", oldNumber, newNumber);
    }
}

bool ReportFile::ShowInTextViewer() {
    return kv::platform::Processes().OpenWithShell(name_);
}

// The field is not owned, so it must outlive its last use through this pointer. Passing null to
// the functions below keeps the remembered field.
IReportNameField*& ReportNameControl() {
    static IReportNameField* control = nullptr;
    return control;
}

void ChooseReportFile(const std::string& initialName,
                      const std::function<bool(const std::string&)>& callback, bool useInitial,
                      bool openDialog) {
    FileBrowseRequest request;
    request.title = "Report File";
    request.filters = {"All Files (*.*)|*.*", "Report Files (*.txt;*.rep)|*.txt;*.rep"};
    request.initialName = useInitial && !initialName.empty() ? initialName : ReportFileName();
    request.openForm = openDialog;
    // The callback gets the chosen paths in turn, and its false ends the loop.
    for (const std::string& path : FileService().BrowseFiles(request)) {
        if (!callback(path)) {
            break;
        }
    }
}

void SetReportFileName(const std::string& text) {
    ReportFileName() = text;
    RecordReportFileName();
}

bool ReadReportNameFromControl(IReportNameField& control) {
    SetReportFileName(control.Text());
    return !ReportFileName().empty();
}

// Copies the name in either direction without recording a macro statement, unlike
// SetReportFileName.
void SaveOrRestoreWindowText(bool toName, IReportNameField* control) {
    IReportNameField*& remembered = ReportNameControl();
    if (control != nullptr) {
        remembered = control;
    }
    if (remembered == nullptr) {
        return;
    }
    if (toName) {
        ReportFileName() = remembered->Text();
    } else {
        remembered->SetText(ReportFileName());
    }
}

void BrowseReportFile(int kind, IReportNameField* control) {
    if (kind != 0 && kind != 1) {
        return;
    }
    IReportNameField*& remembered = ReportNameControl();
    if (control != nullptr) {
        remembered = control;
    }
    if (remembered != nullptr) {
        // Takes over what is typed in the field first, because ChooseReportFile is told here to
        // start from ReportFileName().
        ReportFileName() = remembered->Text();
    }
    ChooseReportFile({}, kind == 0 ? TakeReportFileName : TakeAndShowReportFile, false, true);
}

void BrowseReportNameForControl(IReportNameField* control) {
    BrowseReportFile(0, control);
}

// Returns true so that ChooseReportFile goes on; with several paths the last one stays as the
// name.
bool TakeReportFileName(const std::string& path) {
    SetReportFileName(path);
    if (ReportNameControl() != nullptr) {
        ReportNameControl()->SetText(path);
    }
    return true;
}

// The name is kept even if the file is missing or the shell cannot open it; false then stops the
// remaining paths.
bool TakeAndShowReportFile(const std::string& path) {
    TakeReportFileName(path);
    if (!PathExists(path)) {
        return false;
    }
    return kv::platform::Processes().OpenWithShell(path);
}

} // namespace kv
