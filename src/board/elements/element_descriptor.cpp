#include "board/elements/element_descriptor.hpp"

#include "board/edit/region_copies.hpp"
#include "board/store/board_services.hpp"

namespace kv {

void DestroyElementRecord(ELEMENT_REC& rec) {
    rec = ELEMENT_REC{};
}

void LoadElementRecord(const DBP& pair, ELEMENT_REC& rec) {
    rec = ELEMENT_REC{};
    const REGION& region = *pair.region;
    const POSITION position = GetRegionPosition(&region);
    rec.kind = region.kind;
    rec.dcode = region.dcode;
    rec.layer = position.layer;
    rec.sublayer = position.sublayer;
    const ELEMENT_RECORD& record = *pair.element;
    switch (region.kind) {
    case kFlash:
        rec.point = static_cast<const FLASH_RECORD&>(record).point;
        break;
    case kStraight:
        rec.segment = static_cast<const STRAIGHT_RECORD&>(record).segment;
        break;
    case kArc:
        rec.arc = static_cast<const ARC_RECORD&>(record).arc;
        break;
    case kRegionKind:
        rec.group = std::make_unique<lPOLYGROUP>(static_cast<const REGION_RECORD&>(record).group);
        break;
    case kRoutingPath:
        rec.routingPath =
            std::make_unique<ROUTING_PATH>(static_cast<const ROUTING_PATH_RECORD&>(record).path);
        break;
    case kComponent:
        rec.component.reset(static_cast<COMPONENT_RECORD*>(CopyElementRecord(kComponent, record)));
        break;
    default:
        break;
    }
}

lPOINT& AppendPointToList(POINT_LIST& list, lPOINT point) {
    list.push_back(point);
    return list.back();
}

void AppendPointListCopy(POINT_LIST& list, const POINT_LIST& other) {
    list.insert(list.end(), other.begin(), other.end());
}

RestoreCurrentLayerScope::RestoreCurrentLayerScope()
    : layer_(CurrentLayer()), allLayers_(AllLayersMode()) {}

RestoreCurrentLayerScope::~RestoreCurrentLayerScope() {
    SetCurrentLayer(layer_);
    SetAllLayersMode(allLayers_);
}

int GetZeroSuppressionMode(const NUMBER_FORMAT_BYTES& format) {
    if ((format.byte1 & 0x04) != 0) {
        return 2;
    }
    if ((format.byte1 & 0x08) != 0) {
        return 3;
    }
    return format.byte2 & 0x01;
}

void SetZeroSuppressionMode(NUMBER_FORMAT_BYTES& format, int mode) {
    format.byte1 = static_cast<std::uint8_t>(format.byte1 & ~0x0C);
    switch (mode) {
    case 0:
        format.byte2 = static_cast<std::uint8_t>(format.byte2 & ~0x01);
        break;
    case 1:
        format.byte2 = static_cast<std::uint8_t>(format.byte2 | 0x01);
        break;
    case 2:
        format.byte1 = static_cast<std::uint8_t>(format.byte1 | 0x04);
        format.byte2 = static_cast<std::uint8_t>(format.byte2 | 0x01);
        break;
    default:
        format.byte1 = static_cast<std::uint8_t>(format.byte1 | 0x08);
        break;
    }
}

} // namespace kv
