#pragma once

#include "foundation/services.hpp"

#include <string>

namespace kv {

// A shell whose job has the given path (empty: none), for the runs that
// name their files after the job.
class JobPathShell : public ShellServices {
public:
    std::string JobPathName() override { return path; }
    std::string path;
};

} // namespace kv
