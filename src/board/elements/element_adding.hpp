#pragma once

#include "board/store/board_database.hpp"

namespace kv {

// Opening a REGION: the node that receives new elements at a position, then
// the REGION of that kind and D-code in it, made current.
NODE* GetTargetSublayer(std::uint32_t bank, std::int32_t layer, std::int32_t n);
REGION* OpenRegion(const POSITION& position, std::uint8_t kind, std::uint32_t dcode);
REGION* OpenRegionForRecord(const ELEMENT_REC& rec);
REGION* ReopenRegionOf(const REGION* region);
bool DiscardCurrentRegionIfEmpty();
bool DiscardRegionIfEmpty(REGION* region);
// A kind-6 REGION at the head of the node's chain owning a new block node.
REGION* MakeStepRepeatBlock(NODE& node, const SR_PTR& level, std::int32_t blockId);

// Adding to the current REGION; each new record becomes current. Degenerate
// geometry is refused with false and counted in Board().refused.
bool AddFlashElement(lPOINT point);
bool AddStraightElement(const END_PTS& segment);
bool AddArcElement(const lARC& arc);
// Takes the group over: its polygon chain and net word go into the record and
// its shell is freed; a degenerate group is freed and refused.
bool AddRegionElement(lPOLYGROUP* group);
// One record per group of the list, which is emptied; the number added.
std::int32_t AddPolygonListElements(lPOLYGROUP*& head);
std::int32_t AddPolygonListCopies(const lPOLYGROUP* head);
void AddRecordToCurrentRegion(ELEMENT_RECORD* record);
void AddRecordToRegion(REGION* region, ELEMENT_RECORD* record);
void RelinkCurrentRecord();
bool AddCopyOfElement(const DBP& dbp);
bool AddFlashAtCurrentPosition(std::int32_t x, std::int32_t y);
bool AddStraightAtCurrentPosition(const END_PTS& segment);
// Region records at the current descriptor's position, each with a copy of
// the property list; every group is consumed, and a REGION left empty is
// discarded.
bool AddRegionAtCurrentPosition(lPOLYGROUP* group, const EL_PROP_LIST& props);
std::int32_t AddPolygonListAtCurrentPosition(lPOLYGROUP* head, const EL_PROP_LIST& props);
std::int32_t AddPolygonListWithProps(lPOLYGROUP*& head, const EL_PROP_LIST& props);
bool AddRegionCopyAt(const lPOLYGROUP& group, const POSITION& position);
// Into bank 2; the list is emptied.
std::int32_t AddPolygonListAtPosition(lPOLYGROUP*& head, std::int32_t layer, std::int32_t sublayer);

// Files the element a descriptor holds; coordinates beyond plus or minus
// 1,000,000,000 are refused and counted.
void AddElementFromRecord(ELEMENT_REC& rec, bool copy);
ELEMENT_RECORD** FindElementInBank(const ELEMENT_REC& rec, std::uint32_t bank);
ELEMENT_RECORD** FindMatchingElement(const ELEMENT_REC& rec, std::uint32_t bankMask);
bool UnlinkMatchingElement(const ELEMENT_REC& rec, std::uint32_t bankMask, bool keep);
// Replaces the stored element that equals the descriptor (or, without
// useGiven, the current element) by the given descriptor's geometry; the
// record keeps its net word and properties.
bool StoreElementRecord(const ELEMENT_REC& rec, bool useGiven, std::uint32_t bankMask);
void SetCurrentElementNet(std::int32_t net);
// The current record's net word; null for kinds without one.
std::int32_t* GetCurrentNetWord();
void ClearCurrentNet();

void SetTallyTarget(REGION* region);
void AddToTally(std::int32_t n);

// Removal.
// The current REGION never outlives it: a later addition or rebuild would
// otherwise reach a freed one. Every path that frees a REGION calls this.
void ForgetCurrentRegion(const REGION* region);
REGION* DeleteRegion(REGION* region);
// DeleteRegion when it holds nothing, else its box is recomputed; the next
// group of its chain.
REGION* DeleteRegionIfEmpty(REGION* region);
// For a group the caller has unlinked: uncounts, frees it and its contents.
REGION* DeleteRegionCounted(REGION* region);
// After n of its records were removed: takes them off its counters, once per
// copy of the blocks above it, then DeleteRegionIfEmpty.
REGION* DeleteRegionUncounting(REGION* region, std::int32_t n);
void RecountBankTopLayer(ELEMENT_BANK& bank);
void RecomputeRegionBox(REGION& region);

// How StoreElementRecord records undo of the current element and commits it.
// A seam with a default: nothing installs real hooks yet (InstallBoardServices
// leaves the defaults, which do neither), and tests may put their own in place.
class ElementStoreHooks {
public:
    virtual ~ElementStoreHooks() = default;
    virtual void RecordUndoOfCurrentElement() {}
    virtual void CommitNewElements() {}
};
// Null puts the defaults back.
void SetElementStoreHooks(ElementStoreHooks* hooks);

} // namespace kv
