#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// Element kinds as the sink queues them (the database's REGION kinds).
enum ImportItemKind : std::uint8_t {
    kImportFlash = 0,
    kImportStraight = 1,
    kImportArc = 2,
    kImportRegion = 3,
    kImportNone = 8,
};

// A component name and pin that queued items carry.
struct IMPORT_COMPONENT_PIN {
    std::string name;
    std::string pin;
};

// One queued element with the attributes current when it was made. Small,
// since a large file queues tens of thousands: only the geometry of its kind
// is held, and the component name and pin are an entry of the sink's list. A
// region's list is moved out when the region is emitted.
struct IMPORT_ITEM {
    union {
        lARC arc{};
        lPOINT point;
        END_PTS segment;
    };
    GroupListPtr regions;
    std::int32_t net = -64;
    // The entry of the sink's list (ImportItemComponentPin); 0 names none.
    std::uint32_t componentPin = 0;
    std::uint8_t kind = kImportNone;
};

// The elements of one D-code and one polarity request, in the order the
// reader made them.
struct IMPORT_QUEUE {
    // A vector: a drill file queues every hit of a tool, and a node per hit
    // cost more than reading it.
    std::vector<IMPORT_ITEM> items;
    std::uint32_t dcode = 0;
    std::int32_t polarity = 0;
    // Bit (1 << kind) for each kind added since the last reset.
    std::uint32_t kindsMask = 0;

    bool Empty() const { return items.empty(); }
    void Append(IMPORT_ITEM item);
    // A default item of the kind at the tail.
    IMPORT_ITEM& Add(std::uint8_t kind);
    // Drops every item and keys the queue anew.
    void Reset(std::uint32_t number, std::int32_t polarityRequest);
    // Moves the items of the kinds in the mask to the tail of the other queue.
    void MoveKindsTo(IMPORT_QUEUE& other, std::uint32_t mask);
};

} // namespace kv
