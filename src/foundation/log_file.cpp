/*
 * Words a byte count for display, moving to the next unit at each power of 1024: 1023 stays "1023
 * bytes", 1536 gives "1.50 KBytes".
 */
#include "foundation/log_file.hpp"

#include "foundation/format.hpp"

std::string SizeText(std::uint32_t bytes) {
    const double n = bytes;
    if (bytes < 1024U) {
        return FormatString("%u bytes", bytes);
    }
    if (bytes < 1048576U) {
        return FormatString("%.2f KBytes", n / 1024);
    }
    if (bytes < 1073741824U) {
        return FormatString("%.2f MBytes", n / 1048576);
    }
    return FormatString("%.2f GBytes", n / 1073741824);
}
