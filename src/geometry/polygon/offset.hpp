#pragma once

namespace kv {} // namespace kv
