/*
 * Turns a DPF text into extended Gerber in one forward pass: a cursor moves over the input, each
 * record is recognised by its first letter, and its Gerber lines are appended to the output.
 * Coordinates are kept as integers of millionths, so they are written without floating-point
 * arithmetic. Apertures, net names and the current point carry over from record to record, and the
 * unit header has to come first because it sets the scale. Blocks, contours, complex apertures and
 * texts are marked by G04 comment records. A malformed record throws, and the outermost function
 * reports it and returns false.
 */
#include "io/dpf/dpf_translator.hpp"

#include "board/tables/text_font_table.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/base64.hpp"
#include "foundation/text/digit_runs.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <optional>
#include <vector>

namespace kv {

namespace {

// Every length is carried as an integer of millionths of an inch or a
// millimetre (a mil file is written in inches); more digits than this are
// refused rather than overflow.
constexpr int kOutputDecimals = 6;
constexpr std::int64_t kLargestSteps = 1'000'000'000'000;
constexpr int kLargestInteger = 1'000'000'000;
// Nesting of blocks, complex apertures and texts.
constexpr std::size_t kDeepestNesting = 20;
// Gerber reserves the D-codes below 10 for operations such as D01, D02 and D03, so an aperture
// number under 10 can't be kept as it is.
constexpr int kFirstFreeDCode = 10;
constexpr double kOctagonAcrossFlats = 0.92387953251128674; // cos(22.5 degrees)

// The fraction is padded on the left to six digits before its trailing zeros are cut: 12500 has
// the whole part 0 and the fraction "12500", which becomes "012500" and then "0125", giving
// "0.0125"; 2000000 gives just "2".
std::string StepsText(std::int64_t steps) {
    // The sign is kept apart because a whole part of 0 would lose it: -500000 has to come out as
    // "-0.5".
    const bool negative = steps < 0;
    // Negating in unsigned arithmetic also holds for the smallest 64-bit value, whose positive
    // counterpart does not fit the signed type.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(steps) : static_cast<std::uint64_t>(steps);
    std::string whole = std::to_string(magnitude / 1'000'000);
    std::string fraction = std::to_string(magnitude % 1'000'000);
    fraction.insert(0, kOutputDecimals - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    std::string text = negative ? "-" + whole : whole;
    if (!fraction.empty()) {
        text += '.' + fraction;
    }
    return text;
}

std::string DoubleText(double value) {
    return FormatString("%.6f", value);
}

std::string Base64Field(std::string text) {
    Base64EncodeInPlace(text);
    // The result becomes one field of a one-line comment record, so any line breaks the encoder
    // puts in have to go.
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

// A comment cannot hold the block end or the parameter delimiter.
std::string CommentSafe(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '*' || c == '%'; }, '_');
    return text;
}

// Writes the letter and the number at the cursor, which has room for both.
char* PutField(char* at, char letter, std::int64_t value) {
    *at++ = letter;
    // Twenty characters hold any 64-bit value with its sign, so to_chars can't run out of room and
    // its error code needs no check. With the letter a field takes at most 21 bytes, which the
    // buffers of PointBlock and Arc have to allow for.
    return std::to_chars(at, at + 20, value).ptr;
}

struct STEP_POINT {
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const STEP_POINT&, const STEP_POINT&) = default;
};

// One text record, gathered whole: its angle and mirror follow its elements.
struct PENDING_TEXT {
    STEP_POINT origin;
    std::string text;
    std::int64_t size = 0;
    std::string font;
    // Filled through Out() while the record is open; the points in it are already shifted by the
    // origin.
    std::string elements;
};

// The input is only viewed, so its owner has to keep it alive, and an object translates once,
// because Translate moves the output away. ShapeDefinition also makes a short-lived instance over
// one shape's text and uses just its reading half.
class DPF_TRANSLATOR {
public:
    explicit DPF_TRANSLATOR(std::string_view text) : in_(text) {}

    std::string Translate();

private:
    // Characters.
    bool AtEnd() const { return pos_ >= in_.size(); }
    // The end reads as '\0', a character the input may also contain, so code that must tell the
    // two apart also asks AtEnd.
    char Peek() const { return AtEnd() ? '\0' : in_[pos_]; }
    char Take();
    bool Accept(char c);
    bool AcceptWord(std::string_view word);
    void Expect(char c);
    void SkipSpace();
    void SkipLine();
    [[noreturn]] void Fail(const std::string& reason) const;

    // Numbers.
    std::int64_t Length();
    int Integer();
    double Real();
    STEP_POINT Point();

    // Records.
    void Header();
    void NetRecord();
    void ApertureRecord();
    std::string ShapeDefinition(std::string_view key, int number);
    std::string ComplexPolygons();
    void Polygons();
    void Command(char letter);
    void TextRecord();
    void CloseParenthesis();
    void EndSteps();
    void SelectAperture(int number);

    // Output.
    std::string& Out() { return text_ ? text_->elements : out_; }
    // The text must not contain '*' or '%': net names go through CommentSafe first, and the font
    // and string of a text record are Base64 coded.
    void Comment(const std::string& text) { Out() += "G04 " + text + "*\n"; }
    void Record(const std::string& text) { Comment(":---QXT:" + text); }
    void PointBlock(std::string_view prefix, STEP_POINT p, std::string_view suffix);
    void Polarity(bool clear);
    void ElementNet(const std::optional<std::string>& net);
    void Arc(STEP_POINT end, STEP_POINT centre, bool clockwise);
    int FreeDCode();

    std::string_view in_;
    std::size_t pos_ = 0;
    std::uint32_t line_ = 1;
    // The line that errors are reported at: where the current record starts, which can lie before
    // the line of the cursor.
    std::uint32_t recordLine_ = 1;
    std::string out_;
    // How many decimal digits one input unit is worth in steps: 6 for inches and millimetres, 3
    // for mils, since a mil is 1000 millionths of an inch.
    int scaleDigits_ = kOutputDecimals;
    bool metric_ = false;
    bool headerWritten_ = false;

    // Apertures by their DPF number: the shape's text and the D-code.
    struct APERTURE {
        std::string key;
        int dcode = 0;
    };
    std::map<int, APERTURE> apertures_;
    // Indexed by D-code. An entry is never cleared, because elements already written keep
    // referring to the code.
    std::vector<bool> usedDCodes_;
    // The DPF number, not the D-code. It is emptied at the start and end of a block and after a
    // contour, so the next element there needs a new selection.
    std::optional<int> current_;
    bool clear_ = false;
    // End of the last move, draw or arc in absolute steps; Arc measures the centre from it.
    STEP_POINT point_;
    // False after a flash, so that a draw or an arc has to be preceded by a new move.
    bool hasPoint_ = false;

    std::map<int, std::string> netNames_;
    // Set by an N record and taken by the next flash, or by the next move, which hands it to
    // chainNet_ for the draws and arcs up to the following move.
    std::optional<std::string> nextNet_;
    std::optional<std::string> chainNet_;
    std::string lastNet_;

    // The lines that opened the blocks still open.
    std::vector<std::uint32_t> open_;
    // The block whose steps are being read, after its closing parenthesis.
    bool inSteps_ = false;
    std::optional<PENDING_TEXT> text_;
};

// Does not check for the end, so callers must have ruled it out. Reading through here keeps line_
// right; code that moves pos_ directly may do so only within a line.
char DPF_TRANSLATOR::Take() {
    const char c = in_[pos_++];
    if (c == '\n') {
        ++line_;
    }
    return c;
}

bool DPF_TRANSLATOR::Accept(char c) {
    if (Peek() != c || AtEnd()) {
        return false;
    }
    Take();
    return true;
}

bool DPF_TRANSLATOR::AcceptWord(std::string_view word) {
    // Near the end substr returns a shorter piece, so a word that does not fit simply fails to
    // match and the cursor stays put.
    if (in_.substr(pos_, word.size()) != word) {
        return false;
    }
    pos_ += word.size();
    return true;
}

void DPF_TRANSLATOR::Expect(char c) {
    if (!Accept(c)) {
        Fail(c == ',' || c == '=' ? "Number expected" : "Unknown record");
    }
}

void DPF_TRANSLATOR::SkipSpace() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')) {
        Take();
    }
}

void DPF_TRANSLATOR::SkipLine() {
    while (!AtEnd() && Peek() != '\n') {
        Take();
    }
}

void DPF_TRANSLATOR::Fail(const std::string& reason) const {
    throw DPF_TRANSLATION_ERROR(recordLine_, reason);
}

// Every coordinate goes through here: read straight from the text, the
// digits beyond the scale rounding the last one kept.
std::int64_t DPF_TRANSLATOR::Length() {
    static constexpr std::array<std::int64_t, kOutputDecimals + 1> kPowers{
        1, 10, 100, 1'000, 10'000, 100'000, 1'000'000};
    // Largest whole part for each scale, so that the scaled value stays close to kLargestSteps:
    // 1,000,000 for inches and millimetres, 1,000,000,000 for mils.
    static constexpr std::array<std::int64_t, kOutputDecimals + 1> kLargestWhole{
        kLargestSteps / 1,        kLargestSteps / 10,     kLargestSteps / 100,
        kLargestSteps / 1'000,    kLargestSteps / 10'000, kLargestSteps / 100'000,
        kLargestSteps / 1'000'000};
    const char* p = in_.data() + pos_;
    const char* const end = in_.data() + in_.size();
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    const char* const wholeStart = p;
    std::int64_t whole = 0;
    for (; p != end && IsAsciiDigit(*p); ++p) {
        whole = whole * 10 + (*p - '0');
        // Tested after each digit, so the value is refused long before it could overflow 64 bits.
        if (whole > kLargestSteps) {
            Fail("Number out of range");
        }
    }
    bool anyDigit = p != wholeStart;
    std::int64_t fraction = 0;
    int kept = 0;
    bool roundUp = false;
    if (p != end && *p == '.') {
        const char* const fractionStart = ++p;
        // Mostly the scale's digits or fewer, and nothing after them: at once.
        std::int64_t run = 0;
        // The fast path needs eight readable bytes. Near the end of the text the count is set to
        // one digit too many, which forces the loop below, just as a fraction longer than the
        // scale does.
        const int count = EightBytesReadable(p, end) ? ReadEightDigits(p, run) : scaleDigits_ + 1;
        if (count <= scaleDigits_) {
            fraction = run;
            kept = count;
            p += count;
        } else {
            for (; kept < scaleDigits_ && p != end && IsAsciiDigit(*p); ++p, ++kept) {
                fraction = fraction * 10 + (*p - '0');
            }
            // The first dropped digit alone decides the rounding and the rest are skipped. At a
            // scale of 6, "0.0123456" keeps 012345, sees the 6 and gives 12346 steps.
            if (p != end && IsAsciiDigit(*p)) {
                roundUp = *p >= '5';
            }
            while (p != end && IsAsciiDigit(*p)) {
                ++p;
            }
        }
        // Either side of the point may be missing, so ".5" and "5." are numbers, but "." alone is
        // not.
        anyDigit = anyDigit || p != fractionStart;
    }
    if (!anyDigit) {
        Fail("Number expected");
    }
    pos_ = static_cast<std::size_t>(p - in_.data());
    const auto scale = static_cast<std::size_t>(scaleDigits_);
    if (whole > kLargestWhole[scale]) {
        Fail("Number out of range");
    }
    // The fraction is multiplied up by the digits it lacks: "1.5" in mils is 1 * 1000 + 5 * 100 =
    // 1500 steps. The sign is applied last, so halves round away from zero.
    const std::int64_t steps = whole * kPowers[scale] +
                               fraction * kPowers[scale - static_cast<std::size_t>(kept)] +
                               (roundUp ? 1 : 0);
    return negative ? -steps : steps;
}

int DPF_TRANSLATOR::Integer() {
    const bool negative = Accept('-');
    int value = 0;
    int digits = 0;
    while (Peek() >= '0' && Peek() <= '9' && !AtEnd()) {
        value = value * 10 + (Take() - '0');
        ++digits;
        if (value > kLargestInteger) {
            Fail("Number out of range");
        }
    }
    if (digits == 0) {
        Fail("Number expected");
    }
    return negative ? -value : value;
}

double DPF_TRANSLATOR::Real() {
    const char* first = in_.data() + pos_;
    double value = 0;
    const auto [end, error] = std::from_chars(first, in_.data() + in_.size(), value);
    // from_chars also accepts "inf" and "nan", which must not reach the macros or the text
    // records.
    if (error != std::errc{} || !std::isfinite(value)) {
        Fail("Number expected");
    }
    pos_ += static_cast<std::size_t>(end - first);
    return value;
}

STEP_POINT DPF_TRANSLATOR::Point() {
    STEP_POINT p;
    p.x = Length();
    Expect(',');
    p.y = Length();
    return p;
}

std::string DPF_TRANSLATOR::Translate() {
    // The Gerber text is about twice the DPF text.
    out_.reserve(in_.size() * 2 + 1024);
    for (;;) {
        SkipSpace();
        recordLine_ = line_;
        if (AtEnd()) {
            break;
        }
        const char c = Peek();
        // Comment lines are dropped before the other checks, so they may precede the header and
        // may stand between the steps of a block.
        if (c == ';') {
            SkipLine();
            continue;
        }
        if (!headerWritten_) {
            Header();
            continue;
        }
        // The steps of a block are the F records right after its ')'. Anything else ends the list
        // first, even the ')' of an enclosing block, so that BL:E is written ahead of that
        // record's own output.
        if (inSteps_ && c != 'F') {
            EndSteps();
        }
        Take();
        switch (c) {
        case 'A':
            ApertureRecord();
            break;
        case 'N':
            NetRecord();
            break;
        case ')':
            CloseParenthesis();
            break;
        case 'V':
            TextRecord();
            break;
        case 'F':
        case 'M':
        case 'D':
        case 'C':
            Command(c);
            break;
        default:
            Fail("Unknown record");
        }
    }
    if (inSteps_) {
        EndSteps();
    }
    if (!open_.empty()) {
        // The innermost block still open is the one reported.
        recordLine_ = open_.back();
        Fail("Unbalanced parentheses");
    }
    if (!headerWritten_) {
        Fail("Unknown record");
    }
    out_ += "M02*\n";
    return std::move(out_);
}

// "U=INCH X..,.. Y..,..": the unit; the box is not needed.
void DPF_TRANSLATOR::Header() {
    if (!AcceptWord("U=")) {
        Fail("Unknown record");
    }
    if (AcceptWord("INCH")) {
        metric_ = false;
    } else if (AcceptWord("MIL")) {
        metric_ = false;
        scaleDigits_ = kOutputDecimals - 3;
    } else if (AcceptWord("MM")) {
        metric_ = true;
    } else {
        Fail("Unknown record");
    }
    SkipLine();
    out_ += "G04 Translated from DPF*\n";
    // Six decimals with leading zeros omitted make the integer steps valid coordinates as they
    // stand: X1500000 reads as 1.5.
    out_ += "%FSLAX66Y66*%\n";
    out_ += metric_ ? "%MOMM*%\n" : "%MOIN*%\n";
    // These modes match the state the translator starts in: clear_ is false, as %LPD sets it, and
    // G75 makes arc offsets signed, which Arc relies on.
    out_ += "G01*\nG75*\n%LPD*%\n";
    headerWritten_ = true;
}

// "N%d,name=\"...\"" names a net; "N%d" alone is the net of the next element.
void DPF_TRANSLATOR::NetRecord() {
    const int number = Integer();
    if (AcceptWord(",name=\"")) {
        const std::size_t end = in_.find('"', pos_);
        const std::size_t lineEnd = in_.find('\n', pos_);
        // Without a final line break lineEnd is npos, the largest value, so a name on the last
        // line still passes.
        if (end == std::string_view::npos || end > lineEnd) {
            Fail("Unknown record");
        }
        netNames_[number] = std::string(in_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return;
    }
    const auto named = netNames_.find(number);
    // The name is looked up at this moment, so one defined later does not reach the elements
    // before it; until then the number itself serves as the name.
    nextNet_ = named != netNames_.end() ? named->second : std::to_string(number);
}

void DPF_TRANSLATOR::EndSteps() {
    inSteps_ = false;
    Record("BL:E");
}

void DPF_TRANSLATOR::CloseParenthesis() {
    if (open_.empty()) {
        Fail("Unbalanced parentheses");
    }
    open_.pop_back();
    inSteps_ = true;
    current_.reset();
}

// Gives the lowest unused D-code from 10 up. It may lie just past the end of the vector, which
// ApertureRecord then enlarges.
int DPF_TRANSLATOR::FreeDCode() {
    int number = kFirstFreeDCode;
    while (static_cast<std::size_t>(number) < usedDCodes_.size() &&
           usedDCodes_[static_cast<std::size_t>(number)]) {
        ++number;
    }
    return number;
}

void DPF_TRANSLATOR::SelectAperture(int number) {
    const auto found = apertures_.find(number);
    if (found == apertures_.end()) {
        Fail(FormatString("Aperture A%d is not defined", number));
    }
    current_ = number;
    Out() += FormatString("D%d*\n", found->second.dcode);
}

// Gerber polarity stays in force until it is changed, so only a change is written.
void DPF_TRANSLATOR::Polarity(bool clear) {
    if (clear != clear_) {
        clear_ = clear;
        Out() += clear ? "%LPC*%\n" : "%LPD*%\n";
    }
}

void DPF_TRANSLATOR::ApertureRecord() {
    const int number = Integer();
    if (!Accept('=')) {
        SelectAperture(number);
        return;
    }
    if (AcceptWord("BLOCK,(")) {
        if (open_.size() >= kDeepestNesting) {
            Fail("Blocks are nested too deep");
        }
        open_.push_back(recordLine_);
        current_.reset();
        Record("BL:S");
        return;
    }
    if (AcceptWord("CONTOUR")) {
        Polarity(AcceptWord(",REVERSE"));
        SkipSpace();
        std::optional<std::string> net;
        // The contour's own net may follow on the next line. It is taken out of nextNet_ at once,
        // so that the next element does not inherit it.
        if (Accept('N')) {
            NetRecord();
            net = std::exchange(nextNet_, std::nullopt);
        }
        ElementNet(net);
        Polygons();
        Record("C");
        current_.reset();
        return;
    }
    // The shape's text up to the end of its definition is its key: the same
    // number given again with the same shape is only selected.
    std::string key;
    std::string definition;
    if (AcceptWord("COMPLEX,(")) {
        definition = ComplexPolygons();
        key = "COMPLEX" + definition;
    } else {
        const std::size_t start = pos_;
        while (!AtEnd() && Peek() != '\r' && Peek() != '\n') {
            ++pos_;
        }
        key = std::string(in_.substr(start, pos_ - start));
        constexpr std::string_view kReverse = ",REVERSE";
        // The suffix is cut from the key and the cursor set back to it, so that the AcceptWord
        // shared with complex apertures reads it. "A12=C,0.05" and "A12=C,0.05,REVERSE" thus have
        // the same key "C,0.05" and one D-code, and differ only in polarity.
        if (key.ends_with(kReverse)) {
            key.resize(key.size() - kReverse.size());
            pos_ -= kReverse.size();
        } else {
            pos_ = start + key.size();
        }
    }
    const bool clear = AcceptWord(",REVERSE");
    Polarity(clear);
    const auto found = apertures_.find(number);
    // A new number or a changed shape needs a definition. The DPF number is kept as D-code where
    // possible; A5 becomes D10 if that is free, and A12 given a second shape gets a free code,
    // because D12 still belongs to the first.
    if (found == apertures_.end() || found->second.key != key) {
        int dcode = number;
        if (number < kFirstFreeDCode || number >= kLargestInteger ||
            (static_cast<std::size_t>(number) < usedDCodes_.size() &&
             usedDCodes_[static_cast<std::size_t>(number)])) {
            dcode = FreeDCode();
        }
        if (static_cast<std::size_t>(dcode) >= usedDCodes_.size()) {
            // The vector grows to the largest D-code, so a number above 100000 is refused here
            // instead of being given room.
            if (dcode > 100000) {
                Fail("Too many apertures");
            }
            usedDCodes_.resize(static_cast<std::size_t>(dcode) + 1, false);
        }
        usedDCodes_[static_cast<std::size_t>(dcode)] = true;
        apertures_[number] = {key, dcode};
        if (key.starts_with("COMPLEX")) {
            Out() += definition;
            Record(FormatString("APT:%d", dcode));
        } else {
            Out() += ShapeDefinition(key, dcode);
        }
    }
    SelectAperture(number);
}

// The standard shapes as apertures; those Gerber has no template for as
// macros of their primitives.
std::string DPF_TRANSLATOR::ShapeDefinition(std::string_view key, int dcode) {
    DPF_TRANSLATOR fields(key);
    fields.scaleDigits_ = scaleDigits_;
    fields.recordLine_ = recordLine_;
    // Each call consumes one comma and one length, so the order of the calls below is the order of
    // the fields in the text.
    const auto size = [&fields] {
        fields.Expect(',');
        return fields.Length();
    };
    std::string ad;
    const std::string prefix = FormatString("%%ADD%d", dcode);
    if (fields.AcceptWord("THERMAL")) {
        const std::int64_t outer = size();
        const std::int64_t inner = size();
        const std::int64_t cut = size();
        fields.Expect(',');
        const int cuts = fields.Integer();
        fields.Expect(',');
        const double angle = fields.Real();
        if (cuts < 0 || cuts > 360) {
            Fail("Number out of range");
        }
        // The D-code in the name keeps the macros of different apertures apart. The inner circle
        // comes after the outer one with exposure off, and so cuts the hole out of it.
        std::string macro = FormatString("%%AMTHERMAL%d*1,1,%s,0,0*1,0,%s,0,0*", dcode,
                                         StepsText(outer), StepsText(inner));
        // Each cut is a line with exposure off, starting at the centre. It is as long as the outer
        // diameter, twice the radius, so it passes the rim. Four cuts at 45 lie at 45, 135, 225
        // and 315 degrees; with 0 cuts the loop does not run, so nothing is divided by zero.
        for (int k = 0; k < cuts; ++k) {
            const double a = (angle + 360.0 * k / cuts) * std::numbers::pi / 180;
            const double reach = static_cast<double>(outer) / 1e6;
            macro += FormatString("20,0,%s,0,0,%s,%s,0*", StepsText(cut),
                                  DoubleText(reach * std::cos(a)), DoubleText(reach * std::sin(a)));
        }
        ad = macro + "%\n" + prefix + FormatString("THERMAL%d*%%\n", dcode);
        // A closing ",RS" is accepted and changes nothing in the output.
        fields.Accept(',');
        fields.AcceptWord("RS");
    } else if (fields.AcceptWord("BOX")) {
        const std::int64_t x = size();
        const std::int64_t y = size();
        fields.Expect(',');
        if (!fields.AcceptWord("R=")) {
            Fail("Unknown record");
        }
        const std::int64_t r = std::clamp<std::int64_t>(fields.Length(), 0, std::min(x, y) / 2);
        // A radius of half the shorter side makes an obround: 3 by 1 with R=0.5, or with a larger
        // radius that was cut down to it, gives "O,3X1".
        if (2 * r == std::min(x, y)) {
            ad = prefix + FormatString("O,%sX%s*%%\n", StepsText(x), StepsText(y));
        } else {
            const std::int64_t cx = x / 2 - r;
            const std::int64_t cy = y / 2 - r;
            // Two crossing rectangles leave the corners open and four circles fill them. For 3 by
            // 1 with R=0.2 the rectangles are 3 by 0.6 and 2.6 by 1, and circles of diameter 0.4
            // sit 1.3 and 0.3 from the centre along the axes.
            std::string macro =
                FormatString("%%AMBOX%d*21,1,%s,%s,0,0,0*21,1,%s,%s,0,0,0*", dcode, StepsText(x),
                             StepsText(y - 2 * r), StepsText(x - 2 * r), StepsText(y));
            for (const auto& [sx, sy] : {std::pair{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}) {
                macro += FormatString("1,1,%s,%s,%s*", StepsText(2 * r), StepsText(sx * cx),
                                      StepsText(sy * cy));
            }
            ad = macro + "%\n" + prefix + FormatString("BOX%d*%%\n", dcode);
        }
    } else {
        const char letter = fields.AtEnd() ? '\0' : fields.Take();
        switch (letter) {
        case 'C': {
            ad = prefix + FormatString("C,%s*%%\n", StepsText(size()));
            break;
        }
        case 'D': {
            const std::int64_t x = size();
            const std::int64_t hole = size();
            // With ",SR" the outline is a square of side x, otherwise a circle of diameter x; the
            // hole is round in both.
            ad = fields.AcceptWord(",SR")
                     ? prefix + FormatString("R,%sX%sX%s*%%\n", StepsText(x), StepsText(x),
                                             StepsText(hole))
                     : prefix + FormatString("C,%sX%s*%%\n", StepsText(x), StepsText(hole));
            break;
        }
        case 'S': {
            const std::int64_t x = size();
            ad = prefix + FormatString("R,%sX%s*%%\n", StepsText(x), StepsText(x));
            break;
        }
        case 'R': {
            const std::int64_t x = size();
            const std::int64_t y = size();
            ad = prefix + FormatString("R,%sX%s*%%\n", StepsText(x), StepsText(y));
            break;
        }
        case 'O': {
            // Gerber sizes a polygon by the circle through its corners, while this size is
            // measured across the flats, hence the division: 1 becomes 1.082392. The turn of 22.5
            // degrees lays four of the flats parallel to the axes.
            const double across = static_cast<double>(size()) / 1e6;
            ad =
                prefix + FormatString("P,%sX8X22.5*%%\n", DoubleText(across / kOctagonAcrossFlats));
            break;
        }
        default:
            Fail("Unknown record");
        }
    }
    // Text left over means that the shape was not fully read, so it is refused. Even a trailing
    // blank counts, since the key runs to the end of the line.
    if (!fields.AtEnd()) {
        Fail("Unknown record");
    }
    return ad;
}

// The polygons of a complex aperture up to its closing parenthesis, as
// regions, which the aperture record that follows them takes.
std::string DPF_TRANSLATOR::ComplexPolygons() {
    const std::uint32_t opened = recordLine_;
    // Polygons writes to Out(), so the output so far is put aside and an empty string takes its
    // place. The regions can then serve as the key before any of them is written, and are dropped
    // when the aperture is already known.
    std::string saved = std::exchange(Out(), std::string());
    Polygons();
    SkipSpace();
    if (!Accept(')')) {
        // Polygons has moved recordLine_ on. A parenthesis missing at the end of the text is
        // reported where the definition began, any other at the line of the unexpected character.
        recordLine_ = AtEnd() ? opened : line_;
        Fail("Unbalanced parentheses");
    }
    return std::exchange(Out(), std::move(saved));
}

// Polygon records: each a move, then draws and arcs; each one region.
void DPF_TRANSLATOR::Polygons() {
    bool open = false;
    for (;;) {
        SkipSpace();
        recordLine_ = line_;
        const char c = Peek();
        // Any other letter is left unread for the caller. An M, D or C directly after a contour
        // therefore still belongs to its polygons, and ordinary elements need an aperture record
        // before them.
        if (AtEnd() || (c != 'M' && c != 'D' && c != 'C')) {
            break;
        }
        Take();
        const STEP_POINT p = Point();
        if (c == 'M') {
            if (open) {
                Out() += "G37*\n";
            }
            Out() += "G36*\n";
            PointBlock("", p, "D02*\n");
            point_ = p;
            hasPoint_ = true;
            open = true;
            continue;
        }
        if (!open) {
            Fail("Unknown record");
        }
        if (c == 'D') {
            PointBlock("G01", p, "D01*\n");
            point_ = p;
            continue;
        }
        Expect(',');
        const STEP_POINT centre = Point();
        Expect(',');
        const bool clockwise = AcceptWord("CW");
        if (!clockwise && !AcceptWord("CCW")) {
            Fail("Unknown record");
        }
        Arc(p, centre, clockwise);
    }
    if (open) {
        Out() += "G37*\n";
    }
}

// Every element writes its point: in one piece and without the formatter,
// which cost more than the rest of the translation.
void DPF_TRANSLATOR::PointBlock(std::string_view prefix, STEP_POINT p, std::string_view suffix) {
    // A prefix of 3 bytes, two fields of 21 and a suffix of 5 take 50 bytes at most; a longer
    // prefix or suffix has to fit into what remains.
    char block[64];
    char* at = std::copy(prefix.begin(), prefix.end(), block);
    at = PutField(at, 'X', p.x);
    at = PutField(at, 'Y', p.y);
    at = std::copy(suffix.begin(), suffix.end(), at);
    Out().append(block, static_cast<std::size_t>(at - block));
}

void DPF_TRANSLATOR::Arc(STEP_POINT end, STEP_POINT centre, bool clockwise) {
    // The code, four fields of 21 bytes and the ending take at most 92 bytes.
    char block[96];
    const std::string_view code = clockwise ? "G02" : "G03";
    char* at = std::copy(code.begin(), code.end(), block);
    at = PutField(at, 'X', end.x);
    at = PutField(at, 'Y', end.y);
    at = PutField(at, 'I', centre.x - point_.x);
    at = PutField(at, 'J', centre.y - point_.y);
    constexpr std::string_view kDraw = "D01*\n";
    at = std::copy(kDraw.begin(), kDraw.end(), at);
    Out().append(block, static_cast<std::size_t>(at - block));
    point_ = end;
}

// The reader takes a net for one element; an element without one after one
// with a net is preceded by the empty name.
void DPF_TRANSLATOR::ElementNet(const std::optional<std::string>& net) {
    if (net) {
        lastNet_ = CommentSafe(*net);
        Comment("Netname=" + lastNet_);
    } else if (!lastNet_.empty()) {
        // Clearing the name keeps further elements without a net silent, so a run of them costs
        // one comment.
        lastNet_.clear();
        Comment("Netname=");
    }
}

void DPF_TRANSLATOR::Command(char letter) {
    const STEP_POINT p = Point();
    // Among the steps of a block an F is a position and not a flash. It is handled before the
    // aperture check, because the closing parenthesis has cleared the selection.
    if (letter == 'F' && inSteps_) {
        Record(FormatString("BL:F:X%lldY%lld", static_cast<long long>(p.x),
                            static_cast<long long>(p.y)));
        return;
    }
    if (!current_) {
        Fail("No aperture is selected");
    }
    // Elements of a text are relative to its origin: with the origin (1000,2000) the point (5,5)
    // is written as (1005,2005). Arc centres need the same shift, or the offsets from point_ would
    // be wrong.
    const auto absolute = [this](STEP_POINT q) {
        return text_ ? STEP_POINT{q.x + text_->origin.x, q.y + text_->origin.y} : q;
    };
    switch (letter) {
    case 'F':
        ElementNet(std::exchange(nextNet_, std::nullopt));
        PointBlock("", absolute(p), "D03*\n");
        hasPoint_ = false;
        return;
    case 'M':
        // A move without a net of its own also empties chainNet_, so the net of the chain before
        // it is not passed on.
        chainNet_ = std::exchange(nextNet_, std::nullopt);
        PointBlock("", absolute(p), "D02*\n");
        point_ = absolute(p);
        hasPoint_ = true;
        return;
    case 'D':
        if (!hasPoint_) {
            Fail("Unknown record");
        }
        ElementNet(chainNet_);
        PointBlock("G01", absolute(p), "D01*\n");
        point_ = absolute(p);
        return;
    default: {
        if (!hasPoint_) {
            Fail("Unknown record");
        }
        Expect(',');
        const STEP_POINT centre = Point();
        Expect(',');
        const bool clockwise = AcceptWord("CW");
        if (!clockwise && !AcceptWord("CCW")) {
            Fail("Unknown record");
        }
        ElementNet(chainNet_);
        Arc(absolute(p), absolute(centre), clockwise);
        return;
    }
    }
}

// V x,y,("text"),size,font,(elements)[,R=angle][,M=X]. A text in one of the
// program's fonts that is turned or mirrored was written as its upright
// copy's elements: the import builds it from its font instead.
void DPF_TRANSLATOR::TextRecord() {
    if (text_) {
        Fail("Unbalanced parentheses");
    }
    if (!current_) {
        Fail("No aperture is selected");
    }
    PENDING_TEXT text;
    text.origin = Point();
    if (!AcceptWord(",(\"")) {
        Fail("Unknown record");
    }
    const std::size_t close = in_.find("\"),", pos_);
    // The string, size and font must stand on this one line, while the elements may continue on
    // later ones. The first quote followed by "),", not the first quote, ends the string.
    const std::size_t lineEnd = in_.find('\n', pos_);
    if (close == std::string_view::npos || close > lineEnd) {
        Fail("Unbalanced parentheses");
    }
    text.text = std::string(in_.substr(pos_, close - pos_));
    pos_ = close + 3;
    text.size = Length();
    Expect(',');
    const std::size_t fontEnd = in_.find(",(", pos_);
    if (fontEnd == std::string_view::npos || fontEnd > lineEnd) {
        Fail("Unbalanced parentheses");
    }
    text.font = std::string(in_.substr(pos_, fontEnd - pos_));
    pos_ = fontEnd + 2;
    text_ = std::move(text);
    const bool savedPoint = hasPoint_;
    // The draws of a text must start from a move of their own, not from a point reached before it.
    hasPoint_ = false;
    for (;;) {
        SkipSpace();
        recordLine_ = line_;
        if (AtEnd()) {
            Fail("Unbalanced parentheses");
        }
        const char c = Take();
        if (c == ')') {
            break;
        }
        if (c != 'F' && c != 'M' && c != 'D' && c != 'C') {
            Fail("Unknown record");
        }
        Command(c);
    }
    hasPoint_ = savedPoint;
    // Moved out before the records are written: as long as text_ is set, Out() would send them
    // into the elements.
    PENDING_TEXT done = std::move(*text_);
    text_.reset();
    double angle = 0;
    bool mirror = false;
    if (AcceptWord(",R=")) {
        angle = Real();
    }
    if (AcceptWord(",M=")) {
        mirror = Accept('X');
        if (!mirror) {
            Fail("Unknown record");
        }
    }
    // Font and string are coded because they may hold commas, '*' or '%', which would break up the
    // record. Origin and size go out as integer steps.
    Record(FormatString("VS:%lld,%lld,%lld,0,%s,%s,%s", static_cast<long long>(done.origin.x),
                        static_cast<long long>(done.origin.y), static_cast<long long>(done.size),
                        Base64Field(done.font), FormatString("%.10g", angle), mirror ? "X" : ""));
    Record("VT:" + Base64Field(done.text));
    // A text that is upright, or set in any other font, keeps its elements between VT and VE.
    if (!(IsTextFontName(done.font) && (angle != 0 || mirror))) {
        Out() += done.elements;
    }
    Record("VE");
}

} // namespace

DPF_TRANSLATION_ERROR::DPF_TRANSLATION_ERROR(std::uint32_t atLine, const std::string& why)
    : std::runtime_error(FormatString("DPF line %u: %s", atLine, why)), line(atLine), reason(why) {}

std::string TranslateDpfText(std::string_view dpf) {
    return DPF_TRANSLATOR(dpf).Translate();
}

bool DPFToExtendedGerber(DPF_TO_EXTENDED_GERBER_INFO& info, QXT::IErrorMessages* messages) {
    // Returns false so that a failure is reported and returned in one statement. Without messages
    // the text is dropped and only the result tells of the failure.
    const auto report = [messages](const std::string& text) {
        if (messages != nullptr) {
            // Passed as an argument and not as the format, because a path in the text may contain
            // a percent sign.
            messages->Error("%s", PackFormatArgs(text));
        }
        return false;
    };
    const std::optional<FILE_BYTES> dpf = ReadRegularFileBytes(info.input);
    if (!dpf) {
        return report(FormatString("Can't read the DPF file %s", info.input));
    }
    std::string gerber;
    // Only translation errors become a report; other exceptions, such as a failed allocation, pass
    // on to the caller.
    try {
        gerber = TranslateDpfText(dpf->View());
    } catch (const DPF_TRANSLATION_ERROR& e) {
        return report(e.what());
    }
    const std::string output = info.folder + "/translated.gbr";
    // Binary mode keeps the line ends as they were built. A failed open or write leaves the stream
    // in a failed state and close flushes the rest, so the one check after it covers all three
    // steps.
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file.write(gerber.data(), static_cast<std::streamsize>(gerber.size()));
    file.close();
    if (!file) {
        return report(FormatString("Can't write %s", output));
    }
    // Assigned last, so a failure leaves the caller's value untouched.
    info.output = output;
    return true;
}

} // namespace kv
