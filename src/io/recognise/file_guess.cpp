#include "io/recognise/file_guess.hpp"

#include "foundation/files/paths.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "io/recognise/coordinate_extent.hpp"
#include "io/recognise/excellon_sniff.hpp"
#include "io/recognise/file_signatures.hpp"
#include "io/recognise/gerber_sniff.hpp"
#include "io/recognise/nc_dialects.hpp"
#include "io/recognise/text_formats.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

namespace kv {

namespace {

// The stated format, the rest inferred from the coordinate numbers.
NUMBER_FORMAT CompleteFormat(const STATED_FORMAT& stated, const DIGIT_STATS& digits) {
    NUMBER_FORMAT format = stated.format;
    if (stated.digitsStated && stated.zerosStated) {
        return format;
    }
    InferNumberFormat(digits, format);
    if (stated.digitsStated) {
        format.integerDigits = stated.format.integerDigits;
        format.decimalDigits = stated.format.decimalDigits;
    }
    if (stated.zerosStated) {
        format.zeros = stated.format.zeros;
    }
    return format;
}

// Powers of ten up to the largest a bound is taken from; every one exact.
constexpr int kLargestBoundExponent = 18;

// True when no absolute coordinate can lie beyond largestMm: the extent,
// a second pass that converts every number, is then not needed.
bool DigitsStayWithin(const DIGIT_STATS& digits, const NUMBER_FORMAT& format, double largestMm) {
    const int exponent = std::max(MagnitudeExponent(digits, format), 0);
    if (!format.absolute || exponent > kLargestBoundExponent) {
        return false;
    }
    double bound = 1.0;
    for (int power = 0; power < exponent; ++power) {
        bound *= 10.0;
    }
    return bound * (format.inches ? kMillimetresPerInch : 1.0) <= largestMm;
}

// The longest numbers, without a point (or with one, counting what is
// before it), that DigitsStayWithin allows under the format; -1 for none.
int LongestAllowed(bool beforePoint, const NUMBER_FORMAT& format, double largestMm) {
    int allowed = -1;
    for (int length = 0; length <= kLargestBoundExponent + 1; ++length) {
        DIGIT_STATS digits;
        (beforePoint ? digits.longestWhole : digits.longest) = length;
        if (!DigitsStayWithin(digits, format, largestMm)) {
            return allowed;
        }
        allowed = length;
    }
    // Longer numbers count as this long.
    return std::numeric_limits<int>::max();
}

// True when no coordinate of a file in the format can lie beyond largestMm,
// learnt without reading its blocks; false also when that needs them.
bool AxisNumbersStayWithin(std::string_view text, const NUMBER_FORMAT& format, double largestMm) {
    const int maxDigits = LongestAllowed(false, format, largestMm);
    const int maxWhole = LongestAllowed(true, format, largestMm);
    return maxDigits >= 0 && maxWhole >= 0 && AxisNumbersWithin(text, maxDigits, maxWhole);
}

void SetFormatAndExtent(FILE_GUESS& guess, const STATED_FORMAT& stated, std::string_view text,
                        BlockSyntax syntax, double largestMm) {
    guess.fullCircleArcs = stated.fullCircleArcs;
    guess.blocksEndWithCharacter = syntax == BlockSyntax::kGerber;
    // A file stating its whole format needs its numbers only to learn that
    // no extent is needed, which most show at a glance.
    if (stated.digitsStated && stated.zerosStated &&
        AxisNumbersStayWithin(text, stated.format, largestMm)) {
        guess.format = stated.format;
        return;
    }
    const DIGIT_STATS digits = CountDigits(text, syntax);
    guess.format = CompleteFormat(stated, digits);
    if (DigitsStayWithin(digits, guess.format, largestMm)) {
        return;
    }
    const FILE_EXTENT extent = ScanExtent(text, syntax, guess.format);
    guess.minX = extent.minX;
    guess.minY = extent.minY;
    guess.maxX = extent.maxX;
    guess.maxY = extent.maxY;
    const double largest =
        extent.LargestMagnitude() * (guess.format.inches ? kMillimetresPerInch : 1.0);
    guess.exceedsLargest = largest > largestMm;
}

// What a file's head holds decides its kind; only the extent needs the rest.
constexpr std::uint64_t kGuessHeadBytes = 1 << 20;

// The kind of a decoded text, with the format and extent of Gerber and NC.
std::optional<FILE_GUESS> GuessText(std::string_view text, double largestMm) {
    FILE_GUESS guess;
    if (const std::optional<GuessKind> headed = HeadedTextKindOf(text)) {
        guess.kind = *headed;
        return guess;
    }
    if (const std::optional<SIEB_MEYER_FILE> siebMeyer = FindSiebMeyerFile(text)) {
        guess.kind = kGuessSiebMeyer;
        guess.formatCertain = true;
        SetFormatAndExtent(guess, siebMeyer->stated, siebMeyer->body, BlockSyntax::kNc, largestMm);
        return guess;
    }
    if (IsWessel(text)) {
        guess.kind = kGuessWessel;
        SetFormatAndExtent(guess, STATED_FORMAT{}, WesselHitLines(text), BlockSyntax::kNc,
                           largestMm);
        return guess;
    }
    if (IsExcellon(text)) {
        const STATED_FORMAT stated = ReadExcellonFormat(text);
        guess.kind = kGuessExcellon;
        guess.formatCertain = stated.zerosStated;
        SetFormatAndExtent(guess, stated, text, BlockSyntax::kNc, largestMm);
        return guess;
    }
    if (const std::optional<GuessKind> gerber = GerberKindOf(text)) {
        const STATED_FORMAT stated = ReadGerberFormat(text, *gerber);
        guess.kind = *gerber;
        guess.formatCertain = stated.zerosStated && stated.digitsStated;
        SetFormatAndExtent(guess, stated, text, BlockSyntax::kGerber, largestMm);
        return guess;
    }
    if (const std::optional<GuessKind> other = TextFormatKindOf(text)) {
        guess.kind = *other;
        return guess;
    }
    return std::nullopt;
}

std::optional<FILE_GUESS> RecogniseFileContent(std::string_view bytes, std::string_view name,
                                               double largestMm) {
    std::optional<FILE_GUESS> guess;
    if (const std::optional<GuessKind> signed_ = SignatureKindOf(bytes)) {
        guess.emplace();
        guess->kind = *signed_;
    } else {
        const CharacterCoding coding = DetectCoding(bytes);
        guess = coding == kCodingAscii ? GuessText(bytes, largestMm)
                                       : GuessText(DecodeToAscii(bytes, coding), largestMm);
        if (guess) {
            guess->coding = coding;
        }
    }
    if (guess) {
        guess->name = GetFileNameCString(name);
    }
    return guess;
}

} // namespace

std::optional<FILE_GUESS> GuessFileContent(std::string_view bytes, std::string_view name,
                                           double largestMm) {
    std::optional<FILE_GUESS> guess = RecogniseFileContent(bytes, name, largestMm);
    if (!guess) {
        ReportError(kErrUnknownFileType, std::string(name));
    }
    return guess;
}

std::optional<FILE_GUESS> GuessFileType(const std::string& path, double largestMm) {
    const std::optional<FILE_BYTES> bytes = ReadRegularFileBytes(path);
    if (!bytes) {
        ReportReadError(path);
        return std::nullopt;
    }
    return GuessFileContent(bytes->View(), path, largestMm);
}

std::optional<FILE_GUESS> RecogniseFile(const std::string& path, double largestMm) {
    // A large file is read whole only when its head is of some kind: an
    // archive's entry of hundreds of megabytes of zeros would otherwise be
    // held in memory to learn nothing.
    std::uint64_t size = 0;
    const std::optional<std::string> head = ReadRegularFileHead(path, kGuessHeadBytes, size);
    if (!head) {
        return std::nullopt;
    }
    if (size <= head->size()) {
        return RecogniseFileContent(*head, path, largestMm);
    }
    if (!RecogniseFileContent(*head, path, largestMm) && !IsTarHead(*head)) {
        return std::nullopt;
    }
    const std::optional<FILE_BYTES> bytes = ReadRegularFileBytes(path);
    return bytes ? RecogniseFileContent(bytes->View(), path, largestMm) : std::nullopt;
}

} // namespace kv
