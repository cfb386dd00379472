#include "io/open/netlist_conversion.hpp"

#include "foundation/reporting/messages.hpp"

namespace kv {

std::optional<std::string> ConvertNetFile(const std::string& path, int /*guessKind*/,
                                          int /*verboseMode*/) {
    ErrorBox("Converting this netlist format is not available yet: '%s'", path);
    return std::nullopt;
}

} // namespace kv
