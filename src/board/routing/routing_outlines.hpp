#pragma once

#include <array>
#include <cstdint>

namespace kv {

// The tool diameters the stored routing paths were last checked against.
struct ROUTING_OUTLINE_WATCH {
    std::array<std::int32_t, 256> diameters{};
    bool checked = false;
};

// The idle step's work: when the current job's tool diameters differ from
// those last seen, every routing path whose tool-centre polygon was made for
// another diameter is made again, with its leads. True when one was.
bool RebuildStaleRoutingOutlines(ROUTING_OUTLINE_WATCH& watch);

} // namespace kv
