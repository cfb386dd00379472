#pragma once

#include "board/store/board_database.hpp"

#include <cstdint>
#include <list>

namespace kv {

// Frees what the descriptor owns and clears it.
void DestroyElementRecord(ELEMENT_REC& rec);
// The element's kind, D-code, place and a copy of its geometry in the
// descriptor (cleared first).
void LoadElementRecord(const DBP& pair, ELEMENT_REC& rec);

using POINT_LIST = std::list<lPOINT>;
lPOINT& AppendPointToList(POINT_LIST& list, lPOINT point);
void AppendPointListCopy(POINT_LIST& list, const POINT_LIST& other);

// Puts the current layer and the all-layers mode back when it ends.
class RestoreCurrentLayerScope {
public:
    RestoreCurrentLayerScope();
    ~RestoreCurrentLayerScope();
    RestoreCurrentLayerScope(const RestoreCurrentLayerScope&) = delete;
    RestoreCurrentLayerScope& operator=(const RestoreCurrentLayerScope&) = delete;

private:
    int layer_;
    bool allLayers_;
};

// The zero-suppression bits of a number-format record: byte 1 bits 0x04 and
// 0x08, byte 2 bit 0x01.
struct NUMBER_FORMAT_BYTES {
    std::uint8_t byte0 = 0;
    std::uint8_t byte1 = 0;
    std::uint8_t byte2 = 0;
};
int GetZeroSuppressionMode(const NUMBER_FORMAT_BYTES& format);
void SetZeroSuppressionMode(NUMBER_FORMAT_BYTES& format, int mode);

} // namespace kv
