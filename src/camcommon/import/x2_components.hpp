#pragma once

#include <string>
#include <string_view>

namespace kv::QXT {

class PackageList;

// Reads a Gerber X2 component layer (the file function "Component") into the
// layer of the current job's board, in the insert bank: each object (its
// attributes, outline draws and flashes up to "%TD") becomes a component
// placing its package, made once per package name, or, without an outline,
// a flash carrying its reference designator. The empty text on success,
// else the first error's message, most with the file name, the line number
// and the line; what was added before an error stays.
std::string ReadGerberX2Components(std::string_view bytes, const std::string& fileName, int layer,
                                   PackageList& packages);

} // namespace kv::QXT
