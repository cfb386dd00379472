/*
 * Turns the number format guessed for a file into settings of the current import format, so that
 * the run decodes coordinates as the guess found them. The Gerber and the NC path write separate
 * fields and share the coding byte. Both write over the format already in the import context, so a
 * stored format has to be loaded before them, not after. The NC path also makes drill/rout the
 * current import kind.
 */
#include "io/open/format_from_guess.hpp"

#include "io/import/import_context.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_run.hpp"

#include <cstdint>

namespace kv {

namespace {

int ZeroModeOf(ZeroSuppression zeros) {
    switch (zeros) {
    case kTrailingZerosOmitted:
        return 0;
    case kAllDigitsPresent:
        return 2;
    case kExplicitDecimalPoint:
        return 3;
    default:
        return 1;
    }
}

} // namespace

void SetGerberFormatFromGuess(const FILE_GUESS& guess) {
    IMPORT_FORMAT& format = ImportContext().format;
    const NUMBER_FORMAT& number = guess.format;
    // Absolute inch data with an explicit decimal point and no full-circle arcs gives 1 | 2 = 3;
    // the same file in millimetres adds 4 and gives 7.
    format.gerberFlags = static_cast<std::uint8_t>(
        (number.zeros != kTrailingZerosOmitted ? 1 : 0) | (number.absolute ? 2 : 0) |
        (number.inches ? 0 : 4) | (guess.fullCircleArcs ? 8 : 0));
    format.gerberIntegers = static_cast<std::uint8_t>(number.integerDigits);
    format.gerberDecimals = static_cast<std::uint8_t>(number.decimalDigits);
    format.endOfBlock = guess.blocksEndWithCharacter ? 0 : 1;
    format.coding = static_cast<std::uint8_t>(guess.coding);
}

void SetNCFormatFromGuess(NcImportDialect dialect, const FILE_GUESS& guess) {
    IMPORT_FORMAT& format = ImportContext().format;
    format.flags |= kImportFormatFromGuess;
    format.ncFormat[kNcLanguage] = static_cast<std::uint8_t>(dialect);
    SetCurrentImportKind(ImportKind::kDrillRout);
    format.ncFormat[kNcIntegers] = static_cast<std::uint8_t>(guess.format.integerDigits);
    format.ncFormat[kNcDecimals] = static_cast<std::uint8_t>(guess.format.decimalDigits);
    format.ncFormat[kNcOptions] = guess.toolsInOtherUnits ? kNcToolsInOtherUnits : 0;
    SetNCZeroMode(format.ncFormat, ZeroModeOf(guess.format.zeros));
    std::uint8_t& mode = format.ncFormat[kNcMode];
    // The absolute and metric bits are cleared first, so that an incremental inch file does not
    // inherit them from the loaded format; the other bits of the byte keep their value.
    mode = static_cast<std::uint8_t>((mode & ~(kNcAbsolute | kNcMetric)) |
                                     (guess.format.absolute ? kNcAbsolute : 0) |
                                     (guess.format.inches ? 0 : kNcMetric));
    format.coding = static_cast<std::uint8_t>(guess.coding);
}

} // namespace kv
