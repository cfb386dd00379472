/*
 * Reads the parameters of a "%" block and applies them to the reader, the placement and the import
 * layer. ReadParameterBlock takes one parameter at a time up to its '*', and ParseGerberParameter
 * finds the keyword and hands the rest to the method for it. AM and IF read the remainder of the
 * block themselves, so the loop stops after them. A method that changes what later elements mean
 * first finishes the open contour and flushes the queue, as LP and LN do.
 */
#include "io/gerber/read/gerber_parameters.hpp"

#include "board/dcodes/import_dcodes.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "io/gerber/read/gerber_codes.hpp"
#include "io/gerber/read/gerber_reader.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_file_record.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_sink.hpp"
#include "io/import/import_sink_state.hpp"

#include <array>
#include <cctype>

namespace kv {

namespace {

constexpr std::int32_t kDarkRequest = -1;
constexpr std::int32_t kClearRequest = -2;

// Layer-polarity interpretation on negative layers.
constexpr std::uint8_t kPolarityInverted = 1;
constexpr std::uint8_t kPolarityRelative = 2;

// The text must be in upper case, since the comparison raises only the letters of the file's text.
struct KEYWORD {
    const char* text;
    GerberKeyword keyword;
};

// Longer keywords first, so "TD." wins over "TD".
constexpr std::array<KEYWORD, 22> kKeywords = {{
    {"TF.", kKeywordFileAttribute},
    {"TO.", kKeywordObjectAttribute},
    {"TD.", kKeywordDeleteAttribute},
    {"TA.", kKeywordApertureAttribute},
    {"AD", kKeywordAD},
    {"AM", kKeywordAM},
    {"FS", kKeywordFS},
    {"IP", kKeywordIP},
    {"LP", kKeywordLP},
    {"MO", kKeywordMO},
    {"IF", kKeywordIF},
    {"SR", kKeywordSR},
    {"OF", kKeywordOF},
    {"SF", kKeywordSF},
    {"MI", kKeywordMI},
    {"IR", kKeywordIR},
    {"LN", kKeywordLN},
    {"SN", kKeywordSN},
    {"IN", kKeywordIN},
    {"AS", kKeywordAS},
    {"IC", kKeywordIC},
    {"TD", kKeywordTD},
}};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t k = 0; k < prefix.size(); ++k) {
        // The cast matters because toupper is undefined for negative values, which a plain char
        // above 127 can have.
        if (std::toupper(static_cast<unsigned char>(text[k])) != prefix[k]) {
            return false;
        }
    }
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// "A<real>B<real>"; a missing value reads as 0.
struct AB_VALUES {
    double a = 0;
    double b = 0;
};

// For "A1.5B2" the number after A has length 3, so the rest starts at index 4 with "B2", giving
// 1.5 and 2. Text that does not start with a capital A gives 0 for both, even if it holds a B.
AB_VALUES ReadAB(std::string_view text) {
    AB_VALUES values;
    if (text.empty() || text[0] != 'A') {
        return values;
    }
    const LeadingNumber a = ReadLeadingDouble(text.substr(1));
    values.a = a.value;
    const std::string_view rest = text.substr(1 + a.length);
    if (!rest.empty() && rest[0] == 'B') {
        values.b = LeadingDouble(rest.substr(1));
    }
    return values;
}

// Limits both the integer and the decimal digit count of a format to 0 through 6.
bool IsFormatDigit(char c) {
    return c >= '0' && c <= '6';
}

} // namespace

std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (!IsBlank(c)) {
            out.push_back(c);
        }
    }
    return out;
}

// The first match wins, so the table's order decides between keywords that share a beginning.
GerberKeyword LookUpGerberKeyword(std::string_view text) {
    for (const KEYWORD& entry : kKeywords) {
        if (StartsWithNoCase(text, entry.text)) {
            return entry.keyword;
        }
    }
    return kKeywordNone;
}

std::size_t GerberKeywordLength(GerberKeyword keyword) {
    for (const KEYWORD& entry : kKeywords) {
        if (entry.keyword == keyword) {
            return std::string_view(entry.text).size();
        }
    }
    // kKeywordNone is not in the table, so an unknown parameter has length 0 and keeps its whole
    // text.
    return 0;
}

bool IsRawTextKeyword(GerberKeyword keyword) {
    switch (keyword) {
    case kKeywordIF:
    case kKeywordLN:
    case kKeywordFileAttribute:
    case kKeywordObjectAttribute:
    case kKeywordDeleteAttribute:
    case kKeywordTD:
        return true;
    default:
        return false;
    }
}

// Appends to the text without clearing it, so the caller passes an empty string. Line breaks and
// other control characters are dropped, which joins a parameter written over several lines; tabs
// stay.
GERBER_READER::ParameterEnd GERBER_READER::ReadParameterText(std::string& text) {
    for (;;) {
        const int c = channel_.ReadCodedChar(true);
        if (c < 0) {
            return ParameterEnd::kEndOfFile;
        }
        if (c == '*') {
            return ParameterEnd::kAsterisk;
        }
        if (c == '%') {
            return ParameterEnd::kPercent;
        }
        if (c >= 32 || c == '\t') {
            text.push_back(static_cast<char>(c));
        }
    }
}

void GERBER_READER::ReadParameterBlock() {
    EndCommentStatements();
    for (;;) {
        std::string text;
        const ParameterEnd end = ReadParameterText(text);
        // A well-formed block ends here as well: in "%MOMM*%" the first pass reads "MOMM" and the
        // second finds '%' with empty text. Only text that is not blank leads to the question
        // about the missing asterisk.
        if (end != ParameterEnd::kAsterisk) {
            // Tested before the question, because an embedded record ends without an asterisk and
            // would otherwise be reported.
            if (ReadEmbeddedEnvironmentRecord(WithoutBlanks(text))) {
                channel_.CountBlock(text_);
                return;
            }
            if (text.find_first_not_of(" \t") != std::string::npos &&
                !AskWarning(kGerberNoAsterisk, kAskNoDefault, text)) {
                AbortFile();
            }
            if (end == ParameterEnd::kPercent) {
                channel_.CountBlock(text_);
            }
            return;
        }
        // False means that the parameter has already read past the '%' and counted the block.
        // Another pass would take the data after it for parameters.
        if (!ParseGerberParameter(text)) {
            return;
        }
    }
}

// Returns true when the caller should go on with the next parameter of the block. A blank
// parameter is skipped without a message.
bool GERBER_READER::ParseGerberParameter(std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return true;
    }
    const std::string_view trimmed = std::string_view(text).substr(first);
    const GerberKeyword keyword = LookUpGerberKeyword(trimmed);
    // Both views point into the caller's text, while value is a copy that lasts until the called
    // method returns.
    const std::string_view after = trimmed.substr(GerberKeywordLength(keyword));
    const std::string value = IsRawTextKeyword(keyword) ? std::string(after) : WithoutBlanks(after);
    switch (keyword) {
    case kKeywordAD:
        ReadApertureDefinition(value);
        return true;
    case kKeywordAM:
        ReadApertureMacro(value);
        return false;
    case kKeywordFS:
        ReadFormatStatement(value);
        return true;
    case kKeywordMO:
        ReadUnits(value);
        return true;
    case kKeywordIP:
        ReadImagePolarity(value);
        return true;
    case kKeywordLP:
        ReadLayerPolarity(value);
        return true;
    case kKeywordSR:
    case kKeywordSN:
        ReadStepAndRepeat(value, keyword == kKeywordSN);
        return true;
    case kKeywordOF:
        ReadOffset(value);
        return true;
    case kKeywordSF:
        ReadScale(value);
        return true;
    case kKeywordMI:
        ReadMirror(value);
        return true;
    case kKeywordIR:
        ImportReaderPlacement().SetRotation(LeadingInt(value));
        return true;
    case kKeywordLN:
        ReadLayerName(value);
        return true;
    case kKeywordIF:
        IncludeGerberFile(value);
        return false;
    case kKeywordFileAttribute:
        ReadFileAttribute(value);
        return true;
    case kKeywordObjectAttribute:
        ReadObjectAttribute(value);
        return true;
    case kKeywordDeleteAttribute:
        DeleteAttribute(value);
        return true;
    // "TD" without a dot deletes with an empty name, and whatever follows it is ignored.
    case kKeywordTD:
        DeleteAttribute({});
        return true;
    // Recognised but without effect here; listing them keeps them from the question about
    // unsupported directives.
    case kKeywordIN:
    case kKeywordAS:
    case kKeywordIC:
    case kKeywordApertureAttribute:
        return true;
    case kKeywordNone:
        ReadUnknownParameter(trimmed);
        return true;
    }
    return true;
}

// Text starting with G ends the read at once, while other unknown text is put as a question whose
// default is to go on.
void GERBER_READER::ReadUnknownParameter(std::string_view text) {
    if (!text.empty() && (text[0] == 'G' || text[0] == 'g')) {
        ErrorBox("Unknown Gerber extended directive: %s", std::string(text));
        AbortFile();
    }
    if (!AskWarning(kGerberUnsupportedDirective, kAskYesDefault, std::string(text))) {
        AbortFile();
    }
}

void GERBER_READER::ReadApertureDefinition(std::string_view text) {
    apertures_.modifiers.clear();
    // An empty definition is skipped silently. Other text without a leading D is skipped too, once
    // the question is answered with yes.
    if (text.empty() || text[0] != 'D') {
        if (!text.empty() && !AskWarning(kGerberAdWithoutD, kAskNoDefault, std::string(text))) {
            AbortFile();
        }
        return;
    }
    std::size_t digits = 1;
    std::int64_t number = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])) != 0) {
        // Capping at one above the highest aperture keeps a long run of digits from overflowing,
        // yet still fails the range test below. A D without digits leaves 0, which fails it at the
        // low end.
        number =
            std::min<std::int64_t>(number * 10 + (text[digits] - '0'), kHighestGerberAperture + 1);
        ++digits;
    }
    // D-codes 4 to 9 can be defined only when the import format allows it.
    const std::int64_t first = (format_.flags & kImportD04ToD09Apertures) != 0 ? 4 : 10;
    if (number < first || number > kHighestGerberAperture) {
        return;
    }
    ResetDCodeSlotsAndFlush();
    const auto dcode = static_cast<std::int32_t>(number);
    if ((ImportDCodeFlags(dcode) & kDCodeFromEnvironment) != 0) {
        return;
    }
    IMPORT_CONTEXT& context = ImportContext();
    apertures_.dcode = dcode;
    apertures_.layerType = LayerDesc(context.importLayer).cfg.type;
    apertures_.x2 = format_.x2 != 0;
    // The aperture reader gets what follows the number: for "D10C,0.5" that is "C,0.5". Its dcode,
    // layerType and x2 fields must be set before this call.
    const ApertureOutcome outcome = apertures_.DefineAperture(text.substr(digits));
    if (apertures_.definesApertures) {
        file_.definesApertures = 1;
    }
    if (outcome == ApertureOutcome::kAborted) {
        AbortFile();
    }
}

void GERBER_READER::ReadApertureMacro(std::string_view name) {
    // The caller stopped at the asterisk after the name, so it is put back. The body has asterisks
    // of its own and is read straight to the '%': "%AMRING*1,1,$1,0,0*%" is stored as
    // "RING*1,1,$1,0,0*". Blanks and line breaks are left out.
    std::string block(name);
    block.push_back('*');
    for (int c = channel_.ReadCodedChar(true); c >= 0 && c != '%';
         c = channel_.ReadCodedChar(true)) {
        if (c > ' ') {
            block.push_back(static_cast<char>(c));
        }
    }
    channel_.CountBlock(text_);
    if (!apertures_.StoreMacroText(block)) {
        AbortFile();
    }
}

void GERBER_READER::ReadFormatStatement(std::string_view text) {
    // Starting from the current format keeps whatever the statement does not mention. For
    // "LAX24Y24", L and A set their flags, X sets 2 integer and 4 decimal digits, and Y is skipped
    // with its digits, so X decides for both axes.
    COORD_FORMAT format = coordFormat_;
    for (std::size_t k = 0; k < text.size();) {
        const char c = text[k++];
        switch (c) {
        case 'L':
            format.flags |= kCoordLeadingZerosOmitted;
            break;
        case 'T':
            format.flags &= static_cast<std::uint8_t>(~kCoordLeadingZerosOmitted);
            break;
        case 'A':
            format.flags |= kCoordAbsolute;
            break;
        case 'I':
            format.flags &= static_cast<std::uint8_t>(~kCoordAbsolute);
            break;
        case 'X':
            if (k + 2 <= text.size() && IsFormatDigit(text[k]) && IsFormatDigit(text[k + 1])) {
                format.integers = static_cast<std::uint8_t>(text[k] - '0');
                format.decimals = static_cast<std::uint8_t>(text[k + 1] - '0');
                k += 2;
                break;
            }
            if (!AskWarning(kGerberInvalidFormat, kAskNoDefault, std::string(text))) {
                AbortFile();
            }
            // Ends the scan after the question is accepted. The digit counts stay as they were,
            // but flags read so far are still applied below.
            k = text.size();
            break;
        case 'D':
        case 'G':
        case 'M':
        case 'N':
        case 'Y':
        case 'Z':
            while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])) != 0) {
                ++k;
            }
            break;
        default:
            // An unexpected character drops the whole statement: the working copy is discarded and
            // formatSeen is not set.
            return;
        }
    }
    file_.formatSeen = 1;
    // A guessed format takes precedence over the file's statement, which is then only noted as
    // seen.
    if ((format_.flags & kImportFormatFromGuess) == 0) {
        SetReaderFormat(format);
    }
}

void GERBER_READER::ReadUnits(std::string_view text) {
    if (text != "MM" && text != "IN") {
        return;
    }
    if ((format_.flags & kImportFormatFromGuess) == 0) {
        // The change goes through a copy and SetReaderFormat, because coordFormat_ and numbers_
        // have to change together.
        COORD_FORMAT format = coordFormat_;
        SetReaderMetric(format, text == "MM");
        SetReaderFormat(format);
    }
}

void GERBER_READER::SetFilePolarity(bool negative) {
    file_.filePolarity = negative ? 1 : 0;
    SetLayerFlagBits(ImportContext().importLayer, negative, kLayerNegative);
}

// The first statement after a reset decides, with filePolarity at -1 until then. Repeating it does
// nothing, and a contradicting one is ignored if the user chooses to go on. Any text that does not
// start with N counts as positive.
void GERBER_READER::ReadImagePolarity(std::string_view text) {
    const bool negative = !text.empty() && text[0] == 'N';
    const std::int8_t state = negative ? 1 : 0;
    if (file_.filePolarity == state) {
        return;
    }
    if (file_.filePolarity != -1) {
        if (!AskWarning(kGerberTwoPolarities, kAskNoDefault, std::string(text), file_.fileName)) {
            AbortFile();
        }
        return;
    }
    SetFilePolarity(negative);
}

void GERBER_READER::ReadLayerPolarity(std::string_view text) {
    bool clear = !text.empty() && text[0] == 'C';
    // The polarity is recorded as written, before any inversion, since relative interpretation
    // compares later statements with it.
    if (file_.firstLayerPolarity == -1) {
        file_.firstLayerPolarity = clear ? 1 : 0;
    }
    const int layer = ImportContext().importLayer;
    // On a negative layer, inverted mode swaps the two: D becomes clear and C becomes dark.
    // Relative mode makes the file's first polarity dark: if C came first, C gives 1 != 1, so
    // dark, and a later D gives 0 != 1, so clear.
    if ((LayerDesc(layer).cfg.state & kLayerNegative) != 0) {
        if (format_.negativeLayerStart == kPolarityInverted) {
            clear = !clear;
        } else if (format_.negativeLayerStart == kPolarityRelative) {
            clear = (clear ? 1 : 0) != file_.firstLayerPolarity;
        }
    }
    const std::int32_t request = clear ? kClearRequest : kDarkRequest;
    if (request == ImportSink().polarity) {
        return;
    }
    // The open contour belongs to the old polarity, so it has to be closed before the request
    // changes.
    if (contour_ == kContourOpen) {
        EndContour(current_, true);
    }
    // The queue keeps the request it was keyed to; the flush keys the next
    // one to the new request.
    SetImportPolarityRequest(request);
    FlushPendingImportElement();
}

// A missing value counts as 0, so an empty OF removes the offset. With 1000 units per file unit,
// "A1.5B2" gives 1500 and 2000. The current point moves to the new offset to match the cleared raw
// point, and the last mark, net, component name and pin are forgotten.
void GERBER_READER::ReadOffset(std::string_view text) {
    const AB_VALUES values = ReadAB(text);
    READER_PLACEMENT& placement = ImportReaderPlacement();
    placement.dx = RoundToInt(values.a * placement.unitsPerFileUnit);
    placement.dy = RoundToInt(values.b * placement.unitsPerFileUnit);
    current_ = {placement.dx, placement.dy};
    lastRaw_ = {};
    hasLastMark_ = false;
    ClearImportNet();
    SetImportComponentName({});
    SetImportComponentPin({});
}

void GERBER_READER::ReadScale(std::string_view text) {
    const AB_VALUES values = ReadAB(text);
    // Missing, zero and negative factors become 1, so "A2" scales A by 2 and leaves B as it is.
    ImportReaderPlacement().SetScale(values.a > 0 ? values.a : 1.0, values.b > 0 ? values.b : 1.0);
}

void GERBER_READER::ReadMirror(std::string_view text) {
    const AB_VALUES values = ReadAB(text);
    // Any value other than 0 mirrors; a missing one does not.
    ImportReaderPlacement().SetMirror(values.a != 0 ? 1 : 0, values.b != 0 ? 1 : 0);
}

// The contour and the queue are finished first, so that elements read before the LN are already
// out when the new name becomes pending.
void GERBER_READER::ReadLayerName(std::string_view text) {
    if (contour_ == kContourOpen) {
        EndContour(current_, true);
    }
    FlushPendingImportElement();
    ImportContext().pendingLayerName = std::string(text);
}

} // namespace kv
