/*
 * Serves an import that names D-codes by number. The number is looked up in the board's table, and
 * the index found goes through GroupLastRecord with the current job's transcoding before a record
 * is read or made current.
 */
#include "board/dcodes/import_dcodes.hpp"

#include "board/job.hpp"
#include "board/store/board_database.hpp"

namespace kv {

TRANSCODE_STATE& ImportTranscoding() {
    return CurrentJob().transcoding;
}

bool SetImportDCodeIndex(std::int32_t number) {
    DCODE_TABLE& table = BoardDCodes();
    std::uint32_t index = kNoDCode;
    if (!table.FindOrAddDCode(index, number)) {
        return false;
    }
    const std::uint32_t resolved = GroupLastRecord(ImportTranscoding(), index);
    // currentNumber keeps the imported number while currentIndex is that of the transcoded record,
    // so the two need not name the same D-code.
    table.currentNumber = static_cast<std::uint32_t>(number);
    table.currentIndex = resolved;
    // The REGION opener reads the D-code of the current element.
    Board().currentElement.dcode = resolved;
    return true;
}

DIX_DESC* FindImportDCode(std::int32_t number) {
    DCODE_TABLE& table = BoardDCodes();
    const std::uint32_t index = table.GetDCodeIndex(number);
    return index == kNoDCode ? nullptr : &table.Record(GroupLastRecord(ImportTranscoding(), index));
}

std::uint32_t ImportDCodeFlags(std::int32_t number) {
    const DIX_DESC* record = number == 0 ? nullptr : FindImportDCode(number);
    return record == nullptr ? 0 : record->marks;
}

bool IsOutlineDCode(std::int32_t number) {
    return (ImportDCodeFlags(number) & kDCodeOutlineMark) != 0;
}

bool IsInteriorOutlineDCode(std::int32_t number) {
    // Y is an outline kind only under the outline mark; without that test an ordinary size of 2
    // would match too.
    const DIX_DESC* record = IsOutlineDCode(number) ? FindImportDCode(number) : nullptr;
    return record != nullptr && record->shape.y == kInteriorOutline;
}

} // namespace kv
