/*
 * Turns a D-code record into the texts of its grid row and orders such texts again when a column
 * is sorted. The comparison sees only the cell texts, so it parses back the formats written here:
 * a change to a prefix or number format must be made on both sides.
 */
#include "layers/dcodes/dcode_grid_cells.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/text/format.hpp"

namespace kv {

namespace {

template <typename T>
int Order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool StartsWithLetter(std::string_view text) {
    const char first = text.front();
    return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

// The number after "D" or "*D".
int GridDCodeNumber(std::string_view text) {
    // "D12" skips one character and "*D12" two, so both give 12 and the used mark does not affect
    // the order. The text must not be empty, which CompareDCodeGridCells ensures.
    const std::size_t skip = text.front() == 'D' ? 1 : 2;
    return skip < text.size() ? LeadingInt(text.substr(skip)) : 0;
}

void FillSizeCells(const DC_SHAPE& shape, DCodeGridRow& row) {
    switch (shape.kind) {
    case kShapeBlank:
    case kShapeEmpty:
        return;
    case kShapePolygon:
        row[kGridX] = std::to_string(shape.x);
        row[kGridY] = PolygonClassName(shape.y, false);
        // Leaves before the rotation text is set, so the angle cell stays empty; X is a plain
        // count here, not a length.
        return;
    case kShapeCross:
        row[kGridX] = FormatLengthDouble(shape.x);
        row[kGridY] = FormatString("D%d", shape.y);
        break;
    case kShapeTool:
        row[kGridX] = FormatLengthDouble(shape.x);
        row[kGridY] = FormatString("T%d", shape.y);
        break;
    default:
        row[kGridX] = FormatLengthDouble(shape.x);
        row[kGridY] = (ShapeKindFlags(shape.kind) & kYNotRequired) != 0
                          ? std::to_string(shape.y)
                          : FormatLengthDouble(shape.y);
        break;
    }
    row[kGridAngle] = RotationText(shape);
}

} // namespace

DCodeGridRow DCodeGridCellTexts(const DIX_DESC& record) {
    DCodeGridRow row;
    const bool used = record.IsUsed();
    row[kGridDCode] = FormatString(used ? "*D%d" : "D%d", record.number);
    row[kGridShape] = std::string(1, ShapeKindLetter(record.shape.kind));
    FillSizeCells(record.shape, row);
    if (used) {
        row[kGridTraces] = std::to_string(record.straightCount);
        row[kGridArcs] = std::to_string(record.arcCount);
        row[kGridPads] = std::to_string(record.flashCount);
    }
    return row;
}

int CompareDCodeGridCells(int column, std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) {
        // Also protects the front() calls below, which need at least one character. With only a
        // empty this compares false with true and gives -1; two empty cells give 0.
        return Order(!a.empty(), !b.empty());
    }
    switch (column) {
    case kGridDCode:
        return Order(GridDCodeNumber(a), GridDCodeNumber(b));
    case kGridShape:
        return Order(static_cast<signed char>(a.front()), static_cast<signed char>(b.front()));
    case kGridX:
        return Order(LeadingDouble(a), LeadingDouble(b));
    case kGridY:
        if (StartsWithLetter(a) && StartsWithLetter(b)) {
            // compare() may return any negative or positive value; Order brings it down to -1, 0
            // or 1.
            return Order(a.compare(b), 0);
        }
        if (StartsWithLetter(a) != StartsWithLetter(b)) {
            // Class names and the D or T references of crosses and tools come before plain numbers
            // and lengths.
            return StartsWithLetter(a) ? -1 : 1;
        }
        return Order(LeadingDouble(a), LeadingDouble(b));
    default:
        return Order(LeadingInt(a), LeadingInt(b));
    }
}

} // namespace kv
