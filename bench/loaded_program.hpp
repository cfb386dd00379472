#pragma once

// The running program for the benchmarks that measure the main window's own
// paths: its settings in a folder of its own, one file or folder opened.
#include "app/document/open_document.hpp"
#include "app/ui/frame/main_frame.hpp"
#include "app/ui/frame/shell_application.hpp"
#include "bench_application.hpp"
#include "foundation/reporting/reporting_state.hpp"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace kv {

class LoadedProgram {
public:
    // beforeStart prepares the program's folders (its store, its data) once
    // they are set up.
    explicit LoadedProgram(const std::string& path,
                           const std::function<void(const std::string& folder)>& beforeStart = {}) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        setenv("HOME", folder_.c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
        BenchApplication();
        if (beforeStart) {
            beforeStart(folder_);
        }
        shell_ = std::make_unique<ShellApplication>(out_, err_);
        if (!shell_->Start({})) {
            return;
        }
        // The import's warnings go to the status bar, not to boxes nobody answers.
        SetMessageLevel(0);
        started_ = OpenDocumentFile(path, false);
    }
    ~LoadedProgram() {
        shell_->Exit();
        shell_.reset();
        std::filesystem::remove_all(folder_);
    }
    LoadedProgram(const LoadedProgram&) = delete;
    LoadedProgram& operator=(const LoadedProgram&) = delete;

    bool Started() const { return started_; }
    CMainFrame& Frame() { return *shell_->Frame(); }

private:
    std::string folder_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::unique_ptr<ShellApplication> shell_;
    bool started_ = false;
};

} // namespace kv
