#pragma once

#include <string>
#include <string_view>

namespace kv {

// "File inclusion is not supported in this mode": an IF in input that may
// not include (custom shape files).
inline constexpr int kErrIncludeNotSupported = 173;
// How many files IF may nest below the file being imported.
inline constexpr int kIncludeDepthLimit = 16;

// The file an IF name in the file at includingPath stands for: '\' read as
// '/', a relative name taken in the including file's folder, "plt" added to
// a name without extension, and a name that does not exist as written
// looked up in its folder ignoring letter case. The name as resolved when
// nothing matches.
std::string ResolveIncludedPath(std::string_view name, std::string_view includingPath);
// The path with links and "." and ".." resolved, so that one file has one
// name; the path itself when it names no file.
std::string CanonicalIncludePath(const std::string& path);

} // namespace kv
