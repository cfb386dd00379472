#pragma once

#include <string>

namespace kv {

// The document as far as the shell needs it so far: the job's title, path
// name and modified flag, and a file name left for the idle step to open.
struct JobDocument {
    std::string title;
    std::string pathName;
    bool modified = false;
    std::string pendingName;

    // A new, empty job.
    void New();
    bool CanAutoSave() const { return modified && !pathName.empty(); }
};

// The title of a new job.
inline constexpr const char* kNewJobTitle = "New_job";

} // namespace kv
