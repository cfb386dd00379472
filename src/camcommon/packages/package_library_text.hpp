#pragma once

#include "camcommon/packages/package_list.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kv::QXT {

// The package records of an EDA data file: "UNITS=", then per package a PKG
// record with its body shape and a PIN record with its shape per pin. Every
// format error throws std::runtime_error with its text.

// The packages of the text appended in text order; on an error, nothing.
void ReadLibraryText(PackageList& list, std::string_view text);
// The file's packages appended; a file that cannot be read is an error
// naming it.
void ReadLibraryTextFile(PackageList& list, const std::string& path);
// Reads into a scratch list and merges it (MergePackages): the number added.
std::int32_t LoadLibraryText(PackageList& list, const std::string& path,
                             std::map<int, int>& indexMap);
// The text of every package, lines ended by CR LF; the first line a comment
// with the time given.
std::string LibraryText(const PackageList& list, std::string_view ctimeStamp);
// Replaces the file only when all of it was written; throws on failure.
void WriteLibraryText(const PackageList& list, const std::string& path);
// A placeholder for a footprint the job does not know: a 3 mm square body,
// a pin 1 dot and a pin 2 marker. Its index.
std::int32_t AddDefaultPackage(PackageList& list, const std::string& name);

} // namespace kv::QXT
