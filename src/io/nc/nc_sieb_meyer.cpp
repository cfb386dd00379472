#include "io/nc/nc_reader.hpp"

namespace kv {

void NCImport::ReadSiebMeyer() {
    while (NextLine()) {
    }
}

} // namespace kv
