// The NC reader on small files of our own, read as File Open reads them (by
// the guess) or as an NC file in the settings' format.
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/numbers/database_units.hpp"
#include "import_fixture.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_run.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/format_from_guess.hpp"
#include "io/open/guessed_import.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "routing_path_maker.hpp"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kv {

namespace {

using kv::platform::BoxAnswer;

// One inch in the test's job: inch units at resolution 100.
constexpr std::int32_t kInch = 1000000;

// One drilled hole: its tool number and its position. The order is by tool, then x, then y, which
// lets a test compare lists without depending on the order in which the database holds the holes.
struct HIT {
    std::uint32_t tool;
    lPOINT point;
    friend bool operator==(const HIT&, const HIT&) = default;
    friend bool operator<(const HIT& a, const HIT& b) {
        return std::tie(a.tool, a.point.x, a.point.y) < std::tie(b.tool, b.point.x, b.point.y);
    }
};

// What a job holds, sorted into kinds by Elements. The vectors paths, pathTools and pathOpen run
// in parallel, so one index addresses the same routed path in each of them. Just the hits are
// sorted; the rest keeps the order of the walk.
struct READ {
    std::vector<HIT> hits;
    std::vector<END_PTS> slots;
    std::vector<lARC> circles;
    std::vector<std::vector<lPOINT>> paths;
    std::vector<std::uint32_t> pathTools;
    std::vector<bool> pathOpen;
};

// The real NC reader, an inch job of 1 µin units and the factory settings.
class NCReaderTest : public ImportTest {
protected:
    // The resolution factor is saved in the initialiser, before the body sets it to 100, and the
    // destructor puts it back. Answer with an empty list leaves no reply prepared for message
    // boxes; a test that expects a question sets its own.
    NCReaderTest() : savedResolution_(ResolutionFactor()) {
        InstallImportReaders();
        SetMetricDatabase(false);
        SetResolutionFactor(100);
        SetMessageLevel(1);
        Answer({});
    }
    ~NCReaderTest() override { SetResolutionFactor(savedResolution_); }

    // The settings' NC import format: mode bits, digits, option bits.
    static void SetNCFormat(std::uint8_t mode, std::uint8_t integers, std::uint8_t decimals,
                            std::uint8_t options = 0) {
        // The order of the bytes in the settings differs from the order of the parameters:
        // dialect, options, mode, integer digits, decimal digits. The dialect is written as 0 each
        // time, so a test that wants another one has to set byte 0 after this call.
        const std::array<std::uint8_t, 5> bytes = {0, options, mode, integers, decimals};
        std::span<std::uint8_t> block = CamSettings().Block(settings::kDrillImportFormat);
        std::copy(bytes.begin(), bytes.end(), block.begin());
    }

    // Read as File Open reads an NC file in the settings' format.
    bool ReadAsNC(const std::string& text, const std::string& name = "read.drl") {
        return ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout, {.path = Write(name, text)},
                                false);
    }
    // Read as File Open reads it, by its guess.
    bool Open(const std::string& text, const std::string& name = "open.drl") {
        return OpenAnyFile(CurrentJob(), {.path = Write(name, text)});
    }

    // The boxes since the last call but the warning about tools used without
    // a definition, which every file without a tool table gives.
    std::vector<std::string> TakeBoxesButUndefinedTools() {
        // Takes the boxes out and drops the expected warning by a part of its text. What remains
        // is what a test did not foresee, so an empty result means a silent import.
        std::vector<std::string> boxes = TakeBoxes();
        std::erase_if(boxes, [](const std::string& box) {
            return box.find("is used but not defined; its holes have no size") != std::string::npos;
        });
        return boxes;
    }

    // Walks the records of layers 1 to 255 and copies each kind into its own list. The walk hands
    // over the current record through Board().currentDbp, and the region's kind decides which
    // record type the element pointer may be cast to. Kinds without a case are passed over.
    static READ Elements() {
        READ read;
        SET_OF_SMALL_INTS all;
        for (int layer = 1; layer < 256; ++layer) {
            all.Set(layer, true);
        }
        VisitAllRecordsWhile(all, [&read] {
            const DBP& dbp = Board().currentDbp;
            const REGION& region = *dbp.region;
            // A hole does not carry its tool number itself: it stands in y of the shape of the
            // region's D-code. A routed path has its own tool field, which is read directly below.
            const auto tool = [&region] {
                return static_cast<std::uint32_t>(BoardDCodes().Record(region.dcode).shape.y);
            };
            switch (region.kind) {
            case kFlash:
                read.hits.push_back({tool(), static_cast<const FLASH_RECORD*>(dbp.element)->point});
                break;
            case kStraight:
                read.slots.push_back(static_cast<const STRAIGHT_RECORD*>(dbp.element)->segment);
                break;
            case kArc:
                read.circles.push_back(static_cast<const ARC_RECORD*>(dbp.element)->arc);
                break;
            case kRoutingPath: {
                const ROUTING_PATH& path =
                    static_cast<const ROUTING_PATH_RECORD*>(dbp.element)->path;
                read.paths.push_back(PathPoints(path));
                read.pathTools.push_back(path.tool);
                read.pathOpen.push_back(path.path.IsOpen());
                break;
            }
            default:
                break;
            }
            // The walk goes on as long as the callback returns true, so no record is left out.
            return true;
        });
        std::sort(read.hits.begin(), read.hits.end());
        return read;
    }

    // Elements orders the hits by tool first, which would mix up positions as soon as two tools
    // are in play. The points are therefore sorted again by x and then y, and the expected lists
    // of the tests have to be in that order.
    static std::vector<lPOINT> HitPoints() {
        std::vector<lPOINT> points;
        for (const HIT& hit : Elements().hits) {
            points.push_back(hit.point);
        }
        std::sort(points.begin(), points.end(),
                  [](lPOINT a, lPOINT b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
        return points;
    }

private:
    int savedResolution_;
};

constexpr std::uint8_t kTrailing = kNcAbsolute;
constexpr std::uint8_t kLeading = kNcAbsolute | kNcLeadingZerosOmitted;
constexpr std::uint8_t kMetricLeading = kLeading | kNcMetric;

// One row of the number test: the mode to put into the settings, the file's text, and the holes
// expected from it in the order of HitPoints.
struct POINT_CASE {
    const char* name;
    std::uint8_t mode;
    const char* text;
    std::vector<lPOINT> hits;
};

// Each row starts from the same 2.4 format in the settings, so a row whose header states another
// format also shows which of the two wins. Coordinates are in units of a millionth of an inch.
TEST_F(NCReaderTest, NumbersScaleByTheFormat) {
    // X254000 in metric 2.4 is 25.4 mm, one inch. X123456789 is 12.3456789 inch and is cut, not
    // rounded, to 12345678 units. R3 after a hole adds three more, four in all. G82 takes its
    // second point as the far corner: 0.1 inch between pins and 0.3 inch between rows. G83 puts
    // its pins on a radius of 200000, so a diagonal one lies 200000 * 0.7071 = 141421 from the
    // centre, at x = 200000 - 141421 = 58579.
    const std::vector<POINT_CASE> cases = {
        {"2.4 trailing zeros omitted", kTrailing, "T1\nX0125Y0125\n", {{1250000, 1250000}}},
        {"2.4 leading zeros omitted", kLeading, "T1\nX0125Y0125\n", {{12500, 12500}}},
        {"a point in trailing mode", kTrailing, "T1\nX1.25Y1.25\n", {{1250000, 1250000}}},
        {"a point in leading mode", kLeading, "T1\nX1.25Y1.25\n", {{1250000, 1250000}}},
        {"two left digits", kTrailing, "T1\nX12Y0\n", {{12 * kInch, 0}}},
        {"digits beyond the database", kTrailing, "T1\nX123456789Y0\n", {{12345678, 0}}},
        {"a Y-only block keeps X",
         kTrailing,
         "T1\nX01Y01\nY02\n",
         {{kInch, kInch}, {kInch, 2 * kInch}}},
        {"hits without a tool go to tool 1", kTrailing, "X01Y01\n", {{kInch, kInch}}},
        {"metric millimetres", kMetricLeading, "T1\nX254000Y0\n", {{kInch, 0}}},
        {"INCH,TZ sets leading zeros omitted",
         kTrailing,
         "M48\nINCH,TZ\n%\nT1\nX0125Y0\n",
         {{12500, 0}}},
        {"METRIC,LZ,000.000", kLeading, "M48\nMETRIC,LZ,000.000\n%\nT1\nX0254Y0\n", {{kInch, 0}}},
        {"FILE_FORMAT=3:3 keeps units and zeros",
         kTrailing,
         "M48\n;FILE_FORMAT=3:3\n%\nT1\nX001Y0\n",
         {{kInch, 0}}},
        {"format comment words",
         kTrailing,
         "M48\n; format is 2.4 inch, leading zeros omitted\n%\nT1\nX0125Y0\n",
         {{12500, 0}}},
        {"R repeats the step",
         kLeading,
         "T1\nX100Y0\nR3X100Y0\n",
         {{10000, 0}, {20000, 0}, {30000, 0}, {40000, 0}}},
        {"block delete follows BLKD",
         kLeading,
         "M48\nBLKD,ON\n%\nT1\n/X100Y0\nX200Y0\n",
         {{20000, 0}}},
        {"zero set moves the origin", kLeading, "T1\nG93X100Y100\nX100Y0\n", {{20000, 10000}}},
        {"an M30 mid-file stores and reads on",
         kLeading,
         "T1\nX100Y0\nM30\nT1\nX200Y0\n",
         {{10000, 0}, {20000, 0}}},
        {"a single-point path is a hit", kLeading, "T1\nG00X100Y0\nM15\nM16\nG05\n", {{10000, 0}}},
        {"G82 rows along Y when the pins lie a row spacing apart",
         kLeading,
         "T1\nG82X1000Y3000\nX0Y0\nX3000Y3000\n",
         {{0, 0},
          {0, 100000},
          {0, 200000},
          {0, 300000},
          {300000, 0},
          {300000, 100000},
          {300000, 200000},
          {300000, 300000}}},
        {"G83 rings eight pins about a centre 0.2 inch towards the second point",
         kLeading,
         "T1\nG83\nX0Y0\nX1000Y0\n",
         {{0, 0},
          {58579, -141421},
          {58579, 141421},
          {200000, -200000},
          {200000, 200000},
          {341421, -141421},
          {341421, 141421},
          {400000, 0}}},
    };
    for (const POINT_CASE& row : cases) {
        SCOPED_TRACE(row.name);
        // Gives each row an empty job; otherwise the holes of the rows before it would turn up in
        // HitPoints.
        const JobScope fresh;
        SetNCFormat(row.mode, 2, 4);
        ASSERT_TRUE(ReadAsNC(row.text));
        EXPECT_EQ(HitPoints(), row.hits);
        EXPECT_TRUE(TakeBoxesButUndefinedTools().empty());
    }
}

TEST_F(NCReaderTest, ToolSizesAndSelections) {
    struct CASE {
        const char* name;
        const char* text;
        // The diameters expected in the tool table, in database units, by tool number. Tools that
        // are not listed are not checked.
        std::map<std::uint32_t, std::int32_t> diameters;
    };
    // Sizes without a point follow the coordinate format with trailing zeros omitted: C02 is 2
    // inches and C00100 is 00.100, or 100000 units. 0.8 mm is 0.8 / 25.4 inch, or 31496 units. The
    // four digits of T0102 are read differently by place: in the body the first two select tool 1,
    // in the header the whole number is tool 102.
    const std::vector<CASE> cases = {
        {"decimal sizes",
         "M48\nINCH\nT01C0.0100\nT02C02\n%\nT01\nX01Y01\nT02\nX02Y02\n",
         {{1, 10000}, {2, 2000000}}},
        {"implied sizes use the coordinate format",
         "M48\nINCH\nT01C00100\n%\nT01\nX01Y01\n",
         {{1, 100000}}},
        {"a unit suffix", "M48\nINCH\nT01C0.8mm\n%\nT01\nX01Y01\n", {{1, 31496}}},
        {"T0102 in the body selects tool 1",
         "M48\nINCH\nT01C0.01\n%\nT0102\nX01Y01\n",
         {{1, 10000}}},
        {"T0102 in the header is tool 102",
         "M48\nINCH\nT0102C0.02\n%\nT102\nX01Y01\n",
         {{102, 20000}}},
        {"a point that starts no number is passed over",
         "M48\nINCH\nT01.C0.01\n%\nT01\nX01Y01\n",
         {{1, 10000}}},
        {"a size just within the database's range",
         "M48\nINCH\nT01C999.0\n%\nT01\nX01Y01\n",
         {{1, 999 * kInch}}},
    };
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.name);
        const JobScope fresh;
        SetNCFormat(kTrailing, 2, 4);
        ASSERT_TRUE(ReadAsNC(row.text));
        for (const auto& [tool, diameter] : row.diameters) {
            EXPECT_EQ(BoardTools().diameter[tool], diameter) << "T" << tool;
        }
    }
}

TEST_F(NCReaderTest, SlotsCirclesAndPaths) {
    // Leading zeros omitted in 2.4 makes X100 equal to 0.01 inch, or 10000 units. Numbers with a
    // point, such as A0.01 and G84X0.2, are plain inches.
    SetNCFormat(kLeading, 2, 4);
    ASSERT_TRUE(ReadAsNC("M48\nINCH,TZ\nT1C0.01\nT2C0.1\n%\n"
                         "T1\nX100Y0G85X200Y0\n"
                         "X300Y0G85X300Y0\n"
                         "X500Y0G84X0.2\n"
                         "T2\nG00X0Y100\nM15\nG01X100Y100\nG01X100Y200\nM16\n"
                         "G32X500Y500A0.01\n"
                         "G00X0Y0\nM15\nG02X200Y0A-0.01\nM16\n"
                         "G00X0Y0\nM15\nG03X200Y0I0.01J0\nM16\nG05\n"));
    const READ read = Elements();
    ASSERT_EQ(read.slots.size(), 1U);
    // The G85 from X100 to X200 is a true slot. The second one starts and ends at X300, has no
    // length, and is therefore stored as a hit.
    EXPECT_EQ(read.slots[0], (END_PTS{{10000, 0}, {20000, 0}}));
    ASSERT_EQ(read.hits.size(), 1U);
    EXPECT_EQ(read.hits[0].point, (lPOINT{30000, 0}));
    ASSERT_EQ(read.circles.size(), 1U);
    EXPECT_EQ(read.circles[0].centre, (lPOINT{50000, 0}));
    // G84 gives the finished diameter, and the tool runs inside it by its own radius: (200000 -
    // 10000) / 2 = 95000 with the 0.01 inch tool.
    EXPECT_EQ(read.circles[0].radius, 95000);
    ASSERT_EQ(read.paths.size(), 4U);
    // Finds a path by its first point, and by its number of points unless size is 0. An empty list
    // comes back when there is none, which then fails the comparison instead of reading past the
    // end.
    const auto pathFrom = [&read](lPOINT start, std::size_t size) {
        for (const std::vector<lPOINT>& path : read.paths) {
            if (path.front() == start && (size == 0 || path.size() == size)) {
                return path;
            }
        }
        return std::vector<lPOINT>{};
    };
    EXPECT_EQ(pathFrom({0, 10000}, 3),
              (std::vector<lPOINT>{{0, 10000}, {10000, 10000}, {10000, 20000}}));
    // The clockwise half circle bulges below the chord whatever the sign of A,
    // the counter-clockwise one above it.
    std::vector<int> lowest;
    // Both half circles start at the origin, so they are told apart by their extreme y values and
    // not by their place in the list. With a radius of 10000 they reach about 10000 from the
    // chord, and the limit of 9000 leaves some play. The last check demands that exactly one of
    // them dips below.
    std::vector<int> highest;
    for (const std::vector<lPOINT>& path : read.paths) {
        if (path.front() == lPOINT{0, 0}) {
            const auto [low, high] = std::minmax_element(
                path.begin(), path.end(), [](lPOINT a, lPOINT b) { return a.y < b.y; });
            lowest.push_back(low->y);
            highest.push_back(high->y);
        }
    }
    ASSERT_EQ(lowest.size(), 2U);
    EXPECT_LT(std::min(lowest[0], lowest[1]), -9000);
    EXPECT_GT(std::max(highest[0], highest[1]), 9000);
    EXPECT_NE(lowest[0] < -9000, lowest[1] < -9000);
    // The G32 circle: closed, about its centre.
    const auto circle =
        std::find_if(read.paths.begin(), read.paths.end(), [](const std::vector<lPOINT>& path) {
            // G32 with A0.01 about (50000, 50000) starts one radius to the right of the centre, at
            // x = 50000 + 10000. The start point identifies the path.
            return path.front() == lPOINT{60000, 50000};
        });
    ASSERT_NE(circle, read.paths.end());
    // The distance from the first path is the index into pathOpen, which runs in parallel to
    // paths. The ASSERT before it keeps the end iterator from being used as an index.
    EXPECT_FALSE(read.pathOpen[static_cast<std::size_t>(circle - read.paths.begin())]);
    // Nothing in the file states the kind of the tools: T2 becomes a routing tool because it cuts
    // paths, and T1, which has drilled, ends up as plated.
    EXPECT_EQ(BoardTools().type[2], kToolRout);
    EXPECT_EQ(BoardTools().type[1], kToolPlated);
}

// The text blocks of the job's layers with the dots they hold.
struct TEXT_READ {
    // A canned text as stored: the name of its dot font, its angle in degrees, and its dots in
    // database positions, sorted by x and then y.
    std::string font;
    double angle = 0;
    std::vector<lPOINT> dots;
};

// Goes through the unselected bank directly, from layer entry to sublayer to region, because the
// dots sit one level deeper, in regions chained below the text node. The cast to FLASH_RECORD
// relies on those child regions holding flashes, which is so for the canned texts read here.
std::vector<TEXT_READ> TextBlocks() {
    std::vector<TEXT_READ> texts;
    for (const LAYER_ENTRY& entry : Board().banks[kUnselectedBank].entries) {
        for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr;
             sublayer = sublayer->next) {
            for (const REGION* region = sublayer->chain; region != nullptr; region = region->next) {
                if (region->kind != kTextBlock) {
                    continue;
                }
                const auto& node = static_cast<const TEXT_BLOCK_NODE&>(*region->contents);
                TEXT_READ read{node.fontName, node.form.angle, {}};
                for (const REGION* child = node.chain; child != nullptr; child = child->next) {
                    for (const ELEMENT_RECORD* record = child->records; record != nullptr;
                         record = record->next) {
                        read.dots.push_back(static_cast<const FLASH_RECORD*>(record)->point);
                    }
                }
                std::sort(read.dots.begin(), read.dots.end(), [](lPOINT a, lPOINT b) {
                    return std::tie(a.x, a.y) < std::tie(b.x, b.y);
                });
                texts.push_back(std::move(read));
            }
        }
    }
    return texts;
}

TEST_F(NCReaderTest, CannedTextsAreDotMatrixBlocksOfTheirTool) {
    struct CASE {
        const char* name;
        const char* file;
        const char* font;
        bool turned;
        lPOINT at;
    };
    // A 0.01 inch tool: text 0.084 inch high, 0.012 inch a dot.
    const std::vector<CASE> cases = {
        {"M97",
         "M48\nINCH,TZ\nT1C0.01\n%\nT1\nM97,i-\nX010000Y020000\nM30\n",
         "4X7",
         false,
         {kInch, 2 * kInch}},
        {"M98",
         "M48\nINCH,TZ\nT1C0.01\n%\nT1\nM98,i-\nX010000Y020000\nM30\n",
         "4X7",
         true,
         {kInch, 2 * kInch}},
        {"Sieb & Meyer: at the last position",
         "%%1008\nT1\nX1000Y2000\nM97,i-\nM30\n$0.01$0$0$0$0$0\n",
         "5X7",
         false,
         {100000, 200000}},
        {"Sieb & Meyer: at the point of its own line",
         "%%1008\nT1\nX1000Y2000\nX3000Y4000M98,i-\nM30\n$0.01$0$0$0$0$0\n",
         "5X7",
         true,
         {300000, 400000}},
    };
    constexpr std::int32_t kDot = 12000;
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.name);
        const JobScope fresh;
        SetNCFormat(kLeading, 2, 4);
        ASSERT_TRUE(ReadAsNC(row.file));
        const std::vector<TEXT_READ> texts = TextBlocks();
        ASSERT_EQ(texts.size(), 1U);
        EXPECT_EQ(texts[0].font, row.font);
        EXPECT_EQ(texts[0].angle, row.turned ? 90 : 0);
        // "I" is a full column (with serifs in "5X7"), "-" the middle row of
        // the next cell.
        const bool wide = std::string(row.font) == "5X7";
        // Column and row of each dot, counted from the lower left. A cell is the font's width plus
        // one empty column, so the dash begins in column 5 or 6. That makes 7 + 4 = 11 dots in
        // "4X7" and 7 + 4 + 5 = 16 in "5X7".
        std::vector<std::pair<int, int>> cells;
        for (int r = 0; r < 7; ++r) {
            cells.emplace_back(2, r);
        }
        if (wide) {
            cells.insert(cells.end(), {{1, 0}, {1, 6}, {3, 0}, {3, 6}});
        }
        for (int c = 0; c < (wide ? 5 : 4); ++c) {
            cells.emplace_back((wide ? 6 : 5) + c, 3);
        }
        std::vector<lPOINT> expected;
        for (const auto& [column, dotRow] : cells) {
            const lPOINT offset{column * kDot, dotRow * kDot};
            // A quarter turn counter-clockwise about the text's position takes (x, y) to (-y, x).
            // The top dot of the "I" at (24000, 72000) moves to (-72000, 24000).
            const lPOINT turned = row.turned ? lPOINT{-offset.y, offset.x} : offset;
            expected.push_back(row.at + turned);
        }
        std::sort(expected.begin(), expected.end(),
                  [](lPOINT a, lPOINT b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
        EXPECT_EQ(texts[0].dots, expected);
    }
}

TEST_F(NCReaderTest, PatternsRepeatWithOffsetsAndMirrors) {
    SetNCFormat(kLeading, 2, 4);
    // The count of a pattern includes the pattern itself: R3 with a step of Y100 gives rows at 0,
    // 10000 and 20000. This differs from R on a single hole, where the count is of added holes.
    ASSERT_TRUE(ReadAsNC("T1\nM25\nX0Y0\nX100Y0\nM01\nR3M02X0Y100\nM08\n"));
    EXPECT_EQ(HitPoints(),
              (std::vector<lPOINT>{
                  {0, 0}, {0, 10000}, {0, 20000}, {10000, 0}, {10000, 10000}, {10000, 20000}}));
    const JobScope fresh;
    // With a zero offset the copy shows nothing but the mirroring: M21 turns x = 10000 into -10000
    // and leaves y.
    ASSERT_TRUE(ReadAsNC("T1\nM25\nX100Y100\nM01\nM02X0Y0M21\nM08\n"));
    EXPECT_EQ(HitPoints(), (std::vector<lPOINT>{{-10000, 10000}, {10000, 10000}}));
}

// A hit in a block of three columns and two rows: each level of nested
// patterns repeats the levels inside it, with "R" counts or a repeat line per
// copy, in both formats.
TEST_F(NCReaderTest, NestedPatternsRepeatTheLevelsInside) {
    struct CASE {
        const char* name;
        const char* text;
    };
    // In the R form, three columns at a step of 10000 are made first and then doubled at 5000. In
    // the form with a line per copy the offsets add up: after two steps of X100 the copy stands at
    // 20000, and X-200Y50 leads back to the first column one row up. The bare M02 adds no copy, as
    // six holes are expected.
    const std::vector<CASE> cases = {
        {"R counts", "T1\nM25\nX100Y100\nM01\nR3M02X100Y0\nM01\nR2M02X0Y50\nM08\n"},
        {"a line per copy",
         "T1\nM25\nX100Y100\nM01\nM02X100Y0\nM02X100Y0\nM02X-200Y50\nM02X100Y0\nM02X100Y0\n"
         "M02\nM08\n"},
        {"Format 1", "M48\nFMAT,1\n%\nT1\nM25\nX100Y100\nM24\nR3M26X100Y0\nM24\nR2M26X0Y50\n"
                     "M27\n"},
    };
    SetNCFormat(kLeading, 2, 4);
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.name);
        const JobScope fresh;
        ASSERT_TRUE(ReadAsNC(row.text));
        EXPECT_EQ(HitPoints(), (std::vector<lPOINT>{{10000, 10000},
                                                    {10000, 15000},
                                                    {20000, 10000},
                                                    {20000, 15000},
                                                    {30000, 10000},
                                                    {30000, 15000}}));
        EXPECT_TRUE(TakeBoxesButUndefinedTools().empty());
    }
}

// The import options of the Excellon body: what M00 does in Format 2, and
// whether a zero set moves the origin.
TEST_F(NCReaderTest, TheBodysImportOptions) {
    struct CASE {
        const char* name;
        // Value of the kExcellonM00 setting: 0 ends the program, 1 ignores the code, 2 goes on
        // with the next tool.
        std::uint8_t m00;
        std::uint8_t ignoreZeroSet;
        const char* text;
        std::vector<HIT> hits;
    };
    // G93X100Y100 moves the origin to (10000, 10000), so X100Y0 lands at (20000, 10000). After an
    // M00 that ends the program the same block lands at (10000, 0). When M00 is ignored the origin
    // stays, and the two equal holes are both kept.
    const std::vector<CASE> cases = {
        // The end of program resets the origin; reading goes on.
        {"M00 ends the program",
         0,
         0,
         "T1\nG93X100Y100\nX100Y0\nM00\nT1\nX100Y0\n",
         {{1, {10000, 0}}, {1, {20000, 10000}}}},
        {"M00 ignored",
         1,
         0,
         "T1\nG93X100Y100\nX100Y0\nM00\nT1\nX100Y0\n",
         {{1, {20000, 10000}}, {1, {20000, 10000}}}},
        {"M00 takes the next tool",
         2,
         0,
         "T1\nX100Y0\nM00\nX200Y0\n",
         {{1, {10000, 0}}, {2, {20000, 0}}}},
        {"a zero set moves the origin", 1, 0, "T1\nG93X100Y100\nX100Y0\n", {{1, {20000, 10000}}}},
        {"a zero set ignored", 1, 1, "T1\nG93X100Y100\nX100Y0\n", {{1, {10000, 0}}}},
    };
    // The rows change options that SetNCFormat does not write, so the whole settings record is
    // copied here and put back after the loop.
    const CAM_SETTINGS saved = CamSettings();
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.name);
        const JobScope fresh;
        SetNCFormat(kLeading, 2, 4);
        CamSettings().Set(settings::kExcellonFormat2, std::uint8_t{1});
        CamSettings().Set(settings::kExcellonM00, row.m00);
        CamSettings().Set(settings::kNcIgnoreZeroSet, row.ignoreZeroSet);
        ASSERT_TRUE(ReadAsNC(row.text));
        std::vector<HIT> hits = Elements().hits;
        std::sort(hits.begin(), hits.end());
        EXPECT_EQ(hits, row.hits);
    }
    CamSettings() = saved;
}

// Each mirror code of a repeated pattern: X, Y negated and the two swapped.
TEST_F(NCReaderTest, PatternMirrorCodes) {
    struct CASE {
        const char* code;
        lPOINT copy;
    };
    // The pattern's hole is at (10000, 20000), with two different values so that a swap cannot be
    // mistaken for a sign change. Each pair of codes has the same effect: M21 and M80 negate x,
    // M22 and M90 negate y, M23 and M70 swap the two.
    const std::vector<CASE> cases = {
        {"M21", {-10000, 20000}}, {"M80", {-10000, 20000}}, {"M22", {10000, -20000}},
        {"M90", {10000, -20000}}, {"M23", {20000, 10000}},  {"M70", {20000, 10000}},
    };
    SetNCFormat(kLeading, 2, 4);
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.code);
        const JobScope fresh;
        ASSERT_TRUE(
            ReadAsNC(std::string("T1\nM25\nX100Y200\nM01\nM02X0Y0") + row.code + "\nM08\n"));
        // The copy can sort before or after the original, depending on its sign, so the expected
        // pair is put into the order of HitPoints.
        std::vector<lPOINT> expected{{10000, 20000}, row.copy};
        std::sort(expected.begin(), expected.end(),
                  [](lPOINT a, lPOINT b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
        EXPECT_EQ(HitPoints(), expected);
    }
}

TEST_F(NCReaderTest, TheTwentyFirstPatternLevelEndsTheImport) {
    SetNCFormat(kLeading, 2, 4);
    std::string text = "T1\nM25\nX0Y0\n";
    // Each M01 closes the part before it and adds one level. Twenty are accepted, and the
    // twenty-first ends the import with an error and not with a question.
    for (int n = 0; n < 21; ++n) {
        text += "M01\n";
    }
    EXPECT_FALSE(ReadAsNC(text));
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("Step and Repeat nesting is too deep"), std::string::npos);
}

TEST_F(NCReaderTest, BlockErrorsAskOnceAndNoEndsSilently) {
    SetNCFormat(kLeading, 2, 4);
    // One answer is prepared for two faulty blocks, Q1 and Q2. A Yes covers the later ones too, so
    // there is a single box, both blocks are skipped, and the holes before and after them are
    // read.
    Answer({BoxAnswer::Yes});
    ASSERT_TRUE(ReadAsNC("T1\nX100Y0\nQ1\nQ2\nX200Y0\n"));
    std::vector<std::string> boxes = TakeBoxesButUndefinedTools();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes[0].find("Line 3: Q1\nUnknown field delimiter: 'Q'\nBlock will be ignored"),
              std::string::npos)
        << boxes[0];
    EXPECT_EQ(HitPoints().size(), 2U);

    const JobScope fresh;
    // A No stops the import at the faulty block. The boxes are taken unfiltered here: the question
    // is the only one, so a stopped import adds neither an error box nor the warning about
    // undefined tools.
    Answer({BoxAnswer::No});
    EXPECT_FALSE(ReadAsNC("T1\nX100Y0\nG77\nX200Y0\n"));
    boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1U) << boxes.back();
    EXPECT_NE(boxes[0].find("Unsupported command"), std::string::npos) << boxes[0];
}

TEST_F(NCReaderTest, EndingErrorsHaveTheirTexts) {
    struct CASE {
        const char* text;
        const char* message;
    };
    // These errors leave no choice to go on, and the import fails without an answer having been
    // prepared. The last box is the one compared.
    const std::vector<CASE> cases = {
        {"M48\nX0Y0\n%\n", "Hole coordinates found inside program header"},
        {"T1\nG\n", "Digit expected in column 2"},
        {"T1\nX99999999.0Y0\n", "Coordinate exceeds largest allowed value"},
    };
    SetNCFormat(kLeading, 2, 4);
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.text);
        const JobScope fresh;
        EXPECT_FALSE(ReadAsNC(row.text));
        const std::vector<std::string> boxes = TakeBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes.back().find(row.message), std::string::npos) << boxes.back();
    }
}

TEST_F(NCReaderTest, TheGuessFixesTheFormatAndTheFileFunctionTypesTools) {
    // No format is put into the settings here. The header gives metric units and the coordinates
    // carry points, so X25.4 is 25.4 mm, exactly one inch. The file function in the comment line
    // makes T1 a non-plated tool.
    ASSERT_TRUE(Open("M48\n; #@! TF.FileFunction,NonPlated,1,2,NPTH\nFMAT,2\nMETRIC\n"
                     "T1C0.650\n%\nG90\nG05\nT1\nX25.4Y-25.4\nT0\nM30\n",
                     "board-NPTH.drl"));
    const READ read = Elements();
    ASSERT_EQ(read.hits.size(), 1U);
    EXPECT_EQ(read.hits[0].point, (lPOINT{kInch, -kInch}));
    EXPECT_EQ(BoardTools().type[1], kToolNonPlated);
    EXPECT_EQ(LayerDesc(1).cfg.type, 2);
}

// Zero reads the same in every suppression, so a zero set at the origin
// written with all its digits leaves the guessed holes where they are.
TEST_F(NCReaderTest, AnAllZeroZeroSetLeavesTheGuessedHolesWhereTheyAre) {
    struct CASE {
        const char* name;
        const char* body;
        std::vector<lPOINT> hits;
    };
    // The same digits can mean different places, and the guess has to find the right one: X1000 is
    // 0.1 inch with leading zeros omitted in 2.4, and X01 is 1 inch with trailing zeros omitted.
    // X001000 with all six digits is again 0.1 inch.
    const std::vector<CASE> cases = {
        {"leading zeros omitted",
         "T1\nX1000Y20000\nX30000Y4000\nM30\n",
         {{100000, 2000000}, {3000000, 400000}}},
        {"trailing zeros omitted",
         "T1\nX01Y0125\nX03Y04\nM30\n",
         {{kInch, 1250000}, {3 * kInch, 4 * kInch}}},
        {"every digit written",
         "T1\nX001000Y020000\nX030000Y004000\nM30\n",
         {{100000, 2000000}, {3000000, 400000}}},
    };
    for (const CASE& row : cases) {
        // Each body is read without and with the zero set. Its six zeros could pass for evidence
        // of a file that writes out all digits, yet the expected holes are the same in both runs.
        for (const std::string zeroSet : {"", "G93X000000Y000000\n"}) {
            SCOPED_TRACE(row.name + zeroSet);
            const JobScope fresh;
            ASSERT_TRUE(Open("M48\nINCH\nT1C0.0400\n%\n" + zeroSet + row.body));
            EXPECT_EQ(HitPoints(), row.hits);
        }
    }
}

// However the file gives a tool's size, one past the database's range ends
// the import with the range error naming the tool, and nothing is filed.
TEST_F(NCReaderTest, AToolSizePastTheRangeEndsTheImport) {
    struct CASE {
        const char* name;
        const char* text;
    };
    // The limit is 1000 inches. 2100 inches and 2100000 mils are the same size, and 5400000
    // hundredths of a millimetre are about 2126 inches. These sizes, at most about 2126000000
    // units, still fit a signed 32-bit number, so it takes the range check to refuse them and not
    // an overflow.
    const std::vector<CASE> cases = {
        {"Excellon header", "M48\nINCH\nT1C0.04\nT2C2100.0\n%\nT1\nX1000Y0\nT2\nX2000Y0\nM30\n"},
        {"Holesize comment",
         "M48\nINCH\nT1C0.04\n;T2 Holesize 2. = 2100000 MILS\n%\nT1\nX1000Y0\nT2\nX2000Y0\nM30\n"},
        {"Sieb & Meyer tool line", "%%3000\nT1\nX1000Y0\nT2\nX2000Y0\nM30\n$T1D80\n$T2D5400000\n"},
    };
    SetNCFormat(kLeading, 2, 4);
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.name);
        const JobScope fresh;
        EXPECT_FALSE(ReadAsNC(row.text));
        const std::vector<std::string> boxes = TakeBoxes();
        EXPECT_EQ(boxes.size(), 1U);
        // The count above is an EXPECT and lets the test run on, so a missing box is replaced by
        // an empty string before the text is searched.
        const std::string box = boxes.empty() ? std::string() : boxes[0];
        EXPECT_NE(box.find("Coordinate exceeds largest allowed value (1000 inches)"),
                  std::string::npos)
            << box;
        EXPECT_NE(box.find("Coordinate maps to T2 diameter "), std::string::npos) << box;
        // T1 is valid and its hole comes first in the file, but it must not be stored either: a
        // failed import leaves no part of itself in the job.
        EXPECT_TRUE(Elements().hits.empty());
        EXPECT_EQ(BoardTools().type[2], kToolUndefined);
    }
}

// Holes of a tool that neither the file nor the job defines stay on their
// tool without a size; the file warns once, naming the first such tool.
TEST_F(NCReaderTest, HolesOfAToolNeverDefinedAreKeptWithOneWarning) {
    SetNCFormat(kLeading, 2, 4);
    // The file holds two programs, each ended by M30, with T98 undefined in the first and T99 in
    // the second. One warning is expected for the whole file and it names T98; the hole of T99 is
    // kept just the same.
    ASSERT_TRUE(ReadAsNC("M48\nINCH\nT1C0.04\n%\nT1\nX1000Y0\nT98\nX2000Y0\nM30\n"
                         "T99\nX3000Y0\nM30\n"));
    EXPECT_EQ(Elements().hits,
              (std::vector<HIT>{{1, {100000, 0}}, {98, {200000, 0}}, {99, {300000, 0}}}));
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"---WARNING---\nTool T98 is used but not "
                                                     "defined; its holes have no size."}));

    // A tool the job has defined gives the holes its size: nothing to say.
    const JobScope fresh;
    ASSERT_TRUE(ReadAsNC("M48\nINCH\nT99C0.05\n%\nT99\nX1000Y0\nM30\n"));
    // The second file goes to another layer of the same job, and the T99 defined by the first file
    // supplies the size. The unfiltered list of boxes is empty, so even the usual warning is
    // absent.
    ASSERT_TRUE(SetImportTargetLayer(2));
    ASSERT_TRUE(ReadAsNC("T99\nX3000Y0\nM30\n"));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
    EXPECT_EQ(Elements().hits, (std::vector<HIT>{{99, {100000, 0}}, {99, {300000, 0}}}));
}

TEST_F(NCReaderTest, AToolThatCannotBeRenumberedFilesNothingOfItsStep) {
    SetNCFormat(kLeading, 2, 4);
    for (std::uint32_t tool = 1; tool <= 255; ++tool) {
        // A use count other than zero marks a number as taken. With 1 to 255 taken, no number is
        // left for T300.
        BoardTools().useCount[tool] = 1;
    }
    EXPECT_FALSE(ReadAsNC("T1\nX100Y0\nT300\nX200Y0\n"));
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("Cannot transcode T300"), std::string::npos) << boxes.back();
    // The hole of T1 was read without trouble before T300 came up, yet it is not stored: the step
    // is filed as a whole or not at all.
    EXPECT_TRUE(Elements().hits.empty());
}

// Counts the D-codes whose shape is a tool. Tests use it to see whether an import made new ones or
// took those already there.
std::size_t ToolDCodeCount() {
    std::size_t count = 0;
    DCODE_ITERATOR it;
    while (BoardDCodes().NextDCodeRecord(it)) {
        count += it.record->shape.kind == kShapeTool ? 1 : 0;
    }
    return count;
}

TEST_F(NCReaderTest, StoredToolsAreRenumberedWhenTheirNumbersAreTaken) {
    SetNCFormat(kLeading, 2, 4);
    // 300 is beyond the 255 tool numbers of the job, so the tool moves to the first free one, T1,
    // together with its size and its holes. The change is noted in a report in the test's
    // directory.
    ASSERT_TRUE(ReadAsNC("M48\nINCH,TZ\nT300C0.01\n%\nT300\nX100Y0\n", "t300.drl"));
    EXPECT_EQ(Elements().hits, (std::vector<HIT>{{1, {10000, 0}}}));
    EXPECT_EQ(BoardTools().diameter[1], 10000);
    EXPECT_NE(Read(root + "/Transcode Report.txt").find("T300 --> T1"), std::string::npos);

    struct CASE {
        const char* name;
        std::int32_t diameter;
        std::uint32_t uses;
        std::uint32_t filedAs;
    };
    // The file's tool is 0.8 mm, or 31496 units. 1000000 / 254 is a whole-number division giving
    // 3937, so the first two rows put a 1 mm tool of 39370 units into the job. It pushes the new
    // tool to T2 if it has uses and gives way if it has none. 31509 is 13 units off, less than 0.1
    // percent (about 31), and counts as the same tool.
    const std::vector<CASE> cases = {
        {"a different diameter", 1000000 / 254 * 10, 1, 2},
        {"an unused tool", 1000000 / 254 * 10, 0, 1},
        {"within 0.1 percent", 31509, 1, 1},
    };
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.name);
        const JobScope fresh;
        BoardTools().diameter[1] = row.diameter;
        BoardTools().type[1] = row.uses != 0 ? kToolPlated : kToolUndefined;
        BoardTools().useCount[1] = row.uses;
        // 0.8 mm, plated.
        ASSERT_TRUE(ReadAsNC("M48\nMETRIC,TZ\n;TYPE=PLATED\nT1C0.8\n%\nT1\nX100Y0\n"));
        const READ read = Elements();
        ASSERT_EQ(read.hits.size(), 1U);
        EXPECT_EQ(read.hits[0].tool, row.filedAs);
    }
}

TEST_F(NCReaderTest, EqualToolsGetTwoDCodesThatASecondImportReuses) {
    SetNCFormat(kLeading, 2, 4);
    // T1 and T2 have the same size but stay two tools with a D-code each. The second import, into
    // layer 2, finds both again, so the count stays at two while the holes rise from two to four.
    const std::string text = "M48\nINCH,TZ\nT1C0.01\nT2C0.01\n%\nT1\nX100Y0\nT2\nX200Y0\n";
    ASSERT_TRUE(ReadAsNC(text, "first.drl"));
    EXPECT_EQ(ToolDCodeCount(), 2U);
    SetCurrentLayer(2);
    ASSERT_TRUE(ReadAsNC(text, "second.drl"));
    EXPECT_EQ(ToolDCodeCount(), 2U);
    EXPECT_EQ(Elements().hits.size(), 4U);
}

TEST_F(NCReaderTest, PrecedencesFollowTheJobsLargest) {
    SetNCFormat(kLeading, 2, 4);
    ASSERT_TRUE(ReadAsNC("T1\nG00X0Y0\nM15\nG01X100Y0\nM16\n"));
    SET_OF_SMALL_INTS all;
    all.Set(1, true);
    // Writes the value straight into the stored paths through the current record. The cast is
    // valid because layer 1 holds nothing but the routed path read above.
    const auto setPrecedence = [&all](std::int32_t precedence) {
        VisitAllRecordsWhile(all, [precedence] {
            const DBP& dbp = Board().currentDbp;
            static_cast<ROUTING_PATH_RECORD*>(dbp.element)->path.precedence = precedence;
            return true;
        });
    };
    setPrecedence(17);
    SetCurrentLayer(2);
    ASSERT_TRUE(ReadAsNC("T1\nG00X0Y0\nM15\nG01X100Y0\nM16\nG00X0Y100\nM15\nG01X100Y100\nM16\n"));
    std::vector<std::int32_t> precedences;
    SET_OF_SMALL_INTS second;
    second.Set(2, true);
    VisitAllRecordsWhile(second, [&precedences] {
        precedences.push_back(
            static_cast<const ROUTING_PATH_RECORD*>(Board().currentDbp.element)->path.precedence);
        return true;
    });
    std::sort(precedences.begin(), precedences.end());
    // The largest precedence in the job is 17, on layer 1. The paths read into layer 2 get 21 and
    // 22, not 18 and 19, so the numbering goes by the whole job and leaves a gap.
    EXPECT_EQ(precedences, (std::vector<std::int32_t>{21, 22}));
}

TEST_F(NCReaderTest, WesselFilesOpenByTheirGuess) {
    SetNCFormat(kLeading, 2, 4);
    // M20T1X selects the tool, and the two lines with M01 and a position are the two holes
    // expected.
    const std::string path = Write("board.wes", "M20T1X\nM01X100Y0\nM01X200Y0\nM03\n");
    EXPECT_EQ(GuessAndImportFile(CurrentJob(), path, 1), true);
    EXPECT_EQ(HitPoints().size(), 2U);
}

TEST_F(NCReaderTest, ADialectThatIsNotReadFails) {
    SetNCFormat(kLeading, 2, 4);
    // Byte 0 of the format block is the dialect. It has to be changed after SetNCFormat, which
    // writes 0 there. The import then fails with a box that names the dialect.
    CamSettings().Block(settings::kDrillImportFormat)[0] = 3;
    EXPECT_FALSE(ReadAsNC("[Singulation Data]\nX1Y1\n"));
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("Tyco SmartRouter NC files cannot be read"), std::string::npos)
        << boxes.back();
}

} // namespace

} // namespace kv

namespace kv {

namespace {

// One millimetre in the test's inch job.
constexpr std::int32_t kMm = 39370;

TEST_F(NCReaderTest, SiebMeyerVersionsStateTheFormat) {
    struct CASE {
        int version;
        const char* x;
        std::int32_t expected;
    };
    // Each row writes one millimetre or one inch in the digits its version calls for. "100" in
    // 1000 is hundredths of a millimetre, "1000" in 3000 is thousandths, and "001" in 1003 has
    // trailing zeros omitted behind three integer digits. The settings say 2.4 inch, in which
    // "100" would be 10000 units and not 39370, so the version has to win over them.
    const std::vector<CASE> cases = {
        {1000, "100", kMm},  {3000, "1000", kMm},   {1010, "01", kInch},    {1001, "100", kMm},
        {1002, "1000", kMm}, {1003, "001", kMm},    {1004, "0001", kMm},    {1005, "001", kMm},
        {1006, "0001", kMm}, {1007, "1000", kInch}, {1008, "10000", kInch}, {1009, "01", kInch},
    };
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.version);
        const JobScope fresh;
        SetNCFormat(kLeading, 2, 4);
        // Every doubled percent sign prints one, so the format begins the file with two of them
        // followed by the version number.
        ASSERT_TRUE(ReadAsNC(FormatString("%%%%%d\nT1\nX%sY0\nM30\n", row.version, row.x)));
        EXPECT_EQ(HitPoints(), (std::vector<lPOINT>{{row.expected, 0}}));
    }
    // A format fixed by the guess stays: 2.4 leading zeros omitted.
    const JobScope fresh;
    // The current format is loaded first and then overwritten, and the flag marks it as fixed by
    // the guess. The header's version may no longer change it: X1000 stays 0.1 inch, or 100000
    // units.
    LoadCurrentImportFormat(false);
    IMPORT_FORMAT& format = ImportContext().format;
    format.ncFormat = {kNcSiebMeyer, 0, kLeading, 2, 4};
    format.flags |= kImportFormatFromGuess;
    ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout,
                                 {.path = Write("fixed.nc", "%%3007\nT1\nX1000Y0\nM30\n")}, true));
    EXPECT_EQ(HitPoints(), (std::vector<lPOINT>{{100000, 0}}));
}

TEST_F(NCReaderTest, SiebMeyerToolTables) {
    SetNCFormat(kLeading, 2, 4);
    // The lines after M30 belong to T1, T2 and so on in their order. The first field is the
    // diameter in the file's unit, here hundredths of a millimetre: 80 gives 80 * 39370 / 100 =
    // 31496 units. The fifth field, 2, is stored as 200. X300Y0 after the table is not read as a
    // hole, so two hits remain.
    ASSERT_TRUE(ReadAsNC("%%1000\nT1\nX100Y0\nT2\nX200Y0\nM30\n$80$20$100$50$2$0\n$120$0$0$0$0$0\n"
                         "X300Y0\n"));
    EXPECT_EQ(BoardTools().diameter[1], 80 * kMm / 100);
    EXPECT_EQ(BoardTools().diameter[2], 120 * kMm / 100);
    EXPECT_EQ(BoardTools().params[1].q, 200);
    EXPECT_EQ(HitPoints().size(), 2U);

    const JobScope fresh;
    ASSERT_TRUE(
        ReadAsNC("%%3000\nT1\nX1000Y0\nT2\nG01X1000Y0\nX2000Y0\nM30\n$T1D80N3\n$T2D-100\n"));
    EXPECT_EQ(BoardTools().diameter[1], 80 * kMm / 100);
    EXPECT_EQ(BoardTools().params[1].q, 300);
    EXPECT_EQ(BoardTools().type[2], kToolRout);
}

TEST_F(NCReaderTest, SiebMeyerTwoBlockConstructs) {
    struct CASE {
        const char* name;
        const char* body;
        std::size_t hits;
        std::size_t slots;
    };
    // Version 1008: inch, leading zeros omitted, 2.4.
    const std::vector<CASE> cases = {
        {"a slot over two blocks", "X100Y100G85\nX200Y100\n", 0, 1},
        {"V02 without W: 0.1 inch apart", "X0Y0V02\nX0Y5000\n", 6, 0},
        {"V02 with W", "X0Y0V02\nX0Y5000W3\n", 3, 0},
        {"V01: two rows", "X0Y1000V01\nX2000Y0W3\n", 6, 0},
        {"a T0 block moves without a hit", "X100Y100T0\n", 0, 0},
        {"a second G85 while one waits", "X100Y100G85\nX300Y100G85\nX200Y100\n", 1, 0},
    };
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.name);
        const JobScope fresh;
        SetNCFormat(kLeading, 2, 4);
        // The row with two G85 blocks asks whether to go on. The Yes lets it skip the faulty block
        // and read the rest.
        Answer({BoxAnswer::Yes});
        ASSERT_TRUE(ReadAsNC(std::string("%%1008\nT1\n") + row.body + "M30\n"));
        const READ read = Elements();
        EXPECT_EQ(read.hits.size(), row.hits);
        EXPECT_EQ(read.slots.size(), row.slots);
    }
    const JobScope fresh;
    ASSERT_TRUE(ReadAsNC("%%1008\nT1\nX0Y0V02\nX0Y5000\nM30\n"));
    // Sorted by y, the sixth hole is the last of the row and lies on the end point itself: 5000 in
    // 2.4 is 0.5 inch, or 500000 units.
    EXPECT_EQ(HitPoints()[5], (lPOINT{0, 500000}));
}

// T0 ends the path and keeps the tool, so that its block is only a move; a
// tool in the same block is the one the next path cuts with.
TEST_F(NCReaderTest, SiebMeyerT0MovesAndKeepsTheTool) {
    SetNCFormat(kLeading, 2, 4);
    // The first block drills the one hit. Each T0 block after it moves the tool or ends a path
    // without drilling, and a following G1 starts a path from the position reached. T2 given next
    // to T0 stays in force for two paths, until T1 is given the same way for the third.
    ASSERT_TRUE(ReadAsNC("%%1008\nX5000Y5000T1\nX0Y0T0T2\nX1000G1\nX1000Y0T0\nX0Y1000T0\n"
                         "X1000G1\nX1000Y1000T0\nX0Y2000T0T1\nX1000G1\nX1000Y2000T0\nM30\n"
                         "$0.01$0$0$0$0$0\n$-0.02$0$0$0$0$0\n"));
    const READ read = Elements();
    EXPECT_EQ(read.hits.size(), 1U);
    EXPECT_EQ(read.pathTools, (std::vector<std::uint32_t>{2, 2, 1}));
    ASSERT_EQ(read.paths.size(), 3U);
    // The database holds a tool's paths last first.
    EXPECT_EQ(read.paths[0], (std::vector<lPOINT>{{0, 100000}, {100000, 100000}}));
    EXPECT_EQ(read.paths[1], (std::vector<lPOINT>{{0, 0}, {100000, 0}}));
    // The hits after a routed circle are plain hits.
    const JobScope fresh;
    // The routed circle counts as one path. The T0 block behind it ends the routing, so the
    // position with T1 is drilled and not joined to a path.
    ASSERT_TRUE(ReadAsNC("%%1008\nX0Y0T0T2\nR500\nG45X10000Y0\nX10000Y0T0\nX5000Y5000T1\n"
                         "M30\n$0.01$0$0$0$0$0\n$-0.02$0$0$0$0$0\n"));
    EXPECT_EQ(Elements().hits.size(), 1U);
    EXPECT_EQ(Elements().paths.size(), 1U);
}

TEST_F(NCReaderTest, SiebMeyerCannedCycles) {
    SetNCFormat(kLeading, 2, 4);
    // R500 sets a radius of 0.05 inch for the cycles. G45 to G50 give one routed path each, six in
    // all, while G84 gives a circle. Its radius is reduced by that of the 0.05 inch tool: 50000 -
    // 25000 = 25000.
    ASSERT_TRUE(ReadAsNC("%%1008\nT1\nR500\nG45X10000Y0\nG46X20000Y0\nG47X30000Y0\n"
                         "G48X40000Y0\nI2000J1000\nG49X50000Y0\nG50X60000Y0\nG84X70000Y0\n"
                         "M30\n$0.05$0$0$0$0$0\n"));
    const READ read = Elements();
    EXPECT_EQ(read.paths.size(), 6U);
    ASSERT_EQ(read.circles.size(), 1U);
    EXPECT_EQ(read.circles[0].radius, 25000);
}

TEST_F(NCReaderTest, SiebMeyerSectionsRepeat) {
    struct CASE {
        const char* name;
        const char* body;
        std::vector<lPOINT> hits;
    };
    // Version 1008: inch, leading zeros omitted, 2.4; 100 is 0.01 inch.
    const std::vector<CASE> cases = {
        {"no repeat block", "X100Y100\nM30\n", {{10000, 10000}}},
        {"W3 spread to the end offset",
         "X100Y100\nM50X200Y0W3\nM30\n",
         {{10000, 10000}, {20000, 10000}, {30000, 10000}}},
        {"one copy at the end offset", "X100Y100\nM50X200Y0\nM30\n", {{30000, 10000}}},
        {"W0 makes none", "X100Y100\nM50X200Y0W0\nM30\n", {}},
        {"M70 mirrors X", "X100Y100\nM70X0Y0\nM30\n", {{-10000, 10000}}},
        {"M80 mirrors Y", "X100Y100\nM80X0Y0\nM30\n", {{10000, -10000}}},
        {"M90 mirrors both", "X100Y100\nM90X0Y0\nM30\n", {{-10000, -10000}}},
        {"M60 swaps and mirrors", "X100Y200\nM60X0Y0\nM30\n", {{-20000, 10000}}},
        {"M60 with M70 swaps", "X100Y200\nM60M70X0Y0\nM30\n", {{20000, 10000}}},
        {"M60 with M80", "X100Y200\nM60M80X0Y0\nM30\n", {{-20000, -10000}}},
        {"M60 with M90", "X100Y200\nM60M90X0Y0\nM30\n", {{20000, -10000}}},
        {"a nested section",
         "X100Y100\nM31\nX300Y300\nM50X100Y0W2\nM30\nM30\n",
         {{10000, 10000}, {30000, 30000}, {40000, 30000}}},
        {"a repeat line per copy",
         "X100Y100\nM50X0Y0\nM50X100Y0M30\n",
         {{10000, 10000}, {20000, 10000}}},
        // Markers on a hit line open sections that hold that hit.
        {"two sections opened on the hit line",
         "X100Y100M31M31\nX0Y0M50\nX100Y0M50\nX200Y0M50M30\nX0Y0M50\nX0Y50M50M30\n",
         {{10000, 10000},
          {10000, 15000},
          {20000, 10000},
          {20000, 15000},
          {30000, 10000},
          {30000, 15000}}},
    };
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.name);
        const JobScope fresh;
        SetNCFormat(kLeading, 2, 4);
        ASSERT_TRUE(ReadAsNC(std::string("%%1008\nT1\n") + row.body));
        EXPECT_EQ(HitPoints(), row.hits);
    }
    const JobScope fresh;
    // M31 opens a section that nothing closes before the file ends.
    EXPECT_FALSE(ReadAsNC("%%1008\nT1\nM31\nX100Y100\n"));
    std::vector<std::string> boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("Unbalanced brackets"), std::string::npos) << boxes.back();

    // Five-digit counts of nested sections stop at the bound.
    const JobScope many;
    // Either count alone stays below the limit of 100000 copies. Nested they would multiply to
    // nearly ten thousand million, so the bound has to hold for the product of the levels.
    EXPECT_FALSE(ReadAsNC("%%1008\nT1\nM31\nM31\nX100Y100\nM50X100Y0W99999\nM30\n"
                          "M50X0Y100W99999\nM30\nM30\n"));
    boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("Step and repeat makes more than 100000 copies"), std::string::npos)
        << boxes.back();
}

TEST_F(NCReaderTest, WesselLinesOutsideItsCodesAreSyntaxErrors) {
    SetNCFormat(kLeading, 2, 4);
    Answer({BoxAnswer::Yes});
    // The third line has a position but no code in front of it. After the Yes that line is
    // dropped, and the holes before and after it are stored.
    EXPECT_TRUE(ReadAsNC("M20T1X\nM01X100Y0\nX200Y0\nM01X300Y0\n", "bad.wes"));
    EXPECT_EQ(HitPoints().size(), 2U);
    const std::vector<std::string> boxes = TakeBoxesButUndefinedTools();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes[0].find("Line 3: X200Y0\nSyntax error\nBlock will be ignored"),
              std::string::npos)
        << boxes[0];
}

} // namespace

} // namespace kv

namespace kv {

namespace {

TEST_F(NCReaderTest, BlockErrorsHaveTheirTexts) {
    struct CASE {
        std::string text;
        const char* message;
    };
    // In the row with 3000 digits just the start of the quoted line is compared, so the row does
    // not depend on how much of it the box shows. The M47 row is no error but a question of the
    // same kind, with the operator's text in it.
    const std::vector<CASE> cases = {
        {"T1\nP1\n", "Line 2: P1\nPatterns are not supported\nBlock will be ignored"},
        {"T1\nD1\n", "Line 2: D1\nD field is illegal in this block\nBlock will be ignored"},
        {"T1\nM99\nX100Y0\n", "Line 2: M99\nPatterns are not supported"},
        {"T1\nM77\n", "Line 2: M77\nUnsupported command\nBlock will be ignored"},
        {"T1\nX" + std::string(3000, '1') + "\n", "Line 2: X1111"},
        {"M48\n;T-1 Holesize 1. = 12.0 MILS\n%\n", "Line 2: ;T-1 Holesize"},
        {"M48\nT1C0.01Q5\n%\n", "Unknown parameter(s) in Excellon tool command."},
        {"T1\nM47,Look here\n", "Operator message: 'Look here'\nContinue?"},
    };
    SetNCFormat(kLeading, 2, 4);
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.text.substr(0, 40));
        const JobScope fresh;
        Answer({BoxAnswer::Yes});
        // The result is not checked, since the rows are about the message. Further boxes may
        // follow, such as the warning about an undefined tool, so the first box is the one
        // compared.
        ReadAsNC(row.text);
        const std::vector<std::string> boxes = TakeBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes[0].find(row.message), std::string::npos) << boxes[0];
    }
}

TEST_F(NCReaderTest, AnOperatorMessageAnsweredNoEndsTheImport) {
    SetNCFormat(kLeading, 2, 4);
    Answer({BoxAnswer::No});
    // M30 stores the hole at X100 before the operator message comes up. The No ends the import
    // there, so X200 is not read, but what was already stored is not taken back.
    EXPECT_FALSE(ReadAsNC("T1\nX100Y0\nM30\nM47,Stop\nX200Y0\n"));
    // What the end of program stored stays.
    EXPECT_EQ(HitPoints(), (std::vector<lPOINT>{{10000, 0}}));
}

TEST_F(NCReaderTest, NestedRepeatsStopAtTheirBound) {
    SetNCFormat(kLeading, 2, 4);
    std::string text = "T1\nM25\nX0Y0\n";
    // Nineteen levels stay within the nesting depth of twenty, so it is the number of copies that
    // ends this import. One level already makes about ten thousand copies, and two nested ones go
    // far beyond 100000. The bound has to act before the copies are made, as nineteen such levels
    // could not be carried out.
    for (int level = 0; level < 19; ++level) {
        text += "M01\nR9999M02X0Y0M21\nM02X0Y0M21\n";
    }
    EXPECT_FALSE(ReadAsNC(text));
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("Step and repeat makes more than 100000 copies"), std::string::npos)
        << boxes.back();
}

} // namespace

} // namespace kv
