#pragma once

#include "board/dcodes/aperture_shape.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>

namespace kv {

// One D-code. Records never move while their D-code exists; holders keep the
// record index. A record is freed only through its table (DCODE_TABLE::
// FreeDCodeRecord), which keeps track of the lowest free one.
struct DIX_DESC {
    std::uint32_t number = 0; // 0: a free record
    std::uint32_t marks = 0;
    std::uint32_t flashCount = 0;
    std::uint32_t straightCount = 0;
    std::uint32_t arcCount = 0;
    DC_SHAPE shape;
    // Index plus 1 of the pending transcoding entry; 0 when none.
    std::uint32_t transcodeLink = 0;

    bool IsUsed() const { return flashCount + straightCount + arcCount != 0; }
};

struct DCODE_INDEX_ENTRY {
    std::int32_t number;
    std::uint32_t record;
};

struct DCODE_ITERATOR {
    std::int32_t position = 0;
    DIX_DESC* record = nullptr;
};

inline constexpr std::uint32_t kMaxDCodes = 10000;
inline constexpr std::uint32_t kNoDCode = 10000;
inline constexpr std::int32_t kEndDCodeNumber = 0x7FFFFFFF;

// The D-code table: 10000 records, the none record behind them, and the index
// sorted by number with its end entry. Records live in blocks made when a
// record of the block is first written, since a job uses few of them; a record
// of a block not made yet reads as a free one.
class DCODE_TABLE {
public:
    DCODE_TABLE();
    DCODE_TABLE(const DCODE_TABLE&) = delete;
    DCODE_TABLE& operator=(const DCODE_TABLE&) = delete;

    DIX_DESC& Record(std::uint32_t index) {
        if (index >= kMaxDCodes) {
            return none_;
        }
        const std::unique_ptr<RECORD_BLOCK>& block = blocks_[index / kRecordsPerBlock];
        return (block ? *block : MakeBlock(index / kRecordsPerBlock))[index % kRecordsPerBlock];
    }
    const DIX_DESC& Record(std::uint32_t index) const;
    std::int32_t Count() const { return count_; }
    std::span<const DCODE_INDEX_ENTRY> Index() const {
        return {index_.data(), static_cast<std::size_t>(count_) + 1};
    }
    // The record index of a shape that lies in the table, else -1.
    std::int32_t IndexOfShape(const DC_SHAPE* shape) const;

    DIX_DESC* FindDCode(std::int32_t number);
    std::uint32_t GetDCodeIndex(std::int32_t number) const;
    std::int32_t GetDCodePosition(std::int32_t number) const;
    DC_SHAPE* GetDCodeShape(std::int32_t number);
    bool IsDCodeUnused(std::int32_t number) const;
    bool DCodeHasSize(std::int32_t number) const;
    bool IsDCodeBlank(std::uint32_t index) const;
    std::int32_t GetLowestDCodeNumber() const { return index_[0].number; }

    bool FindOrAddDCode(std::uint32_t& index, std::int32_t number);
    DIX_DESC* GetOrAddDCode(std::int32_t number);
    std::uint32_t GetOrAddDCodeIndex(std::int32_t number);
    // The lowest free record, given the number; kNoDCode when none is left.
    std::uint32_t TakeFreeDCodeRecord(std::int32_t number);
    void IndexDCodeRecord(std::int32_t number, std::uint32_t record);
    bool SetDCodeShape(std::int32_t number, const DC_SHAPE& shape);
    void ReplaceDCodeShape(DIX_DESC& record, const DC_SHAPE& shape);
    bool DefineDCodeAsk(std::int32_t number, const DC_SHAPE& shape);

    void DeleteDCodeRecord(DIX_DESC& record);
    // The record becomes free (number 0) without touching the index: an
    // alias, which the index does not hold.
    void FreeDCodeRecord(DIX_DESC& record);
    bool DeleteDCodeIfUnused(std::uint32_t index);
    void DropPlaceholderDCode();
    int DeleteDCodesByMark(std::uint32_t mask, std::uint32_t value);
    int DeleteDCodesNotInSet(const std::set<std::int32_t>& numbers);
    int DeleteUnusedDCodesInSet(const std::set<std::int32_t>& numbers);
    int DeleteUnusedDCodesWhere(const std::function<bool(std::int32_t)>& accept);
    void ClearDCodeTable();

    bool NextDCodeRecord(DCODE_ITERATOR& it);
    bool NextDCodeRecordInList(DCODE_ITERATOR& it, std::uint32_t mask);
    bool NextUsedDCodeRecord(DCODE_ITERATOR& it);
    void SeekDCodeIterator(DCODE_ITERATOR& it, std::int32_t number) const;
    void ForEachDCode(const std::function<void(DIX_DESC&)>& fn);

    std::int32_t FirstFreeDCodeNumber(std::int32_t n) const;
    std::int32_t FirstFreeOrUnusedDCodeNumber(std::int32_t n) const;
    std::int32_t NextFreeOrUnusedDCodeNumber(std::int32_t n) const;
    std::int32_t FreeDCodeNumberNextTo(std::int32_t n) const;

    void ClearDCodeFlagBits(std::uint32_t mask);
    void ClearDCodeMarks();

    // Heads of the chains of N shapes per tool: record index plus 1, 0 when empty.
    std::array<std::uint32_t, 256> toolChainHeads{};
    // D-codes made or reshaped by the generator since the marks were cleared.
    std::int32_t generatedCount = 0;
    // The generator's current values: the current D-code (number and record),
    // the current polygon D-codes of classes 1 and 2, and the last generated
    // one (record indexes; kNoDCode for none).
    std::uint32_t currentNumber = 0;
    std::uint32_t currentIndex = kNoDCode;
    std::array<std::uint32_t, 2> polygonDCodes{kNoDCode, kNoDCode};
    std::uint32_t lastGenerated = kNoDCode;

private:
    static constexpr std::uint32_t kRecordsPerBlock = 64;
    static constexpr std::uint32_t kBlockCount =
        (kMaxDCodes + kRecordsPerBlock - 1) / kRecordsPerBlock;
    using RECORD_BLOCK = std::array<DIX_DESC, kRecordsPerBlock>;

    RECORD_BLOCK& MakeBlock(std::uint32_t block);
    void InsertIndexEntry(std::int32_t number, std::uint32_t record);
    void RemoveIndexEntry(std::int32_t number);
    std::size_t SearchPosition(std::int32_t number) const;
    void InitDCodeRecord(DIX_DESC& record);
    std::uint32_t TakeLowestFreeRecord();

    std::array<std::unique_ptr<RECORD_BLOCK>, kBlockCount> blocks_;
    DIX_DESC none_;
    std::array<DCODE_INDEX_ENTRY, kMaxDCodes + 1> index_;
    std::int32_t count_ = 0;
    // Every record below it is taken: the search for a free one starts here.
    std::uint32_t firstMaybeFree_ = 0;
};

// The current job's D-code table (defined with the store): the path for code
// not given a table.
DCODE_TABLE& BoardDCodes();

// Error 18 for a number outside 4..99999.
bool IsValidDCodeNumber(std::int32_t number);

// Defined, of a kind with an outline (not B, F or ?), and with a width and a
// height: a shape a stencil opening can be made of.
bool IsValidStencilDCode(DCODE_TABLE& table, std::int32_t number);

// A holder of one D-code.
struct CURRENT_DCODE {
    std::uint32_t number = 0;
    std::uint32_t index = kNoDCode;

    DIX_DESC* Define(DCODE_TABLE& table, std::int32_t n);
    void SetIndex(const DCODE_TABLE& table, std::uint32_t i);
};

} // namespace kv
