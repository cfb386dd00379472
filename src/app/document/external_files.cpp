/*
 * Hands the path to the platform's shell and returns its answer.
 */
#include "app/document/external_files.hpp"

#include "platform/system.hpp"

namespace kv {

bool OpenTextFileExternally(const std::string& path) {
    return platform::Processes().OpenWithShell(path);
}

} // namespace kv
