#pragma once

#include <string>

namespace kv {

// Every regular file below the folder into a new zip file, deflated, named by
// its path below the folder with '/' between parts, in name order. The
// archive is built in a private temporary and then put in the zip file's
// place as every export file is: a failure (no message) leaves no new zip
// file and an existing one as it was. A folder without files gives no zip
// file (false).
bool ZipFolder(const std::string& folder, const std::string& zipPath);

} // namespace kv
