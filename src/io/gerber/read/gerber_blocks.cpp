/*
 * Splits a Gerber stream into blocks and turns the text of each into the fields of block_.
 * ScanGerberBlock first tries TakePlainBlock, which takes a simple block in one step; failing
 * that, it reads character by character and hands field letters to ScanField, which uses ReadCode
 * for codes and ParseCoordinate for numbers. Both routes must leave the same state behind,
 * including the reset of modalD_ after an aperture. text_ gathers the characters for messages, and
 * blockDispatched_ tells the next scan to keep that text as the previous block. A refused question
 * ends the whole file through the exception of AbortFile.
 */
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_tables.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/gerber/read/gerber_codes.hpp"
#include "io/gerber/read/gerber_parameters.hpp"
#include "io/gerber/read/gerber_reader.hpp"
#include "io/gerber/read/plain_blocks.hpp"
#include "io/import/import_format.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace kv {

namespace {

// Digits of a code; blanks between digits are skipped, so "G04 12" is
// G041, a comment. D-codes take every digit, so that too large a number is
// seen.
constexpr int kGDigits = 3;
constexpr int kMDigits = 5;
constexpr int kNDigits = 7;
constexpr int kAnyDigits = -1;

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

bool IsDroppedMCode(std::int64_t code) {
    return code == 0 || code == 1 || (code >= 60 && code <= 63);
}

// Once value has reached kNumberLimit, further digits are ignored, so a long run of digits stays
// at or above the limit instead of growing until it wraps.
std::int64_t AddDigit(std::int64_t value, int c) {
    return value >= kNumberLimit ? value : value * 10 + (c - '0');
}

// The digits after value, which holds at most `held` digits; a run that
// cannot reach the limit needs no check per digit.
std::int64_t AddDigits(std::int64_t value, int held, std::string_view digits) {
    // The test counts digits, not size: 3 held and 4 new ones make 7. Leading zeros count too, so
    // a small number written long takes the checked loop, with the same result.
    if (held + static_cast<int>(digits.size()) <= kUnlimitedDigits) {
        for (const char d : digits) {
            value = value * 10 + (d - '0');
        }
        return value;
    }
    for (const char d : digits) {
        value = AddDigit(value, d);
    }
    return value;
}

} // namespace

// Leaves by exception, so nothing after a call runs and callers need no return of their own.
void GERBER_READER::AbortFile() {
    throw ErrorGuardAbort{kErrSilent};
}

std::string GERBER_READER::BlockContext() const {
    // A dispatched block stays in text_ until the next scan swaps it out, so its text serves as
    // the previous one. Otherwise the copy saved by ScanGerberBlock does, and before there is one
    // that line stays empty.
    const std::string* previous = blockDispatched_     ? &text_.text
                                  : previousBlockSeen_ ? &previousBlock_
                                                       : nullptr;
    return "Current block: " + TEXT_CHANNEL::BlockTextForMessage(text_, true) +
           "\nPrevious block: " + (previous != nullptr ? *previous + "*" : std::string());
}

// Returns when the error is to be passed over, so every caller must go on with a usable value or
// drop the block. An active scope that refuses the code in MarkAsked passes it over without a
// message.
void GERBER_READER::ReportBlockError(int code, const std::string& argument) {
    if (CWarningsScope* scope = CWarningsScope::Active();
        scope != nullptr && !scope->MarkAsked(code)) {
        return;
    }
    SetLastErrorNumber(code);
    const std::string message =
        FormatString("Block %d: Error %d:\n%s\n%s", blockNumber_, code,
                     ErrorTableText(kErrorTable, code, argument), BlockContext());
    if (!WarningMessageWorker(kAskYesDefault, message)) {
        AbortFile();
    }
}

GERBER_READER::ScanResult GERBER_READER::ScanGerberBlock() {
    block_ = GERBER_BLOCK{};
    if (blockDispatched_) {
        // The swap keeps the old text without copying it; what comes back is the text of an older
        // block, which the clear below drops.
        std::swap(previousBlock_, text_.text);
        previousBlockSeen_ = true;
        blockDispatched_ = false;
    }
    text_.text.clear();
    if (TakePlainBlock()) {
        return ScanResult::kBlock;
    }
    for (;;) {
        const int c = channel_.ReadBlockChar(text_);
        // At the end of the input, fields without a closing asterisk still make a block. The next
        // call then finds none and returns kEnd.
        if (c < 0) {
            return block_.fields != 0 ? ScanResult::kBlock : ScanResult::kEnd;
        }
        if (c == '*') {
            channel_.CountBlock(text_);
            // An asterisk with no field before it is counted but not returned, and its text is
            // dropped so that it does not lead the next block's message.
            if (block_.fields != 0) {
                return ScanResult::kBlock;
            }
            text_.text.clear();
            continue;
        }
        if (c == '%') {
            // The percent sign is taken back out of text_, since it belongs to the parameter block
            // and not to the block being gathered.
            text_.text.pop_back();
            ReadParameterBlock();
            continue;
        }
        if (c == '>') {
            text_.text.pop_back();
            continue;
        }
        ScanField(c);
        // Set when the rest of the block has already been consumed, asterisk included; reading on
        // would run into the next block.
        if (block_.textBlock) {
            return ScanResult::kBlock;
        }
    }
}

bool GERBER_READER::TakePlainBlock() {
    const std::string_view ahead = channel_.PlainBytesAhead();
    const std::size_t length = ScanPlainBlock(ahead, numbers_, block_);
    // Zero means the block is not plain; nothing has been taken from the channel, so the loop in
    // ScanGerberBlock starts at the same character.
    if (length == 0) {
        return false;
    }
    // Set before the block is taken, as ScanField does, so that messages number the block in hand
    // and not the last counted one.
    blockNumber_ = channel_.BlockCount() + 1;
    channel_.TakePlainBlock(text_, ahead.substr(0, length));
    if (block_.Has(kFieldT) && format_.missingDAfterDCode != 0) {
        modalD_ = 0;
    }
    return true;
}

void GERBER_READER::ScanField(int c) {
    blockNumber_ = channel_.BlockCount() + 1;
    switch (c) {
    case 'G': {
        const std::int64_t code = ReadCode('G', kGDigits);
        // Marked after the code is read, so a question about a second G shows its digits too.
        MarkField(kFieldG, 'G');
        if (StartsTextBlock(code)) {
            ReadTextBlock(static_cast<int>(code));
        } else {
            block_.gCode = static_cast<int>(std::min<std::int64_t>(code, 1000));
        }
        return;
    }
    case 'D': {
        const std::int64_t code = ReadCode('D', kAnyDigits);
        if (code > kHighestGerberAperture) {
            // If the error is passed over, the rest of the block is skipped and an emptied block
            // goes back: no fields, with textBlock set to stop the scan.
            ReportBlockError(kGerberInvalidDCode, TEXT_CHANNEL::BlockTextForMessage(text_, false));
            channel_.SkipToBlockEnd(text_, false);
            channel_.CountBlock(text_);
            block_ = GERBER_BLOCK{};
            block_.textBlock = true;
            return;
        }
        // Codes 0 to 3 are operations and 4 upwards select an aperture. They use separate fields,
        // so D10D03 in one block is not a doubly defined field.
        if (code >= 4) {
            MarkField(kFieldT, 'T');
            block_.aperture = code;
            if (format_.missingDAfterDCode != 0) {
                // Forgetting the operation makes the next coordinates without a D code raise the
                // question in ExecuteCoordinateBlock.
                modalD_ = 0;
            }
        } else {
            MarkField(kFieldD, 'D');
            // D0 is taken as D2, a move, because 0 in dOperation means that the block gives no
            // operation.
            block_.dOperation = code == 0 ? 2 : static_cast<int>(code);
        }
        return;
    }
    case 'M': {
        const std::int64_t code = ReadCode('M', kMDigits);
        MarkField(kFieldM, 'M');
        // A dropped code still marks the field, so the block is returned as one with content, but
        // mCode keeps its initial value.
        if (!IsDroppedMCode(code)) {
            block_.mCode =
                static_cast<int>(std::min<std::int64_t>(code, kHighestGerberAperture + 1));
        }
        return;
    }
    case 'N':
        // Sequence numbers are read and forgotten. No field is marked, so a block holding nothing
        // else counts as empty.
        ReadCode('N', kNDigits);
        return;
    case 'X':
        MarkField(kFieldX, 'X');
        block_.x = ParseCoordinate(numbers_.totalDigits, numbers_.padTrailing);
        return;
    case 'Y':
        MarkField(kFieldY, 'Y');
        block_.y = ParseCoordinate(numbers_.totalDigits, numbers_.padTrailing);
        return;
    case 'I':
        MarkField(kFieldI, 'I');
        block_.i = ParseCoordinate(numbers_.totalDigits, numbers_.padTrailing);
        return;
    case 'J':
        MarkField(kFieldJ, 'J');
        block_.j = ParseCoordinate(numbers_.totalDigits, numbers_.padTrailing);
        return;
    case 'U':
        MarkField(kFieldU, 'U');
        // Sizes have one digit fewer than coordinates and are padded whatever the format says:
        // with totalDigits 6, U12 becomes 12000.
        block_.u = ParseCoordinate(numbers_.totalDigits - 1, true);
        return;
    case 'V':
        MarkField(kFieldV, 'V');
        block_.v = ParseCoordinate(numbers_.totalDigits - 1, true);
        return;
    default:
        ReportBlockError(kGerberSyntax, TEXT_CHANNEL::BlockTextForMessage(text_, false));
        channel_.SkipToBlockEnd(text_, false);
        channel_.CountBlock(text_);
        block_ = GERBER_BLOCK{};
        block_.textBlock = true;
        return;
    }
}

// Reads at most maxDigits digits, or all of them for kAnyDigits, which no digit count ever equals.
// The fast path takes digits that stand together; the loop also copes with blanks between them.
std::int64_t GERBER_READER::ReadCode(char letter, int maxDigits) {
    if (const std::string_view digits = channel_.TakePlainCode(text_, maxDigits); !digits.empty()) {
        return AddDigits(0, 0, digits);
    }
    std::int64_t value = 0;
    int digits = 0;
    bool endSeen = false;
    for (int c = channel_.ReadBlockChar(text_); IsDigit(c); c = channel_.ReadBlockChar(text_)) {
        value = AddDigit(value, c);
        if (++digits == maxDigits) {
            break;
        }
        const int room =
            maxDigits == kAnyDigits ? std::numeric_limits<int>::max() : maxDigits - digits;
        for (const char d : channel_.TakeDigits(text_, room)) {
            value = AddDigit(value, d);
            ++digits;
        }
        if (digits == maxDigits) {
            break;
        }
        // A plain character that ends the code is only looked at, not read, so it must not be put
        // back below. A negative answer leaves the decision to ReadBlockChar.
        if (const int ahead = channel_.PeekPlainChar(); ahead >= 0 && !IsDigit(ahead)) {
            endSeen = true;
            break;
        }
    }
    // The loop has then read one character too many, which starts the next field. After the full
    // digit count nothing extra was read.
    if (digits != maxDigits && !endSeen) {
        channel_.UngetChar(text_);
    }
    if (digits == 0) {
        ReportBlockError(kGerberSyntax, TEXT_CHANNEL::BlockTextForMessage(text_, false));
        // A bare D that is passed over acts as a move, which draws nothing; other letters without
        // digits give 0.
        if (letter == 'D') {
            return 2;
        }
    }
    return value;
}

void GERBER_READER::MarkField(std::uint32_t field, char letter) {
    // If the user goes on, the later value overwrites the earlier one: X10X20 ends with 20.
    if (block_.Has(field) && !AskWarning(kGerberDoublyDefinedField, kAskYesDefault, letter,
                                         TEXT_CHANNEL::BlockTextForMessage(text_, false))) {
        AbortFile();
    }
    block_.fields |= field;
}

std::int64_t GERBER_READER::ParseCoordinate(int totalDigits, bool pad) {
    // Most numbers: no more digits than the format's, nothing between them.
    if (const std::string_view number =
            channel_.TakePlainNumber(text_, std::min(totalDigits, kUnlimitedDigits));
        !number.empty()) {
        const bool negative = number[0] == '-';
        const std::string_view digits = number.substr(negative || number[0] == '+' ? 1 : 0);
        std::int64_t value = AddDigits(0, 0, digits);
        // Padding counts the digits as written, leading zeros included. With totalDigits 6, -123
        // becomes -123000, while -0123 becomes -12300.
        if (pad) {
            value = PadDigits(value, static_cast<int>(digits.size()), totalDigits);
        }
        return negative ? -value : value;
    }
    return ParseAnyCoordinate(totalDigits, pad);
}

// Kept out of ParseCoordinate, whose common path then needs no frame this size.
[[gnu::noinline]] std::int64_t GERBER_READER::ParseAnyCoordinate(int totalDigits, bool pad) {
    int c = channel_.ReadBlockChar(text_);
    const bool negative = c == '-';
    if (c == '+' || c == '-') {
        c = channel_.ReadBlockChar(text_);
    }
    // digits counts what was read, kept what went into value. They part when surplus digits are
    // dropped, and padding must go by kept.
    std::int64_t value = 0;
    int digits = 0;
    int kept = 0;
    bool endSeen = false;
    for (; IsDigit(c); c = channel_.ReadBlockChar(text_)) {
        ++digits;
        // Asked once; the answer then holds for later numbers. With totalDigits 5, 1234567 gives
        // 1234567 on yes and 12345 on no.
        if (digits > totalDigits && !extraDigitsAnswered_) {
            const WarningAnswer answer = AskWarningButtons(
                kGerberTooManyDigits, numbers_.decimalsExceedDatabase ? kDefaultNo : kDefaultYes,
                int{coordFormat_.integers}, int{coordFormat_.decimals}, totalDigits,
                TEXT_CHANNEL::BlockTextForMessage(text_, false));
            if (answer == kAnswerCancel) {
                AbortFile();
            }
            extraDigitsAnswered_ = true;
            keepExtraDigits_ = answer == kAnswerYes;
        }
        if (digits <= totalDigits || keepExtraDigits_) {
            value = AddDigit(value, c);
            ++kept;
        }
        // The digits up to the format's count need no question: one step.
        const std::string_view run = channel_.TakeDigits(text_, totalDigits - digits);
        value = AddDigits(value, digits, run);
        digits += static_cast<int>(run.size());
        kept += static_cast<int>(run.size());
        // A point must not end the loop here: it has to be read into c to reach the decimal branch
        // below.
        if (const int ahead = channel_.PeekPlainChar();
            ahead >= 0 && !IsDigit(ahead) && ahead != '.') {
            endSeen = true;
            break;
        }
    }
    if (endSeen || c != '.') {
        if (!endSeen) {
            channel_.UngetChar(text_);
        }
        if (pad) {
            value = PadDigits(value, kept, totalDigits);
        }
        return negative ? -value : value;
    }
    // A written point fixes the scale, so neither totalDigits nor padding applies: with 3
    // decimals, 1.5 becomes 1500.
    const int scaleDigits = CoordinateDecimals(coordFormat_);
    const int fractionLimit = DatabaseResolutionDigits() + 1;
    double fraction = 0;
    double place = 0.1;
    int fractionDigits = 0;
    for (c = channel_.ReadBlockChar(text_); IsDigit(c); c = channel_.ReadBlockChar(text_)) {
        // Digits past the limit are still read, so that they do not turn up as the next field, but
        // add nothing.
        if (++fractionDigits <= fractionLimit) {
            fraction += (c - '0') * place;
            place /= 10;
        }
    }
    channel_.UngetChar(text_);
    const double scaled = (static_cast<double>(value) + fraction) * std::pow(10.0, scaleDigits);
    // Bounded before rounding, because llround has no defined result for a value outside its
    // range.
    const double bounded = std::min(scaled, static_cast<double>(kNumberLimit));
    const auto result = static_cast<std::int64_t>(std::llround(bounded));
    return negative ? -result : result;
}

// Consumes the rest of the block as text. G56 and G57 leave their text in block_.message for the
// caller; other codes are dealt with here.
void GERBER_READER::ReadTextBlock(int gCode) {
    std::string text = channel_.ReadBlockText(text_, false);
    block_.textBlock = true;
    if (gCode == 56) {
        EndCommentStatements();
        if (text.find_first_of("Dd") == std::string::npos) {
            ReportBlockError(kGerberNoDFieldInText, text);
        }
        block_.message = std::move(text);
        return;
    }
    if (gCode == 57) {
        EndCommentStatements();
        block_.gCode = 57;
        block_.message = std::move(text);
        return;
    }
    // Added for messages only, since the text was read apart from text_.
    text_.text += text;
    if (gCode != 4) {
        EndCommentStatements();
    }
    const std::string compact = WithoutBlanks(text);
    // A record that is accepted goes no further; a refused one is treated as an ordinary comment.
    if (compact.starts_with(':') &&
        ReadEmbeddedEnvironmentRecord(std::string_view(compact).substr(1))) {
        return;
    }
    if (const GerberCommentHandler& handler = CurrentGerberCommentHandler()) {
        // An installed handler gets the text with its blanks and takes the place of the built-in
        // examination.
        handler(text);
    } else if (gCode == 4) {
        ExamineMdaComment(compact);
    }
}

} // namespace kv
