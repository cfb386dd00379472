#pragma once

#include "io/recognise/stated_format.hpp"

#include <string_view>

namespace kv {

// An Excellon drill or rout file: an M48 header, or lines of tool
// selections and coordinates only.
bool IsExcellon(std::string_view text);

// Units, zeros, digits and incremental mode as the header and the
// statements before the first coordinate state them: INCH/METRIC with TZ or
// LZ and a "000.000" digit pattern, M71/M72, ";FILE_FORMAT=i:d", ICI, G90/G91.
STATED_FORMAT ReadExcellonFormat(std::string_view text);

} // namespace kv
