#pragma once

#include "foundation/files/macro_statement_codes.hpp"

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace kv {

struct FileBrowseRequest {
    std::string title;
    // Filter entries "description|*.ext;*.ext", the first preselected.
    std::vector<std::string> filters;
    std::string initialName;
    // Where the dialog starts when set; else the initial name's folder.
    std::string initialFolder;
    // Added to a name typed without an extension, without its dot.
    std::string defaultExtension;
    // The open-file form of the dialog, else the save-file form.
    bool openForm = true;
};

// What the foundation's file and report code needs of later subsystems (the
// macro recorder, the job file reader, the file dialog). The shell installs
// the real one at start-up (the recorder's, with the file dialog); headless
// runs keep this default, which works without them.
class FileServices {
public:
    virtual ~FileServices() = default;
    // Records the statement of an action code with its arguments while a
    // macro is being recorded; costs one state test otherwise.
    virtual void RecordMacroStatementCode(MacroStatementCode /*code*/,
                                          std::span<const MacroArgument> /*arguments*/) {}
    // The braced form callers write: the list lives on the caller's stack.
    void RecordMacroStatementCode(MacroStatementCode code,
                                  std::initializer_list<MacroArgument> arguments) {
        RecordMacroStatementCode(
            code, std::span<const MacroArgument>(arguments.begin(), arguments.size()));
    }
    // Holds macro recording off; answers the state RestoreMacroRecording puts
    // back. CRecordingPause is the scope over the two.
    virtual int SuspendMacroRecording() { return 0; }
    virtual void RestoreMacroRecording(int /*saved*/) {}
    // 0 a job file of the system; 1 it cannot be opened; 2 not a job file.
    // The default asks the check the job library registered, and answers 2
    // without one.
    virtual int IdentifyJobFile(const std::string& path);
    // The files the user chose; empty when cancelled or without a dialog.
    virtual std::vector<std::string> BrowseFiles(const FileBrowseRequest& /*request*/) {
        return {};
    }
    // The folder the user chose, starting in folder, with one trailing '/';
    // empty when cancelled or without a dialog.
    virtual std::string BrowseFolder(const std::string& /*title*/, const std::string& /*folder*/) {
        return {};
    }
};

// Identifies job files for the default FileServices (0, 1 or 2 as
// IdentifyJobFile); the job library registers its reader's check. Null
// forgets it.
using JobFileCheck = int (*)(const std::string& path);
void SetJobFileCheck(JobFileCheck check);

FileServices& FileService();
// Null puts the default back; fixtures use it to put fakes in place.
void SetFileServices(FileServices* services);

} // namespace kv
