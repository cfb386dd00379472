#pragma once

#include <cstdint>

namespace kv {

// What the current import reads; the readers and the sink ask it.
enum class ImportKind : int {
    kGerber = 0,
    kDrillRout = 1,
    kHpgl = 2,
    kDpf = 3,
    kOdb = 4,
    kBitmap = 5,
    kNetlist = 11,
    kDxf = 12,
    kPdf = 13,
    kIpc2581 = 14,
    kGdsText = 15,
};

ImportKind CurrentImportKind();
void SetCurrentImportKind(ImportKind kind);

// Makes the REGION of the element kind for the database's current D-code
// current in the import layer, at the reader's polarity request (0: none).
void OpenImportRegion(std::uint8_t kind, std::int32_t polarity);

} // namespace kv
