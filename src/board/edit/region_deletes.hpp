/*
 * Removes REGIONs left without content and sub-layers left without REGIONs.
 */
#pragma once

#include "board/store/board_database.hpp"

namespace kv {

int DeleteEmptyRegions(NODE& node);
void FreeSublayerIfEmpty(NODE* node);

} // namespace kv
