#include "board/dcodes/dcode_table.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "foundation/containers/binary_search.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace kv {

namespace {

// The name and the custom kind, which says how the shape's file is written.
bool SameCustomHeader(const DC_SHAPE& a, const DC_SHAPE& b) {
    const std::string na = a.custom ? a.custom->name : std::string();
    const std::string nb = b.custom ? b.custom->name : std::string();
    const int ka = a.custom ? a.custom->origin : 0;
    const int kb = b.custom ? b.custom->origin : 0;
    return ToUpperBytes(na) == ToUpperBytes(nb) && ka == kb;
}

bool HasEqualShape(const DIX_DESC& record, const DC_SHAPE& shape) {
    return ShapesEqual(record.shape, shape, 0) &&
           (shape.kind != kShapeCustom || SameCustomHeader(record.shape, shape));
}

const DIX_DESC& FreshRecord() {
    static const DIX_DESC record;
    return record;
}

} // namespace

bool IsValidDCodeNumber(std::int32_t number) {
    if (static_cast<std::uint32_t>(number - 4) <= 99995) {
        return true;
    }
    ReportError(kErrInvalidDCodeNumber, number);
    return false;
}

DCODE_TABLE::DCODE_TABLE() {
    index_[0] = {kEndDCodeNumber, kNoDCode};
    none_.shape.kind = kShapeUndefined;
}

const DIX_DESC& DCODE_TABLE::Record(std::uint32_t index) const {
    if (index >= kMaxDCodes) {
        return none_;
    }
    const std::unique_ptr<RECORD_BLOCK>& block = blocks_[index / kRecordsPerBlock];
    return block ? (*block)[index % kRecordsPerBlock] : FreshRecord();
}

DCODE_TABLE::RECORD_BLOCK& DCODE_TABLE::MakeBlock(std::uint32_t block) {
    blocks_[block] = std::make_unique<RECORD_BLOCK>();
    return *blocks_[block];
}

std::int32_t DCODE_TABLE::IndexOfShape(const DC_SHAPE* shape) const {
    if (shape == &none_.shape) {
        return static_cast<std::int32_t>(kNoDCode);
    }
    const std::less<const DC_SHAPE*> less;
    for (std::uint32_t b = 0; b < kBlockCount; ++b) {
        const RECORD_BLOCK* block = blocks_[b].get();
        if (block == nullptr || less(shape, &block->front().shape) ||
            less(&block->back().shape, shape)) {
            continue;
        }
        std::size_t low = 0;
        std::size_t high = block->size() - 1;
        while (low < high) {
            const std::size_t middle = low + (high - low + 1) / 2;
            if (less(shape, &(*block)[middle].shape)) {
                high = middle - 1;
            } else {
                low = middle;
            }
        }
        return &(*block)[low].shape == shape ? static_cast<std::int32_t>(b * kRecordsPerBlock + low)
                                             : -1;
    }
    return -1;
}

std::size_t DCODE_TABLE::SearchPosition(std::int32_t number) const {
    return BinarySearchIndex<DCODE_INDEX_ENTRY>(
        number, std::span<const DCODE_INDEX_ENTRY>(index_.data(), static_cast<std::size_t>(count_)),
        [](const DCODE_INDEX_ENTRY& entry, std::int32_t key) {
            return CompareInts(entry.number, key);
        });
}

std::int32_t DCODE_TABLE::GetDCodePosition(std::int32_t number) const {
    const std::size_t position = SearchPosition(number);
    return index_[position].number == number && position < static_cast<std::size_t>(count_)
               ? static_cast<std::int32_t>(position)
               : count_;
}

std::uint32_t DCODE_TABLE::GetDCodeIndex(std::int32_t number) const {
    return index_[static_cast<std::size_t>(GetDCodePosition(number))].record;
}

DIX_DESC* DCODE_TABLE::FindDCode(std::int32_t number) {
    const std::uint32_t index = GetDCodeIndex(number);
    return index == kNoDCode ? nullptr : &Record(index);
}

DC_SHAPE* DCODE_TABLE::GetDCodeShape(std::int32_t number) {
    DIX_DESC* record = FindDCode(number);
    return record != nullptr ? &record->shape : nullptr;
}

bool DCODE_TABLE::IsDCodeUnused(std::int32_t number) const {
    const std::uint32_t index = GetDCodeIndex(number);
    return index == kNoDCode || !Record(index).IsUsed();
}

bool DCODE_TABLE::DCodeHasSize(std::int32_t number) const {
    const std::uint32_t index = GetDCodeIndex(number);
    if (index == kNoDCode) {
        return false;
    }
    const DC_SHAPE& shape = Record(index).shape;
    if (shape.kind == kShapeBlank || shape.kind == kShapePolygon || shape.kind == kShapeEmpty) {
        return false;
    }
    const SHAPE_EXTENT extent = GetShapeExtent(shape, true);
    return std::min(extent.width, extent.height) != 0;
}

bool DCODE_TABLE::IsDCodeBlank(std::uint32_t index) const {
    return index < kNoDCode && Record(index).shape.kind == kShapeBlank;
}

void DCODE_TABLE::InitDCodeRecord(DIX_DESC& record) {
    record.number = 0;
    record.marks = 0;
    record.flashCount = record.straightCount = record.arcCount = 0;
    SetEmptyShape(record.shape);
    record.transcodeLink = 0;
}

std::uint32_t DCODE_TABLE::TakeLowestFreeRecord() {
    for (std::uint32_t index = firstMaybeFree_; index < kMaxDCodes; ++index) {
        DIX_DESC& record = Record(index);
        if (record.number == 0) {
            InitDCodeRecord(record);
            firstMaybeFree_ = index;
            return index;
        }
    }
    firstMaybeFree_ = kMaxDCodes;
    ReportError(kErrTooManyDCodes);
    return kNoDCode;
}

void DCODE_TABLE::InsertIndexEntry(std::int32_t number, std::uint32_t record) {
    const std::size_t position = SearchPosition(number);
    if (position >= static_cast<std::size_t>(count_) || index_[position].number != number) {
        std::memmove(&index_[position + 1], &index_[position],
                     (static_cast<std::size_t>(count_) + 1 - position) * sizeof(DCODE_INDEX_ENTRY));
        ++count_;
    }
    index_[position] = {number, record};
}

void DCODE_TABLE::RemoveIndexEntry(std::int32_t number) {
    const std::size_t position = SearchPosition(number);
    if (position < static_cast<std::size_t>(count_) && index_[position].number == number) {
        std::memmove(&index_[position], &index_[position + 1],
                     (static_cast<std::size_t>(count_) - position) * sizeof(DCODE_INDEX_ENTRY));
        --count_;
    }
}

bool DCODE_TABLE::FindOrAddDCode(std::uint32_t& index, std::int32_t number) {
    if (!IsValidDCodeNumber(number)) {
        return false;
    }
    index = GetOrAddDCodeIndex(number);
    return index != kNoDCode;
}

DIX_DESC* DCODE_TABLE::GetOrAddDCode(std::int32_t number) {
    std::uint32_t index = kNoDCode;
    return FindOrAddDCode(index, number) ? &Record(index) : nullptr;
}

std::uint32_t DCODE_TABLE::GetOrAddDCodeIndex(std::int32_t number) {
    const std::uint32_t found = GetDCodeIndex(number);
    if (found != kNoDCode) {
        return found;
    }
    const std::uint32_t record = TakeFreeDCodeRecord(number);
    if (record != kNoDCode) {
        IndexDCodeRecord(number, record);
    }
    return record;
}

std::uint32_t DCODE_TABLE::TakeFreeDCodeRecord(std::int32_t number) {
    const std::uint32_t record = TakeLowestFreeRecord();
    if (record != kNoDCode) {
        Record(record).number = static_cast<std::uint32_t>(number);
    }
    return record;
}

void DCODE_TABLE::IndexDCodeRecord(std::int32_t number, std::uint32_t record) {
    InsertIndexEntry(number, record);
}

void DCODE_TABLE::ReplaceDCodeShape(DIX_DESC& record, const DC_SHAPE& shape) {
    if (!HasEqualShape(record, shape)) {
        CopyShape(record.shape, shape, false, static_cast<std::int32_t>(record.number));
    }
}

bool DCODE_TABLE::SetDCodeShape(std::int32_t number, const DC_SHAPE& shape) {
    std::uint32_t index = kNoDCode;
    if (!FindOrAddDCode(index, number)) {
        return false;
    }
    ReplaceDCodeShape(Record(index), shape);
    return true;
}

bool DCODE_TABLE::DefineDCodeAsk(std::int32_t number, const DC_SHAPE& shape) {
    std::uint32_t index = kNoDCode;
    if (!FindOrAddDCode(index, number)) {
        return false;
    }
    const DIX_DESC& record = Record(index);
    if (record.IsUsed() && !ShapesEqual(record.shape, shape, 0) &&
        !AskWarning(kWarnDCodeChanged, kAskYesDefault, number)) {
        return false;
    }
    return SetDCodeShape(number, shape);
}

void DCODE_TABLE::DeleteDCodeRecord(DIX_DESC& record) {
    RemoveIndexEntry(static_cast<std::int32_t>(record.number));
    record.flashCount = record.straightCount = record.arcCount = 0;
    FreeDCodeRecord(record);
    ChangeShapeKind(record.shape, kShapeEmpty);
}

void DCODE_TABLE::FreeDCodeRecord(DIX_DESC& record) {
    record.number = 0;
    const std::int32_t index = IndexOfShape(&record.shape);
    if (index >= 0) {
        firstMaybeFree_ = std::min(firstMaybeFree_, static_cast<std::uint32_t>(index));
    }
}

bool DCODE_TABLE::DeleteDCodeIfUnused(std::uint32_t index) {
    DIX_DESC& record = Record(index);
    if (record.IsUsed()) {
        return false;
    }
    if (count_ == 1) {
        ChangeShapeKind(record.shape, kShapeEmpty);
    } else {
        DeleteDCodeRecord(record);
    }
    return true;
}

void DCODE_TABLE::DropPlaceholderDCode() {
    const DIX_DESC& first = Record(0);
    if (count_ > 1 && !first.IsUsed() &&
        (first.shape.kind == kShapeEmpty || first.shape.kind == kShapeUndefined)) {
        DeleteDCodeRecord(Record(0));
    }
}

int DCODE_TABLE::DeleteDCodesByMark(std::uint32_t mask, std::uint32_t value) {
    int deleted = 0;
    std::int32_t position = 0;
    while (position < count_ && count_ > 1) {
        DIX_DESC& record = Record(index_[static_cast<std::size_t>(position)].record);
        if ((record.marks & mask & 0xFF) == (value & 0xFF)) {
            DeleteDCodeRecord(record);
            ++deleted;
        } else {
            ++position;
        }
    }
    return deleted;
}

int DCODE_TABLE::DeleteDCodesNotInSet(const std::set<std::int32_t>& numbers) {
    int deleted = 0;
    std::int32_t position = 0;
    while (position < count_ && count_ > 1) {
        const DCODE_INDEX_ENTRY entry = index_[static_cast<std::size_t>(position)];
        if (numbers.count(entry.number) == 0) {
            DeleteDCodeRecord(Record(entry.record));
            ++deleted;
        } else {
            ++position;
        }
    }
    return deleted;
}

int DCODE_TABLE::DeleteUnusedDCodesInSet(const std::set<std::int32_t>& numbers) {
    int deleted = 0;
    for (const std::int32_t number : numbers) {
        DIX_DESC* record = FindDCode(number);
        if (record != nullptr && !record->IsUsed()) {
            DeleteDCodeRecord(*record);
            ++deleted;
        }
    }
    return deleted;
}

int DCODE_TABLE::DeleteUnusedDCodesWhere(const std::function<bool(std::int32_t)>& accept) {
    std::set<std::int32_t> numbers;
    for (std::int32_t position = 0; position < count_; ++position) {
        const std::int32_t number = index_[static_cast<std::size_t>(position)].number;
        if (accept(number)) {
            numbers.insert(number);
        }
    }
    return DeleteUnusedDCodesInSet(numbers);
}

void DCODE_TABLE::ClearDCodeTable() {
    none_.flashCount = none_.straightCount = none_.arcCount = 0;
    none_.shape.kind = kShapeUndefined;
    for (std::int32_t position = count_ - 1; position >= 0; --position) {
        DIX_DESC& record = Record(index_[static_cast<std::size_t>(position)].record);
        record.flashCount = record.straightCount = record.arcCount = 0;
        ChangeShapeKind(record.shape, kShapeEmpty);
        record.number = 0;
    }
    count_ = 0;
    firstMaybeFree_ = 0;
    index_[0] = {kEndDCodeNumber, kNoDCode};
    currentNumber = 0;
    currentIndex = kNoDCode;
    polygonDCodes = {kNoDCode, kNoDCode};
    lastGenerated = kNoDCode;
    SetDCodeShape(10, DC_SHAPE{});
}

bool DCODE_TABLE::NextDCodeRecord(DCODE_ITERATOR& it) {
    if (it.position < 0 || it.position >= count_) {
        return false;
    }
    it.record = &Record(index_[static_cast<std::size_t>(it.position++)].record);
    return true;
}

bool DCODE_TABLE::NextDCodeRecordInList(DCODE_ITERATOR& it, std::uint32_t mask) {
    while (NextDCodeRecord(it)) {
        if (mask == 0 || (it.record->marks & mask) != 0) {
            return true;
        }
    }
    return false;
}

bool DCODE_TABLE::NextUsedDCodeRecord(DCODE_ITERATOR& it) {
    while (NextDCodeRecord(it)) {
        if (it.record->IsUsed() && it.record->shape.kind != kShapeBlank) {
            return true;
        }
    }
    return false;
}

void DCODE_TABLE::SeekDCodeIterator(DCODE_ITERATOR& it, std::int32_t number) const {
    std::int32_t position = 0;
    while (index_[static_cast<std::size_t>(position)].number < number && position < count_) {
        ++position;
    }
    it.position = position;
}

void DCODE_TABLE::ForEachDCode(const std::function<void(DIX_DESC&)>& fn) {
    for (std::int32_t position = 0; position < count_; ++position) {
        fn(Record(index_[static_cast<std::size_t>(position)].record));
    }
}

std::int32_t DCODE_TABLE::FirstFreeDCodeNumber(std::int32_t n) const {
    if (count_ >= static_cast<std::int32_t>(kMaxDCodes)) {
        return 0;
    }
    std::int32_t candidate = 10;
    for (std::int32_t position = 0; position < count_; ++position) {
        const std::int32_t number = index_[static_cast<std::size_t>(position)].number;
        if (number > candidate && number > n) {
            break;
        }
        candidate = number + 1;
    }
    return std::max(n, candidate);
}

std::int32_t DCODE_TABLE::FirstFreeOrUnusedDCodeNumber(std::int32_t n) const {
    const std::int32_t free = FirstFreeDCodeNumber(n);
    if (free != 0 || count_ == 0) {
        return free;
    }
    for (std::int32_t position = 0; position < count_; ++position) {
        const DCODE_INDEX_ENTRY entry = index_[static_cast<std::size_t>(position)];
        const DIX_DESC& record = Record(entry.record);
        if (!record.IsUsed() && record.transcodeLink == 0) {
            return entry.number;
        }
    }
    return 0;
}

std::int32_t DCODE_TABLE::NextFreeOrUnusedDCodeNumber(std::int32_t n) const {
    for (std::int32_t number = std::max(n, 10); number < 99999; ++number) {
        if (IsDCodeUnused(number)) {
            return number;
        }
    }
    return 99999;
}

std::int32_t DCODE_TABLE::FreeDCodeNumberNextTo(std::int32_t n) const {
    const std::int32_t p = GetDCodePosition(n);
    if (p == count_) {
        return FirstFreeDCodeNumber(10);
    }
    const auto at = [&](std::int32_t position) {
        return index_[static_cast<std::size_t>(position)].number;
    };
    if ((p > 0 && at(p - 1) < n - 1) || (p == 0 && n > 10)) {
        return n - 1;
    }
    if (n + 1 < at(p + 1)) {
        return n + 1;
    }
    return FirstFreeDCodeNumber(10);
}

void DCODE_TABLE::ClearDCodeFlagBits(std::uint32_t mask) {
    ForEachDCode([mask](DIX_DESC& record) { record.marks &= ~(mask & 0xFFFF); });
}

void DCODE_TABLE::ClearDCodeMarks() {
    ForEachDCode([](DIX_DESC& record) { record.marks &= ~0xFFFFu; });
    generatedCount = 0;
}

DIX_DESC* CURRENT_DCODE::Define(DCODE_TABLE& table, std::int32_t n) {
    std::uint32_t i = kNoDCode;
    if (!table.FindOrAddDCode(i, n)) {
        return nullptr;
    }
    number = static_cast<std::uint32_t>(n);
    index = i;
    return &table.Record(i);
}

void CURRENT_DCODE::SetIndex(const DCODE_TABLE& table, std::uint32_t i) {
    index = i;
    number = table.Record(i).number;
}

bool IsValidStencilDCode(DCODE_TABLE& table, std::int32_t number) {
    const DC_SHAPE* shape = table.GetDCodeShape(number);
    if (shape == nullptr || shape->kind == kShapeBlank || shape->kind == kShapePolygon ||
        shape->kind == kShapeEmpty) {
        return false;
    }
    const SHAPE_EXTENT extent = GetShapeExtent(*shape, false);
    return extent.width != 0 && extent.height != 0;
}

} // namespace kv
