/*
 * Turns the text of an ASCII DXF drawing into board elements. ReadDxfText has dxflib walk the
 * pairs; DXF_READER sees each pair twice, first raw through TrackPair, which notes layers, widths
 * and entity types, then as the callback of the finished entity. Callbacks convert file units to
 * database units and append elements and inserts to the current block. Named blocks are kept for
 * inserts to look up, while unnamed ones, the drawing itself, go to the board through the block
 * writer. Header variables must come before the entities they affect, and an IMPORT_ROLLBACK
 * undoes the writing unless the whole read succeeds.
 */
#include "io/dxf/dxf_import.hpp"

#include "board/edit/work_banks.hpp"
#include "board/elements/stroke_text.hpp"
#include "board/elements/text_block_edits.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/text_font_table.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/arc_fit.hpp"
#include "geometry/arcs/arc_split.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/polygon/convex_hull.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/polygon/edge_chaining.hpp"
#include "geometry/polygon/grouping.hpp"
#include "geometry/primitives/range_checks.hpp"
#include "geometry/records/poly_builder.hpp"
#include "io/dxf/dxf_blocks.hpp"
#include "io/dxf/dxf_text_codes.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_rollback.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "job/settings/units_text.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <map>
#include <numbers>
#include <optional>
#include <span>
#include <sstream>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Coordinates beyond it are clamped to kClampedCoordinate.
constexpr double kLargestCoordinate = 1.0e9;
// Slightly inside the limit, so a clamped value passes the range test of kLargestCoordinate
// itself.
constexpr std::int32_t kClampedCoordinate = 999999990;
// A bulge below it is a straight segment.
constexpr double kSmallestBulge = 0.001;
// Sketched segments need at least this width.
constexpr std::int32_t kSmallestSketchWidth = 5;
// Four distinct control points make three spans, so 21 chords.
constexpr int kChordsPerSplineSpan = 7;
// Hatch boundary edges closer than this are joined.
constexpr std::uint32_t kHatchGap = 2;

// $INSUNITS: the unit code, the factor and the unit's name.
struct FILE_UNITS {
    // The number stored in the file; the code is the unit number UnitsToDatabaseFactor takes, and
    // the factor says how many of that unit make one file unit.
    int value;
    int code;
    double factor;
    const char* name;
};
// Feet are 12 of unit 0 (inch) and metres 100 of unit 2 (cm). A number not listed here leaves the
// units as they were.
constexpr std::array<FILE_UNITS, 10> kFileUnits{{
    {1, 0, 1, "inch"},
    {2, 0, 12, "feet"},
    {4, 3, 1, "mm"},
    {5, 2, 1, "cm"},
    {6, 2, 100, "m"},
    {7, 2, 100000, "km"},
    {8, 1, 0.001, "microinch"},
    {9, 1, 1, "mil"},
    {13, 3, 0.001, "microns"},
    {14, 2, 10, "dm"},
}};

// DXF colour numbers 0..10 as board colours; 11..254 set none, 255 on 13.
constexpr std::array<int, 11> kBoardColours{7, 12, 14, 10, 11, 9, 13, 14, 7, 8, 5};

// What is known of one file layer. The index counts layers in the order they are first mentioned
// and is what elements carry; the colour is the DXF number, -1 when none was given; named is set
// once the board layer has received name and colour, so that happens once.
struct LAYER_INFO {
    std::int32_t index = 0;
    int colour = -1;
    bool named = false;
};

// Width and layer of a polyline, gathered from the raw pairs before its callback comes. A
// startWidth of -1 means none was seen, so constantWidth applies; a layer of -1 means the current
// layer.
struct WIDTH_RECORD {
    std::int32_t startWidth = -1;
    std::int32_t constantWidth = 0;
    std::int32_t layer = -1;
};

// In file units; conversion waits until the polyline is flushed. The bulge belongs to the segment
// that leaves this vertex and is the tangent of a quarter of its angle: 1 is a half circle, 0 a
// straight line, negative clockwise.
struct VERTEX {
    double x = 0;
    double y = 0;
    double bulge = 0;
};

// The polyline being collected: callbacks append vertices and FlushPolyline turns them into
// elements. Widths and layer come from the WIDTH_RECORD taken when it starts.
struct POLYLINE {
    std::vector<VERTEX> vertices;
    std::int32_t startWidth = -1;
    std::int32_t constantWidth = 0;
    std::int32_t layer = -1;
    bool closed = false;
    // Written at the end of its entity (LWPOLYLINE, LEADER), not at SEQEND.
    bool endsWithEntity = false;
};

// A piece of an ellipse: centre, major-axis end relative to it and the
// ratio of the axes, from the parameter start over sweep (negative clockwise).
struct ELLIPSE_SPAN {
    // File units and radians. The minor axis is the major one turned by 90 degrees and multiplied
    // by the ratio.
    double cx = 0;
    double cy = 0;
    double mx = 0;
    double my = 0;
    double ratio = 1;
    double start = 0;
    double sweep = 0;
};

// The arc through an ellipse piece's start, middle and end points; the chord
// when they lie on one line.
struct ELLIPSE_PIECE {
    lPOINT start{0, 0};
    lPOINT end{0, 0};
    std::optional<lARC> arc;
};

// Control points get a lead-in and a lead-out point; fewer than 4 draw nothing.
std::vector<DPOINT> PrepareSplinePoints(const std::vector<DPOINT>& points) {
    // Consecutive equal points are dropped because the interpolation divides by the root of the
    // distance between neighbours, which would be zero.
    std::vector<DPOINT> kept;
    for (const DPOINT& p : points) {
        if (kept.empty() || kept.back().x != p.x || kept.back().y != p.y) {
            kept.push_back(p);
        }
    }
    if (kept.size() < 4) {
        return {};
    }
    const DPOINT first = kept[0];
    const DPOINT second = kept[1];
    const DPOINT last = kept[kept.size() - 1];
    const DPOINT before = kept[kept.size() - 2];
    std::vector<DPOINT> led;
    led.reserve(kept.size() + 2);
    // Each span is drawn between the two middle points of a group of four, so without the extra
    // points the curve would miss its first and last stretch. The lead-in continues the first leg
    // backwards by 5 % of its length, the lead-out the last leg forwards by 1 %.
    led.push_back({first.x + 0.05 * (first.x - second.x), first.y + 0.05 * (first.y - second.y)});
    led.insert(led.end(), kept.begin(), kept.end());
    led.push_back({last.x + 0.01 * (last.x - before.x), last.y + 0.01 * (last.y - before.y)});
    return led;
}

// Centripetal Catmull-Rom spans through the points, k chords each.
template <typename CHORD>
void InterpolateSpline(const std::vector<DPOINT>& p, int k, CHORD chord) {
    // The sum i + 3 is compared instead of subtracting 3 from the size, which would wrap around
    // for the empty list that PrepareSplinePoints may return.
    for (std::size_t i = 0; i + 3 < p.size(); ++i) {
        const DPOINT& p0 = p[i];
        const DPOINT& p1 = p[i + 1];
        const DPOINT& p2 = p[i + 2];
        const DPOINT& p3 = p[i + 3];
        // Centripetal spacing: the parameter step between two points is the square root of their
        // distance.
        const double t01 = std::sqrt(std::hypot(p1.x - p0.x, p1.y - p0.y));
        const double t12 = std::sqrt(std::hypot(p2.x - p1.x, p2.y - p1.y));
        const double t23 = std::sqrt(std::hypot(p3.x - p2.x, p3.y - p2.y));
        // The derivative at a span's end, multiplied by t12 so that the span can be run with t
        // from 0 to 1. The third term needs no division, since dividing by t12 and multiplying
        // again cancel.
        const auto tangent = [&](double ax, double bx, double cx, double ta, double tb) {
            return (ax / ta - bx / (ta + tb)) * t12 + cx;
        };
        const double m1x = tangent(p1.x - p0.x, p2.x - p0.x, p2.x - p1.x, t01, t12);
        const double m1y = tangent(p1.y - p0.y, p2.y - p0.y, p2.y - p1.y, t01, t12);
        const double m2x = tangent(p3.x - p2.x, p3.x - p1.x, p2.x - p1.x, t23, t12);
        const double m2y = tangent(p3.y - p2.y, p3.y - p1.y, p2.y - p1.y, t23, t12);
        const double ax = 2 * (p1.x - p2.x) + m1x + m2x;
        const double ay = 2 * (p1.y - p2.y) + m1y + m2y;
        const double bx = -3 * (p1.x - p2.x) - 2 * m1x - m2x;
        const double by = -3 * (p1.y - p2.y) - 2 * m1y - m2y;
        // Cubic in Horner form: t = 0 gives p1 exactly and t = 1 gives p2, up to rounding, so
        // neighbouring spans meet.
        const auto at = [&](double t) {
            return DPOINT{((ax * t + bx) * t + m1x) * t + p1.x,
                          ((ay * t + by) * t + m1y) * t + p1.y};
        };
        DPOINT from = at(0);
        for (int n = 1; n <= k; ++n) {
            const DPOINT to = at(static_cast<double>(n) / k);
            chord(from, to);
            // The end of one chord is reused as the start of the next, so they join without a gap
            // after rounding to database units.
            from = to;
        }
    }
}

// Leading blanks allowed; the whole rest a 32-bit decimal.
std::optional<std::int32_t> ParsePaddedInt(std::string_view text) {
    // Group codes are commonly padded on the left: "  62" gives 62. "6.2", "12a", blanks alone and
    // numbers beyond 32 bits give none.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Does not return: the exception ends the read and is reported in ReadDxfText.
[[noreturn]] void ThrowDxfLineError(const std::string& fileName, int line,
                                    const std::string& message) {
    ThrowError("Error in %s line #%d\n%s", fileName.c_str(), line, message.c_str());
}

// The text a line at a time, its line ends taken off, counting lines so
// that the line reached is known when an error is raised.
class DXF_LINES {
public:
    explicit DXF_LINES(std::string_view text) : text_(text) {}
    int Line() const { return line_; }

    // An empty line comes back as an empty view, not as none, because a DXF value may be empty and
    // still takes up its line. The views point into the text given to the constructor, which must
    // outlive them.
    std::optional<std::string_view> Next() {
        if (next_ >= text_.size()) {
            return std::nullopt;
        }
        std::size_t end = text_.find('\n', next_);
        end = end == std::string_view::npos ? text_.size() : end;
        std::string_view line = text_.substr(next_, end - next_);
        // For a last line without a line end this steps past the size, which the test at the top
        // takes as the end. A final line end does not count as one more line.
        next_ = end + 1;
        ++line_;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        return line;
    }

private:
    std::string_view text_;
    std::size_t next_ = 0;
    int line_ = 0;
};

// dxflib reads a line whole when it holds at most this many characters
// before its line end; a longer one it splits into pieces.
constexpr std::size_t kLongestDxfLine = DL_DXF_MAXLINE - 2;

// The number of the first line that dxflib would not read whole; 0 when
// none.
int FirstOverlongLine(std::string_view text) {
    // Counts from 1, as DXF_LINES does, so both report the same numbers. A carriage return before
    // the line feed counts towards the length.
    int line = 1;
    for (std::size_t start = 0; start < text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end;
        if (end - start > kLongestDxfLine) {
            return line;
        }
        start = end + 1;
    }
    return 0;
}

// The laid-out width and height of a text with the first stroke font; none
// when that font's file is missing.
lPOINT DxfTextExtent(const DXF_TEXT& text) {
    // With a zero extent, justified text is not shifted from its point and WrapMText finds that
    // every word fits.
    if (!ProgramTextEngine().HasFontFile(0)) {
        return {0, 0};
    }
    TEXT_BLOCK_NODE node;
    node.text = text.text;
    node.fontName = std::string(TextFontTable().front().name);
    node.form.height = text.height;
    node.form.width = text.width;
    // Angle and mirroring are not set on the node, so the extent is that of the upright text. A
    // box with its minimum above its maximum counts as empty.
    const lRECT box = TextBlockBox(node);
    if (box.minx > box.maxx || box.miny > box.maxy) {
        return {0, 0};
    }
    return {box.maxx - box.minx, box.maxy - box.miny};
}

// The character cell of the first stroke font at the height.
lPOINT DxfTextCellSize(std::int32_t height) {
    // The font must be loaded before Setup, and Setup must succeed before the cell size is read;
    // the chained test keeps that order and gives a zero cell when a step fails.
    TEXT_ENGINE& engine = ProgramTextEngine();
    TEXT_BLOCK_NODE node;
    node.fontName = std::string(TextFontTable().front().name);
    node.form.height = height;
    if (!engine.HasFontFile(0) || !engine.LoadFont(0) || !engine.Setup(node)) {
        return {0, 0};
    }
    return engine.CellSize();
}

// Each line feed gets a carriage return before it: "a\nb" becomes "a\r\nb". For MTEXT this runs
// after WrapMText, which works with plain line feeds.
std::string DxfCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// The cast matters: isdigit is undefined for negative values, which a plain char above 127 can be.
bool HasDecimalDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Serves one read of one text. It keeps references to the line counter and the rollback, which
// must outlive it, and the counter must run over the same text that dxflib is given.
class DXF_READER final : public DL_CreationAdapter, public DXF_BLOCK_TARGET {
public:
    using DL_CreationAdapter::setVariableDouble;
    using DL_CreationAdapter::setVariableInt;
    using DL_CreationAdapter::setVariableString;

    // The origin goes into the writer's translation and not into the conversion of coordinates, so
    // blocks are stored without it. The units of the options hold until $INSUNITS replaces them.
    DXF_READER(const std::string& fileName, const DXF_READ_OPTIONS& options, DXF_LINES& lines,
               IMPORT_ROLLBACK& rollback)
        : fileName_(fileName), options_(options), lines_(lines), rollback_(rollback),
          writer_(*this, TWO_D_TRANSFORMATION::Translation(options.origin.x, options.origin.y)),
          sketch_(options.sketch) {
        SetFileUnits(options.units, options.factor, std::string(UnitsName(options.units)));
        // Taken before anything is written, so data this import puts on a layer does not lead to
        // the question about overwriting.
        for (int layer = 1; layer <= 255; ++layer) {
            if (LayerHasData(layer)) {
                layersInUse_.set(static_cast<std::size_t>(layer));
            }
        }
    }

    // Without the closing EOF pair the text was cut short, and the caller rejects it even though
    // dxflib read what was there.
    bool SawEndOfFile() const { return sawEof_; }

    // The drawing's own entities are written once the file is read.
    void Finish() {
        // A polyline that never met its SEQEND is still pending here. If the last block started
        // has a name, there are no entities of the drawing left to write.
        FlushPolyline();
        if (current_->name.empty()) {
            writer_.Write(*current_, -1);
        }
    }

    // DXF_BLOCK_TARGET
    lPOINT ToDatabasePoint(double x, double y) override {
        return {ToDatabaseCoordinate(x), ToDatabaseCoordinate(y)};
    }
    // The block stays owned by the map. A block can be found once the next one has started, as
    // StartBlock stores it then.
    const DXF_BLOCK* FindBlock(const std::string& name) const override {
        const auto found = blocks_.find(name);
        return found == blocks_.end() ? nullptr : found->second.get();
    }
    // Board layers are handed out in the order the writer first asks, not by file index: with base
    // layer 3, indices 5, 2, 5 give 3, 4, 3. File layers for which the writer never asks use up no
    // board layer.
    int BoardLayerFor(std::int32_t index) override {
        const auto given = boardLayerOf_.find(index);
        int layer = 0;
        if (given != boardLayerOf_.end()) {
            layer = given->second;
        } else {
            layer = options_.baseLayer + static_cast<int>(boardLayerOf_.size());
            // The range has to be checked before the number is stored or used, since layersInUse_
            // holds bits 0 to 255.
            if (layer < 1 || layer > 255) {
                ThrowError("Too many layers needed for the DXF file");
            }
            boardLayerOf_[index] = layer;
        }
        if (layer != lastBoardLayer_) {
            lastBoardLayer_ = layer;
            // The rollback is told before the layer is named or written, so it can still keep the
            // old state. Repeated calls for the same layer skip this block.
            rollback_.WillWrite(layer);
            if (layersInUse_.test(static_cast<std::size_t>(layer))) {
                // Asked once per import.
                layersInUse_.reset();
                WarnTextOrCancel(
                    kAskNoDefault,
                    FormatString("Layer %d already contains data.\nDo you want to overwrite?",
                                 layer));
            }
            NameBoardLayer(index, layer);
        }
        return layer;
    }

    // DL_CreationInterface
    // dxflib shows each pair before it acts on it; the lines are taken in
    // step, for the line count and the untrimmed value.
    void processCodeValuePair(unsigned int /*code*/, const std::string& /*value*/) override {
        // Both lines are taken whatever they hold. Skipping one on a bad code would shift codes
        // and values against each other for the rest of the file and falsify the line numbers.
        const std::optional<std::string_view> code = lines_.Next();
        const std::optional<std::string_view> value = lines_.Next();
        const std::int32_t tracked = code ? ParsePaddedInt(*code).value_or(-1) : -1;
        // A code that is not a number, or is negative, is passed over by the tracking.
        if (tracked >= 0 && value) {
            TrackPair(static_cast<unsigned int>(tracked), std::string(*value));
        }
    }
    // The name stays current until a group 8 replaces it, so an entity without a layer of its own
    // lands on the last name set.
    void addLayer(const DL_LayerData& data) override { currentLayerName_ = data.name; }
    void addBlock(const DL_BlockData& data) override;
    // A point becomes a round flash whose size is the thickness of group 39, or 0 without one.
    void addPoint(const DL_PointData& data) override {
        AddPad(data.x, data.y, CurrentLayerId(), TakeWidth());
    }
    void addLine(const DL_LineData& data) override {
        AddSegment({ToDatabasePoint(data.x1, data.y1), ToDatabasePoint(data.x2, data.y2)},
                   CurrentLayerId(), TakeWidth(), true);
    }
    // The width is taken even when equal angles mean nothing is drawn. The file gives these angles
    // in degrees, while MakeArc wants radians.
    void addArc(const DL_ArcData& data) override {
        const std::int32_t width = TakeWidth();
        if (data.angle1 != data.angle2) {
            const double toRadians = std::numbers::pi / 180.0;
            AddArcEdge(MakeArc(data.cx, data.cy, data.radius, data.angle1 * toRadians,
                               data.angle2 * toRadians, true),
                       CurrentLayerId(), width);
        }
    }
    void addCircle(const DL_CircleData& data) override {
        const std::int32_t width = TakeWidth();
        const std::int32_t radius = ToDatabaseDimension(data.radius);
        AddArcEdge(lARC::SetCircle(ToDatabasePoint(data.cx, data.cy), radius), CurrentLayerId(),
                   width);
    }
    void addEllipse(const DL_EllipseData& data) override;
    // Bit 1 of the flags marks a closed polyline. By this callback the next group 0 has been
    // tracked, so objectType_ and not entityType_ holds the type of this entity. A POLYLINE goes
    // on through its VERTEX entities to SEQEND; an LWPOLYLINE is complete at endEntity.
    void addPolyline(const DL_PolylineData& data) override {
        StartPolyline((data.flags & 1) != 0, objectType_ != "POLYLINE");
    }
    void addVertex(const DL_VertexData& data) override {
        polyline_.vertices.push_back({data.x, data.y, data.bulge});
    }
    void addLeader(const DL_LeaderData& /*data*/) override { StartPolyline(false, true); }
    void addLeaderVertex(const DL_LeaderVertexData& data) override {
        polyline_.vertices.push_back({data.x, data.y, 0});
    }
    void endSequence() override { FlushPolyline(); }
    void addTrace(const DL_TraceData& data) override;
    void addSolid(const DL_SolidData& data) override;
    void add3dFace(const DL_3dFaceData& data) override;
    // The control points follow in callbacks of their own and are drawn by endEntity. The curve
    // runs through those points, which the file's spline need not do, hence the question to the
    // user.
    void addSpline(const DL_SplineData& /*data*/) override {
        WarnOrCancel(73, kAskYesDefault);
        splinePoints_.clear();
    }
    void addControlPoint(const DL_ControlPointData& data) override {
        splinePoints_.push_back({data.x, data.y});
    }
    // Keeps the block's name only; the block is looked up when the insert is written, so it may be
    // defined later in the BLOCKS section. The layer comes from the raw pairs and is cleared so
    // that the next insert does not inherit it.
    void addInsert(const DL_InsertData& data) override {
        current_->inserts.push_back({data.name, data.ipx, data.ipy, data.sx, data.sy, data.angle,
                                     data.cols, data.rows, data.colSp, data.rowSp,
                                     LayerIdOfName(insertLayer_)});
        insertLayer_.clear();
    }
    void addImage(const DL_ImageData& /*data*/) override { WarnOrCancel(74, kAskYesDefault); }
    void addText(const DL_TextData& data) override;
    // A long MTEXT arrives in chunks ahead of addMText, which brings the last piece.
    void addMTextChunk(const std::string& text) override { mtext_ += text; }
    void addMText(const DL_MTextData& data) override;
    void addDimLinear(const DL_DimensionData& data, const DL_DimLinearData& edata) override;
    void setVariableDouble(const std::string& key, double value, int /*code*/) override {
        if (key == "$TEXTSIZE") {
            textSize_ = value;
        }
    }
    // The start of a loop closes the one before it. The last loop has no successor and is closed
    // by FlushHatch.
    void addHatchLoop(const DL_HatchLoopData& /*data*/) override { FlushHatchLoop(); }
    void addHatchEdge(const DL_HatchEdgeData& data) override;
    void endEntity() override;
    void setVariableString(const std::string& key, const std::string& value, int code) override;
    void setVariableInt(const std::string& key, int value, int code) override;

private:
    // The group-code tracking.
    void TrackPair(unsigned int code, const std::string& value);

    // The line is the one reached in the raw text. In an entity's callback that is already the
    // group 0 which starts the next entity.
    [[noreturn]] void Fatal(const std::string& message) const {
        ThrowDxfLineError(fileName_, lines_.Line(), message);
    }

    // scale_ is the number of database units in one file unit. Anything converted earlier keeps
    // the old scale.
    void SetFileUnits(int code, double factor, const std::string& name) {
        unitName_ = name;
        scale_ = UnitsToDatabaseFactor(code) * factor;
    }

    // Gives database units without the import origin. Sizes such as radii and text heights go
    // through ToDatabaseDimension, which stops the read instead of clamping.
    std::int32_t ToDatabaseCoordinate(double v) {
        const double scaled = scale_ * v;
        if (std::abs(scaled) <= kLargestCoordinate) {
            return RoundToInt(scaled);
        }
        // NaN and infinity are out of range as well; No cancels.
        WarnOrCancel(79, kAskNoDefault, v, unitName_.c_str());
        // The comparison is false for NaN, which therefore ends at the negative bound.
        return v >= 0 ? kClampedCoordinate : -kClampedCoordinate;
    }

    // Negative sizes and NaN fail the first test and give 0. Infinity and sizes beyond the limit
    // end the import, since a clamped size would quietly change the shape.
    std::int32_t ToDatabaseDimension(double v) {
        if (!(v > 0)) {
            return 0;
        }
        const double scaled = scale_ * v;
        if (!(scaled <= kLargestCoordinate)) {
            Fatal(FormatString("Dimension %g is too large (in %s units)", v, unitName_.c_str()));
        }
        return RoundToInt(scaled);
    }

    // Reading resets the width, so a thickness given for one entity cannot reach the next.
    std::int32_t TakeWidth() { return std::exchange(pendingWidth_, 0); }

    // The size is read before the insertion, so the first layer gets index 0, the second 1. An
    // existing entry keeps its index, colour and named flag.
    LAYER_INFO& FindOrAdd(const std::string& name) {
        const auto [found, added] =
            layers_.try_emplace(name, LAYER_INFO{static_cast<std::int32_t>(layers_.size())});
        return found->second;
    }
    // An empty name gives -1, meaning no layer was stated, and creates no entry.
    std::int32_t LayerIdOfName(const std::string& name) {
        return name.empty() ? -1 : FindOrAdd(name).index;
    }
    std::int32_t CurrentLayerId() {
        if (currentLayerName_.empty()) {
            currentLayerName_ = "Unnamed";
        }
        return FindOrAdd(currentLayerName_).index;
    }
    // Indices are unique, so at most one entry matches. Colour 1 becomes board colour 12 through
    // the table; without a colour the board layer keeps the one it has.
    void NameBoardLayer(std::int32_t index, int layer) {
        for (auto& [name, info] : layers_) {
            if (info.index != index || info.named) {
                continue;
            }
            info.named = true;
            LYDESC& desc = WritableLayerDesc(layer);
            SetLayerName(desc, name.c_str());
            if (info.colour >= 0 && info.colour < static_cast<int>(kBoardColours.size())) {
                SetLayerColor(desc, kBoardColours[static_cast<std::size_t>(info.colour)]);
            } else if (info.colour >= 255) {
                SetLayerColor(desc, 13);
            }
        }
    }

    // The layer is the file layer's index, not a board layer; BoardLayerFor translates it when the
    // block is written. The element goes into the current block, and callers fill it before adding
    // another.
    DXF_ELEMENT& NewElement(std::uint8_t kind, std::int32_t layer, std::int32_t width) {
        DXF_ELEMENT& e = current_->elements.emplace_back();
        e.kind = kind;
        e.layer = layer;
        e.width = width;
        return e;
    }
    void AddPad(double x, double y, std::int32_t layer, std::int32_t width) {
        NewElement(kFlash, layer, width).start = ToDatabasePoint(x, y);
    }
    // Segments of no length and those whose box fails the range check are left out without a
    // message. Round ends make a draw; flat ends have to become an outline polygon, stored as a
    // region.
    void AddSegment(const END_PTS& segment, std::int32_t layer, std::int32_t width,
                    bool roundEnds) {
        if (segment.start == segment.end || !IsValidRect(lRECT::FromCorners(segment))) {
            return;
        }
        if (roundEnds) {
            DXF_ELEMENT& e = NewElement(kStraight, layer, width);
            e.start = segment.start;
            e.end = segment.end;
            return;
        }
        lPOLY outline;
        MakeTraceOutline(outline, segment.start.x, segment.start.y, segment.end.x, segment.end.y,
                         static_cast<std::uint32_t>(width), kFlatEnds);
        AddGroup(NewPolyGroup(new lPOLY(std::move(outline))), layer);
    }
    // The arc's points are relative to its centre, so the range check needs the box together with
    // the centre.
    void AddArcEdge(const lARC& arc, std::int32_t layer, std::int32_t width) {
        if (IsValidOffsetRect(arc.BBox(), arc.centre)) {
            NewElement(kArc, layer, width).arc = arc;
        }
    }
    // Takes ownership of the group. A degenerate one is freed on return instead of being stored.
    void AddGroup(lPOLYGROUP* group, std::int32_t layer) {
        GroupListPtr owned(group);
        if (!lPOLYGROUP::IsDegenerate(group)) {
            NewElement(kRegionKind, layer, 0).group = std::move(owned);
        }
    }
    // Outlines the builder does not accept add nothing. On success the polygon passes from the
    // unique_ptr to the group.
    void AddPolygonOfPoints(const std::vector<lPOINT>& points) {
        POLY_BUILDER builder;
        builder.Start(nullptr);
        for (const lPOINT p : points) {
            builder.AddPoint(p.x, p.y);
        }
        auto poly = std::make_unique<lPOLY>();
        if (builder.Finish(*poly)) {
            AddGroup(NewPolyGroup(poly.release()), CurrentLayerId());
        }
    }

    // Angles in radians. Start and end are offsets from the centre, each rounded on its own, so
    // the two radii can differ slightly. When InitArc rejects them, a circle of radius 0 stands
    // in, which AddHatchArc leaves out.
    lARC MakeArc(double cx, double cy, double r, double a1, double a2, bool ccw) {
        lARC arc{};
        arc.centre = ToDatabasePoint(cx, cy);
        arc.start = {ToDatabaseCoordinate(r * std::cos(a1)),
                     ToDatabaseCoordinate(r * std::sin(a1))};
        arc.end = {ToDatabaseCoordinate(r * std::cos(a2)), ToDatabaseCoordinate(r * std::sin(a2))};
        try {
            arc.InitArc(ccw);
        } catch (const BadArcError&) {
            return lARC::SetCircle(arc.centre, 0);
        }
        return arc;
    }

    void StartPolyline(bool closed, bool endsWithEntity);
    void FlushPolyline();
    void WriteSegment(const VERTEX& a, const VERTEX& b, std::int32_t layer, std::int32_t width);
    void FlushSpline();
    ELLIPSE_PIECE EllipsePiece(const ELLIPSE_SPAN& span);
    void AddHatchArc(const lARC& arc);
    void AddHatchStraight(lPOINT a, lPOINT b);
    void FlushHatchLoop();
    void FlushHatch();
    void AddText(DXF_TEXT text) {
        DXF_ELEMENT& e = NewElement(kTextBlock, CurrentLayerId(), TakeWidth());
        e.text = std::make_unique<DXF_TEXT>(std::move(text));
    }
    void WrapMText(DXF_TEXT& text, std::int32_t width) const;

    void StartUnnamedBlock() { StartBlock(std::make_unique<DXF_BLOCK>()); }
    void StartBlock(std::unique_ptr<DXF_BLOCK> block) {
        // The pending polyline belongs to the block that is ending, so it is written before
        // current_ changes.
        FlushPolyline();
        if (current_->name.empty()) {
            writer_.Write(*current_, -1);
        } else {
            // A later block of the same name replaces the earlier one. A block without a name
            // counts as the drawing itself and is written at once, with the blocks known by then.
            blocks_[current_->name] = std::move(current_);
        }
        current_ = std::move(block);
    }

    std::string fileName_;
    DXF_READ_OPTIONS options_;
    DXF_LINES& lines_;
    IMPORT_ROLLBACK& rollback_;
    DXF_BLOCK_WRITER writer_;
    double scale_ = 1.0;
    std::string unitName_;
    // The value of $ENDCAPS, 0 to 3. WriteSegment gives 3 flat ends and the others round ones,
    // asking first for 0 and 2.
    int endCaps_ = 1;
    bool sketch_ = false;
    // Board layers that held data before the import. All bits are cleared after the first
    // question, so there is no second one.
    std::bitset<256> layersInUse_;
    std::map<std::string, LAYER_INFO> layers_;
    // File layer index to board layer; its size also gives the next free board layer.
    std::map<std::int32_t, int> boardLayerOf_;
    int lastBoardLayer_ = 0;
    std::string currentLayerName_;
    // The type of the entity whose pairs are being tracked, one ahead of the callbacks.
    std::string entityType_;
    // The type of the object whose callback comes next: dxflib reports an
    // entity once the next one's group 0 has been read.
    std::string objectType_;
    // The last value of a group 2 or 8. For a LAYER entry it holds the layer's name by the time
    // the colour arrives.
    std::string name_;
    std::string insertLayer_;
    std::string blockLayer_;
    // Thickness from group 39 in database units, used as line width by the entity whose pairs are
    // being read.
    std::int32_t pendingWidth_ = 0;
    // Set at the first BLOCKS or ENTITIES and never reset. Before that, groups 8, 40 and 41 are
    // ignored, so layer table and header pairs do not pass for entity data.
    bool inSection_ = false;
    bool sawEof_ = false;
    POLYLINE polyline_;
    // A queue, because the group 0 of the next polyline is tracked before the callback of the
    // current one. With two LWPOLYLINEs in a row both records exist for a moment: the front
    // belongs to the callback, the back to the entity being read.
    std::deque<WIDTH_RECORD> widthQueue_;
    std::vector<DPOINT> splinePoints_;
    // $TEXTSIZE in file units, and the chunks of the MTEXT being read.
    double textSize_ = 0.06;
    std::string mtext_;
    // The edges of the hatch loop being read, and the closed loops so far.
    CListE<lPOLY_EDGE> hatchEdges_;
    GroupListPtr hatchLoops_;
    std::map<std::string, std::unique_ptr<DXF_BLOCK>> blocks_;
    // Never null: the block that takes up new elements and inserts, whose empty name marks the
    // drawing's own entities.
    std::unique_ptr<DXF_BLOCK> current_ = std::make_unique<DXF_BLOCK>();
};

// Keeps what the callbacks do not deliver or deliver too late. It runs before dxflib acts on the
// same pair, so at a group 0 the data of the finished entity must stay untouched for its callback.
void DXF_READER::TrackPair(unsigned int code, const std::string& value) {
    switch (code) {
    case 0:
        // After POLYLINE and then VERTEX, entityType_ is VERTEX and objectType_ is POLYLINE, the
        // entity dxflib reports next.
        objectType_ = std::exchange(entityType_, value);
        if (value == "EOF") {
            sawEof_ = true;
        }
        // A block without a group 8 would otherwise take the layer of the block before it.
        if (value == "BLOCK") {
            blockLayer_.clear();
        }
        if (inSection_ && (value == "POLYLINE" || value == "LWPOLYLINE" || value == "LEADER")) {
            widthQueue_.push_back({});
        }
        break;
    case 2:
        if (value == "BLOCKS" || value == "ENTITIES") {
            // Entering ENTITIES also stores the last named block, so inserts in the drawing can
            // find it.
            StartUnnamedBlock();
            inSection_ = true;
            entityType_.clear();
        } else {
            name_ = value;
        }
        break;
    case 8:
        if (!inSection_) {
            break;
        }
        name_ = value;
        // Layers of blocks, inserts and polylines are kept apart from the current layer. For a
        // POLYLINE this is needed because its vertices carry group 8 pairs too, which change the
        // current layer before the polyline is written.
        if (entityType_ == "BLOCK") {
            blockLayer_ = value;
        } else if (entityType_ == "INSERT") {
            insertLayer_ = value;
        } else if (entityType_ == "POLYLINE" || entityType_ == "LWPOLYLINE") {
            if (!widthQueue_.empty()) {
                widthQueue_.back().layer = LayerIdOfName(value);
            }
        } else {
            currentLayerName_ = value;
        }
        break;
    case 39:
        pendingWidth_ = ToDatabaseCoordinate(LeadingDouble(value));
        break;
    case 40:
    case 41: {
        if (!inSection_) {
            break;
        }
        const bool header = entityType_ == "POLYLINE";
        if (!header && entityType_ != "VERTEX" && entityType_ != "LWPOLYLINE") {
            break;
        }
        // Both the start and the end width arrive here, but a board polyline gets one width. In a
        // POLYLINE header they set the constant width, the later one winning.
        const std::int32_t w = ToDatabaseCoordinate(LeadingDouble(value));
        // A VERTEX follows its POLYLINE's callback, which took the record.
        std::int32_t* start = &polyline_.startWidth;
        std::int32_t* constant = &polyline_.constantWidth;
        // While records wait, the last one belongs to the entity being read. With an empty queue a
        // VERTEX writes straight to the polyline already started.
        if (!widthQueue_.empty()) {
            start = &widthQueue_.back().startWidth;
            constant = &widthQueue_.back().constantWidth;
        } else if (entityType_ == "LWPOLYLINE" || header) {
            break;
        }
        // On vertices a zero counts only while nothing is set, and a later width other than zero
        // replaces it: 0, 5, 0 leaves 5.
        if (header) {
            *constant = w;
        } else if (w != 0 || *start < 0) {
            *start = w;
        }
        break;
    }
    case 43:
        // Group 43 is the one width for a whole LWPOLYLINE. A start width on a vertex takes
        // precedence over it in FlushPolyline.
        if (entityType_ == "LWPOLYLINE" && !widthQueue_.empty()) {
            widthQueue_.back().constantWidth = ToDatabaseCoordinate(LeadingDouble(value));
        }
        break;
    case 62:
        if (entityType_ == "LAYER") {
            const std::optional<std::int32_t> colour = ParsePaddedInt(value);
            // A negative number marks a layer that is switched off, so it sets no colour. The
            // entry is added here if need be, which fixes the layer's index.
            if (colour && *colour > 0) {
                FindOrAdd(name_).colour = *colour;
            }
        }
        break;
    default:
        break;
    }
}

void DXF_READER::addText(const DL_TextData& data) {
    if (data.text.empty()) {
        return;
    }
    DXF_TEXT text;
    // A missing or zero height leaves the default of DXF_TEXT. The width below is derived from the
    // height, so the height has to be set first.
    if (data.height > 0) {
        text.height = ToDatabaseDimension(data.height);
    }
    text.text = DxfCrLf(StripFormatCodes(data.text));
    // The factor stretches characters relative to their height: height 1000 and factor 0.8 give
    // width 800.
    if (data.xScaleFactor != 1.0) {
        text.width = RoundToInt(text.height * data.xScaleFactor);
    }
    // Flag 2 is mirrored left to right, flag 4 upside down. The second equals a mirroring plus a
    // half turn, since the text has just the one mirror flag.
    if (data.textGenerationFlags == 2) {
        text.mirror = true;
    } else if (data.textGenerationFlags == 4) {
        text.mirror = true;
        text.angle = 180;
    }
    text.angle += data.angle * 180.0 / std::numbers::pi;
    // Left and base line is the default justification and uses the insertion point; otherwise the
    // alignment point counts. Its offsets need the extent, so text, height and width must be
    // complete by now.
    if (data.hJustification == 0 && data.vJustification == 0) {
        text.anchor = ToDatabasePoint(data.ipx, data.ipy);
    } else {
        const lPOINT size = DxfTextExtent(text);
        std::int32_t dx = 0;
        if (data.hJustification == 1 || data.hJustification == 4) {
            dx = -(size.x / 2);
        } else if (data.hJustification == 2) {
            dx = -size.x;
        }
        std::int32_t dy = 0;
        if (data.vJustification == 2) {
            dy = -(size.y / 2);
        } else if (data.vJustification == 3) {
            dy = -size.y;
        }
        // Centred and top with an extent of 400 by 100 gives dx -200 and dy -100. Mirrored text
        // runs to the left, so dx changes its sign.
        const lPOINT at = ToDatabasePoint(data.apx, data.apy);
        text.anchor = {at.x + (text.mirror ? -dx : dx), at.y + dy};
    }
    AddText(std::move(text));
}

void DXF_READER::addMText(const DL_MTextData& data) {
    if (!(data.height > 0)) {
        // The chunks are dropped with the text; left in place they would begin the next MTEXT.
        mtext_.clear();
        return;
    }
    mtext_ += data.text;
    if (mtext_.empty()) {
        return;
    }
    DXF_TEXT text;
    text.anchor = ToDatabasePoint(data.ipx, data.ipy);
    // The nominal height is the line's; characters are 80 % of it.
    text.height = ToDatabaseDimension(0.8 * data.height);
    text.text = StripFormatCodes(mtext_);
    text.angle = data.angle * 180.0 / std::numbers::pi;
    mtext_.clear();
    // Wrapping measures with the height set above and looks for plain line feeds, so it stands
    // between the height and DxfCrLf. A width of 0 means no wrapping.
    if (data.width > 0) {
        WrapMText(text, ToDatabaseDimension(data.width));
    }
    text.text = DxfCrLf(text.text);
    const lPOINT size = DxfTextExtent(text);
    // The anchor is the top of the box: down to the first base line, then by
    // the attachment point.
    const int attachment =
        data.attachmentPoint >= 1 && data.attachmentPoint <= 9 ? data.attachmentPoint : 1;
    // The nine attachment points run row by row from the top left. Point 5 gives column 1 and row
    // 1: with height 40 and an extent of 400 by 100, dx is -200 and dy is -40 + 50 = 10.
    const int column = (attachment - 1) % 3;
    const int row = (attachment - 1) / 3;
    const std::int32_t dx = column == 0 ? 0 : (column == 1 ? -(size.x / 2) : -size.x);
    const std::int32_t dy = -text.height + (row == 1 ? size.y / 2 : (row == 2 ? size.y : 0));
    text.anchor = {text.anchor.x + dx, text.anchor.y + dy};
    AddText(std::move(text));
}

// Words go onto a line while it stays within the width; a word wider than
// the width stands on its own line, unbroken.
void DXF_READER::WrapMText(DXF_TEXT& text, std::int32_t width) const {
    std::string wrapped;
    // A copy, so that trial lines are measured with the height and width of the real text.
    DXF_TEXT line = text;
    line.text.clear();
    for (const std::string& token : SplitWords(text.text)) {
        // A line break in the text ends the line whatever its length. Blanks are appended without
        // measuring, so they can pass the width; the next word is then tested together with them.
        if (token.front() == '\n') {
            wrapped += line.text + token;
            line.text.clear();
        } else if (std::isspace(static_cast<unsigned char>(token.front())) != 0) {
            line.text += token;
        } else {
            DXF_TEXT longer = line;
            longer.text += token;
            if (DxfTextExtent(longer).x <= width) {
                line.text = std::move(longer.text);
            } else if (line.text.empty()) {
                wrapped += token;
            } else {
                // With width 100, where "aa" measures 60 and "aa bb" 130, the result is "aa ", a
                // line break and "bb". The blank before the break stays.
                wrapped += line.text + "\n";
                line.text = token;
            }
        }
    }
    text.text = wrapped + line.text;
}

// A linear dimension: its text, and when that holds a number, its dimension
// and extension lines as zero-width draws.
void DXF_READER::addDimLinear(const DL_DimensionData& data, const DL_DimLinearData& edata) {
    DXF_TEXT text;
    // The entity carries no text height here, so $TEXTSIZE supplies it, converted at the scale in
    // force now.
    if (textSize_ > 0) {
        text.height = ToDatabaseDimension(textSize_);
    }
    text.text = StripFormatCodes(data.text);
    if (text.text.empty()) {
        return;
    }
    const lPOINT m = ToDatabasePoint(data.mpx, data.mpy);
    text.angle = data.angle;
    const lPOINT size = DxfTextExtent(text);
    // The anchor is the left end of the first base line, so the text box comes to lie centred on
    // the middle point.
    text.anchor = {m.x - size.x / 2, m.y + size.y / 2 - text.height};
    // Text without a digit is left out along with its lines.
    if (!HasDecimalDigit(text.text)) {
        return;
    }
    AddText(std::move(text));
    lPOINT p1 = ToDatabasePoint(edata.dpx1, edata.dpy1);
    lPOINT p2 = ToDatabasePoint(edata.dpx2, edata.dpy2);
    if (p1 == p2) {
        return;
    }
    const lPOINT cell = DxfTextCellSize(textSize_ > 0 ? ToDatabaseDimension(textSize_) : 0);
    const std::int32_t layer = CurrentLayerId();
    const auto line = [&](lPOINT a, lPOINT b) { AddSegment({a, b}, layer, 0, true); };
    // Along x for a horizontal dimension, along y otherwise; u is the
    // coordinate along it, v across.
    const bool horizontal = edata.angle == 0 || edata.angle == 180;
    // Sums with stub and reach are formed in 64 bits and narrowed here. One set of formulas so
    // serves both directions.
    const auto make = [horizontal](std::int64_t u, std::int64_t v) {
        const auto cu = static_cast<std::int32_t>(u);
        const auto cv = static_cast<std::int32_t>(v);
        return horizontal ? lPOINT{cu, cv} : lPOINT{cv, cu};
    };
    const auto along = [horizontal](lPOINT p) { return horizontal ? p.x : p.y; };
    const auto across = [horizontal](lPOINT p) { return horizontal ? p.y : p.x; };
    // From here on p1 is the point with the smaller coordinate along the dimension, which the
    // three cases below rely on.
    if (along(p1) > along(p2)) {
        std::swap(p1, p2);
    }
    const std::int64_t stub = 2 * std::int64_t{horizontal ? cell.x : cell.y};
    const std::int64_t mu = along(m);
    const std::int64_t mv = across(m);
    // The line leaves room around the text. With points at 0 and 100 and a stub of 10, text at 50
    // gives 0 to 40 and 100 to 60; text at 140 gives 100 to 130 and, on the far side, 0 to -10.
    if (mu <= along(p1)) {
        line(make(along(p1), mv), make(mu + stub, mv));
        line(make(along(p2), mv), make(along(p2) + stub, mv));
    } else if (mu >= along(p2)) {
        line(make(along(p2), mv), make(mu - stub, mv));
        line(make(along(p1), mv), make(along(p1) - stub, mv));
    } else {
        line(make(along(p1), mv), make(mu - stub, mv));
        line(make(along(p2), mv), make(mu + stub, mv));
    }
    // Extension lines run from the measured point to one cell past the dimension line, on the side
    // away from the point.
    const std::int64_t reach = horizontal ? cell.y : cell.x;
    for (const lPOINT p : {p2, p1}) {
        line(p, make(along(p), across(p) < mv ? mv + reach : mv - reach));
    }
}

void DXF_READER::addBlock(const DL_BlockData& data) {
    auto block = std::make_unique<DXF_BLOCK>();
    block->name = data.name;
    block->base = ToDatabasePoint(data.bpx, data.bpy);
    // The layer comes from the raw pairs, as blockLayer_ holds the group 8 of this BLOCK.
    block->layer = LayerIdOfName(blockLayer_);
    StartBlock(std::move(block));
}

// The board has no ellipse: an ELLIPSE becomes the one arc through its start,
// middle and end points, counter-clockwise; a whole ellipse the circle of its
// mean radius. A circular one (ratio 1) so stays exact.
void DXF_READER::addEllipse(const DL_EllipseData& data) {
    const std::int32_t width = TakeWidth();
    const double twoPi = 2 * std::numbers::pi;
    // The angles are in radians here. From 3/2 pi to 1/2 pi the difference is -pi, which becomes a
    // sweep of pi through angle 0.
    double sweep = data.angle2 - data.angle1;
    while (sweep <= 0) {
        sweep += twoPi;
    }
    // Start and end of a whole ellipse coincide, so no circle can be laid through three points. A
    // half major axis of 10 and a ratio of 0.5 give radius 7.5.
    if (!std::isfinite(sweep) || sweep >= twoPi - 1e-9) {
        const double radius = std::hypot(data.mx, data.my) * (1 + std::abs(data.ratio)) / 2;
        AddArcEdge(lARC::SetCircle(ToDatabasePoint(data.cx, data.cy), ToDatabaseDimension(radius)),
                   CurrentLayerId(), width);
        return;
    }
    const ELLIPSE_PIECE piece =
        EllipsePiece({data.cx, data.cy, data.mx, data.my, data.ratio, data.angle1, sweep});
    if (piece.arc) {
        AddArcEdge(*piece.arc, CurrentLayerId(), width);
    } else {
        AddSegment({piece.start, piece.end}, CurrentLayerId(), width, true);
    }
}

ELLIPSE_PIECE DXF_READER::EllipsePiece(const ELLIPSE_SPAN& span) {
    // Centre plus cos t times the major axis plus sin t times the minor one, where the minor axis
    // is (-my, mx) times the ratio.
    const auto at = [&](double t) {
        return ToDatabasePoint(span.cx + span.mx * std::cos(t) - span.ratio * span.my * std::sin(t),
                               span.cy + span.my * std::cos(t) +
                                   span.ratio * span.mx * std::sin(t));
    };
    ELLIPSE_PIECE piece{at(span.start), at(span.start + span.sweep), std::nullopt};
    const lPOINT a = piece.start;
    const lPOINT m = at(span.start + span.sweep / 2);
    const lPOINT b = piece.end;
    // The circle through the three points, relative to the first.
    const double bx = static_cast<double>(std::int64_t{m.x} - a.x);
    const double by = static_cast<double>(std::int64_t{m.y} - a.y);
    const double cx = static_cast<double>(std::int64_t{b.x} - a.x);
    const double cy = static_cast<double>(std::int64_t{b.y} - a.y);
    // Twice the cross product, zero for points on one line. The points are whole numbers, so a
    // result below 1 means 0, and the chord stands in for the arc.
    const double d = 2 * (bx * cy - by * cx);
    if (std::abs(d) < 1 || a == b) {
        return piece;
    }
    // For (10, 0), (0, 10) and (-10, 0), b is (-10, 10), c is (-20, 0) and d is 400; b2 = 200 and
    // c2 = 400 put the centre at (0, 0).
    const double b2 = bx * bx + by * by;
    const double c2 = cx * cx + cy * cy;
    const lPOINT centre{RoundToInt(a.x + (cy * b2 - by * c2) / d),
                        RoundToInt(a.y + (bx * c2 - cx * b2) / d)};
    lARC arc{a - centre, b - centre, centre, 0, 0};
    try {
        // The sign of the sweep gives the direction. Rounding the centre can leave start and end
        // at different distances from it; if InitArc objects, the piece stays a chord.
        arc.InitArc(span.sweep > 0);
    } catch (const BadArcError&) {
        return piece;
    }
    piece.arc = arc;
    return piece;
}

// Boundary edges of a hatch loop; a clockwise edge gives its angles negated.
void DXF_READER::addHatchEdge(const DL_HatchEdgeData& data) {
    // An edge dxflib did not fill in has no usable coordinates.
    if (!data.defined) {
        return;
    }
    // Line edges leave the direction unset.
    const double sense = data.type == 2 || data.type == 3 ? (data.ccw ? 1.0 : -1.0) : 1.0;
    switch (data.type) {
    case 1:
        AddHatchStraight(ToDatabasePoint(data.x1, data.y1), ToDatabasePoint(data.x2, data.y2));
        break;
    case 2:
        // A clockwise edge stored as 30 to 60 degrees really runs from -30 to -60, so both angles
        // change sign and the arc is built clockwise.
        AddHatchArc(MakeArc(data.cx, data.cy, data.radius, sense * data.angle1, sense * data.angle2,
                            data.ccw));
        break;
    case 3: {
        // The one arc through the piece's start, middle and end (docs/).
        const double twoPi = 2 * std::numbers::pi;
        double sweep = data.angle2 - data.angle1;
        while (sweep <= 0) {
            sweep += twoPi;
        }
        if (!std::isfinite(sweep)) {
            break;
        }
        if (sweep >= twoPi - 1e-9) {
            const double radius = std::hypot(data.mx, data.my) * (1 + std::abs(data.ratio)) / 2;
            AddHatchArc(
                lARC::SetCircle(ToDatabasePoint(data.cx, data.cy), ToDatabaseDimension(radius)));
            break;
        }
        // The sweep was worked out from the stored angles and takes its sign afterwards: a
        // clockwise edge from 0 to pi/2 starts at 0 and sweeps -pi/2.
        const double from = sense * data.angle1;
        const ELLIPSE_PIECE piece = EllipsePiece(
            {data.cx, data.cy, data.mx, data.my, data.ratio, from, data.ccw ? sweep : -sweep});
        if (piece.arc) {
            AddHatchArc(*piece.arc);
        } else {
            AddHatchStraight(piece.start, piece.end);
        }
        break;
    }
    case 4: {
        std::vector<DPOINT> points;
        // A control point with fewer than two coordinates is passed over. After that the points
        // are treated as those of a SPLINE, but the chords become boundary edges instead of draws.
        for (const std::vector<double>& p : data.controlPoints) {
            if (p.size() >= 2) {
                points.push_back({p[0], p[1]});
            }
        }
        InterpolateSpline(PrepareSplinePoints(points), kChordsPerSplineSpan,
                          [&](const DPOINT& a, const DPOINT& b) {
                              AddHatchStraight(ToDatabasePoint(a.x, a.y),
                                               ToDatabasePoint(b.x, b.y));
                          });
        break;
    }
    default:
        break;
    }
}

void DXF_READER::AddHatchStraight(lPOINT a, lPOINT b) {
    // Short edges can shrink to a single point in database units and would add nothing to the
    // chain.
    if (!(a == b)) {
        hatchEdges_.AddTail(lPOLY_EDGE::Straight(a, b));
    }
}

// Chaining wants arcs that stay within one quadrant.
void DXF_READER::AddHatchArc(const lARC& arc) {
    // Covers the radius 0 circle that MakeArc returns for an arc it cannot build.
    if (arc.radius <= 0) {
        return;
    }
    ArcPieceList pieces;
    SplitArcAtQuadrants(arc, pieces);
    for (const lARC& piece : pieces.pieces) {
        hatchEdges_.AddTail(lPOLY_EDGE(piece, EF_ARC | EF_NORMALIZED));
    }
}

void DXF_READER::FlushHatchLoop() {
    // Called at every loop start and again at the end of every entity, so it must do nothing when
    // no edges are waiting.
    if (hatchEdges_.count == 0) {
        return;
    }
    POLY_LIST loops;
    ChainEdgesToPolygons(loops, hatchEdges_, kHatchGap, true, true);
    hatchEdges_.RemoveAll();
    for (lPOLY& loop : loops) {
        lPOLYGROUP* group = NewPolyGroup(new lPOLY(std::move(loop)));
        // Each loop goes to the front of the list. The old list is released into next before the
        // new head is stored, so no group is freed or owned twice.
        group->next = hatchLoops_.release();
        hatchLoops_.reset(group);
    }
}

// The loops sorted into outlines with their holes, a region each.
void DXF_READER::FlushHatch() {
    // The last loop is still open at this point, as nothing follows it that would close it.
    FlushHatchLoop();
    bool any = false;
    for (const lPOLYGROUP* g = hatchLoops_.get(); g != nullptr && !any; g = g->next) {
        any = !lPOLYGROUP::IsDegenerate(g);
    }
    if (!any) {
        hatchLoops_.reset();
        return;
    }
    // The groups come back in the same list, which is then taken apart one region at a time.
    GroupPolygons(hatchLoops_, GROUPING_MODE::MergeHolesKeepOverlaps, true);
    const std::int32_t layer = CurrentLayerId();
    while (hatchLoops_) {
        // Released first, then the rest is stored again. Cutting next makes sure AddGroup owns
        // this group alone and not the ones after it.
        lPOLYGROUP* group = hatchLoops_.release();
        hatchLoops_.reset(group->next);
        group->next = nullptr;
        AddGroup(group, layer);
    }
}

void DXF_READER::addTrace(const DL_TraceData& data) {
    // The width is the thickness from the callback's own data, not the pending width. Each of the
    // four sides becomes a draw, the last one leading back to corner 0; sides of no length fall
    // away in AddSegment.
    const std::int32_t width = ToDatabaseDimension(data.thickness);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t j = (i + 1) % 4;
        AddSegment({ToDatabasePoint(data.x[i], data.y[i]), ToDatabasePoint(data.x[j], data.y[j])},
                   CurrentLayerId(), width, true);
    }
}

void DXF_READER::addSolid(const DL_SolidData& data) {
    // Taken and thrown away: a filled area has no line width.
    TakeWidth();
    // An extrusion towards -z mirrors x.
    const double* direction = getExtrusion()->getDirection();
    const double ez = direction != nullptr && direction[2] < 0 ? -1.0 : 1.0;
    std::vector<lPOINT> corners;
    for (std::size_t i = 0; i < 4; ++i) {
        corners.push_back(ToDatabasePoint(data.x[i] * ez, data.y[i]));
    }
    // DXF lists the corners of a SOLID crosswise, so joining them in order would give a bow tie.
    // The convex hull does not depend on the order.
    POINT_POLYGON hull(corners);
    if (!ConvexHull(hull)) {
        return;
    }
    const lRECT& box = hull.Box();
    // A box without width or height encloses no area.
    if (box.minx == box.maxx || box.miny == box.maxy) {
        return;
    }
    const std::span<const lPOINT> points = hull.Points();
    AddPolygonOfPoints({points.begin(), points.end()});
}

void DXF_READER::add3dFace(const DL_3dFaceData& data) {
    TakeWidth();
    std::vector<lPOINT> corners;
    for (std::size_t i = 0; i < 4; ++i) {
        const lPOINT p = ToDatabasePoint(data.x[i], data.y[i]);
        // The corners of a face run around it in order, so no hull is needed. A triangle repeats
        // its third corner as the fourth and is left with three; equality is tested after rounding
        // to database units.
        if (corners.empty() || !(corners.back() == p)) {
            corners.push_back(p);
        }
    }
    if (corners.size() > 1 && corners.front() == corners.back()) {
        corners.pop_back();
    }
    if (corners.size() >= 3) {
        AddPolygonOfPoints(corners);
    }
}

void DXF_READER::endEntity() {
    // The spline uses pendingWidth_, so it is flushed before the reset. The flush at the end
    // applies to an LWPOLYLINE or LEADER; a POLYLINE has to wait for its vertices.
    FlushSpline();
    FlushHatch();
    pendingWidth_ = 0;
    if (polyline_.endsWithEntity) {
        FlushPolyline();
    }
}

void DXF_READER::FlushSpline() {
    if (splinePoints_.empty()) {
        return;
    }
    // Read without taking, since endEntity clears the width right after.
    const std::int32_t width = pendingWidth_;
    const std::vector<DPOINT> points = PrepareSplinePoints(splinePoints_);
    splinePoints_.clear();
    const std::int32_t layer = CurrentLayerId();
    // With fewer than 4 distinct points the list is empty and nothing is drawn.
    InterpolateSpline(points, kChordsPerSplineSpan, [&](const DPOINT& a, const DPOINT& b) {
        AddSegment({ToDatabasePoint(a.x, a.y), ToDatabasePoint(b.x, b.y)}, layer, width, true);
    });
}

void DXF_READER::StartPolyline(bool closed, bool endsWithEntity) {
    // A polyline still open, for want of a SEQEND, is written before its fields are overwritten.
    FlushPolyline();
    polyline_.closed = closed;
    polyline_.endsWithEntity = endsWithEntity;
    WIDTH_RECORD record;
    // The oldest record belongs to this polyline. Without one the defaults hold: width 0 on the
    // current layer.
    if (!widthQueue_.empty()) {
        record = widthQueue_.front();
        widthQueue_.pop_front();
    }
    polyline_.startWidth = record.startWidth;
    polyline_.constantWidth = record.constantWidth;
    polyline_.layer = record.layer;
}

void DXF_READER::FlushPolyline() {
    std::vector<VERTEX> vertices = std::move(polyline_.vertices);
    // A moved-from vector has no defined content, so it is cleared. A second flush then finds
    // nothing, which lets several callers flush freely.
    polyline_.vertices.clear();
    polyline_.endsWithEntity = false;
    if (vertices.size() < 2) {
        return;
    }
    const std::int32_t width =
        polyline_.startWidth >= 0 ? polyline_.startWidth : polyline_.constantWidth;
    const std::int32_t layer = polyline_.layer >= 0 ? polyline_.layer : CurrentLayerId();
    const bool closed = polyline_.closed;
    // Some closed polylines repeat the first vertex at the end. Keeping it would spoil the count
    // of two that the donut test needs.
    if (closed && vertices.front().x == vertices.back().x &&
        vertices.front().y == vertices.back().y &&
        vertices.front().bulge == vertices.back().bulge) {
        vertices.pop_back();
    }
    // Two half circles: a filled donut, a flash when no hole remains. A hole
    // narrower than the width step of the draws' D-codes is none: rounded
    // widths would leave it a speck or run past the centre.
    if (closed && vertices.size() == 2 && vertices[0].bulge == 1.0 && vertices[1].bulge == 1.0) {
        // The two vertices lie opposite each other on the centre line, so the hole measures
        // diameter less width. Diameter 100 and width 100 leave no hole and give a flash of 200;
        // width 40 leaves a hole of 60, kept as two arcs if that is not below kDxfWidthStep.
        const std::int32_t diameter = ToDatabaseDimension(
            std::hypot(vertices[1].x - vertices[0].x, vertices[1].y - vertices[0].y));
        if (std::int64_t{width} + kDxfWidthStep > diameter) {
            const std::int64_t size = std::int64_t{diameter} + width;
            if (size > static_cast<std::int64_t>(kLargestCoordinate)) {
                Fatal(FormatString("Dimension %g is too large (in %s units)",
                                   static_cast<double>(size) / scale_, unitName_.c_str()));
            }
            AddPad((vertices[0].x + vertices[1].x) / 2, (vertices[0].y + vertices[1].y) / 2, layer,
                   static_cast<std::int32_t>(size));
            return;
        }
    }
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
        WriteSegment(vertices[i], vertices[i + 1], layer, width);
    }
    // The closing segment takes its bulge from the last vertex.
    if (closed) {
        WriteSegment(vertices.back(), vertices.front(), layer, width);
    }
}

void DXF_READER::WriteSegment(const VERTEX& va, const VERTEX& vb, std::int32_t layer,
                              std::int32_t width) {
    const lPOINT a = ToDatabasePoint(va.x, va.y);
    const lPOINT b = ToDatabasePoint(vb.x, vb.y);
    // Tested after rounding; the length is a divisor further down and must not be zero.
    if (a == b) {
        return;
    }
    const double dx = static_cast<double>(std::int64_t{b.x} - a.x);
    const double dy = static_cast<double>(std::int64_t{b.y} - a.y);
    const double length = std::hypot(dx, dy);
    if (std::abs(va.bulge) > kSmallestBulge) {
        // The arc's middle lies s to the right of the chord's middle for a
        // positive bulge (counter-clockwise); the centre on the same normal.
        const double h = length / 2;
        // s is the height of the arc over its chord. From (0, 0) to (20, 0) with bulge 0.5, h is
        // 10, s is 5 and toCentre 7.5: the centre is (10, 7.5), the radius 12.5 and the lowest
        // point lies at y = -5.
        const double s = va.bulge * h;
        const double ux = dx / length;
        const double uy = dy / length;
        const double chordX = a.x + h * ux;
        const double chordY = a.y + h * uy;
        const double toCentre = (h * h - s * s) / (2 * s);
        const lPOINT centre{RoundToInt(chordX - toCentre * uy), RoundToInt(chordY + toCentre * ux)};
        lARC arc{a - centre, b - centre, centre, 0, 0};
        try {
            arc.InitArc(va.bulge > 0);
        } catch (const BadArcError&) {
            // When rounding leaves no valid arc, the straight chord keeps the polyline connected.
            AddSegment({a, b}, layer, width, true);
            return;
        }
        AddArcEdge(arc, layer, width);
        return;
    }
    if (sketch_ && width >= kSmallestSketchWidth) {
        // A sketched segment is drawn as the outline of its rectangle, four draws of width 0.
        // Halves are split as -l / 2 and l - l / 2 so that odd sizes keep their full length: 7
        // gives -3 and 4.
        const auto l = static_cast<std::int32_t>(std::lround(length));
        const std::int32_t w = width;
        const std::array<std::array<std::int32_t, 2>, 4> corners{
            {{-l / 2, -w / 2}, {l - l / 2, -w / 2}, {l - l / 2, w - w / 2}, {-l / 2, w - w / 2}}};
        const double ux = dx / length;
        const double uy = dy / length;
        const double mx = static_cast<double>((std::int64_t{a.x} + b.x) / 2);
        const double my = static_cast<double>((std::int64_t{a.y} + b.y) / 2);
        std::array<lPOINT, 4> turned{};
        for (std::size_t i = 0; i < 4; ++i) {
            const double x = corners[i][0];
            const double y = corners[i][1];
            // Turns the corner by the segment's direction and moves it to the segment's middle.
            turned[i] = {RoundToInt(mx + x * ux - y * uy), RoundToInt(my + x * uy + y * ux)};
        }
        for (std::size_t i = 0; i < 4; ++i) {
            AddSegment({turned[i], turned[(i + 1) % 4]}, layer, 0, true);
        }
        return;
    }
    bool roundEnds = true;
    // End caps do not matter for a line of no width, so it raises no question.
    if (width != 0 && (endCaps_ == 0 || endCaps_ == 2)) {
        WarnOrCancel(85, kAskYesDefault);
    } else if (width != 0 && endCaps_ == 3) {
        roundEnds = false;
    }
    AddSegment({a, b}, layer, width, roundEnds);
}

void DXF_READER::setVariableString(const std::string& key, const std::string& value, int /*code*/) {
    if (key != "$ENDCAPS") {
        return;
    }
    const std::optional<std::int32_t> caps = ParsePaddedInt(value);
    // Anything but a whole number ends the import. A whole number outside 0 to 3 is ignored and
    // the former value stays.
    if (!caps) {
        Fatal(FormatString("$ENDCAPS \"%s\" is not a whole number", value.c_str()));
    }
    if (*caps >= 0 && *caps <= 3) {
        endCaps_ = *caps;
    }
}

void DXF_READER::setVariableInt(const std::string& key, int value, int /*code*/) {
    // The file can turn sketching on but not off, so a sketch option set by the user stays in
    // force.
    if (key == "$SKPOLY" && value == 1) {
        sketch_ = true;
    } else if (key == "$INSUNITS" && !options_.overrideFileUnits) {
        for (const FILE_UNITS& units : kFileUnits) {
            // Takes effect from here on. Entities converted at once after this use the new scale,
            // and the units name appears in range messages.
            if (units.value == value) {
                SetFileUnits(units.code, units.factor, units.name);
            }
        }
    }
}

struct FILE_CLOSER {
    void operator()(FILE* file) const { std::fclose(file); }
};

// dxflib reads the text from memory through its C stream reader, which
// shows each pair to the reader (its C++ stream reader does not) and needs
// no stream buffer of ours. Lines too long for it are refused first: its
// C++ stream reader read the same empty pair for ever after one.
bool ReadDxfPairs(const std::string& fileName, std::string_view text, DXF_READER& reader) {
    if (const int line = FirstOverlongLine(text); line != 0) {
        ThrowDxfLineError(fileName, line,
                          FormatString("The line is longer than %d characters",
                                       static_cast<int>(kLongestDxfLine)));
    }
    DL_Dxf dxf;
    // An empty read sets dxflib up as the start of a read of the text would.
    std::istringstream none;
    if (text.empty() || !dxf.in(none, &reader)) {
        return false;
    }
    // Opened for reading only, so the text is not written to despite the const_cast. An empty text
    // was turned away above, as there would be nothing to map.
    const std::unique_ptr<FILE, FILE_CLOSER> file(
        fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
    if (!file) {
        return false;
    }
    // Each call handles one pair and passes it to the reader. How the loop ended is not judged
    // here: the caller asks the reader whether EOF was seen.
    while (dxf.readDxfGroups(file.get(), &reader)) {
    }
    return true;
}

} // namespace

DXF_READ_OPTIONS DxfOptionsFromSettings() {
    const CAM_SETTINGS& settings = CamSettings();
    const UNITS_TEXT units = ParseUnitsText(settings);
    DXF_READ_OPTIONS options;
    options.units = units.units;
    options.factor = units.scale;
    options.overrideFileUnits = settings.Get(settings::kDxfOverrideUnits) != 0;
    options.sketch = settings.Get(settings::kDxfSketchPolylines) != 0;
    // The current layer takes the first file layer, the following ones go above it. LoadDxfFile
    // may put another base layer in its place.
    options.baseLayer = CurrentLayer();
    return options;
}

bool ReadDxfText(std::string_view text, const std::string& fileName,
                 const DXF_READ_OPTIONS& options) {
    // Binary DXF starts with this marker and has no text lines, so it is turned away before any
    // line is counted.
    if (text.starts_with("AutoCAD Binary DXF")) {
        ErrorBox("Binary DXF files are not supported; save the drawing as ASCII DXF");
        return false;
    }
    // Lines and rollback are declared before the reader, which refers to both and is destroyed
    // first.
    DXF_LINES lines(text);
    // A failed or cancelled read leaves the job as it was.
    IMPORT_ROLLBACK rollback;
    try {
        const CWarningsScope warnings;
        DXF_READER reader(fileName, options, lines, rollback);
        if (!ReadDxfPairs(fileName, text, reader) || !reader.SawEndOfFile()) {
            ErrorBox("The DXF file '%s' is damaged or ends too early", fileName.c_str());
            return false;
        }
        // The drawing's own entities reach the board here, so the commit has to come after it. An
        // exception from this call still finds the rollback uncommitted.
        reader.Finish();
        rollback.Commit();
    } catch (const QXT_EXC_BASE& e) {
        RecountBankTopLayers(kBoardBanks);
        HandleException(e);
        return false;
    }
    RecountBankTopLayers(kBoardBanks);
    return true;
}

bool LoadDxfFile(const ImportRequest& request) {
    const std::string path = MakeAbsolutePath(request.path);
    WorkingStatus("Reading DXF file '%s'", path.c_str());
    DXF_READ_OPTIONS options = DxfOptionsFromSettings();
    // A target layer of 0 keeps the current layer from the settings.
    if (request.targetLayer != 0) {
        options.baseLayer = request.targetLayer;
    }
    // Where the drawing's zero point comes to lie: an origin of (100, 50) and an offset of (30,
    // 20) give (70, 30).
    options.origin = {RoundToInt(request.origin.x - request.offset.x),
                      RoundToInt(request.origin.y - request.offset.y)};
    return ReadDxfText(request.Bytes(), path, options);
}

} // namespace kv
