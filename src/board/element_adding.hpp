#pragma once

#include "board/board_database.hpp"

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
void AddRecordToCurrentRegion(ELEMENT_RECORD* record);
void AddRecordToRegion(REGION* region, ELEMENT_RECORD* record);
void RelinkCurrentRecord();
bool AddCopyOfElement(const DBP& dbp);
bool AddFlashAtCurrentPosition(std::int32_t x, std::int32_t y);
bool AddStraightAtCurrentPosition(const END_PTS& segment);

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

void SetTallyTarget(REGION* region);
void AddToTally(std::int32_t n);

// Removal.
REGION* DeleteRegion(REGION* region);
void RecountBankTopLayer(ELEMENT_BANK& bank);
void RecomputeRegionBox(REGION& region);

// Commit of the work banks and undo are built by the issues that own them;
// StoreElementRecord reaches them through these hooks.
class ElementStoreHooks {
public:
    virtual ~ElementStoreHooks() = default;
    virtual void RecordUndoOfCurrentElement() {}
    virtual void CommitNewElements() {}
};
void InstallElementStoreHooks(ElementStoreHooks* hooks);
