/*
 * Finds the D-codes that board groups draw with and blanks those among them that a run cannot use.
 * MarkUsedDCodes has to run first, because BlankUnusableDCodes visits only records that carry the
 * in-use mark. The BlankedDCodes it returns holds the table's address and a copy of each shape, so
 * the table must outlive it.
 */
#include "board/dcodes/run_dcode_marks.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/region_visitors.hpp"

namespace kv {

bool MarkUsedDCodes(DCODE_TABLE& table) {
    table.ClearDCodeFlagBits(kDCodeInUseMark | kDCodeBlankedForRunMark);
    bool any = false;
    ForEachUnselectedAndSelectedRegion(false, true, [&](REGION* region) {
        if ((region->kind <= kArc || region->kind == kTextBlock) && region->dcode < kMaxDCodes) {
            DIX_DESC& record = table.Record(region->dcode);
            // A record with number 0 is not counted, so the result can be false although groups
            // were visited.
            if (record.number != 0) {
                record.marks |= kDCodeInUseMark;
                any = true;
            }
        }
        return true;
    });
    return any;
}

namespace {

// A tool shape that carries its tool's type itself is in no tool's chain:
// blanked and restored as it is, its type kept.
bool IsTaggedToolShape(const DC_SHAPE& shape) {
    return shape.kind == kShapeTool && ShapeDataIsTag(shape);
}

} // namespace

BlankedDCodes BlankUnusableDCodes(DCODE_TABLE& table, bool nonPlated) {
    BlankedDCodes blanked;
    blanked.table_ = &table;
    DCODE_ITERATOR it;
    while (table.NextDCodeRecordInList(it, kDCodeInUseMark)) {
        DIX_DESC& record = *it.record;
        DC_SHAPE& shape = record.shape;
        if (!record.IsUsed() || shape.kind == kShapeBlank) {
            continue;
        }
        const SHAPE_EXTENT extent = GetShapeExtent(shape, false);
        const bool unusable = extent.width == 0 || extent.height == 0 ||
                              (nonPlated && shape.kind == kShapeTool && IsToolShapeType1(shape));
        if (!unusable) {
            continue;
        }
        // The copy is taken before the shape changes; Restore needs its rotation and, for a tagged
        // tool shape, the whole of it.
        blanked.saved_.emplace_back(static_cast<std::int32_t>(record.number), shape);
        if (IsTaggedToolShape(shape)) {
            shape.secondary = shape.kind;
            shape.kind = kShapeBlank;
            shape.rotation = 0;
        } else {
            ToggleShapeBlank(shape);
        }
        record.marks |= kDCodeBlankedForRunMark;
    }
    return blanked;
}

void BlankedDCodes::Restore() {
    if (table_ == nullptr) {
        return;
    }
    for (auto& [number, shape] : saved_) {
        DIX_DESC* record = table_->FindDCode(number);
        // MarkUsedDCodes clears this mark, so calling it while shapes are blanked would make
        // Restore pass them over.
        if (record == nullptr || (record->marks & kDCodeBlankedForRunMark) == 0) {
            continue;
        }
        // A record that was given another shape during the run keeps it and loses only the mark.
        if (record->shape.kind == kShapeBlank) {
            if (IsTaggedToolShape(shape)) {
                record->shape = std::move(shape);
            } else {
                ToggleShapeBlank(record->shape);
                record->shape.rotation = shape.rotation;
            }
        }
        record->marks &= ~kDCodeBlankedForRunMark;
    }
    saved_.clear();
    // With no table a second call, or the destructor after an explicit call, returns at once.
    table_ = nullptr;
}

} // namespace kv
