#include "io/file_guess.hpp"

namespace kv {} // namespace kv
