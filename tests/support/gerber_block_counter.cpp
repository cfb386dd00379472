/*
 * Reads Gerber text in one pass and tallies what it would draw: flashes, draws and arcs per
 * aperture, regions, level changes, extents and blocks it could not read. Text between percent
 * signs is handled as parameter statements; the rest is split at asterisks into blocks, which are
 * first parsed into fields and then executed against modal state. Units, format, offset, aperture
 * and operation carry over from block to block, so the order of statements decides what later
 * coordinates mean. The end-of-file step must come last, because it counts a contour still open
 * and records the final unit.
 */
#include "gerber_block_counter.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace kv {

// The first point replaces the stored limits instead of widening them, so their initial values
// never stretch the box. Adding (5, 7) and then (2, 9) gives x from 2 to 5 and y from 7 to 9.
void COUNTED_BOX::Add(std::int64_t x, std::int64_t y) {
    if (empty) {
        minX = maxX = x;
        minY = maxY = y;
        empty = false;
        return;
    }
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
}

namespace {

constexpr double kMmPerInch = 25.4;
// The shortest joining draw the reader adds after an inexact arc.
constexpr double kShortestJoiningDraw = 11.0;
// D codes below this number are operations, the others select an aperture. It is also the aperture
// in force at the start and after a reset.
constexpr int kFirstApertureNumber = 10;
// Eighteen digits always fit a signed 64-bit integer, whose largest value has nineteen, so reading
// the digits cannot overflow.
constexpr std::size_t kMostCoordinateDigits = 18;

// Holds either raw file steps or database units; ToDatabase is the crossing from one to the other,
// and the two must not be mixed.
struct XY {
    std::int64_t x = 0;
    std::int64_t y = 0;

    bool operator==(const XY&) const = default;
};

// G36 only requests a contour and the first draw opens it. Since a region is counted when an open
// contour closes, a G36 and G37 pair with no draw between them counts nothing.
enum class Contour { kNone, kRequested, kOpen };

// The fields of one block; coordinates in file steps.
struct BLOCK_FIELDS {
    // A block may carry several G codes, which are carried out in the order written. Of the other
    // fields, a later value replaces an earlier one.
    std::vector<int> gCodes;
    std::optional<int> operation;
    std::optional<int> aperture;
    std::optional<int> mCode;
    std::optional<std::int64_t> x, y, i, j;
    bool comment = false;
};

std::int64_t Power10(int exponent) {
    std::int64_t value = 1;
    for (int k = 0; k < exponent; ++k) {
        value *= 10;
    }
    return value;
}

std::int64_t RoundHalfAway(double value) {
    return static_cast<std::int64_t>(std::round(value));
}

std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) == 0) {
            out += c;
        }
    }
    return out;
}

// The number after a parameter letter ("A1.5" -> 1.5); 0 when there is none.
double LetterValue(std::string_view text, char letter) {
    const std::size_t at = text.find(letter);
    // Stays 0 when the letter is there but no number follows, because from_chars leaves the value
    // alone on failure.
    double value = 0.0;
    if (at != std::string_view::npos) {
        std::from_chars(text.data() + at + 1, text.data() + text.size(), value);
    }
    return value;
}

class BLOCK_COUNTER {
public:
    explicit BLOCK_COUNTER(double unitsPerInch) : unitsPerInch_(unitsPerInch) {}

    void ParameterBlock(std::string_view block);
    // False after M03 or M30, which end the file.
    bool Block(std::string_view text);
    void EndOfFile() {
        ResetImage();
        count.inch = inch_;
    }

    GERBER_COUNT count;

private:
    void Parameter(const std::string& text);
    void ApertureDefinition(const std::string& text);
    void Format(const std::string& text);
    void StepAndRepeat(const std::string& text);
    std::optional<BLOCK_FIELDS> ReadFields(std::string_view text);
    std::optional<std::int64_t> CoordinateSteps(std::string_view number) const;
    double UnitsPerStep() const;
    XY ToDatabase(XY raw) const;
    void Execute(const BLOCK_FIELDS& fields);
    void Draw(const BLOCK_FIELDS& fields, XY raw);
    bool DrawArc(const BLOCK_FIELDS& fields, XY raw);
    void Flash(const BLOCK_FIELDS& fields, XY raw);
    void Remember(XY raw);
    void CloseContour();
    void ResetImage();

    double unitsPerInch_;
    bool inch_ = true;
    bool trailingOmitted_ = false;
    bool absolute_ = true;
    int integerDigits_ = 2;
    int decimals_ = 4;
    // In database units, already scaled by the unit in force when the offset was given.
    XY offset_;
    int interpolation_ = 1;
    bool singleQuadrant_ = true;
    // 0 means none chosen yet, 1 draws, 2 moves and 3 flashes.
    int modalOperation_ = 0;
    // Once set it stays set, even through ResetImage.
    bool modalFlash_ = false;
    int aperture_ = kFirstApertureNumber;
    // The last position in file steps, kept beside the converted ones so that increments and arc
    // offsets work on unrounded values.
    XY lastRaw_;
    XY previous_;
    XY current_;
    // Where the last draw or flash ended. A new aperture, an offset or a reset clears it, so that
    // the next flash is not taken for a repeat.
    std::optional<XY> lastMarkRaw_;
    int lastMarkAperture_ = 0;
    Contour contour_ = Contour::kNone;
};

void BLOCK_COUNTER::ParameterBlock(std::string_view block) {
    std::size_t start = 0;
    while (start < block.size()) {
        // A last statement without its asterisk runs to the end of the block, since min turns npos
        // into the block's size.
        const std::size_t end = std::min(block.find('*', start), block.size());
        const std::string text = WithoutBlanks(block.substr(start, end - start));
        // The statements of a macro are the rest of its block.
        if (text.starts_with("AM")) {
            return;
        }
        if (!text.empty()) {
            Parameter(text);
        }
        start = end + 1;
    }
}

void BLOCK_COUNTER::Parameter(const std::string& text) {
    const std::string_view value = std::string_view(text).substr(2);
    if (text.starts_with("ADD")) {
        ApertureDefinition(text);
    } else if (text.starts_with("FS")) {
        Format(text);
    } else if (text.starts_with("MO")) {
        ++count.unitStatements;
        if (value == "IN" || value == "MM") {
            inch_ = value == "IN";
        }
    } else if (text.starts_with("LP")) {
        // One letter per statement in file order, so LPD, LPC, LPD adds DCD. Anything but C counts
        // as dark.
        count.levels += value.starts_with('C') ? 'C' : 'D';
    } else if (text.starts_with("OF")) {
        // Offsets are written in whole file units, not steps, so the division by the decimals is
        // undone here.
        const double perFileUnit = UnitsPerStep() * static_cast<double>(Power10(decimals_));
        offset_ = {RoundHalfAway(LetterValue(value, 'A') * perFileUnit),
                   RoundHalfAway(LetterValue(value, 'B') * perFileUnit)};
        // Raw zero now maps to the offset, so both forms of the position are set to that same
        // point.
        current_ = offset_;
        lastRaw_ = {};
        lastMarkRaw_.reset();
    } else if (text.starts_with("SR")) {
        StepAndRepeat(text);
    }
}

// ADD10C,0.5 is stored under 10 as "C,0.5". A definition with no digits after ADD goes to the
// unread list, and a second one for the same number replaces the first.
void BLOCK_COUNTER::ApertureDefinition(const std::string& text) {
    std::size_t end = 3;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) {
        ++end;
    }
    int number = 0;
    if (std::from_chars(text.data() + 3, text.data() + end, number).ec != std::errc{}) {
        count.unread.push_back(text);
        return;
    }
    count.apertures[number] = text.substr(end);
}

void BLOCK_COUNTER::Format(const std::string& text) {
    ++count.formatStatements;
    // For FSLAX24Y24, L keeps trailing zeros, A makes coordinates absolute and X24 sets two
    // integer digits and four decimals. The digits after X serve both axes.
    for (std::size_t at = 2; at < text.size(); ++at) {
        const char c = text[at];
        if (c == 'L' || c == 'T') {
            trailingOmitted_ = c == 'T';
        } else if (c == 'A' || c == 'I') {
            absolute_ = c == 'A';
        } else if (c == 'X' && at + 2 < text.size()) {
            integerDigits_ = text[at + 1] - '0';
            decimals_ = text[at + 2] - '0';
        }
    }
}

void BLOCK_COUNTER::StepAndRepeat(const std::string& text) {
    const double copiesX = LetterValue(text, 'X');
    const double copiesY = LetterValue(text, 'Y');
    // Counts statements that really repeat, so SRX1Y1 adds nothing. The copies are not multiplied
    // into the aperture uses.
    if (copiesX > 1.0 || copiesY > 1.0) {
        ++count.repeatedBlocks;
    }
}

// With 254000 units per inch, a millimetre file with four decimals has 254000 / 25.4 = 10000 units
// per millimetre and so 1 unit per step.
double BLOCK_COUNTER::UnitsPerStep() const {
    const double perFileUnit = inch_ ? unitsPerInch_ : unitsPerInch_ / kMmPerInch;
    return perFileUnit / static_cast<double>(Power10(decimals_));
}

XY BLOCK_COUNTER::ToDatabase(XY raw) const {
    const double perStep = UnitsPerStep();
    return {RoundHalfAway(static_cast<double>(raw.x) * perStep) + offset_.x,
            RoundHalfAway(static_cast<double>(raw.y) * perStep) + offset_.y};
}

std::optional<std::int64_t> BLOCK_COUNTER::CoordinateSteps(std::string_view number) const {
    // A written decimal point overrides the digit format: with four decimals, 1.5 is 15000 steps
    // whichever zeros are omitted. The plus sign is dropped because from_chars does not accept
    // one.
    if (number.find('.') != std::string_view::npos) {
        double value = 0.0;
        if (number.starts_with('+')) {
            number.remove_prefix(1);
        }
        if (std::from_chars(number.data(), number.data() + number.size(), value).ec !=
            std::errc{}) {
            return std::nullopt;
        }
        return RoundHalfAway(value * static_cast<double>(Power10(decimals_)));
    }
    const bool negative = number.starts_with('-');
    if (negative || number.starts_with('+')) {
        number.remove_prefix(1);
    }
    if (number.empty() || number.size() > kMostCoordinateDigits) {
        return std::nullopt;
    }
    std::int64_t steps = 0;
    std::from_chars(number.data(), number.data() + number.size(), steps);
    const int total = integerDigits_ + decimals_;
    // With trailing zeros omitted, the digits count from the left: in a 2.4 format, 15 is padded
    // to six digits and becomes 150000. Otherwise it stays 15. The sign was removed earlier so
    // that it isn't counted as a digit.
    if (trailingOmitted_ && static_cast<int>(number.size()) < total) {
        steps *= Power10(total - static_cast<int>(number.size()));
    }
    return negative ? -steps : steps;
}

// Parses without touching the modal state, so a block rejected halfway has no effect at all. The
// caller then lists its whole text as unread.
std::optional<BLOCK_FIELDS> BLOCK_COUNTER::ReadFields(std::string_view text) {
    BLOCK_FIELDS fields;
    std::size_t at = 0;
    while (at < text.size()) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
        std::size_t end = ++at;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) != 0 ||
                                     text[end] == '.' || text[end] == '+' || text[end] == '-')) {
            ++end;
        }
        const std::string_view number = text.substr(at, end - at);
        at = end;
        int code = 0;
        const bool integer =
            std::from_chars(number.data(), number.data() + number.size(), code).ec == std::errc{};
        switch (letter) {
        case 'G':
            if (!integer) {
                return std::nullopt;
            }
            // What follows G04 is free text, which must not be parsed as fields.
            if (code == 4) {
                fields.comment = true;
                return fields;
            }
            fields.gCodes.push_back(code);
            break;
        case 'D':
            if (!integer) {
                return std::nullopt;
            }
            if (code < kFirstApertureNumber) {
                // D00 is treated as a move, like D02.
                fields.operation = code == 0 ? 2 : code;
            } else {
                fields.aperture = code;
            }
            break;
        case 'M':
            if (!integer) {
                return std::nullopt;
            }
            fields.mCode = code;
            break;
        case 'N':
            break;
        case 'X':
        case 'Y':
        case 'I':
        case 'J': {
            const std::optional<std::int64_t> steps = CoordinateSteps(number);
            if (!steps) {
                return std::nullopt;
            }
            (letter == 'X'   ? fields.x
             : letter == 'Y' ? fields.y
             : letter == 'I' ? fields.i
                             : fields.j) = steps;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return fields;
}

bool BLOCK_COUNTER::Block(std::string_view text) {
    const std::optional<BLOCK_FIELDS> fields = ReadFields(text);
    if (!fields) {
        count.unread.emplace_back(text);
        return true;
    }
    if (fields->comment) {
        return true;
    }
    Execute(*fields);
    // M02 resets the image but lets reading go on. A block without an M code compares unequal to
    // both numbers below and so continues as well.
    if (fields->mCode == 2) {
        ResetImage();
    }
    return fields->mCode != 3 && fields->mCode != 30;
}

void BLOCK_COUNTER::Execute(const BLOCK_FIELDS& fields) {
    // G codes come first, then aperture, operation and position, so a unit or mode change already
    // applies to the coordinates in its own block.
    for (const int g : fields.gCodes) {
        if (g >= 1 && g <= 3) {
            interpolation_ = g;
        } else if (g == 36 && contour_ == Contour::kNone) {
            contour_ = Contour::kRequested;
        } else if (g == 37) {
            CloseContour();
            contour_ = Contour::kNone;
        } else if (g == 74 || g == 75) {
            singleQuadrant_ = g == 74;
            // G74 also falls back to straight lines, so an arc code must come after it to take
            // effect; G75 leaves the interpolation alone.
            if (g == 74) {
                interpolation_ = 1;
            }
        } else if (g == 70 || g == 71) {
            inch_ = g == 70;
        } else if (g == 90 || g == 91) {
            absolute_ = g == 90;
        }
    }
    if (fields.aperture) {
        aperture_ = *fields.aperture;
        lastMarkRaw_.reset();
        // Coordinates that follow an aperture change without a D code therefore count as moves,
        // until an operation is given.
        modalOperation_ = 0;
    }
    if (fields.operation) {
        modalOperation_ = *fields.operation;
    }
    // Blocks such as G75 or D12 alone change modes without moving or marking anything.
    if (!fields.operation && !fields.x && !fields.y && !fields.i && !fields.j) {
        return;
    }
    XY raw = lastRaw_;
    if (absolute_) {
        raw = {fields.x.value_or(lastRaw_.x), fields.y.value_or(lastRaw_.y)};
    } else {
        // Increments add up in file steps and the total is converted, so rounding errors do not
        // build up.
        raw = {lastRaw_.x + fields.x.value_or(0), lastRaw_.y + fields.y.value_or(0)};
    }
    previous_ = current_;
    current_ = ToDatabase(raw);
    if (modalOperation_ == 0) {
        modalOperation_ = 2;
    }
    if (modalOperation_ == 1) {
        Draw(fields, raw);
    } else if (modalOperation_ == 2) {
        // A move inside an open contour ends that outline and waits for the next one, so two
        // outlines between one G36 and G37 count as two regions.
        if (contour_ == Contour::kOpen) {
            CloseContour();
            contour_ = Contour::kRequested;
        }
    } else if (modalOperation_ == 3) {
        Flash(fields, raw);
    }
    // Must follow the draw or flash, as the arc code still needs the old position as its starting
    // point.
    lastRaw_ = raw;
}

void BLOCK_COUNTER::Draw(const BLOCK_FIELDS& fields, XY raw) {
    if (contour_ == Contour::kRequested) {
        contour_ = Contour::kOpen;
    }
    // The box takes the end points alone, without aperture width or the bulge of an arc.
    count.box.Add(previous_.x, previous_.y);
    count.box.Add(current_.x, current_.y);
    if (interpolation_ != 1 && DrawArc(fields, raw)) {
        Remember(raw);
        return;
    }
    if (contour_ != Contour::kOpen) {
        APERTURE_USES& uses = count.uses[aperture_];
        // A draw that goes nowhere marks a single spot and counts as a flash. Edges of an open
        // contour are no aperture use and are skipped.
        ++(previous_ == current_ ? uses.flashes : uses.draws);
    }
    Remember(raw);
}

// Returns false when the block is to be counted as a straight draw, and true when the arc is dealt
// with, even if nothing was counted.
bool BLOCK_COUNTER::DrawArc(const BLOCK_FIELDS& fields, XY raw) {
    std::int64_t i = fields.i.value_or(0);
    std::int64_t j = fields.j.value_or(0);
    if (i == 0 && j == 0) {
        return false;
    }
    if (singleQuadrant_ && i >= 0 && j >= 0) {
        // Unsigned offsets: their signs follow the direction of travel.
        j = raw.x > lastRaw_.x ? -j : raw.x == lastRaw_.x ? 0 : j;
        i = raw.y < lastRaw_.y ? -i : raw.y == lastRaw_.y ? 0 : i;
        if (interpolation_ == 3) {
            i = -i;
            j = -j;
        }
    }
    const XY centre = ToDatabase({lastRaw_.x + i, lastRaw_.y + j});
    const double r1 = std::hypot(static_cast<double>(previous_.x - centre.x),
                                 static_cast<double>(previous_.y - centre.y));
    const double r2 = std::hypot(static_cast<double>(current_.x - centre.x),
                                 static_cast<double>(current_.y - centre.y));
    // Taken before the checks below, so arcs inside contours and those that end up as lines count
    // here too.
    count.largestArcRadius = std::max(count.largestArcRadius, RoundHalfAway(std::max(r1, r2)));
    // The ends differ in the file but round to the same database point, so this is a tiny arc and
    // not a full circle. Equal raw points do go on as a full circle.
    if (previous_ == current_ && raw != lastRaw_) {
        return false;
    }
    const std::int64_t cross = (current_.x - previous_.x) * (centre.y - previous_.y) -
                               (current_.y - previous_.y) * (centre.x - previous_.x);
    if (previous_ != current_ && cross == 0) {
        // A centre on the chord makes a half circle; beyond it, a line.
        const std::int64_t along = (centre.x - previous_.x) * (current_.x - previous_.x) +
                                   (centre.y - previous_.y) * (current_.y - previous_.y);
        const std::int64_t chord = (current_.x - previous_.x) * (current_.x - previous_.x) +
                                   (current_.y - previous_.y) * (current_.y - previous_.y);
        // On a chord from 0 to 10, a centre at 5 gives along 50 out of 100 and passes, while one
        // at 15 gives 150 and is drawn as a line.
        if (along < 0 || along > chord) {
            return false;
        }
    }
    if (contour_ == Contour::kOpen) {
        return true;
    }
    APERTURE_USES& uses = count.uses[aperture_];
    ++uses.arcs;
    // Differing radii mean the arc misses the end point, and a wide enough gap costs one more
    // draw: radii of 100 and 112 differ by 12, which reaches the limit. Half and full circles have
    // a zero cross product and are left out.
    if (cross != 0 && std::fabs(r1 - r2) >= kShortestJoiningDraw) {
        ++uses.draws;
    }
    return true;
}

void BLOCK_COUNTER::Flash(const BLOCK_FIELDS& fields, XY raw) {
    const bool modal = !fields.operation;
    if (modal && contour_ != Contour::kNone) {
        return;
    }
    // A modal flash is asked about once; the default answer makes D03 modal.
    modalFlash_ = modalFlash_ || modal;
    const bool repeated = lastMarkRaw_ == raw && lastMarkAperture_ == aperture_;
    // The same flash given twice with coordinates counts once, until a flash without its own D
    // code has been seen; from then on it counts twice. A repeat without X and Y is dropped either
    // way.
    if (repeated && (!modalFlash_ || (!fields.x && !fields.y))) {
        return;
    }
    count.box.Add(current_.x, current_.y);
    ++count.uses[aperture_].flashes;
    Remember(raw);
}

// Draws are remembered too, so a flash at the end of a draw with the same aperture can count as a
// repeat.
void BLOCK_COUNTER::Remember(XY raw) {
    lastMarkRaw_ = raw;
    lastMarkAperture_ = aperture_;
}

// Leaves the state as it is, so the caller must set the next one: none after G37 or a reset,
// requested after a move.
void BLOCK_COUNTER::CloseContour() {
    if (contour_ == Contour::kOpen) {
        ++count.regions;
    }
}

// Units, number format, absolute mode and quadrant mode survive, as do the counts gathered so far.
void BLOCK_COUNTER::ResetImage() {
    CloseContour();
    contour_ = Contour::kNone;
    offset_ = {};
    current_ = {};
    lastRaw_ = {};
    lastMarkRaw_.reset();
    modalOperation_ = 0;
    aperture_ = kFirstApertureNumber;
    interpolation_ = 1;
}

} // namespace

GERBER_COUNT CountGerberBlocks(std::string_view text, double unitsPerInch) {
    BLOCK_COUNTER counter(unitsPerInch);
    std::string block;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '%') {
            // Without a closing percent sign the parameter block runs to the end of the text.
            const std::size_t end = std::min(text.find('%', at + 1), text.size());
            counter.ParameterBlock(text.substr(at + 1, end - at - 1));
            at = end;
        } else if (c == '*') {
            // Empty blocks are skipped, and text after the last asterisk is never run. After M03
            // or M30 the rest stays unread, but the closing step below still takes place.
            if (!block.empty() && !counter.Block(block)) {
                break;
            }
            block.clear();
        } else if (std::isspace(static_cast<unsigned char>(c)) == 0) {
            block += c;
        }
    }
    counter.EndOfFile();
    return counter.count;
}

} // namespace kv
