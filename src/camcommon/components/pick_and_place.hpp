#pragma once

#include <string>
#include <vector>

namespace kv {

class Job;

namespace QXT {
class IUserMessages;
}

// The pick-and-place file (".qxtpnp"): a TAB table of every component with
// a trailer naming the display units and the packages file written beside
// it. A copy of a step-and-repeat block is a line of its own, at the copy's
// place. An empty designator or package name is written as "?", which reads
// back as empty. Throws when a file cannot be written.
void WritePickAndPlaceFile(Job& job, const std::string& path);

// Adds the file's components on new "Top Components" and "Bottom
// Components" layers as one undo step. Throws with the reader's texts; on an
// error neither the board nor the package list has changed. The footprint
// names the job lacked (each once) were given placeholder packages.
std::vector<std::string> ReadPickAndPlaceFile(Job& job, const std::string& path);
// "The following package names were not defined. ..." with the names.
std::string MissingPackagesText(const std::vector<std::string>& names);

// The visible components as a standard centroid file with the separator;
// bottom components are reported once as a warning. Throws when the file
// cannot be written.
void WriteCentroidCsv(Job& job, const std::string& path, char separator,
                      QXT::IUserMessages& messages);

} // namespace kv
