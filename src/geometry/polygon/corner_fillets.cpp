#include "geometry/polygon/corner_fillets.hpp"

namespace kv {} // namespace kv
