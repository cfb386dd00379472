/*
 * Tells Gerber text from other text by sorting the blocks of its head into parameter, data and
 * foreign ones, and reads the format the text states. GerberKindOf weighs the counts and picks the
 * kind; ReadGerberFormat needs that kind, because one kind states its format in "G04%" comments
 * and the others in %FS, %MO and G codes. Both readers fill the same STATED_FORMAT, whose flags
 * tell CompleteFormat which parts it must infer. Only the recognition is limited to the head; the
 * readers search the whole text.
 */
#include "io/recognise/gerber_sniff.hpp"

#include "foundation/text/strings.hpp"
#include "io/text/text_lines.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>

namespace kv {

namespace {

// The head of a file that decides whether it is Gerber.
constexpr std::size_t kGerberSniffSize = 64 * 1024;

constexpr std::string_view kMdaHeader = "G04%PAR.%";
constexpr std::string_view kJobInfo = "%TF.FileFunction,JobInfo";

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

constexpr std::string_view kDataLetters = "GDMNXYIJ";

// The bytes a data block holds: one look-up each, as the sniff reads whole
// heads of them.
constexpr std::array<bool, 256> kDataBytes = [] {
    std::array<bool, 256> bytes{};
    for (const std::string_view set : {kDataLetters, std::string_view("0123456789+-. \t\r\n")}) {
        for (const char c : set) {
            bytes[static_cast<unsigned char>(c)] = true;
        }
    }
    return bytes;
}();

// G, D, M codes, sequence numbers and coordinates only.
bool IsDataBlock(std::string_view block) {
    // The first byte must be a letter: "X100Y200" is data, while "100" is not, though each of its
    // bytes may stand later in a block.
    if (block.empty() || kDataLetters.find(block[0]) == std::string_view::npos) {
        return false;
    }
    return std::ranges::all_of(block,
                               [](char c) { return kDataBytes[static_cast<unsigned char>(c)]; });
}

// Comments and a last block without its closing character are in none of the counts.
struct BLOCK_COUNTS {
    int parameters = 0;
    int data = 0;
    int foreign = 0;
};

BLOCK_COUNTS CountBlocks(std::string_view head) {
    BLOCK_COUNTS counts;
    std::size_t at = 0;
    while (at < head.size()) {
        if (IsSpaceByte(head[at]) || head[at] == '*') {
            ++at;
            continue;
        }
        // A block runs to its own closing character, so a '%' inside a G04 comment opens no
        // parameter block and a '*' inside a parameter block does not end it.
        const char close = head[at] == '%' ? '%' : '*';
        const std::size_t end = head.find(close, at + 1);
        // The head may cut the last block short, so an unclosed one is dropped rather than judged.
        if (end == std::string_view::npos) {
            break;
        }
        const std::string_view block = TrimSpace(head.substr(at, end - at));
        at = end + 1;
        if (close == '%') {
            // The block still holds its opening '%', so the two letters of a name such as "%FS"
            // are at 1 and 2.
            const bool named = block.size() >= 3 && IsUpper(block[1]) && IsUpper(block[2]);
            (named ? counts.parameters : counts.foreign) += 1;
        } else if (block.starts_with("G04") || block.starts_with("G4 ")) {
            continue;
        } else {
            (IsDataBlock(block) ? counts.data : counts.foreign) += 1;
        }
    }
    return counts;
}

// One digit's value, or -1 for another byte or a position past the end, so callers may pass
// offsets without checking them.
int DigitAt(std::string_view text, std::size_t at) {
    return at < text.size() && IsAsciiDigit(text[at]) ? text[at] - '0' : -1;
}

// "%FS" [L|T|D] [A|I] ... "X" integer decimal ...
void ReadFsStatement(std::string_view fs, STATED_FORMAT& stated) {
    NUMBER_FORMAT& format = stated.format;
    std::size_t at = 0;
    // Stops at X or '*', so letters beyond the statement's options change nothing. For "LAX24Y24"
    // it stops at 2 with leading zeros omitted, and the digits after X give 2 and 4; those after Y
    // are not read.
    for (; at < fs.size() && fs[at] != 'X' && fs[at] != '*'; ++at) {
        switch (fs[at]) {
        case 'L':
            format.zeros = kLeadingZerosOmitted;
            break;
        case 'T':
            format.zeros = kTrailingZerosOmitted;
            break;
        case 'D':
            format.zeros = kAllDigitsPresent;
            break;
        case 'I':
            format.absolute = false;
            break;
        default:
            break;
        }
    }
    const int integers = DigitAt(fs, at + 1);
    const int decimals = DigitAt(fs, at + 2);
    // Zeros and digits become stated together, and only when both digits follow the X.
    if (at < fs.size() && fs[at] == 'X' && integers >= 0 && decimals >= 0) {
        format.integerDigits = integers;
        format.decimalDigits = decimals;
        stated.zerosStated = true;
        stated.digitsStated = true;
    }
}

// The first of the G codes in blocks of their own, or -1.
int FirstCode(std::string_view text, std::string_view a, std::string_view b) {
    const std::size_t atA = text.find(a);
    const std::size_t atB = text.find(b);
    if (atA == std::string_view::npos && atB == std::string_view::npos) {
        return -1;
    }
    // A missing code has position npos, the largest value, so the one that is present wins.
    return atA < atB ? 0 : 1;
}

void ReadGerberStatements(std::string_view text, STATED_FORMAT& stated) {
    const std::size_t fs = text.find("%FS");
    if (fs != std::string_view::npos) {
        // Sixteen bytes bound the search for X, so a coordinate far behind an odd statement is not
        // taken for its digits.
        ReadFsStatement(text.substr(fs + 3, 16), stated);
    }
    const std::size_t mo = text.find("%MO");
    // %MO goes before G70 and G71, which count only without it. Any unit other than "MM" is read
    // as inches.
    const int units = mo != std::string_view::npos ? (text.substr(mo + 3, 2) == "MM" ? 1 : 0)
                                                   : FirstCode(text, "G70", "G71");
    if (units >= 0) {
        stated.format.inches = units == 0;
        stated.unitsStated = true;
    }
    if (fs == std::string_view::npos && FirstCode(text, "G90", "G91") == 1) {
        stated.format.absolute = false;
    }
    stated.fullCircleArcs = text.find("G75") != std::string_view::npos;
}

// MODE, UNIT, ZERO and FORM of the "G04%NAME=VALUE;%" comments up to "EOP.".
void ReadMdaStatements(std::string_view text, STATED_FORMAT& stated) {
    NUMBER_FORMAT& format = stated.format;
    // These are starting values only: the flags for units, zeros and digits stay unset until a
    // comment states them.
    format = {kLeadingZerosOmitted, 3, 3, true, true};
    stated.fullCircleArcs = true;
    std::size_t at = text.find(kMdaHeader);
    while (at != std::string_view::npos) {
        // Searching from at + 1 passes the comment just handled, the header first of all, so each
        // round moves forward.
        at = text.find("G04%", at + 1);
        if (at == std::string_view::npos) {
            return;
        }
        const std::size_t end = text.find('%', at + 4);
        // Without a closing '%' the count is larger than what is left, and substr cuts it to the
        // rest of the text.
        const std::string_view comment = text.substr(at + 4, end - at - 4);
        if (comment.starts_with("EOP.")) {
            return;
        }
        const std::size_t equals = comment.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const char value = equals + 1 < comment.size() ? comment[equals + 1] : '\0';
        const std::string_view name = comment.substr(0, equals);
        if (name == "MODE") {
            format.absolute = value == 'A';
        } else if (name == "UNIT") {
            format.inches = value != 'M';
            stated.unitsStated = true;
        } else if (name == "ZERO") {
            format.zeros = value == 'T' ? kTrailingZerosOmitted : kLeadingZerosOmitted;
            stated.zerosStated = true;
        } else if (name == "FORM") {
            // One character stands between the digits and is not checked: "FORM=2.4" gives 2 and
            // 4. A digit above 6 leaves both the format and its flag as they were.
            const int integers = DigitAt(comment, equals + 1);
            const int decimals = DigitAt(comment, equals + 3);
            if (integers >= 0 && integers <= 6 && decimals >= 0 && decimals <= 6) {
                format.integerDigits = integers;
                format.decimalDigits = decimals;
                stated.digitsStated = true;
            }
        }
    }
}

} // namespace

std::optional<GuessKind> GerberKindOf(std::string_view text) {
    const std::string_view head = Head(text, kGerberSniffSize);
    const BLOCK_COUNTS counts = CountBlocks(head);
    const int known = counts.parameters + counts.data;
    // Up to one foreign block for every four known ones is tolerated: with 8 known, 2 foreign pass
    // (8 > 8 is false) and 3 do not.
    if (known < 2 || counts.foreign * 4 > known) {
        return std::nullopt;
    }
    // The special kinds are tested first, since their blocks also count as ordinary ones and would
    // otherwise end as one of the two kinds below.
    if (head.find(kJobInfo) != std::string_view::npos) {
        return kGuessGerberJob;
    }
    if (head.find(kMdaHeader) != std::string_view::npos) {
        return kGuessMda;
    }
    return counts.parameters > 0 ? kGuessRs274x : kGuessRs274d;
}

STATED_FORMAT ReadGerberFormat(std::string_view text, GuessKind kind) {
    STATED_FORMAT stated;
    if (kind == kGuessMda) {
        ReadMdaStatements(text, stated);
    } else {
        ReadGerberStatements(text, stated);
    }
    return stated;
}

} // namespace kv
