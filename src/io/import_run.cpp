/*
 * Keeps the kind of the current import and opens regions through the database's current element
 * record.
 */
#include "io/import_run.hpp"

#include "board/board_database.hpp"
#include "board/element_adding.hpp"

namespace kv {
namespace {

ImportKind& KindWord() {
    static ImportKind kind = ImportKind::kGerber;
    return kind;
}

} // namespace

ImportKind CurrentImportKind() {
    return KindWord();
}

void SetCurrentImportKind(ImportKind kind) {
    KindWord() = kind;
}

// The record's D-code must be set beforehand; the polarity argument has no effect here.
void OpenImportRegion(std::uint8_t kind, std::int32_t /*polarity*/) {
    ELEMENT_REC& rec = Board().currentElement;
    rec.kind = kind;
    rec.layer = CurrentLayer();
    OpenRegionForRecord(rec);
}

} // namespace kv
