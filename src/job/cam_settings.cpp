#include "job/cam_settings.hpp"

namespace kv {} // namespace kv
