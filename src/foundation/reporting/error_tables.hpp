#pragma once

#include "foundation/text/format.hpp"

#include <string>
#include <string_view>

namespace kv {

// Which of the two message tables a code refers to.
inline constexpr int kErrorTable = 1;
inline constexpr int kWarningTable = 0;

// Highest code with a slot in each table.
inline constexpr int kLastErrorCode = 198;
inline constexpr int kLastWarningCode = 89;

// The raw printf format of a code; empty for codes without a text and for
// codes outside the table.
std::string_view ErrorTableEntry(int table, int code);

// The table entry of the code formatted with the arguments. Codes outside the
// table give a text that names the code.
std::string ErrorTableFormat(int table, int code, FormatArgs args);

template <typename... A>
std::string ErrorTableText(int table, int code, const A&... args) {
    return ErrorTableFormat(table, code, PackFormatArgs(args...));
}

} // namespace kv
