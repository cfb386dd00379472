#pragma once

#include <string>

namespace kv {

class TEXT_CHANNEL;

// The header addition of GERBER Extended files, looked for in the current folder.
inline constexpr const char* kGerberHeaderAddition = "GBX_HDR.ADD";
// The same for the MDA Autoplot header.
inline constexpr const char* kMdaHeaderAddition = "MDA_HDR.ADD";

// Copies the file's bytes from 32 up and its white space to the channel; a
// file that cannot be opened adds nothing. True when it was copied.
bool CopyIncludeFile(TEXT_CHANNEL& out, const std::string& path);

} // namespace kv
