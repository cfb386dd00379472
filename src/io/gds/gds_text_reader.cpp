/*
 * Reads a line-based GDS text into polygon lists by file layer, then moves them into the job. Read
 * settles the units first, since all later coordinates and widths are scaled by them, and then
 * hands each element to ReadPolygon or ReadPath. Both consume lines through the shared position up
 * to ENDEL and file their result with AddGroup. Store runs afterwards and empties the lists.
 * Errors leave by exception, so the code after an error call relies on its not returning;
 * ImportGdsTextFile ties the steps together inside RunGuarded.
 */
#include "io/gds/gds_text_reader.hpp"

#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/primitives/range_checks.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_record.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Groups the reader makes carry this tag.
constexpr std::int32_t kGdsGroupTag = -64;
// The layer type of a layer not yet typed.
constexpr std::uint8_t kGdsUntypedLayer = 33;
// The highest job layer Store accepts as a target.
constexpr int kGdsLastLayer = 255;

// A scanf-like walk over one line: numbers read as the C library reads them
// in the "C" locale, white space before a number skipped.
class GDS_LINE_SCAN {
public:
    explicit GDS_LINE_SCAN(std::string_view text) : text_(text) {}

    void SkipSpace() { at_ += SkipBlanks(text_.substr(at_)); }
    // Matches at the current position without skipping white space; a mismatch leaves the position
    // alone.
    bool Literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) {
            return false;
        }
        at_ += word.size();
        return true;
    }
    // A decimal integer; one beyond 64 bits reads as the nearest 64-bit
    // value, far outside any coordinate.
    bool Integer(std::int64_t& value) {
        SkipSpace();
        std::size_t start = at_;
        // from_chars accepts a minus sign but no plus, so the plus is stepped over here.
        if (start < text_.size() && text_[start] == '+') {
            ++start;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + text_.size();
        const auto [end, error] = std::from_chars(first, last, value);
        if (end == first) {
            return false;
        }
        // from_chars leaves the value untouched on overflow but still moves its end past the
        // digits, so the sign picks the limit and the scan goes on behind the number.
        if (error == std::errc::result_out_of_range) {
            value = *first == '-' ? std::numeric_limits<std::int64_t>::min()
                                  : std::numeric_limits<std::int64_t>::max();
        }
        at_ = static_cast<std::size_t>(end - text_.data());
        return true;
    }
    // A number beyond the double range reads as 0.
    bool Double(double& value) {
        const LeadingNumber number = ReadLeadingDouble(text_.substr(at_));
        if (number.length == 0) {
            return false;
        }
        // As a file unit, this 0 is then refused by ReadUnits.
        value = number.outOfRange ? 0.0 : number.value;
        at_ += number.length;
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// "%d: %d" of the UNITS form.
bool ScanColonPoint(std::string_view text, std::int64_t& x, std::int64_t& y) {
    GDS_LINE_SCAN scan(text);
    // The colon must follow the first number directly: "100: -200" reads as a point, "100 : -200"
    // does not.
    if (!scan.Integer(x) || !scan.Literal(":")) {
        return false;
    }
    return scan.Integer(y);
}

// "X:%d; Y:%d;" of the PHYSUNITS form.
bool ScanXYPoint(std::string_view text, std::int64_t& x, std::int64_t& y) {
    GDS_LINE_SCAN scan(text);
    if (!scan.Literal("X:") || !scan.Integer(x) || !scan.Literal(";")) {
        return false;
    }
    scan.SkipSpace();
    return scan.Literal("Y:") && scan.Integer(y);
}

// "<keyword> %d"; the keyword itself is the first word of the line.
bool ScanKeywordInteger(std::string_view text, std::string_view keyword, std::int64_t& value) {
    GDS_LINE_SCAN scan(text);
    return scan.Literal(keyword) && scan.Integer(value);
}

// A prefix comparison, not a whole-word one: "PATHTYPE 0" also counts as a "PATH" line. ReadPath
// consumes its PATHTYPE line itself, so the main loop does not see that one as a new path.
bool IsKeywordLine(std::string_view text, std::string_view word) {
    return text.substr(0, word.size()) == word;
}

} // namespace

// Makes the next non-blank line current, trimmed. Blank lines are skipped but counted, so the
// numbers in messages agree with the file. The line is a view into the caller's text, which must
// outlive the reading.
bool GDS_TEXT_READER::NextLine() {
    while (at_ < text_.size()) {
        std::size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) {
            end = text_.size();
        }
        line_ = TrimSpace(text_.substr(at_, end - at_));
        // After a last line without a line feed this is one past the end; the loop condition then
        // stops before substr could throw.
        at_ = end + 1;
        ++lineNumber_;
        if (!line_.empty()) {
            return true;
        }
    }
    // The last line stays the current one for the position text.
    return false;
}

std::string GDS_TEXT_READER::PositionText() const {
    return FormatString("line #%d: %s", lineNumber_, std::string(line_));
}

void GDS_TEXT_READER::EndOfFile() const {
    messages_.Error("Unexpected end of file", PackFormatArgs());
}

// Searches forward from the line after the current one, and lines passed over are not seen again.
// Callers must therefore ask for keywords in file order, as ReadPath does with LAYER, PATHTYPE and
// WIDTH.
bool GDS_TEXT_READER::FindLine(std::string_view keyword) {
    while (NextLine()) {
        if (IsKeywordLine(line_, keyword)) {
            return true;
        }
    }
    return false;
}

// Finds the size of a file unit and the form of the coordinates. "UNITS 0.001 1e-9" with two
// numbers selects the "x: y" form and takes the second number; any other UNITS line needs a later
// PHYSUNITS line and selects the "X:1; Y:2;" form.
void GDS_TEXT_READER::ReadUnits() {
    if (!FindLine("UNITS")) {
        messages_.Error("Could not find: %s\nAt %s", PackFormatArgs("UNITS", PositionText()));
    }
    GDS_LINE_SCAN scan(line_);
    double userUnit = 0.0;
    if (scan.Literal("UNITS") && scan.Double(userUnit) && scan.Double(fileUnit_)) {
        unitsForm_ = true;
    } else {
        if (!FindLine("PHYSUNITS")) {
            messages_.Error("Could not find: %s\nAt %s",
                            PackFormatArgs("PHYSUNITS", PositionText()));
        }
        GDS_LINE_SCAN physical(line_);
        if (!physical.Literal("PHYSUNITS") || !physical.Double(fileUnit_)) {
            messages_.Error("Invalid line %s", PackFormatArgs(PositionText()));
        }
    }
    // Written as a negation so that NaN is refused along with zero and negative units.
    if (!(fileUnit_ > 0.0)) {
        messages_.Error("Incorrect units: %g", PackFormatArgs(fileUnit_));
    }
    // The file unit is in meters and the left part is the database units in one meter, so the
    // product turns a file integer into database units.
    factor_ = MetricToDatabaseD(ResolutionFactor() * 1e6) * fileUnit_;
}

std::int32_t GDS_TEXT_READER::KeywordValue(std::string_view keyword) {
    if (!FindLine(keyword)) {
        EndOfFile();
    }
    std::int64_t value = 0;
    // The cast back catches values that do not fit 32 bits: 4294967301 would become 5, differs
    // from it and is refused.
    if (!ScanKeywordInteger(line_, keyword, value) || value != static_cast<std::int32_t>(value)) {
        messages_.Error("Invalid line %s", PackFormatArgs(PositionText()));
    }
    return static_cast<std::int32_t>(value);
}

// Scales a file integer, rounding halves away from zero: with a factor of 0.5, 3 becomes 2 and -3
// becomes -2. Results out of range give kNoCoordinate, which the callers turn into an error.
std::int32_t GDS_TEXT_READER::ToDatabase(std::int64_t value) const {
    const double scaled = std::round(static_cast<double>(value) * factor_);
    // The negated test also catches NaN, and it must precede the cast, which is undefined for a
    // double outside the integer's range.
    if (!(std::abs(scaled) <= kMaxCoordinate)) {
        return kNoCoordinate;
    }
    return static_cast<std::int32_t>(scaled);
}

// Collects the scaled points of one element and consumes its ENDEL line, the sole regular way out;
// a text that ends earlier is an error.
std::vector<lPOINT> GDS_TEXT_READER::ReadPoints() {
    std::vector<lPOINT> points;
    for (;;) {
        if (!NextLine()) {
            EndOfFile();
        }
        if (IsKeywordLine(line_, "ENDEL")) {
            return points;
        }
        std::string_view text = line_;
        if (IsKeywordLine(text, "XY")) {
            // In the UNITS form the first point shares the line with XY, so the keyword is cut off
            // and the rest scanned. In the other form the points start on the lines below.
            if (!unitsForm_) {
                continue;
            }
            text.remove_prefix(2);
        }
        std::int64_t x = 0;
        std::int64_t y = 0;
        if (!(unitsForm_ ? ScanColonPoint(text, x, y) : ScanXYPoint(text, x, y))) {
            // Lines that are not points, such as other keywords of the element, are passed over.
            continue;
        }
        const lPOINT p{ToDatabase(x), ToDatabase(y)};
        if (p.x == kNoCoordinate || p.y == kNoCoordinate || !IsValidPoint(p)) {
            messages_.Error("Coordinates %d %d are too large in units of %g meters",
                            PackFormatArgs(std::llround(static_cast<double>(x) * factor_),
                                           std::llround(static_cast<double>(y) * factor_),
                                           fileUnit_));
        }
        // A repeated point adds no edge; the ring's closing repeat is one.
        if (points.empty() || points.back() != p) {
            points.push_back(p);
        }
    }
}

// Puts a chain of one or more groups in front of the layer's list, so later elements come first.
// Walking the new chain rather than the stored one keeps the cost independent of the layer's size.
void GDS_TEXT_READER::AddGroup(std::int32_t layer, GroupListPtr group) {
    group->tag = kGdsGroupTag;
    GroupListPtr& list = layers_[layer];
    lPOLYGROUP* last = group.get();
    while (last->next != nullptr) {
        last = last->next;
    }
    // The stored chain must be released and linked before the assignment below, which would
    // otherwise destroy it.
    last->next = list.release();
    list = std::move(group);
}

// Reads one filled polygon and decides by its orientation whether it is an outline, a hole of the
// last outline, or an outline that has to be turned round.
void GDS_TEXT_READER::ReadPolygon() {
    const std::int32_t layer = KeywordValue("LAYER");
    std::vector<lPOINT> points = ReadPoints();
    // A square given as five points with the first repeated at the end goes on with four.
    if (points.size() > 1 && points.front() == points.back()) {
        points.pop_back();
    }
    POLY_BUILDER builder(nullptr);
    for (const lPOINT p : points) {
        builder.AddPoint(p.x, p.y);
    }
    auto poly = std::make_unique<lPOLY>(builder.ToPoly(0));
    // Fewer than three points or a degenerate shape is skipped once the warning is accepted; a
    // refusal throws. The last outline stays as it was.
    if (points.size() < 3 || lPOLY::IsDegenerate(poly.get())) {
        messages_.Warning(0, "Empty Polygon", "%s", PackFormatArgs(PositionText()));
        return;
    }
    if (poly->Orientation() == 1) {
        GroupListPtr group(new lPOLYGROUP(std::move(*poly)));
        // The pointer is taken before ownership moves to the layer list. The group itself does not
        // move, so later holes can still reach it.
        lastOutline_ = group.get();
        lastOutlineLayer_ = layer;
        AddGroup(layer, std::move(group));
        return;
    }
    // Inside the outline's box is not enough: a hole has a vertex inside
    // the outline itself.
    const auto inside = [this, &points] {
        for (const lPOINT p : points) {
            // A vertex exactly on the outline's edge does not count as inside.
            if (lastOutline_->polys->ContainsPointStrictly(p.x, p.y)) {
                return true;
            }
        }
        return false;
    };
    // The tests run from cheap to costly, and the null test must come before the calls that use
    // the last outline. The file layer must match too, as a hole belongs to its outline's group.
    if (options_.groupPolygons && lastOutline_ != nullptr && lastOutlineLayer_ == layer &&
        poly->box.IsInside(lastOutline_->polys->box) && inside()) {
        lastOutline_->AddHole(poly.release());
        return;
    }
    // A polygon that is no hole becomes an outline of its own and needs an outline's orientation.
    // It does not become the last outline, so following holes are still tested against the earlier
    // one.
    poly->SetOrientation(1);
    AddGroup(layer, GroupListPtr(new lPOLYGROUP(std::move(*poly))));
}

void GDS_TEXT_READER::ReadPath() {
    const std::int32_t layer = KeywordValue("LAYER");
    const std::int32_t type = KeywordValue("PATHTYPE");
    // The type is checked but does not shape the result: 0, 1 and 2 all get round ends.
    if (type < 0 || type > 2) {
        messages_.Error("Invalid PATHTYPE %d\n%s", PackFormatArgs(type, PositionText()));
    }
    // The width is scaled like a coordinate, and one too large fails here. A negative width is
    // used by its absolute value below.
    const std::int32_t width = ToDatabase(KeywordValue("WIDTH"));
    if (width == kNoCoordinate) {
        messages_.Error("Invalid line %s", PackFormatArgs(PositionText()));
    }
    const std::vector<lPOINT> points = ReadPoints();
    // ReadPoints drops repeats, so a path from a point to itself has one point left and is skipped
    // without a message.
    if (points.size() < 2) {
        return;
    }
    GroupListPtr segments;
    // Running backwards while adding in front leaves the segments in path order: for three points,
    // segment 1-2 is stored first and 0-1 then goes before it. The last pass is i = 1, so the
    // unsigned index does not wrap.
    for (std::size_t i = points.size() - 1; i > 0; --i) {
        lPOLY outline;
        MakeTraceOutline(outline, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y,
                         static_cast<std::uint32_t>(std::abs(width)), kRoundEnds);
        if (outline.count == 0) {
            continue;
        }
        GroupListPtr group(new lPOLYGROUP(std::move(outline)));
        group->tag = kGdsGroupTag;
        group->next = segments.release();
        segments = std::move(group);
    }
    if (!segments) {
        return;
    }
    // Merges the overlapping segments in place. The list is tested again afterwards because
    // AddGroup needs at least one group.
    UnionPolygonList(segments, true);
    if (segments) {
        AddGroup(layer, std::move(segments));
    }
}

void GDS_TEXT_READER::Read(std::string_view text) {
    text_ = text;
    at_ = 0;
    lineNumber_ = 0;
    // Must come first: points and widths are scaled by the factor set here, and the point scanner
    // depends on the form found.
    ReadUnits();
    while (NextLine()) {
        if (IsKeywordLine(line_, "BOUNDARY") || IsKeywordLine(line_, "BOX")) {
            ReadPolygon();
        } else if (IsKeywordLine(line_, "PATH")) {
            ReadPath();
        } else if (IsKeywordLine(line_, "ENDLIB")) {
            break;
        }
    }
}

// Works in three passes: choose and check all target layers, ask about those holding data, then
// write. An error or a refusal in the first two leaves the job untouched.
void GDS_TEXT_READER::Store(const std::string& fileName, int firstLayer) {
    std::vector<int> targets;
    int next = firstLayer;
    for (const auto& entry : layers_) {
        // The map runs in ascending order, so file layers 3, 7 and 12 with first layer 10 go to
        // 10, 11 and 12; with layers preserved they keep their own numbers.
        const std::int64_t target = options_.preserveLayers ? entry.first : next++;
        // Starting at 254, a third file layer would need 256 and is refused. With layers
        // preserved, file layer 0 fails here as well.
        if (target < 1 || target > kGdsLastLayer) {
            messages_.Error("There are too many layers", PackFormatArgs());
        }
        targets.push_back(static_cast<int>(target));
    }
    for (const int target : targets) {
        if (LayerHasData(target)) {
            messages_.Warning(0, "Layer Loaded",
                              "Layer %d already contains data.\nDo you want to add to this layer?",
                              PackFormatArgs(target));
        }
    }
    // The targets were collected in map order, so both sequences advance together.
    auto target = targets.begin();
    for (auto& entry : layers_) {
        LYDESC& desc = WritableLayerDesc(*target);
        SetLayerName(desc, fileName.c_str());
        desc.cfg.type = kGdsUntypedLayer;
        OpenRegion({kUnselectedBank, *target, 0}, kRegionKind, kNoDCode);
        // The list gives up its chain here, leaving a null entry that the final clear removes.
        lPOLYGROUP* head = entry.second.release();
        AddPolygonListElements(head);
        ++target;
    }
    layers_.clear();
}

// An error thrown inside the guarded block skips the assignment at its end, so the result stays
// false.
bool ImportGdsTextFile(const std::string& path, int firstLayer, GDS_TEXT_OPTIONS options) {
    bool done = false;
    RunGuarded([&] {
        CAMUserMessages messages("Importing GDS-TXT", false);
        messages.Status("Reading file \"%s\"", PackFormatArgs(path));
        const std::optional<FILE_BYTES> bytes = ReadRegularFileBytes(path);
        if (!bytes) {
            // The error call throws, so the bytes are known to be present below.
            messages.Error("Can't read: %s", PackFormatArgs(path));
        }
        // The reader keeps views into the bytes, which are declared before it and so outlive it.
        GDS_TEXT_READER reader(messages, options);
        reader.Read(bytes->View());
        // Layers are named by the file name alone: "in/top.txt" gives "top.txt".
        reader.Store(std::filesystem::path(path).filename().string(), firstLayer);
        done = true;
    });
    return done;
}

GDS_TEXT_OPTIONS GdsTextOptionsFromSettings() {
    const CAM_SETTINGS& settings = CamSettings();
    // The settings hold numbers; a value other than zero switches the option on.
    return {.groupPolygons = settings.Get(settings::kGdsGroupPolygons) != 0,
            .preserveLayers = settings.Get(settings::kGdsPreserveLayers) != 0};
}

} // namespace kv
