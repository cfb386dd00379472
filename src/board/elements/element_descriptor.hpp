#pragma once

#include "board/store/board_database.hpp"

#include <cstdint>
#include <list>

namespace kv {

// Frees what the descriptor owns, nulls its data and makes it kind none
// outside any block; the owned flags are left as they were.
void DestroyElementRecord(ELEMENT_REC& rec);
// The element's kind, D-code, place, net, properties and geometry in the
// descriptor (cleared first): copies when owned, else borrowed from the
// database record, which must then outlive the descriptor.
void LoadElementRecord(const DBP& pair, ELEMENT_REC& rec, bool owned = true);
// Clears the destination and makes it a copy: owned data deep-copied,
// borrowed data shared and still borrowed; the edge cursor is kept, as an
// index it reads the copy's own data.
void AssignElementRecord(ELEMENT_REC& destination, const ELEMENT_REC& source);
ELEMENT_REC CopyOfElementRecord(const ELEMENT_REC& source);

// The net word's number, keeping its six flag bits.
void SetElementNetNumber(ELEMENT_REC& rec, std::int32_t number);
inline bool ElementHasNoNet(const ELEMENT_REC& rec) {
    return !HasNet(rec.net);
}

// The outline the edge cursor is on: a polygon of the record's group, the
// routing path's polyline (caller frees nothing either way) or one polygon of
// the component's package outline; null when there is none.
const lPOLY* CurrentOutlinePolygon(const ELEMENT_REC& rec);
// Puts the edge cursor on the edge nearest to the point and makes the nearer
// end current; with advance and the second end nearer, moves on to the next
// edge's first end. True when the second end was the nearer.
bool SelectNearestEdge(ELEMENT_REC& rec, lPOINT point, bool advance);
// Moves the edge cursor one vertex on (or back) along its outline; false
// without one. Wrapping past an open outline's last vertex also gives false.
bool StepOutlineVertex(ELEMENT_REC& rec, bool next);
// The current segment with the block offset added: a flash's position twice,
// a draw's ends, an arc's absolute ends, else the ends of the current edge.
END_PTS CurrentSegment(const ELEMENT_REC& rec);
// The current end of CurrentSegment (an arc's centre at end -1).
lPOINT CurrentPoint(const ELEMENT_REC& rec);
lPOINT NearestEnd(const ELEMENT_REC& rec, lPOINT point);
void SetCurrentEndNearest(ELEMENT_REC& rec, lPOINT point, bool advance);
// The whole element, or only its current end, moved by the offset.
void TranslateElementRecord(ELEMENT_REC& rec, lPOINT offset);
void MoveCurrentEnd(ELEMENT_REC& rec, lPOINT offset);
// The box with the aperture's extent; a zero box for blocks and none.
lRECT ElementRecordBox(const ELEMENT_REC& rec);
lPOINT ElementRecordCenter(const ELEMENT_REC& rec);
// A draw's length or an arc's sweep times radius, rounded; 0 for the rest.
std::int32_t ElementRecordLength(const ELEMENT_REC& rec);
// The number of the record's D-code; 0 without one.
std::int32_t GetDCodeNumber(const ELEMENT_REC& rec);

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
