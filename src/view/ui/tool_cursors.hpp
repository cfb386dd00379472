#pragma once

#include <QCursor>
#include <cstdint>

namespace kv::view {

// The tools' mouse pointers: our own 32 x 32 pictures, an arrow with a small
// symbol beside it (the magnifiers and the hands stand alone). Id 0 and an
// unknown id give the standard arrow. UI thread only.
QCursor MakeToolCursor(std::uint16_t id);

} // namespace kv::view
