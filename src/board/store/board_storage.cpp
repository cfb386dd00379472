/*
 * Keeps a board's elements in nested lists and finds a way through them. A bank holds layer
 * entries, an entry a doubly linked list of sub-layers, a sub-layer a chain of REGIONs, and a
 * REGION either records of one kind or, for blocks, a node with its own chain. Since blocks nest,
 * freeing and size totals recurse downwards, while position lookups climb the owner links to a
 * sub-layer. Records carry no type tag, so the REGION's kind selects the cast. The searches rely
 * on owner links being set at linking time and on sub-layer numbers ascending along an entry.
 */
#include "board/store/board_storage.hpp"

#include "board/store/board_services.hpp"
#include "foundation/containers/fixed_size_pool.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_lists.hpp"

#include <atomic>
#include <utility>

namespace kv {

namespace {

// Relaxed: imports make REGIONs on worker threads; only the UI thread's
// comparisons read it, and they need no ordering with the REGIONs' data.
std::atomic<std::uint64_t> regionLifeCount{0};

void BumpRegionLifeCount() {
    regionLifeCount.fetch_add(1, std::memory_order_relaxed);
}

// Unchecked downcast: the caller must have chosen T from the kind of the REGION that holds the
// record, as nothing in the record can confirm it.
template <typename T>
T* As(ELEMENT_RECORD* record) {
    return static_cast<T*>(record);
}

template <typename T>
const T& As(const ELEMENT_RECORD& record) {
    return static_cast<const T&>(record);
}

// Only the lowest bit counts, so negative numbers work too: -1 pairs with 1 and 3, -2 with 2 and
// 4.
bool SameParity(std::int32_t a, std::int32_t b) {
    return ((a ^ b) & 1) == 0;
}

// Before `before`, or at the tail when it is null; the entry becomes the owner.
void LinkSublayerBefore(LAYER_ENTRY& entry, SUBLAYER* before, SUBLAYER* sublayer) {
    sublayer->ownerEntry = &entry;
    if (before != nullptr) {
        sublayer->next = before;
        // The old neighbour must be read and relinked before `before->previous` is overwritten
        // below, or the link to the front part of the list is lost.
        sublayer->previous = before->previous;
        (before->previous != nullptr ? before->previous->next : entry.first) = sublayer;
        before->previous = sublayer;
    } else {
        // `next` is not written on this path, so a sub-layer linked at the tail must arrive with a
        // null `next`.
        sublayer->previous = entry.last;
        (entry.last != nullptr ? entry.last->next : entry.first) = sublayer;
        entry.last = sublayer;
    }
    ++entry.count;
}

// Frees the REGIONs with all they hold. It and FreeRegionContents call each other, one level
// deeper for each nested block.
void FreeChain(REGION* region) {
    while (region != nullptr) {
        REGION* next = region->next;
        FreeRegionContents(*region);
        delete region;
        region = next;
    }
}

} // namespace

namespace QXT {

lRECT ComponentInfo::Extent() const {
    return ElementGeometryService().GetComponentExtent(*this);
}

// The cached data was computed for the old placement, so it is dropped with every move.
void ComponentInfo::Move(lPOINT offset) {
    center = center + offset;
    InvalidateCache();
}

// Counts the lengths of the strings, not their capacity, and leaves out whatever the cache slot
// holds.
std::uint32_t ComponentInfo::MemorySize() const {
    return static_cast<std::uint32_t>(sizeof(ComponentInfo) + refDesignator.size() +
                                      properties.size());
}

} // namespace QXT

ELEMENT_BANK::ELEMENT_BANK() {
    // The unsigned counter stops at 1, so entry 0 keeps layer 0 and a null bank link; only entries
    // 1 to 255 can be asked for their bank.
    for (std::uint32_t layer = 255; layer >= 1; --layer) {
        entries[layer].layer = layer;
        entries[layer].bank = this;
    }
}

ELEMENT_BANK::~ELEMENT_BANK() {
    for (LAYER_ENTRY& entry : entries) {
        SUBLAYER* sublayer = entry.first;
        while (sublayer != nullptr) {
            SUBLAYER* next = sublayer->next;
            // Deleting a sub-layer does not free its chain, as NODE holds it by plain pointer, so
            // the chain has to go first.
            FreeChain(sublayer->chain);
            delete sublayer;
            sublayer = next;
        }
    }
}

std::uint64_t RegionLifeCount() {
    return regionLifeCount.load(std::memory_order_relaxed);
}

REGION_LIFE_MARK::REGION_LIFE_MARK() {
    BumpRegionLifeCount();
}

// Moving a REGION would also land here, because the mark declares no move constructor; the new
// object is counted like any other.
REGION_LIFE_MARK::REGION_LIFE_MARK(const REGION_LIFE_MARK&) {
    BumpRegionLifeCount();
}

REGION_LIFE_MARK::~REGION_LIFE_MARK() {
    BumpRegionLifeCount();
}

REGION* InitRegion(std::uint8_t kind, std::uint32_t dcode) {
    auto* region = new REGION;
    region->kind = kind;
    // Region, component and step-and-repeat kinds get the fixed 10000 whatever the caller passes;
    // flashes, draws, arcs, routing paths and text blocks keep the given D-code. For example, kind
    // 3 with D-code 12 stores 10000, kind 4 with 12 stores 12.
    region->dcode =
        kind >= kRegionKind && kind != kRoutingPath && kind != kTextBlock ? 10000 : dcode;
    return region;
}

// Tells whether new records of this kind and D-code may join the REGION. Text blocks never match,
// so each stays a REGION of its own. Region, component and step-and-repeat kinds match on kind
// alone; the rest need the same D-code as well.
bool RegionMatches(const REGION& region, std::uint8_t kind, std::uint32_t dcode) {
    if (region.kind != kind || kind == kTextBlock) {
        return false;
    }
    return kind == kRegionKind || kind == kComponent || kind == kStepRepeat ||
           region.dcode == dcode;
}

REGION* FindRegionInSublayer(REGION* chain, std::uint8_t kind, std::uint32_t dcode) {
    for (REGION* region = chain; region != nullptr; region = region->next) {
        if (RegionMatches(*region, kind, dcode)) {
            return region;
        }
    }
    return nullptr;
}

// Returns the former head, null for an empty node. The REGION must not be in another chain, since
// its `next` is overwritten; the node's chain owns it from here on.
REGION* LinkRegionAtHead(NODE& node, REGION* region) {
    REGION* former = node.chain;
    region->next = former;
    region->owner = &node;
    node.chain = region;
    return former;
}

// Being members, these operators catch every plain new and delete of the record type, so callers
// need not know about the pool.
void* FLASH_RECORD::operator new(std::size_t size) {
    return NewPooled<FLASH_RECORD>(size);
}

// ELEMENT_RECORD has no virtual destructor, so this is reached only when the record is deleted
// through its own type, as FreeElementRecord does.
void FLASH_RECORD::operator delete(void* record, std::size_t size) {
    DeletePooled<FLASH_RECORD>(record, size);
}

void* STRAIGHT_RECORD::operator new(std::size_t size) {
    return NewPooled<STRAIGHT_RECORD>(size);
}

void STRAIGHT_RECORD::operator delete(void* record, std::size_t size) {
    DeletePooled<STRAIGHT_RECORD>(record, size);
}

void* ARC_RECORD::operator new(std::size_t size) {
    return NewPooled<ARC_RECORD>(size);
}

void ARC_RECORD::operator delete(void* record, std::size_t size) {
    DeletePooled<ARC_RECORD>(record, size);
}

// Only the three record types with pool operators are counted; region, routing path and component
// records come from the ordinary heap.
std::size_t PooledRecordCount() {
    return PoolOf<FLASH_RECORD>().LiveCount() + PoolOf<STRAIGHT_RECORD>().LiveCount() +
           PoolOf<ARC_RECORD>().LiveCount();
}

// Returns the following record so that a caller can free a whole chain in a loop. The link is read
// first because the record is gone after the switch. A kind that does not fit the record would run
// the wrong destructor and give the memory back to the wrong place.
ELEMENT_RECORD* FreeElementRecord(std::uint8_t kind, ELEMENT_RECORD* record) {
    ELEMENT_RECORD* next = record->next;
    switch (kind) {
    case kFlash:
        delete As<FLASH_RECORD>(record);
        break;
    case kStraight:
        delete As<STRAIGHT_RECORD>(record);
        break;
    case kArc:
        delete As<ARC_RECORD>(record);
        break;
    case kRegionKind:
        delete As<REGION_RECORD>(record);
        break;
    case kRoutingPath:
        delete As<ROUTING_PATH_RECORD>(record);
        break;
    case kComponent:
        delete As<COMPONENT_RECORD>(record);
        break;
    default:
        break;
    }
    return next;
}

// Empties the REGION but leaves it linked, with its kind, D-code and box as they were.
void FreeRegionContents(REGION& region) {
    for (ELEMENT_RECORD* record = region.records; record != nullptr;) {
        record = FreeElementRecord(region.kind, record);
    }
    region.records = nullptr;
    if (region.contents) {
        // The node's destructor does not free its REGIONs, so they go before the node itself.
        FreeChain(region.contents->chain);
        region.contents.reset();
    }
}

// Flash and draw boxes cover the stored points only; no aperture width is added. Block kinds and
// components without data give the empty box.
lRECT RecordBox(std::uint8_t kind, const ELEMENT_RECORD& record) {
    lRECT box = kEmptyRect;
    switch (kind) {
    case kFlash: {
        const lPOINT p = As<FLASH_RECORD>(record).point;
        box.IncludePoint(p.x, p.y);
        break;
    }
    case kStraight: {
        const END_PTS& s = As<STRAIGHT_RECORD>(record).segment;
        box.IncludePoint(s.start.x, s.start.y);
        box.IncludePoint(s.end.x, s.end.y);
        break;
    }
    case kArc:
        box = As<ARC_RECORD>(record).arc.BBox();
        break;
    case kRegionKind: {
        // The first polygon is the outline and the holes lie within it, so its box is enough.
        const lPOLY* outline = As<REGION_RECORD>(record).group.polys;
        box = outline != nullptr ? outline->box : kEmptyRect;
        break;
    }
    case kRoutingPath:
        box = As<ROUTING_PATH_RECORD>(record).path.Extent();
        break;
    case kComponent: {
        const auto& component = As<COMPONENT_RECORD>(record).component;
        box = component ? component->Extent() : kEmptyRect;
        break;
    }
    default:
        break;
    }
    return box;
}

// Points into the record, so callers can change the net in place and must not use the pointer once
// the record is freed. Components and blocks have no net word and give null. The record itself
// must not be null.
std::int32_t* GetRecordNetWord(std::uint8_t kind, ELEMENT_RECORD* record) {
    switch (kind) {
    case kFlash:
        return &As<FLASH_RECORD>(record)->net;
    case kStraight:
        return &As<STRAIGHT_RECORD>(record)->net;
    case kArc:
        return &As<ARC_RECORD>(record)->net;
    case kRegionKind:
        return &As<REGION_RECORD>(record)->group.tag;
    case kRoutingPath:
        return &As<ROUTING_PATH_RECORD>(record)->path.net;
    default:
        return nullptr;
    }
}

EL_PROP_LIST* GetRecordPropertyList(std::uint8_t kind, ELEMENT_RECORD* record) {
    if (record == nullptr) {
        return nullptr;
    }
    switch (kind) {
    case kFlash:
        return &As<FLASH_RECORD>(record)->props;
    case kStraight:
        return &As<STRAIGHT_RECORD>(record)->props;
    case kArc:
        return &As<ARC_RECORD>(record)->props;
    case kRegionKind:
        return &As<REGION_RECORD>(record)->props;
    case kRoutingPath:
        return &As<ROUTING_PATH_RECORD>(record)->path.props;
    case kComponent:
        return &As<COMPONENT_RECORD>(record)->props;
    default:
        return nullptr;
    }
}

// Flash, draw and arc records count with the fixed estimates from the header, not with sizeof, so
// totals do not change with the compiler's layout.
std::uint32_t RecordMemorySize(std::uint8_t kind, const ELEMENT_RECORD& record) {
    switch (kind) {
    case kFlash:
        return kFlashRecordSize + PropListMemorySize(As<FLASH_RECORD>(record).props);
    case kStraight:
        return kStraightRecordSize + PropListMemorySize(As<STRAIGHT_RECORD>(record).props);
    case kArc:
        return kArcRecordSize + PropListMemorySize(As<ARC_RECORD>(record).props);
    case kRegionKind: {
        const auto& r = As<REGION_RECORD>(record);
        return static_cast<std::uint32_t>(PolyChainMemorySize(r.group.polys)) +
               PropListMemorySize(r.props);
    }
    case kRoutingPath:
        return As<ROUTING_PATH_RECORD>(record).path.MemorySize();
    case kComponent: {
        const auto& r = As<COMPONENT_RECORD>(record);
        return (r.component ? r.component->MemorySize() : 0) + PropListMemorySize(r.props);
    }
    default:
        return 0;
    }
}

// Calls NodeMemorySize for a block's contents, which calls back here for each REGION inside. A
// REGION with two flashes gives 36 + 2 * 24 = 84, plus their properties.
std::uint32_t RegionMemorySize(const REGION& region) {
    std::uint32_t size = kRegionSize;
    for (const ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        size += RecordMemorySize(region.kind, *record);
    }
    if (region.contents) {
        size += NodeMemorySize(*region.contents);
    }
    return size;
}

std::uint32_t TextBlockSerialSize(const TEXT_BLOCK_NODE& text) {
    return static_cast<std::uint32_t>(text.text.size() + text.fontName.size()) +
           PropListMemorySize(text.props) + kTextBlockNodeSize;
}

std::uint32_t NodeMemorySize(const NODE& node) {
    // Any type other than sub-layer or text block is sized as step-and-repeat contents.
    std::uint32_t size = node.type == kSublayerNode ? kSublayerSize
                         : node.type == kTextBlockNode
                             ? TextBlockSerialSize(static_cast<const TEXT_BLOCK_NODE&>(node))
                             : kStepRepeatNodeSize;
    for (const REGION* region = node.chain; region != nullptr; region = region->next) {
        size += RegionMemorySize(*region);
    }
    return size;
}

// Climbs from block contents to the REGION that holds them and on to that REGION's node, until a
// sub-layer is met. Null when the climb ends at an untyped node or one not yet attached.
SUBLAYER* FindOwningSublayer(NODE* node) {
    while (node != nullptr) {
        if (node->type == kSublayerNode) {
            return static_cast<SUBLAYER*>(node);
        }
        if (node->type == 0 || node->ownerRegion == nullptr) {
            return nullptr;
        }
        node = node->ownerRegion->owner;
    }
    return nullptr;
}

SUBLAYER* FindRegionSublayer(const REGION* region) {
    return region != nullptr ? FindOwningSublayer(region->owner) : nullptr;
}

// A missing or unlinked sub-layer gives the default position: kUnselectedBank, layer 0, sub-layer
// 0. The layer and bank getters below all end here and pass these values on, so layer 0 means not
// found.
POSITION GetSublayerPosition(const SUBLAYER* sublayer) {
    if (sublayer == nullptr || sublayer->ownerEntry == nullptr) {
        return {};
    }
    const LAYER_ENTRY& entry = *sublayer->ownerEntry;
    return {entry.bank->number, static_cast<std::int32_t>(entry.layer), sublayer->number};
}

POSITION GetEntryPosition(const LAYER_ENTRY& entry) {
    return {entry.bank->number, static_cast<std::int32_t>(entry.layer), 0};
}

int GetSublayerLayerNumber(const SUBLAYER* sublayer) {
    return GetSublayerPosition(sublayer).layer;
}

int GetSublayerBank(const SUBLAYER* sublayer) {
    return static_cast<int>(GetSublayerPosition(sublayer).bank);
}

int GetNodeLayerNumber(NODE* node) {
    return GetSublayerLayerNumber(FindOwningSublayer(node));
}

int GetNodeBank(NODE* node) {
    return GetSublayerBank(FindOwningSublayer(node));
}

POSITION GetRegionPosition(const REGION* region) {
    return GetSublayerPosition(FindRegionSublayer(region));
}

POSITION GetDBPPosition(const DBP& dbp) {
    return GetRegionPosition(dbp.region);
}

int GetRegionLayerNumber(const REGION* region) {
    return GetRegionPosition(region).layer;
}

int GetRegionBank(const REGION* region) {
    return static_cast<int>(GetRegionPosition(region).bank);
}

std::int32_t GetRegionSublayerNumber(const REGION* region) {
    return GetRegionPosition(region).sublayer;
}

// Even numbers are scratch, odd ones paint. A REGION inside a block takes the answer from the
// sub-layer around the block.
bool IsRegionInScratchSublayer(const REGION* region) {
    const SUBLAYER* sublayer = FindRegionSublayer(region);
    return sublayer != nullptr && (sublayer->number & 1) == 0;
}

NODE* GetCompositeChildren(const REGION* region) {
    if (region == nullptr || (region->kind != kStepRepeat && region->kind != kTextBlock)) {
        return nullptr;
    }
    return region->contents.get();
}

REGION* GetCompositeFirstChild(const REGION* region) {
    const NODE* node = GetCompositeChildren(region);
    return node != nullptr ? node->chain : nullptr;
}

bool IsRegionDirectlyInSublayer(const REGION* region) {
    return region != nullptr && region->owner != nullptr && region->owner->type == kSublayerNode;
}

NODE* GetEnclosingBlockNode(const REGION* region) {
    if (region == nullptr || region->owner == nullptr || region->owner->type == kSublayerNode) {
        return nullptr;
    }
    return region->owner;
}

// In a sub-layer holding block A, which holds block B, a REGION in B gives A's contents node; one
// lying directly in the sub-layer gives null.
NODE* GetOutermostBlockNode(const REGION* region) {
    NODE* outermost = nullptr;
    for (NODE* node = GetEnclosingBlockNode(region); node != nullptr;
         node = GetEnclosingBlockNode(node->ownerRegion)) {
        outermost = node;
    }
    return outermost;
}

NODE* GetOutermostStepRepeatNode(const REGION* region) {
    NODE* outermost = GetOutermostBlockNode(region);
    return outermost != nullptr && outermost->type == kStepRepeatNode ? outermost : nullptr;
}

bool IsRegionPtrInScratchSublayer(const DBP& dbp) {
    return IsRegionInScratchSublayer(dbp.region);
}

// Looks through blocks to the one kind of element they contain. Nested blocks are resolved first;
// an empty block or a mix gives kNoKind. A step-and-repeat of two flash REGIONs gives kFlash, and
// adding a draw REGION makes it kNoKind.
std::uint8_t EffectiveRegionKind(const REGION* region) {
    if (region == nullptr) {
        return kNoKind;
    }
    if (region->kind != kStepRepeat && region->kind != kTextBlock) {
        return region->kind;
    }
    const REGION* child = GetCompositeFirstChild(region);
    if (child == nullptr) {
        return kNoKind;
    }
    const std::uint8_t kind = EffectiveRegionKind(child);
    for (child = child->next; child != nullptr; child = child->next) {
        if (EffectiveRegionKind(child) != kind) {
            return kNoKind;
        }
    }
    return kind;
}

bool IsStepRepeatBlock(const REGION* region, std::int32_t id) {
    if (region == nullptr || region->kind != kStepRepeat || !region->contents) {
        return false;
    }
    // Id 0 accepts any step-and-repeat block. The cast holds because contents of this kind must be
    // an SR_NODE.
    return id == 0 || static_cast<const SR_NODE&>(*region->contents).blockId == id;
}

// Zero asks for the first sub-layer, a negative number for the last one if its parity fits, a
// positive number for that number or the next higher. With 1, 3, 4: n = 2 gives 3, n = -2 gives 4,
// n = -1 and n = 5 give null. Callers that need an exact hit must check with SublayerMatches.
SUBLAYER* FindSublayer(const LAYER_ENTRY& entry, std::int32_t n) {
    if (entry.first == nullptr || n == 0) {
        return entry.first;
    }
    if (n < 0) {
        return SameParity(entry.last->number, n) ? entry.last : nullptr;
    }
    if (entry.last->number == n) {
        return entry.last;
    }
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        if (sublayer->number >= n) {
            return sublayer;
        }
    }
    return nullptr;
}

bool SublayerMatches(const SUBLAYER* sublayer, std::int32_t n) {
    if (sublayer == nullptr) {
        return false;
    }
    if (n == 0) {
        return true;
    }
    return n > 0 ? sublayer->number == n : SameParity(sublayer->number, n);
}

// With 1, 3, 4 in the entry, n = 2 inserts 2 before 3, n = 5 appends 5, and n = -1 appends 5, the
// next odd number after 4. In an empty entry, 0 makes sub-layer 1 and -2 makes sub-layer 2.
SUBLAYER* FindOrAddSublayer(LAYER_ENTRY& entry, std::int32_t n) {
    SUBLAYER* found = FindSublayer(entry, n);
    if (found != nullptr && SublayerMatches(found, n)) {
        return found;
    }
    std::int32_t number = n;
    if (n == 0) {
        number = 1;
    } else if (n < 0) {
        number = entry.last == nullptr
                     ? -n
                     : entry.last->number + (SameParity(entry.last->number, n) ? 0 : 1);
    }
    auto* sublayer = new SUBLAYER;
    sublayer->type = kSublayerNode;
    sublayer->number = number;
    // For a positive n, `found` is the first higher number, so inserting before it keeps the
    // numbers ascending; null means the tail.
    LinkSublayerBefore(entry, n > 0 ? found : nullptr, sublayer);
    return sublayer;
}

// The number is not compared with the neighbours, so the caller must choose `before` to keep the
// order ascending.
SUBLAYER* InsertSublayerBefore(LAYER_ENTRY& entry, SUBLAYER* before, SUBLAYER& data) {
    auto* sublayer = new SUBLAYER;
    sublayer->type = data.type;
    sublayer->number = data.number;
    // The chain is taken out of `data`, so the two never own the same REGIONs. Only top-level
    // REGIONs need a new owner; nested ones still point to their block's node.
    sublayer->chain = std::exchange(data.chain, nullptr);
    for (REGION* region = sublayer->chain; region != nullptr; region = region->next) {
        region->owner = sublayer;
    }
    LinkSublayerBefore(entry, before, sublayer);
    return sublayer;
}

void TakeOverSublayers(LAYER_ENTRY& target, LAYER_ENTRY& source) {
    target.layer = source.layer;
    while (SUBLAYER* sublayer = source.first) {
        source.first = sublayer->next;
        // LinkSublayerBefore leaves `next` alone at the tail, so the old link must be cleared
        // here. The two entries must be different ones.
        sublayer->next = nullptr;
        LinkSublayerBefore(target, nullptr, sublayer);
    }
    // The loop has emptied only `first`; the tail and the count still describe the moved
    // sub-layers.
    source.last = nullptr;
    source.count = 0;
}

std::int32_t HighestSublayerNumber(const LAYER_ENTRY& entry, bool scratch) {
    for (const SUBLAYER* sublayer = entry.last; sublayer != nullptr;
         sublayer = sublayer->previous) {
        // Numbers ascend towards the tail, so the first fit going backwards is the highest. The
        // fallback has the wanted parity, so FindOrAddSublayer can take it to add a sub-layer of
        // that sort.
        if (((sublayer->number & 1) == 0) == scratch) {
            return sublayer->number;
        }
    }
    return scratch ? -2 : -1;
}

// The chain must already be emptied or handed on, since the delete does not free it.
void RemoveSublayer(SUBLAYER* sublayer) {
    LAYER_ENTRY& entry = *sublayer->ownerEntry;
    (sublayer->previous != nullptr ? sublayer->previous->next : entry.first) = sublayer->next;
    (sublayer->next != nullptr ? sublayer->next->previous : entry.last) = sublayer->previous;
    --entry.count;
    delete sublayer;
}

} // namespace kv
