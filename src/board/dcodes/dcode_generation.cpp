/*
 * Finds the D-code of a shape in a table, or makes one by giving the shape to a free or unused
 * number. Searches and creations run through FindOrCreateDCodeForShape, which calls Search by mode
 * and falls back to Create. The functions around it choose mode, start number, rounding and error
 * reporting, and some also record the result as the current or polygon D-code. Results are record
 * indexes, not D-code numbers, and the latest one stays in table.lastGenerated, kNoDCode included.
 */
#include "board/dcodes/dcode_generation.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_descriptions.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/user_messages.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace kv {

namespace {

constexpr double kEqualTolerancePercent = 0.01;
constexpr std::int32_t kCurrentDCodeStart = 1000;

// The request handed to the search and create steps. The shape is held by reference, so a SEARCH
// must not outlive the caller's shape. The tolerance is an absolute size difference for the
// closest modes, not a percentage as ShapesEqual takes.
struct SEARCH {
    const DC_SHAPE& shape;
    int mode;
    std::int32_t start;
    double tolerance;
};

bool Searchable(const DIX_DESC& record) {
    return record.transcodeLink == 0;
}

// Walks the sorted index rather than the records themselves, so the lowest-numbered match wins.
template <typename ACCEPT>
std::uint32_t FirstRecordWhere(const DCODE_TABLE& table, ACCEPT accept) {
    for (std::int32_t position = 0; position < table.Count(); ++position) {
        const DCODE_INDEX_ENTRY entry = table.Index()[static_cast<std::size_t>(position)];
        const DIX_DESC& record = table.Record(entry.record);
        if (Searchable(record) && accept(record)) {
            return entry.record;
        }
    }
    return kNoDCode;
}

// SEARCH::tolerance plays no part here; equality has its own fixed percentage. The start number
// limits only the two from-start modes: in modes 3 and 4 an equal D-code below start is still
// returned, and start matters only to Create.
std::uint32_t FirstEqual(const DCODE_TABLE& table, const SEARCH& s) {
    return FirstRecordWhere(table, [&s](const DIX_DESC& record) {
        if (s.mode == kGenEqualGenerated && (record.marks & kDCodeGeneratedMark) == 0) {
            return false;
        }
        const bool fromStart =
            s.mode == kGenEqualFromStartFree || s.mode == kGenEqualFromStartUnused;
        if (fromStart && static_cast<std::int32_t>(record.number) < s.start) {
            return false;
        }
        return ShapesEqual(record.shape, s.shape, kEqualTolerancePercent);
    });
}

// The D-code of the shape's kind and rotation nearest in size; of equal
// differences the later one wins.
std::uint32_t Closest(const DCODE_TABLE& table, const SEARCH& s) {
    const bool notLarger = s.mode == kGenClosestNotLarger;
    // Mode 2 ignores the tolerance, so even a much smaller D-code qualifies when nothing nearer
    // exists.
    const double limit = notLarger ? std::numeric_limits<double>::infinity() : s.tolerance;
    // For kinds that need no Y, a differing stored Y must not keep a D-code from matching.
    const bool compareY = (ShapeKindFlags(s.shape.kind) & kYNotRequired) == 0;
    std::uint32_t best = kNoDCode;
    std::int64_t bestDifference = std::numeric_limits<std::int64_t>::max();
    for (std::int32_t position = 0; position < table.Count(); ++position) {
        const DCODE_INDEX_ENTRY entry = table.Index()[static_cast<std::size_t>(position)];
        const DIX_DESC& record = table.Record(entry.record);
        if (!Searchable(record) || record.shape.kind != s.shape.kind ||
            record.shape.rotation != s.shape.rotation) {
            continue;
        }
        // Widened to 64 bits before subtracting, since the difference of two 32-bit sizes can
        // overflow 32 bits.
        const std::int64_t dx = std::int64_t{record.shape.x} - s.shape.x;
        const std::int64_t dy = compareY ? std::int64_t{record.shape.y} - s.shape.y : 0;
        if (notLarger && (dx > 0 || dy > 0)) {
            continue;
        }
        // The larger difference counts, not the sum. For a wanted 100 by 50, a record of 97 by 52
        // has dx -3 and dy 2, so its difference is 3: mode 1 takes it with a tolerance of 3, while
        // mode 2 has already skipped it because dy is above 0.
        const std::int64_t difference = std::max(std::llabs(dx), std::llabs(dy));
        if (static_cast<double>(difference) <= limit && difference <= bestDifference) {
            best = entry.record;
            bestDifference = difference;
            // Nothing can be nearer than 0, so the first exact match ends the walk, and later ones
            // win only among nonzero ties.
            if (difference == 0) {
                break;
            }
        }
    }
    return best;
}

std::uint32_t Search(const DCODE_TABLE& table, const SEARCH& s) {
    switch (s.mode) {
    case kGenEqualGenerated:
    case kGenEqualAnyFree:
    case kGenEqualAnyUnused:
    case kGenEqualFromStartFree:
    case kGenEqualFromStartUnused:
        return FirstEqual(table, s);
    case kGenClosestWithin:
    case kGenClosestNotLarger:
    case kGenClosestOrUnused:
        return Closest(table, s);
    case kGenKindFromStart:
        // Sizes are not compared, so a D-code found this way may share nothing but the kind with
        // the shape; only a newly made one receives the shape itself.
        return FirstRecordWhere(table, [&s](const DIX_DESC& record) {
            return static_cast<std::int32_t>(record.number) >= s.start &&
                   record.shape.kind == s.shape.kind;
        });
    default:
        return kNoDCode;
    }
}

bool CreatesAtFreeNumber(int mode) {
    return mode == kGenEqualAnyFree || mode == kGenEqualFromStartFree || mode == kGenKindFromStart;
}

// Modes 1 and 2 are in neither group, so for them a failed search stays a failure.
bool CreatesAtUnusedNumber(int mode) {
    return mode == kGenEqualGenerated || mode == kGenEqualAnyUnused ||
           mode == kGenEqualFromStartUnused || mode == kGenClosestOrUnused;
}

// The first number from start whose D-code is new or unused, so that an
// unused D-code is reshaped rather than a new number taken.
std::uint32_t NewOrUnusedFrom(DCODE_TABLE& table, std::int32_t start) {
    // Used D-codes are passed over, so their shapes stay as they are. With D10 used and D11
    // defined but unused, a start of 10 gives the record of D11. If the table refuses the number
    // reached, no later one is tried.
    for (std::int32_t number = start;; ++number) {
        const DIX_DESC* existing = table.FindDCode(number);
        if (existing != nullptr && existing->IsUsed()) {
            continue;
        }
        std::uint32_t index = kNoDCode;
        return table.FindOrAddDCode(index, number) ? index : kNoDCode;
    }
}

std::uint32_t Create(DCODE_TABLE& table, const SEARCH& s) {
    std::uint32_t index = kNoDCode;
    if (CreatesAtFreeNumber(s.mode)) {
        if (!table.FindOrAddDCode(index, table.FirstFreeDCodeNumber(s.start))) {
            return kNoDCode;
        }
    } else if (CreatesAtUnusedNumber(s.mode)) {
        index = NewOrUnusedFrom(table, s.start);
    }
    if (index == kNoDCode) {
        return kNoDCode;
    }
    // Reached only once a number was obtained, since kNoDCode names no record. The mark is what
    // lets mode 0 find this D-code again, and generatedCount grows for reshaped D-codes as well as
    // for new ones.
    DIX_DESC& record = table.Record(index);
    table.ReplaceDCodeShape(record, s.shape);
    record.marks |= kDCodeGeneratedMark;
    ++table.generatedCount;
    return index;
}

void ReportCannotGenerate(const DC_SHAPE& shape) {
    ReportError(kErrCannotProcessShape, "generate", FormatShapeColumns(shape));
}

} // namespace

std::uint32_t FindOrCreateDCodeForShape(DCODE_TABLE& table, const DC_SHAPE& shape, int mode,
                                        std::int32_t start, double tolerance) {
    // Cleared before the search, so that an exception on the way leaves kNoDCode here and not the
    // result of an earlier call.
    table.lastGenerated = kNoDCode;
    const SEARCH search{shape, mode, start, tolerance};
    std::uint32_t index = Search(table, search);
    if (index == kNoDCode) {
        index = Create(table, search);
    }
    table.lastGenerated = index;
    return index;
}

std::uint32_t DCodeForShape(DCODE_TABLE& table, const DC_SHAPE& shape, int mode, std::int32_t start,
                            double tolerance, std::int32_t grid, bool quiet) {
    DC_SHAPE copy(shape);
    std::uint32_t index = table.lastGenerated;
    // The order of the tests matters: mode 9 or a grid of 0 skips the rounding, so the copy keeps
    // its exact sizes.
    if (mode == kGenKindFromStart || grid == 0 || RoundShapeToGrid(copy, grid) != kGridInvalid) {
        index = FindOrCreateDCodeForShape(table, copy, mode, start, tolerance);
    }
    if (index == kNoDCode && !quiet) {
        ReportCannotGenerate(copy);
    }
    return index;
}

bool FindOrCreateDCode(DCODE_TABLE& table, std::uint32_t& index, const DC_SHAPE& shape, int mode,
                       std::int32_t start, bool quiet) {
    index = FindOrCreateDCodeForShape(table, shape, mode, start, 0);
    if (index == kNoDCode) {
        if (!quiet) {
            ReportCannotGenerate(shape);
        }
        return false;
    }
    return true;
}

bool SetPolygonDCodeForWidth(DCODE_TABLE& table, std::int32_t start, std::int32_t cls,
                             std::int32_t width) {
    std::uint32_t index = kNoDCode;
    if (!FindOrCreateDCode(table, index, MakeShape(kShapePolygon, width, cls),
                           kGenEqualFromStartFree, start, false)) {
        return false;
    }
    // Class 2 has slot 1 and the other classes share slot 0. The slot is written only after
    // success, so a failure keeps the previous polygon D-code.
    table.polygonDCodes[cls == 2 ? 1 : 0] = index;
    return true;
}

std::uint32_t GetFilledPolygonDCode(DCODE_TABLE& table, std::int32_t start) {
    std::uint32_t index = kNoDCode;
    if (!FindOrCreateDCode(table, index, MakeShape(kShapePolygon, 0, 0), kGenEqualFromStartFree,
                           start, false)) {
        return kNoDCode;
    }
    table.polygonDCodes[0] = index;
    return index;
}

bool SetCurrentDCodeFromShape(DCODE_TABLE& table, int mode, const DC_SHAPE& shape) {
    std::uint32_t index = kNoDCode;
    if (!FindOrCreateDCode(table, index, shape, mode, kCurrentDCodeStart, false)) {
        return false;
    }
    // Index and number describe the same D-code and must change together; both stay as they were
    // on failure.
    table.currentIndex = index;
    table.currentNumber = table.Record(index).number;
    return true;
}

// The diameter travels as text and is parsed back, so digits that the compact format drops are
// gone before the step rounds it. No table is passed in: the result belongs to BoardDCodes().
std::uint32_t GetRoundDCode(std::int32_t diameter, std::int32_t step) {
    return DCodeFromDescription(FormatString("C, Diam=%s, Hole=0", FormatLengthCompact(diameter)),
                                step);
}

std::uint32_t PenWidthDCode(DCODE_TABLE& table, std::uint32_t dcode, std::int32_t width,
                            std::int32_t step) {
    // A pen's D-code counts as the same aperture within a thousandth of its
    // size, as aliases of imported D-codes do.
    constexpr double kPenTolerancePercent = 0.1;
    // The lower limit of 1 keeps a width that rounds to 0 from asking for an aperture without
    // size.
    const std::int32_t diameter = std::max(RoundToStep(width, step), 1);
    // The range check has to come first, because the index goes straight into Record.
    if (dcode < kMaxDCodes &&
        ShapesEqual(table.Record(dcode).shape, MakeShape(kShapeRound, diameter, 0),
                    kPenTolerancePercent)) {
        return dcode;
    }
    // From number 10 up, as the D-codes of aperture descriptions are.
    constexpr std::int32_t kPenDCodeStart = 10;
    // The grid is 0 because the diameter was already rounded above.
    return DCodeForShape(table, MakeShape(kShapeRound, diameter, 0), kGenEqualAnyFree,
                         kPenDCodeStart, 0, 0, false);
}

std::uint32_t ProcessShapeDCode(DCODE_TABLE& table, const DC_SHAPE& shape, std::int32_t start,
                                QXT::IErrorMessages* messages) {
    const std::uint32_t index = FindOrCreateDCodeForShape(table, shape, kGenEqualAnyFree, start, 0);
    if (index == kNoDCode) {
        const std::string text = FormatString("Cannot process shape %s", FormatShapeColumns(shape));
        if (messages == nullptr) {
            throw QXT_EXCEPTION(text);
        }
        // The finished text is passed as an argument of "%s", so a percent sign in it is not read
        // as a format.
        messages->Error("%s", PackFormatArgs(text));
    }
    return index;
}

} // namespace kv
