/*
 * Turns geometry file text into board elements in two phases: the whole text is first read into a
 * list of items, then the items are filed into the layer. The reader class keeps the current line,
 * the text position and the unit scale as shared state, and its methods take words one after
 * another, so they must be called in file order. A polygon or path record also uses up the edge
 * lines below it. A bad word throws the reason, which ReadGeometryFile reports together with the
 * line. D codes and tools are found or added during reading, since items refer to them.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_tables.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/records/poly_group.hpp"
#include "io/gerber/read/tool_dcodes.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_run.hpp"
#include "rout/geometry_file.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace kv {

namespace {

constexpr int kLastToolNumber = 255;
constexpr int kLastLayerNumber = 255;

// What ends the reading of a file: the reason shown under the failing line.
struct LINE_FAILURE {
    std::string reason;
};

enum GeometryKeyword : int {
    kKeyPad,
    kKeyHole,
    kKeyStraight,
    kKeyArc,
    kKeyPolygon,
    kKeyPath,
    kKeyUnits,
    kKeyNone
};

// Tried in this order, each matching a word that begins with it.
constexpr std::string_view kKeywords[] = {"PAD",     "HOLE", "STRAIGHT", "ARC",
                                          "POLYGON", "PATH", "UNITS"};

// The loop position serves as index into kKeywords and as enum value, so both lists must keep the
// same order, with kKeyNone last as their count.
GeometryKeyword KeywordOf(std::string_view word) {
    for (int k = 0; k < kKeyNone; ++k) {
        if (word.starts_with(kKeywords[k])) {
            return static_cast<GeometryKeyword>(k);
        }
    }
    return kKeyNone;
}

// One element read, filed only when the whole file has read.
struct GEOMETRY_ITEM {
    bool clear = false;
    std::uint8_t kind = kNoKind;
    // An index into the D code table, but the tool number for a routing path; polygons leave it
    // unset.
    std::uint32_t dcode = kNoDCode;
    lPOINT point{0, 0};
    END_PTS segment{};
    lARC arc{};
    GroupListPtr group;
    std::optional<ROUTING_PATH> path;
};

// The upper-case words of one line, split at commas and blanks.
struct LINE_WORDS {
    std::string text;
    std::vector<std::string> words;
    std::size_t next = 0;

    // Past the last word this gives an empty view, which the number and coordinate readers refuse,
    // so a line that is too short fails like a malformed one.
    std::string_view Next() { return next < words.size() ? words[next++] : std::string_view(); }
};

LINE_WORDS SplitLine(std::string_view line) {
    LINE_WORDS split;
    split.text = std::string(line);
    std::string word;
    for (const char c : line) {
        if (c == ',' || c == ' ' || c == '\t') {
            if (!word.empty()) {
                split.words.push_back(std::move(word));
                word.clear();
            }
        } else {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    if (!word.empty()) {
        split.words.push_back(std::move(word));
    }
    return split;
}

// "<letter>%d": the letter, optional blanks and sign, decimal digits; a
// number beyond the int range reads as the nearest int.
std::optional<std::int32_t> LetterInteger(std::string_view word, char letter) {
    if (word.empty() || word.front() != letter) {
        return std::nullopt;
    }
    word.remove_prefix(1);
    while (!word.empty() && std::isspace(static_cast<unsigned char>(word.front())) != 0) {
        word.remove_prefix(1);
    }
    if (!word.empty() && word.front() == '+') {
        word.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Without digits, as in "D" or "DX", there is no number. Characters after the digits are
    // ignored, so D10X reads as 10.
    if (end == word.data()) {
        return std::nullopt;
    }
    // A number beyond 64 bits leaves value at 0, so the sign in the word decides which limit is
    // taken. D99999999999 still fits 64 bits and becomes 2147483647 through the range test.
    if (error == std::errc::result_out_of_range ||
        value > std::numeric_limits<std::int32_t>::max() ||
        value < std::numeric_limits<std::int32_t>::min()) {
        return word.front() == '-' ? std::numeric_limits<std::int32_t>::min()
                                   : std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

[[noreturn]] void Fail(std::string reason) {
    throw LINE_FAILURE{std::move(reason)};
}

// A number outside 1..255 is reported with its value and then also fails the line; a word that is
// no tool number only fails the line.
std::int32_t ReadToolWord(std::string_view word) {
    const std::optional<std::int32_t> tool = LetterInteger(word, 'T');
    if (!tool) {
        Fail("Invalid tool number");
    }
    if (*tool < 1 || *tool > kLastToolNumber) {
        ReportError(kErrInvalidToolNumber, *tool);
        Fail("Invalid tool number");
    }
    return *tool;
}

class GEOMETRY_FILE_READER {
public:
    explicit GEOMETRY_FILE_READER(std::string_view text) : text_(text) {}

    // Every element of the file; throws LINE_FAILURE, the failing line then
    // in Line().
    std::vector<GEOMETRY_ITEM> Read();
    const std::string& Line() const { return line_.text; }

private:
    bool NextLine();
    std::int32_t Coordinate(std::string_view word, char letter) const;
    lPOINT Point();
    std::uint32_t DCodeWord();
    // The edge through three points. An arc too flat to fit again through
    // its written points, rounded to database units, is its chord: the file
    // wrote it, and a contour stays closed.
    lPOLY_EDGE ArcEdge();
    // Edge lines into the list, up to the first other line or the end; false
    // at the end of the file.
    bool ReadEdges(lPOLY_EDGE_LIST& edges);
    void ReadRecord(std::vector<GEOMETRY_ITEM>& items);
    void ReadPolygon(GEOMETRY_ITEM& item);
    void ReadPath(GEOMETRY_ITEM& item);
    void ReadUnits();

    std::string_view text_;
    std::size_t at_ = 0;
    LINE_WORDS line_;
    GeometryKeyword keyword_ = kKeyNone;
    bool clear_ = false;
    // Database units per file unit; the display units until a Units line.
    double scale_ = UnitsPerDisplayUnit();
};

// Everything from a semicolon on is dropped, and lines left blank are skipped. At the end of the
// text line_ keeps the last line, so a failure there can still name it.
bool GEOMETRY_FILE_READER::NextLine() {
    while (at_ < text_.size()) {
        std::size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) {
            end = text_.size();
        }
        std::string_view line = text_.substr(at_, end - at_);
        at_ = end + 1;
        line = line.substr(0, line.find(';'));
        line = TrimSpace(line);
        if (!line.empty()) {
            line_ = SplitLine(line);
            return true;
        }
    }
    return false;
}

std::int32_t GEOMETRY_FILE_READER::Coordinate(std::string_view word, char letter) const {
    const LeadingNumber number = word.size() > 1 && word.front() == letter
                                     ? ReadLeadingDouble(word.substr(1))
                                     : LeadingNumber{};
    if (number.length == 0) {
        Fail(FormatString("\"%s\": coordinate must begin with X or Y", std::string(word)));
    }
    const double scaled = number.value * scale_;
    // Negated so that a NaN is refused too, and done before the value is rounded to 32 bits.
    if (!(std::fabs(scaled) <= kMaxCoordinate)) {
        Fail("Coordinate exceeds largest allowed value");
    }
    return RoundToInt(scaled);
}

lPOINT GEOMETRY_FILE_READER::Point() {
    const std::string_view x = line_.Next();
    const std::int32_t px = Coordinate(x, 'X');
    const std::string_view y = line_.Next();
    return {px, Coordinate(y, 'Y')};
}

// Gives the table index rather than the number written, adding the D code when the board lacks it.
// Every failure throws, so callers need no test.
std::uint32_t GEOMETRY_FILE_READER::DCodeWord() {
    const std::string_view word = line_.Next();
    const std::optional<std::int32_t> number = LetterInteger(word, 'D');
    if (!number) {
        Fail(FormatString("\"%s\": D Code syntax is D followed by a number", std::string(word)));
    }
    std::uint32_t index = kNoDCode;
    if (!IsValidDCodeNumber(*number)) {
        Fail(ErrorTableText(kErrorTable, kErrInvalidDCodeNumber, *number));
    }
    if (!BoardDCodes().FindOrAddDCode(index, *number)) {
        Fail(ErrorTableText(kErrorTable, kErrTooManyDCodes));
    }
    return index;
}

// Separate statements fix the order in which the words are used up. The bracketed centre that
// follows in written files stays unread.
lPOLY_EDGE GEOMETRY_FILE_READER::ArcEdge() {
    const lPOINT first = Point();
    const lPOINT through = Point();
    const lPOINT last = Point();
    return {first, through, last};
}

// On true the stopping line is still current with only its keyword taken, so the caller goes on
// with that line's second word.
bool GEOMETRY_FILE_READER::ReadEdges(lPOLY_EDGE_LIST& edges) {
    while (NextLine()) {
        keyword_ = KeywordOf(line_.Next());
        if (keyword_ == kKeyStraight) {
            // Taken before the call because argument evaluation order is unspecified: two Point()
            // calls in it could exchange the ends.
            const lPOINT start = Point();
            edges.AddEdge(lPOLY_EDGE::Straight(start, Point()));
        } else if (keyword_ == kKeyArc) {
            edges.AddEdge(ArcEdge());
        } else {
            return true;
        }
    }
    return false;
}

// A "Polygon, Hole" line closes one contour and opens the next; "Polygon, End" closes the last.
// Sizes and counts on these lines are not read. If the group ends up degenerate, the item keeps
// kNoKind and ReadRecord drops it without an error.
void GEOMETRY_FILE_READER::ReadPolygon(GEOMETRY_ITEM& item) {
    if (line_.Next() != "START") {
        Fail({});
    }
    GroupListPtr group(new lPOLYGROUP);
    for (;;) {
        lPOLY_EDGE_LIST edges;
        const bool ended = ReadEdges(edges);
        const std::string_view word = ended && keyword_ == kKeyPolygon ? line_.Next() : "";
        // The words may be shortened: E or EN counts as END. An empty word has to be excluded
        // first, since every string begins with it.
        const bool end = !word.empty() && std::string_view("END").starts_with(word);
        const bool hole = !word.empty() && std::string_view("HOLE").starts_with(word);
        if (!end && !hole) {
            Fail({});
        }
        auto contour = std::make_unique<lPOLY>(edges, true);
        if (!lPOLY::IsDegenerate(contour.get())) {
            group->AddHole(contour.release());
        }
        if (end) {
            break;
        }
    }
    if (lPOLYGROUP::IsDegenerate(group.get())) {
        return;
    }
    OrientPolyGroup(group.get(), 1);
    item.kind = kRegionKind;
    item.group = std::move(group);
}

// The two words after the tool are the written size and are skipped; the precedence must be P with
// a number, but the number is not kept. Unlike in a polygon, END must be written out in full.
void GEOMETRY_FILE_READER::ReadPath(GEOMETRY_ITEM& item) {
    const std::int32_t tool = ReadToolWord(line_.Next());
    line_.Next();
    line_.Next();
    if (!LetterInteger(line_.Next(), 'P')) {
        Fail("Invalid precedence");
    }
    lPOLY_EDGE_LIST edges;
    if (!ReadEdges(edges) || keyword_ != kKeyPath || line_.Next() != "END") {
        Fail("Missing \"End\"");
    }
    // Ends are compared after rounding to database units and must match exactly. The count comes
    // first because an empty list has no edge to look at.
    const bool closed =
        edges.count > 0 && edges.first->edge.StartPoint() == edges.last->edge.EndPoint();
    edges.open = closed ? 0U : 1U;
    const lPOLY polygon(edges, false);
    // The writer puts out the compensated path, so none is applied here; the cut would otherwise
    // be offset a second time.
    ROUTING_PATH path;
    MakeRoutingPathFromPolygon(path, polygon, static_cast<std::uint32_t>(tool), kCompensationNone,
                               closed);
    if (path.path.count < 2) {
        Fail("Invalid routing path");
    }
    item.kind = kRoutingPath;
    item.dcode = static_cast<std::uint32_t>(tool);
    item.path = std::move(path);
}

// A word matches when it begins the unit's name or the name begins it, and the first match with a
// positive factor wins. The scale then holds for the lines below, until another Units line.
void GEOMETRY_FILE_READER::ReadUnits() {
    const std::string_view word = line_.Next();
    for (int code = kUnitsInch; code <= kUnitsMicron; ++code) {
        std::string name(UnitWord(code));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (!word.empty() && (word.starts_with(name) || name.starts_with(word))) {
            scale_ = UnitsToDatabaseFactor(code);
            if (scale_ > 0) {
                return;
            }
        }
    }
    Fail({});
}

void GEOMETRY_FILE_READER::ReadRecord(std::vector<GEOMETRY_ITEM>& items) {
    // The sign is cut from the stored word because Next() hands out that same word and the keyword
    // must stand at its start. In "- Pad" this leaves an empty word, and the record fails.
    std::string& first = line_.words.front();
    clear_ = first.front() == '-';
    if (clear_ || first.front() == '+') {
        first.erase(0, 1);
    }
    GEOMETRY_ITEM item;
    item.clear = clear_;
    switch (KeywordOf(line_.Next())) {
    case kKeyPad:
        item.kind = kFlash;
        item.dcode = DCodeWord();
        item.point = Point();
        break;
    case kKeyHole: {
        const std::int32_t tool = ReadToolWord(line_.Next());
        const DIX_DESC* dcode = FindOrAddToolDCode(static_cast<std::uint32_t>(tool));
        if (dcode == nullptr) {
            Fail(ErrorTableText(kErrorTable, kErrTooManyDCodes));
        }
        item.kind = kFlash;
        item.dcode = BoardDCodes().GetDCodeIndex(static_cast<std::int32_t>(dcode->number));
        item.point = Point();
        break;
    }
    case kKeyStraight: {
        item.kind = kStraight;
        item.dcode = DCodeWord();
        const lPOINT start = Point();
        item.segment = {start, Point()};
        break;
    }
    case kKeyArc: {
        item.dcode = DCodeWord();
        lPOLY_EDGE edge = ArcEdge();
        if (!edge.IsArc()) {
            item.kind = kStraight;
            item.segment = edge.EndPoints();
            break;
        }
        item.kind = kArc;
        // Arc records hold a counter-clockwise arc as its clockwise twin, so the edge is brought
        // to that form first; ArcRecordEdge undoes this for writing.
        edge.NormalizeDirection();
        item.arc = edge;
        break;
    }
    case kKeyPolygon:
        ReadPolygon(item);
        break;
    case kKeyPath:
        ReadPath(item);
        break;
    case kKeyUnits:
        ReadUnits();
        return;
    default:
        Fail({});
    }
    if (item.kind != kNoKind) {
        items.push_back(std::move(item));
    }
}

std::vector<GEOMETRY_ITEM> GEOMETRY_FILE_READER::Read() {
    std::vector<GEOMETRY_ITEM> items;
    // The signature is compared in its original case. It is 26 characters long including the V, so
    // a number must start right there; which number it is makes no difference.
    if (!NextLine() || !std::string_view(line_.text).starts_with("Tessaralon geometry file V") ||
        ReadLeadingDouble(std::string_view(line_.text).substr(26)).length == 0) {
        Fail("File must start with the file signature");
    }
    while (NextLine()) {
        ReadRecord(items);
    }
    return items;
}

// Dark and clear elements go to the layer's lowest sub-layers of those
// polarities.
std::int32_t SublayerFor(std::int32_t layer, bool clear) {
    // Only sub-layer 1 is asked for its polarity. If it is dark, a dark element gets 1 and a clear
    // one 2.
    return IsPositionClear({kUnselectedBank, layer, 1}) == clear ? 1 : 2;
}

// Last first: groups and records are linked at the head of their chains, so
// that a file the writer wrote is written again in its own order.
void FileItems(std::vector<GEOMETRY_ITEM>& items, std::int32_t layer) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        GEOMETRY_ITEM& item = *it;
        // Consecutive items may differ in polarity, kind or D code, so the region is chosen anew
        // for each of them.
        OpenRegion({kUnselectedBank, layer, SublayerFor(layer, item.clear)}, item.kind,
                   item.kind == kRegionKind ? kNoDCode : item.dcode);
        switch (item.kind) {
        case kFlash:
            AddFlashElement(item.point);
            break;
        case kStraight:
            AddStraightElement(item.segment);
            break;
        case kArc:
            AddArcElement(item.arc);
            break;
        case kRegionKind:
            AddRegionElement(item.group.release());
            break;
        case kRoutingPath: {
            auto* record = new ROUTING_PATH_RECORD;
            record->path = std::move(*item.path);
            AddRecordToCurrentRegion(record);
            break;
        }
        default:
            break;
        }
    }
    DiscardCurrentRegionIfEmpty();
}

} // namespace

// The bytes must outlive the reader, which keeps only a view of them. They are read before the
// layer is checked, so an unreadable file is reported first.
bool ReadGeometryFile(const std::string& path, int base, int index) {
    WorkingStatus("Importing '%s'", path);
    const std::optional<FILE_BYTES> bytes = ReadRegularFileBytes(path);
    if (!bytes) {
        ReportReadError(path);
        return false;
    }
    const int layer = base + index;
    if (layer < 1 || layer > kLastLayerNumber) {
        ReportError(kErrInvalidLayerNumber, layer);
        return false;
    }
    GEOMETRY_FILE_READER reader(bytes->View());
    std::vector<GEOMETRY_ITEM> items;
    try {
        items = reader.Read();
    } catch (const LINE_FAILURE& failure) {
        ReportError(kErrCouldNotProcessLine, reader.Line(), failure.reason);
        return false;
    }
    FileItems(items, layer);
    return true;
}

// The base is taken once, before the first file: with layer 3 current, three files go to layers 3,
// 4 and 5. Files read before a failure stay on the board, so the job change is announced either
// way.
bool ImportGeometryFiles(const std::vector<std::string>& paths) {
    CBusyWorkingScope busy;
    ResetImportState(kLayerPrepared);
    const int base = CurrentLayer();
    bool done = true;
    for (std::size_t i = 0; i < paths.size() && done; ++i) {
        done = ReadGeometryFile(paths[i], base, static_cast<int>(i));
    }
    if (done) {
        SetStatusText("Done");
    }
    DocumentService().NotifyJobChanged(true, true);
    return done;
}

} // namespace kv
