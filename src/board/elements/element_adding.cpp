/*
 * Files elements in the board tree and takes them out again, keeping chains, boxes and usage
 * counters in step. A region is opened first, which makes it current and aims the tally at its
 * counters; an add then links a record at the head of that region's chain, widens the box and
 * counts through the tally. Removal finds a record by value, unlinks it and uncounts through the
 * region itself. Current pair and tally are shared board state, so an add lands in whichever
 * region was made current last.
 */
#include "board/elements/element_adding.hpp"

#include "board/layers/sublayer_states.hpp"
#include "board/store/board_read_scope.hpp"
#include "foundation/containers/chains.hpp"
#include "geometry/primitives/range_checks.hpp"

#include <algorithm>
#include <utility>

namespace kv {

namespace {

ElementStoreHooks defaultHooks;
// Never null: it falls back to the do-nothing hooks, so StoreElementRecord calls through it
// without a test.
ElementStoreHooks* hooks = &defaultHooks;

// Pointers into the board's own totals. Either may be null, and AddToCounters then passes over it.
struct COUNTERS {
    std::uint32_t* dcode = nullptr;
    std::uint32_t* layer = nullptr;
};

COUNTERS CountersOf(const REGION& region) {
    BOARD_DATABASE& board = Board();
    COUNTERS counters;
    if (region.kind > kComponent) {
        return counters;
    }
    // The mask keeps the row index within 0 to 255.
    const int layer = GetRegionLayerNumber(&region);
    counters.layer = &board.layerKindCounts[static_cast<std::size_t>(layer & 0xFF)][region.kind];
    switch (region.kind) {
    case kFlash:
        counters.dcode = &board.dcodes->Record(region.dcode).flashCount;
        break;
    case kStraight:
        counters.dcode = &board.dcodes->Record(region.dcode).straightCount;
        break;
    case kArc:
        counters.dcode = &board.dcodes->Record(region.dcode).arcCount;
        break;
    case kRoutingPath:
        // Tool indices from 256 up have no slot in the use table, so for them only the layer count
        // and the total move.
        counters.dcode = region.dcode < 256 ? &board.tools.useCount[region.dcode] : nullptr;
        break;
    default:
        counters.dcode = &board.regionComponentCount;
        break;
    }
    return counters;
}

void AddToCounters(const COUNTERS& counters, std::int64_t n) {
    // A negative n wraps, and unsigned addition then subtracts: -3 becomes 4294967293, which takes
    // a counter of 10 to 7.
    const auto delta = static_cast<std::uint32_t>(n);
    if (counters.dcode != nullptr) {
        *counters.dcode += delta;
    }
    if (counters.layer != nullptr) {
        *counters.layer += delta;
    }
    // The total moves even when neither counter applies.
    Board().tally.total += n;
}

// Takes the REGION's elements off the counters, each counted once per copy of
// the blocks that hold it.
void UncountRegion(const REGION& region, std::uint32_t copies) {
    if (IsBlockKind(region.kind)) {
        if (region.contents) {
            std::uint32_t inner = copies;
            // Only a step-and-repeat block multiplies; other blocks hand the factor down
            // unchanged. With 2 copies outside and a grid of 6, each record inside counts 12
            // times.
            if (region.kind == kStepRepeat) {
                inner = MultiplyCopies(inner,
                                       GridCopies(static_cast<const SR_NODE&>(*region.contents)));
            }
            for (const REGION* child = region.contents->chain; child != nullptr;
                 child = child->next) {
                UncountRegion(*child, inner);
            }
        }
        return;
    }
    const auto records = static_cast<std::int64_t>(CountListNodes(region.records));
    // Both factors are widened to signed 64 bits, so the product stays negative: 5 records under 6
    // copies take off 30.
    AddToCounters(CountersOf(region), -records * copies);
}

// Climbs from the region through the owning blocks to the SUBLAYER, multiplying the grids passed
// on the way; 1 for a region that lies directly in a SUBLAYER. It follows owner pointers, so it
// has to run before an owner is removed.
std::uint32_t CopiesAbove(const REGION& region) {
    std::uint32_t copies = 1;
    for (NODE* node = region.owner; node != nullptr && node->type != kSublayerNode;
         node = node->ownerRegion != nullptr ? node->ownerRegion->owner : nullptr) {
        if (node->type == kStepRepeatNode) {
            copies = MultiplyCopies(copies, GridCopies(static_cast<const SR_NODE&>(*node)));
        }
    }
    return copies;
}

// A block whose contents hold no regions is empty too, although its contents node exists.
bool IsRegionEmpty(const REGION& region) {
    return region.records == nullptr && !(region.contents && region.contents->chain != nullptr);
}

void UnlinkRegionFromOwner(REGION* region) {
    NODE* owner = region->owner;
    if (owner == nullptr) {
        return;
    }
    // Walking the links rather than the regions lets the head and a later region be taken out by
    // the same assignment.
    for (REGION** link = &owner->chain; *link != nullptr; link = &(*link)->next) {
        if (*link == region) {
            *link = region->next;
            break;
        }
    }
    // Callers that go on to the next region must have read it before this; the owner pointer is
    // left as it was.
    region->next = nullptr;
}

// The owner SUBLAYER, when the REGION's unlinking emptied it, is removed;
// true when its entry then has no SUBLAYER.
bool RemoveOwnerIfEmpty(NODE* owner) {
    // An emptied block node stays in place; only a SUBLAYER goes.
    if (owner == nullptr || owner->chain != nullptr || owner->type != kSublayerNode) {
        return false;
    }
    auto* sublayer = static_cast<SUBLAYER*>(owner);
    // Read before the removal, after which the sublayer must not be touched.
    LAYER_ENTRY* entry = sublayer->ownerEntry;
    RemoveSublayer(sublayer);
    return entry->count == 0;
}

// Needs a current region whose kind fits the record, because the box is worked out by the region's
// kind, and a tally already aimed at that region. New records go to the head, so a chain runs from
// newest to oldest.
void AddElementToCurrentRegion(ELEMENT_RECORD* record) {
    AssertBoardWritable();
    BOARD_DATABASE& board = Board();
    REGION* region = board.currentDbp.region;
    record->next = region->records;
    region->records = record;
    board.currentDbp.element = record;
    region->box.Include(RecordBox(region->kind, *record));
    AddToTally(1);
}

template <typename T>
T* NewRecord() {
    return new T;
}

bool Refuse(std::uint32_t& counter) {
    ++counter;
    return false;
}

// The D-code comes from the current element even when the kind asked for is another one.
REGION* OpenRegionAtCurrentPosition(std::uint8_t kind) {
    const ELEMENT_REC& current = Board().currentElement;
    return OpenRegion({Board().insertBank, current.layer, current.sublayer}, kind, current.dcode);
}

// The record gets its own copy of the list when one is given.
bool AddRegionWithProps(lPOLYGROUP* group, const EL_PROP_LIST* props) {
    if (!AddRegionElement(group)) {
        return false;
    }
    if (props != nullptr) {
        // The add has just made the new REGION_RECORD current, which is what makes the cast valid.
        static_cast<REGION_RECORD*>(Board().currentDbp.element)->props = *props;
    }
    return true;
}

// Consumes the list; the number of groups added.
std::int32_t AddGroupsWithProps(lPOLYGROUP*& head, const EL_PROP_LIST* props) {
    std::int32_t added = 0;
    while (head != nullptr) {
        // The head moves on first, because the group is given away and deleted whether or not it
        // is accepted.
        lPOLYGROUP* group = std::exchange(head, head->next);
        group->next = nullptr;
        added += AddRegionWithProps(group, props) ? 1 : 0;
    }
    return added;
}

bool IsFullCircle(const lARC& arc) {
    return (arc.mask & kFullCircleMask) == kFullCircleMask;
}

// A full circle may start and end at one point, so it is judged by its radius; any other arc with
// equal ends has no length.
bool IsDegenerateArc(const lARC& arc) {
    return IsFullCircle(arc) ? arc.radius == 0 : arc.start == arc.end;
}

// Turns a number of 0 or below into a real sub-layer. Zero gives 1; a negative one carries only
// its parity. In a layer without sub-layers -1 gives 1 and -2 gives 2; with a top of 5, -1 gives 5
// and -2 gives 6.
std::int32_t ResolveBoardSublayer(std::int32_t layer, std::int32_t n) {
    if (n == 0) {
        return 1;
    }
    if (!LayerHasSublayersInBoard(layer)) {
        return (n & 1) != 0 ? 1 : 2;
    }
    const std::int32_t top = TopSublayerNumberOfLayer(layer);
    return ((top ^ n) & 1) == 0 ? top : top + 1;
}

// Id 0 accepts the first step-and-repeat block in the chain, any other id only the block that
// bears it. Without a match a block is made from the level, so a node is returned in either case.
NODE* BlockNodeIn(NODE& node, SR_LEVEL& level) {
    const std::int32_t id = level.level.ownerWords[0];
    for (REGION* region = node.chain; region != nullptr; region = region->next) {
        if (region->kind == kStepRepeat && region->contents &&
            (id == 0 || static_cast<SR_NODE&>(*region->contents).blockId == id)) {
            return region->contents.get();
        }
    }
    return MakeStepRepeatBlock(node, level.level, id)->contents.get();
}

bool RecordEquals(std::uint8_t kind, const ELEMENT_RECORD& record, const ELEMENT_REC& rec) {
    switch (kind) {
    case kFlash:
        return static_cast<const FLASH_RECORD&>(record).point == rec.point;
    case kStraight:
        return static_cast<const STRAIGHT_RECORD&>(record).segment == rec.segment;
    case kArc:
        return static_cast<const ARC_RECORD&>(record).arc.Equals(rec.arc);
    case kRegionKind:
        return rec.group && static_cast<const REGION_RECORD&>(record).group == *rec.group;
    case kRoutingPath:
        return rec.routingPath &&
               static_cast<const ROUTING_PATH_RECORD&>(record).path == *rec.routingPath;
    // Components are compared by content, not by pointer, and their properties play no part.
    // Missing data on either side is no match.
    case kComponent: {
        const auto& stored = static_cast<const COMPONENT_RECORD&>(record).component;
        return rec.component && rec.component->component && stored &&
               *stored == *rec.component->component;
    }
    default:
        return false;
    }
}

// The record must already be of the descriptor's kind, as the casts rely on it. Where the
// descriptor lacks its group, path or component, the record keeps what it had.
void FillRecordFromElementRec(ELEMENT_RECORD* record, const ELEMENT_REC& rec) {
    switch (rec.kind) {
    case kFlash:
        static_cast<FLASH_RECORD*>(record)->point = rec.point;
        break;
    case kStraight:
        static_cast<STRAIGHT_RECORD*>(record)->segment = rec.segment;
        break;
    case kArc:
        static_cast<ARC_RECORD*>(record)->arc = rec.arc;
        break;
    case kRegionKind:
        // The record keeps its own property list; the group carries none.
        if (rec.group) {
            static_cast<REGION_RECORD*>(record)->group = *rec.group;
        }
        break;
    case kRoutingPath:
        if (rec.routingPath) {
            static_cast<ROUTING_PATH_RECORD*>(record)->path = *rec.routingPath;
        }
        break;
    case kComponent:
        if (rec.component) {
            auto* component = static_cast<COMPONENT_RECORD*>(record);
            // The component object is shared with the descriptor here, whereas AddCopyOfElement
            // duplicates it.
            component->component = rec.component->component;
            component->props = rec.component->props;
        }
        break;
    default:
        break;
    }
}

// A missing group, path or component also counts as out of range, so AddElementFromRecord may
// dereference them once this has passed.
bool IsRecordInRange(const ELEMENT_REC& rec) {
    switch (rec.kind) {
    case kFlash:
        return IsValidPoint(rec.point);
    case kStraight:
        return IsValidPoint(rec.segment.start) && IsValidPoint(rec.segment.end);
    case kArc: {
        // The ends are converted on a copy, so the descriptor's arc stays as given.
        lARC arc = rec.arc;
        arc.MakeAbsolute();
        return IsValidPoint(rec.arc.centre) && IsValidPoint(arc.start) && IsValidPoint(arc.end);
    }
    case kRegionKind:
        return rec.group && rec.group->polys != nullptr && IsValidRect(rec.group->polys->box);
    case kRoutingPath:
        return rec.routingPath && IsValidRect(rec.routingPath->Extent());
    case kComponent:
        return rec.component && rec.component->component &&
               IsValidRect(rec.component->component->Extent());
    default:
        return false;
    }
}

} // namespace

// Null brings back the do-nothing hooks. The pointer is not owned: the object must live until it
// is replaced.
void SetElementStoreHooks(ElementStoreHooks* installed) {
    hooks = installed != nullptr ? installed : &defaultHooks;
}

// An override SUBLAYER wins over an override entry, and that over the bank's own layer. Open
// blocks are entered only in the last case.
NODE* GetTargetSublayer(std::uint32_t bank, std::int32_t layer, std::int32_t n) {
    BOARD_DATABASE& board = Board();
    if (board.overrideSublayer != nullptr) {
        return board.overrideSublayer;
    }
    if (board.overrideLayerEntry != nullptr) {
        // Of n only the parity reaches an override entry: 4 asks for -2, while 7 and 0 ask for -1.
        return FindOrAddSublayer(*board.overrideLayerEntry, n != 0 && (n & 1) == 0 ? -2 : -1);
    }
    // Only banks up to the selected one have 0 and negative numbers resolved here; for the others
    // n is passed on as it is.
    if (bank <= kSelectedBank && n <= 0) {
        n = ResolveBoardSublayer(layer, n);
    }
    NODE* node = FindOrAddSublayer(board.banks[bank].entries[static_cast<std::size_t>(layer)], n);
    if (board.blockStack.empty()) {
        return node;
    }
    // The innermost level's cached node ends the descent at once. The cache does not record for
    // which position it was filled.
    if (board.blockStack.back().cached != nullptr) {
        return board.blockStack.back().cached;
    }
    // Levels run from the outermost inwards, each block being sought in the node of the one
    // before. Every level keeps its node, so the next call needs no search.
    for (SR_LEVEL& level : board.blockStack) {
        node = BlockNodeIn(*node, level);
        level.cached = node;
    }
    return node;
}

// A region of the same kind and D-code in the node is reused, so elements that differ only in
// geometry share one. A new region starts empty; a caller whose add may be refused discards it
// afterwards.
REGION* OpenRegion(const POSITION& position, std::uint8_t kind, std::uint32_t dcode) {
    AssertBoardWritable();
    BOARD_DATABASE& board = Board();
    NODE* node = GetTargetSublayer(position.bank, position.layer, position.sublayer);
    REGION* region = FindRegionInSublayer(node->chain, kind, dcode);
    if (region == nullptr) {
        region = InitRegion(kind, dcode);
        LinkRegionAtHead(*node, region);
        ELEMENT_BANK& bank = board.banks[position.bank];
        // Opening can only raise the top layer; RecountBankTopLayer is what lowers it.
        bank.highestUsedLayer = std::max(bank.highestUsedLayer, position.layer);
    }
    board.currentDbp.region = region;
    SetTallyTarget(region);
    return region;
}

REGION* OpenRegionForRecord(const ELEMENT_REC& rec) {
    return OpenRegion({Board().insertBank, rec.layer, rec.sublayer}, rec.kind, rec.dcode);
}

// The region opened lies in the insert bank, so one from another bank gets a counterpart there
// with the same layer, sub-layer, kind and D-code.
REGION* ReopenRegionOf(const REGION* region) {
    const POSITION position = GetRegionPosition(region);
    return OpenRegion({Board().insertBank, position.layer, position.sublayer}, region->kind,
                      region->dcode);
}

REGION* MakeStepRepeatBlock(NODE& node, const SR_PTR& level, std::int32_t blockId) {
    AssertBoardWritable();
    REGION* region = InitRegion(kStepRepeat, 10000);
    auto contents = std::make_unique<SR_NODE>();
    contents->type = kStepRepeatNode;
    // The way back up: CopiesAbove climbs through this pointer to find the blocks around a region.
    contents->ownerRegion = region;
    contents->xCount = level.xCount;
    contents->yCount = level.yCount;
    contents->xStep = level.xStep;
    contents->yStep = level.yStep;
    contents->blockId = blockId;
    region->contents = std::move(contents);
    LinkRegionAtHead(node, region);
    return region;
}

bool DiscardRegionIfEmpty(REGION* region) {
    AssertBoardWritable();
    if (region == nullptr || !IsRegionEmpty(*region)) {
        return false;
    }
    // An empty region has no records, so no counter changes. The owner is read while the region
    // still exists.
    NODE* owner = region->owner;
    UnlinkRegionFromOwner(region);
    RemoveOwnerIfEmpty(owner);
    delete region;
    return true;
}

bool DiscardCurrentRegionIfEmpty() {
    BOARD_DATABASE& board = Board();
    if (!DiscardRegionIfEmpty(board.currentDbp.region)) {
        return false;
    }
    // The region has been deleted, so the pointer to it must not stay current.
    board.currentDbp.region = nullptr;
    return true;
}

// Caches the counters and the copy count, so that an add need not look them up again. For null or
// a block only the region field changes, and the cached values stay.
void SetTallyTarget(REGION* region) {
    ELEMENT_TALLY& tally = Board().tally;
    tally.region = region;
    if (region == nullptr || IsBlockKind(region->kind)) {
        return;
    }
    const COUNTERS counters = CountersOf(*region);
    tally.dcodeCounter = counters.dcode;
    tally.layerCounter = counters.layer;
    tally.copies = CountBlockCopies();
}

// One element added inside blocks that make 6 copies counts as 6.
void AddToTally(std::int32_t n) {
    ELEMENT_TALLY& tally = Board().tally;
    AddToCounters({tally.dcodeCounter, tally.layerCounter}, std::int64_t{n} * tally.copies);
}

bool AddFlashElement(lPOINT point) {
    auto* record = NewRecord<FLASH_RECORD>();
    record->point = point;
    AddElementToCurrentRegion(record);
    return true;
}

bool AddStraightElement(const END_PTS& segment) {
    if (segment.start == segment.end) {
        return Refuse(Board().refused.degenerate);
    }
    auto* record = NewRecord<STRAIGHT_RECORD>();
    record->segment = segment;
    AddElementToCurrentRegion(record);
    return true;
}

bool AddArcElement(const lARC& arc) {
    if (IsDegenerateArc(arc)) {
        return Refuse(Board().refused.degenerate);
    }
    auto* record = NewRecord<ARC_RECORD>();
    record->arc = arc;
    AddElementToCurrentRegion(record);
    return true;
}

// Takes the group over in either case: a degenerate one is deleted and counted as refused.
bool AddRegionElement(lPOLYGROUP* group) {
    if (lPOLYGROUP::IsDegenerate(group)) {
        delete group;
        return Refuse(Board().refused.degenerate);
    }
    auto* record = NewRecord<REGION_RECORD>();
    // The polygons are moved out and the pointer cleared, so that deleting the group leaves them
    // with the record.
    record->group.polys = std::exchange(group->polys, nullptr);
    record->group.tag = group->tag;
    delete group;
    AddElementToCurrentRegion(record);
    return true;
}

std::int32_t AddPolygonListElements(lPOLYGROUP*& head) {
    return AddGroupsWithProps(head, nullptr);
}

std::int32_t AddPolygonListCopies(const lPOLYGROUP* head) {
    std::int32_t added = 0;
    for (const lPOLYGROUP* group = head; group != nullptr; group = group->next) {
        // Each copy is given away to the add, and the source list stays intact.
        added += AddRegionElement(new lPOLYGROUP(*group)) ? 1 : 0;
    }
    return added;
}

void AddRecordToCurrentRegion(ELEMENT_RECORD* record) {
    AddElementToCurrentRegion(record);
}

// No region is looked up or checked: the caller answers for the record's kind fitting the region.
void AddRecordToRegion(REGION* region, ELEMENT_RECORD* record) {
    Board().currentDbp.region = region;
    SetTallyTarget(region);
    AddElementToCurrentRegion(record);
}

// The record must be out of its old chain already, since its next pointer is overwritten. It joins
// the current region and is counted as one more element.
void RelinkCurrentRecord() {
    AddElementToCurrentRegion(Board().currentDbp.element);
}

// The copy goes into the region of the original, which becomes current. Flashes, draws, arcs,
// regions and paths take over their geometry, components their properties as well.
bool AddCopyOfElement(const DBP& dbp) {
    BOARD_DATABASE& board = Board();
    board.currentDbp = dbp;
    SetTallyTarget(dbp.region);
    // Bound before the add, because dbp may be the board's current pair itself, whose element the
    // add replaces.
    const ELEMENT_RECORD& source = *dbp.element;
    switch (dbp.region->kind) {
    case kFlash:
        return AddFlashElement(static_cast<const FLASH_RECORD&>(source).point);
    case kStraight:
        return AddStraightElement(static_cast<const STRAIGHT_RECORD&>(source).segment);
    case kArc:
        return AddArcElement(static_cast<const ARC_RECORD&>(source).arc);
    case kRegionKind:
        return AddRegionElement(new lPOLYGROUP(static_cast<const REGION_RECORD&>(source).group));
    case kRoutingPath: {
        auto* record = NewRecord<ROUTING_PATH_RECORD>();
        record->path = static_cast<const ROUTING_PATH_RECORD&>(source).path;
        AddElementToCurrentRegion(record);
        return true;
    }
    case kComponent: {
        const auto& original = static_cast<const COMPONENT_RECORD&>(source);
        auto* record = NewRecord<COMPONENT_RECORD>();
        // A component object of its own, so a change to one of the two does not show in the other.
        record->component = original.component
                                ? std::make_shared<QXT::ComponentInfo>(*original.component)
                                : nullptr;
        record->props = original.props;
        AddElementToCurrentRegion(record);
        return true;
    }
    default:
        return false;
    }
}

bool AddFlashAtCurrentPosition(std::int32_t x, std::int32_t y) {
    OpenRegionAtCurrentPosition(kFlash);
    return AddFlashElement({x, y});
}

bool AddStraightAtCurrentPosition(const END_PTS& segment) {
    OpenRegionAtCurrentPosition(kStraight);
    auto* record = NewRecord<STRAIGHT_RECORD>();
    record->segment = segment;
    AddElementToCurrentRegion(record);
    return true;
}

bool AddRegionAtCurrentPosition(lPOLYGROUP* group, const EL_PROP_LIST& props) {
    OpenRegionAtCurrentPosition(kRegionKind);
    const bool added = AddRegionWithProps(group, &props);
    // A refused group can leave the region just opened without records; it is dropped here.
    DiscardCurrentRegionIfEmpty();
    return added;
}

std::int32_t AddPolygonListAtCurrentPosition(lPOLYGROUP* head, const EL_PROP_LIST& props) {
    OpenRegionAtCurrentPosition(kRegionKind);
    const std::int32_t added = AddGroupsWithProps(head, &props);
    DiscardCurrentRegionIfEmpty();
    return added;
}

std::int32_t AddPolygonListWithProps(lPOLYGROUP*& head, const EL_PROP_LIST& props) {
    // The caller's head is cleared first, as the list is consumed even where groups are refused.
    return AddPolygonListAtCurrentPosition(std::exchange(head, nullptr), props);
}

bool AddRegionCopyAt(const lPOLYGROUP& group, const POSITION& position) {
    OpenRegion(position, kRegionKind, 10000);
    const bool added = AddRegionElement(new lPOLYGROUP(group));
    DiscardCurrentRegionIfEmpty();
    return added;
}

std::int32_t AddPolygonListAtPosition(lPOLYGROUP*& head, std::int32_t layer,
                                      std::int32_t sublayer) {
    // Always the new unselected bank, whatever the insert bank is set to.
    OpenRegion({kNewUnselectedBank, layer, sublayer}, kRegionKind, 10000);
    const std::int32_t added = AddPolygonListElements(head);
    DiscardCurrentRegionIfEmpty();
    return added;
}

void AddElementFromRecord(ELEMENT_REC& rec, bool copy) {
    BOARD_DATABASE& board = Board();
    if (rec.kind > kComponent) {
        return;
    }
    if (!IsRecordInRange(rec)) {
        ++board.refused.outOfRange;
        return;
    }
    // AddStraightElement would refuse it as well, but only after a region had been opened for it.
    if (rec.kind == kStraight && rec.segment.start == rec.segment.end) {
        ++board.refused.degenerate;
        return;
    }
    OpenRegionForRecord(rec);
    // Borrowed data belongs to a database record: it is copied, never taken.
    copy = copy || (rec.kind == kRegionKind && !rec.group.owned()) ||
           (rec.kind == kRoutingPath && !rec.routingPath.owned()) ||
           (rec.kind == kComponent && !rec.component.owned());
    switch (rec.kind) {
    case kFlash:
        AddFlashElement(rec.point);
        break;
    case kStraight:
        AddStraightElement(rec.segment);
        break;
    case kArc:
        AddArcElement(rec.arc);
        break;
    case kRegionKind:
        // Without copying, the group passes to the board and the descriptor is left without one.
        AddRegionElement(copy ? new lPOLYGROUP(*rec.group) : rec.group.release());
        break;
    case kRoutingPath: {
        auto* record = NewRecord<ROUTING_PATH_RECORD>();
        record->path = copy ? *rec.routingPath : std::move(*rec.routingPath);
        if (!copy) {
            // The path has been moved from, so the descriptor drops the hollow object.
            rec.routingPath.reset();
        }
        AddElementToCurrentRegion(record);
        break;
    }
    default:
        if (copy) {
            auto* record = NewRecord<COMPONENT_RECORD>();
            record->component = std::make_shared<QXT::ComponentInfo>(*rec.component->component);
            record->props = rec.component->props;
            AddElementToCurrentRegion(record);
        } else {
            // The descriptor's own record becomes the board's record, with its component and
            // properties.
            AddElementToCurrentRegion(rec.component.release());
        }
        break;
    }
}

// Returns the link that points at the record, so a caller can unlink it without seeking its
// predecessor. A hit sets the current pair and the source bank; a miss leaves both alone. Only
// regions directly in the SUBLAYER are searched, not those inside blocks.
ELEMENT_RECORD** FindElementInBank(const ELEMENT_REC& rec, std::uint32_t bank) {
    BOARD_DATABASE& board = Board();
    if (rec.layer < 1 || rec.layer > 255) {
        return nullptr;
    }
    const LAYER_ENTRY& entry = board.banks[bank].entries[static_cast<std::size_t>(rec.layer)];
    SUBLAYER* sublayer = FindSublayer(entry, rec.sublayer);
    if (!SublayerMatches(sublayer, rec.sublayer)) {
        return nullptr;
    }
    for (REGION* region = sublayer->chain; region != nullptr; region = region->next) {
        if (!RegionMatches(*region, rec.kind, rec.dcode)) {
            continue;
        }
        for (ELEMENT_RECORD** link = &region->records; *link != nullptr; link = &(*link)->next) {
            if (RecordEquals(region->kind, **link, rec)) {
                board.currentDbp = {region, *link};
                board.sourceBank = static_cast<std::uint8_t>(bank);
                return link;
            }
        }
    }
    return nullptr;
}

// The unselected bank is tried first, so of equal elements in both banks the unselected one is
// found.
ELEMENT_RECORD** FindMatchingElement(const ELEMENT_REC& rec, std::uint32_t bankMask) {
    if (rec.kind == kNoKind) {
        return nullptr;
    }
    ELEMENT_RECORD** link = (bankMask & BankBit(kUnselectedBank)) != 0
                                ? FindElementInBank(rec, kUnselectedBank)
                                : nullptr;
    if (link == nullptr && (bankMask & BankBit(kSelectedBank)) != 0) {
        link = FindElementInBank(rec, kSelectedBank);
    }
    return link;
}

// The record unlinked stays current and is not freed, so it falls to the caller. With keep, the
// counters and the box are untouched and the region stays, even without records.
bool UnlinkMatchingElement(const ELEMENT_REC& rec, std::uint32_t bankMask, bool keep) {
    AssertBoardWritable();
    BOARD_DATABASE& board = Board();
    ELEMENT_RECORD** link = FindMatchingElement(rec, bankMask);
    if (link == nullptr) {
        return false;
    }
    ELEMENT_RECORD* record = *link;
    *link = record->next;
    record->next = nullptr;
    REGION* region = board.currentDbp.region;
    if (keep) {
        return true;
    }
    // Uncounted through the region, because the tally may be aimed at another one. DeleteRegion
    // counts only records still linked, so this one is not taken off twice.
    AddToCounters(CountersOf(*region), -std::int64_t{CopiesAbove(*region)});
    if (region->records == nullptr) {
        DeleteRegion(region);
        board.currentDbp.region = nullptr;
    } else {
        // Include only widens a box, so shrinking it takes a pass over the records left.
        RecomputeRegionBox(*region);
    }
    return true;
}

bool StoreElementRecord(const ELEMENT_REC& rec, bool useGiven, std::uint32_t bankMask) {
    BOARD_DATABASE& board = Board();
    const ELEMENT_REC& stored = useGiven ? rec : board.currentElement;
    // The kinds must agree because the record is refilled in place and keeps its type.
    if (stored.kind != rec.kind || !UnlinkMatchingElement(stored, bankMask, false)) {
        board.currentDbp.element = nullptr;
        return false;
    }
    // Still current here, even if its old region was emptied and deleted.
    ELEMENT_RECORD* record = board.currentDbp.element;
    if (!useGiven) {
        // Called before the fill below overwrites the record's old geometry.
        hooks->RecordUndoOfCurrentElement();
        FillRecordFromElementRec(record, rec);
    }
    // Layer, sub-layer and D-code come from the descriptor, so the record may end up in another
    // region, in the insert bank.
    OpenRegionForRecord(rec);
    AddElementToCurrentRegion(record);
    ++board.changeCount;
    if (!useGiven) {
        hooks->CommitNewElements();
    }
    return true;
}

// Null without a current region and record; the callers test the result before writing.
std::int32_t* GetCurrentNetWord() {
    const DBP& current = Board().currentDbp;
    return current.region != nullptr && current.element != nullptr
               ? GetRecordNetWord(current.region->kind, current.element)
               : nullptr;
}

void ClearCurrentNet() {
    if (std::int32_t* word = GetCurrentNetWord()) {
        *word = kNoNet;
    }
}

void SetCurrentElementNet(std::int32_t net) {
    std::int32_t* word = GetCurrentNetWord();
    // A value that stands for no net is ignored; ClearCurrentNet is the way to take a net off.
    if (HasNet(net) && word != nullptr) {
        *word = net;
    }
}

void ForgetCurrentRegion(const REGION* region) {
    BOARD_DATABASE& board = Board();
    if (board.currentDbp.region == region) {
        board.currentDbp.region = nullptr;
    }
}

// Returns the next region, so a walk can go on after the deletion.
REGION* DeleteRegion(REGION* region) {
    AssertBoardWritable();
    // A record taken out before stays current.
    ForgetCurrentRegion(region);
    // Successor, position and copy count are read while the region is linked and its owner exists;
    // unlinking clears next, and removing the owner cuts the way up.
    REGION* next = region->next;
    NODE* owner = region->owner;
    const POSITION position = GetRegionPosition(region);
    const std::uint32_t copies = CopiesAbove(*region);
    UnlinkRegionFromOwner(region);
    // Has to come before the contents are freed, since it counts the records and child regions.
    UncountRegion(*region, copies);
    // The bank's top layer can only sink when an entry loses its last SUBLAYER, so the scan is
    // spared otherwise.
    if (RemoveOwnerIfEmpty(owner)) {
        RecountBankTopLayer(Board().banks[position.bank]);
    }
    FreeRegionContents(*region);
    delete region;
    return next;
}

REGION* DeleteRegionIfEmpty(REGION* region) {
    if (IsRegionEmpty(*region)) {
        return DeleteRegion(region);
    }
    if (region->records != nullptr) {
        // Records may have been taken out before the call, so the box is worked out anew. A block
        // is left as it is.
        RecomputeRegionBox(*region);
    }
    return region->next;
}

// The region is neither unlinked nor its owner removed: the caller must drop the link to it, as
// when freeing a whole chain. The owner has to exist still, for the copy count.
REGION* DeleteRegionCounted(REGION* region) {
    AssertBoardWritable();
    REGION* next = region->next;
    UncountRegion(*region, CopiesAbove(*region));
    FreeRegionContents(*region);
    delete region;
    return next;
}

REGION* DeleteRegionUncounting(REGION* region, std::int32_t n) {
    AssertBoardWritable();
    // Stands for n records the caller has already unlinked, so 2 of them under 6 copies take off
    // 12. It comes first because the region may be deleted next.
    AddToCounters(CountersOf(*region), -std::int64_t{n} * CopiesAbove(*region));
    return DeleteRegionIfEmpty(region);
}

void RecountBankTopLayer(ELEMENT_BANK& bank) {
    // Stays 0 when no layer from 255 down to 1 has an entry in use.
    bank.highestUsedLayer = 0;
    for (std::int32_t layer = 255; layer >= 1; --layer) {
        if (bank.entries[static_cast<std::size_t>(layer)].count != 0) {
            bank.highestUsedLayer = layer;
            return;
        }
    }
}

void RecomputeRegionBox(REGION& region) {
    // A region without records ends with the empty box.
    region.box = kEmptyRect;
    for (const ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        region.box.Include(RecordBox(region.kind, *record));
    }
}

} // namespace kv
