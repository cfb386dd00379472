/*
 * Checks the import of IPC-D-356 netlists into a board job, and the transfer of their net names
 * onto elements that are already loaded. The tests write record text to a temporary folder or take
 * sample files, run the import on the current job, and then look at the text dump of the board,
 * the layer descriptors, the net names, and the D-code and tool tables. The helpers search the
 * dump lines for coordinates, for the number after " D" and for the net word after " n", so they
 * depend on the format of those lines. The undo tests take a snapshot first and compare it with
 * the state after the undo.
 */
#include "../board/board_dump.hpp"
#include "../board/board_fixture.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/guessed_import.hpp"
#include "job/file/job_side_state.hpp"
#include "netlist/ipc356/net_info.hpp"
#include "netlist/ipc356/netlist_import.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace kv {
namespace {

// Values of cfg.type in a layer descriptor. They are written as plain numbers, so a renumbering of
// the layer types in the program makes these tests fail.
constexpr int kDrillType = 2;
constexpr int kUpperPadsType = 5;
constexpr int kLowerPadsType = 6;

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the carriage returns, which the callers strip themselves. A file that
    // can't be opened gives an empty string and no error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The distinct net names of columns 4-17 of the test records, read without
// the reader (317, 327, 367, 307): N/C names left out, NNAME aliases resolved.
std::set<std::string> NamesByLineScan(const std::string& text) {
    // Filled while the records are read, in a single pass. An alias is therefore resolved only in
    // records that come after its P line.
    std::map<std::string, std::string> aliases;
    std::set<std::string> names;
    std::istringstream lines(text);
    std::string line;
    // A string of blanks comes out empty: the first erase gets npos and clears it, and in the
    // second npos + 1 wraps to 0, which is harmless on an empty string.
    const auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(" \r"));
        s.erase(s.find_last_not_of(" \r") + 1);
        return s;
    };
    while (std::getline(lines, line)) {
        // The prefix is 8 characters long, so the rest starts with the alias number. "P  NNAME1
        // LONG_NAME" is stored under the key "NNAME1" with the value "LONG_NAME". The line needs a
        // blank behind the number, because the second substr starts there.
        if (line.rfind("P  NNAME", 0) == 0) {
            const std::string rest = line.substr(8);
            aliases["NNAME" + rest.substr(0, rest.find(' '))] = trim(rest.substr(rest.find(' ')));
        }
        // Takes any line with a 3 in column 1 and a 7 in column 3, whatever column 2 holds. The
        // length check comes first, so the two index reads and the 14-character name field stay
        // inside the line.
        if (line.size() < 17 || line[0] != '3' || line[2] != '7') {
            continue;
        }
        std::string name = trim(line.substr(3, 14));
        if (name.empty() || name.rfind("N/C", 0) == 0) {
            continue;
        }
        // A name without an alias goes in as it stands. The set folds the many records of one net
        // into one entry.
        const auto alias = aliases.find(name);
        names.insert(alias != aliases.end() ? alias->second : name);
    }
    return names;
}

class NetlistImportTest : public BoardTest {
protected:
    bool Import(const std::string& path, int layer) {
        // The path is passed twice, once as the file to read and once more as the third argument.
        // The layer is where the import starts to place its own layers.
        return ImportNetFile(CurrentJob(), path, path, layer);
    }
    std::string Fixture(const std::string& name, const std::string& text) {
        const std::string path = folder_ + "/" + name;
        // The unnamed stream is closed at the end of this statement, so the file is complete on
        // disk before the caller imports it. A second call with the same name replaces the
        // content, which the loop over the bad records relies on.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::set<std::string> NamedNets() const {
        std::set<std::string> names;
        for (const auto& [name, id] : NetNames().Entries()) {
            // The table also holds entries that are not named nets. They have to go, because the
            // scan of the file text knows nothing of them.
            if (IsNamedNetNumber(id)) {
                names.insert(name);
            }
        }
        return names;
    }

private:
    // The process id is part of the folder name, so test processes that run side by side do not
    // overwrite each other's files.
    std::string folder_ = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          FormatString("kv-netlist-%d", static_cast<int>(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
};

// An 80-column record from its fields at their columns (1-based).
std::string Record(std::initializer_list<std::pair<int, std::string>> fields) {
    std::string record(80, ' ');
    for (const auto& [column, text] : fields) {
        // Column 1 is index 0, hence the - 1. The text replaces as many blanks as it is long, so
        // the record keeps its 80 columns as long as the field ends by column 80: the 26
        // characters of "X+010000Y+020000X2000Y2000" from column 42 end at column 67. Fields are
        // laid down in list order, and a later one overwrites an earlier one where they overlap.
        record.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    }
    return record;
}

TEST_F(NetlistImportTest, SampleNetlistsGiveTheirNetsOnDrillAndPadLayers) {
    KV_SKIP_WITHOUT_SAMPLES();
    for (const char* sample : {"ipc-d-356.ipc", "allegro/08_057494d-ipc356.ipc",
                               "allegro-2/MinnowMax_RevA1_IPC356A.ipc"}) {
        SCOPED_TRACE(sample);
        // Gives this sample a job of its own. Otherwise the nets and elements of the sample before
        // it would be counted in the checks below.
        const JobScope job;
        const std::string path = SampleBoardPath(sample);
        ASSERT_TRUE(Import(path, 1));
        EXPECT_EQ(NamedNets(), NamesByLineScan(ReadFile(path)));
        for (const auto& [name, id] : NetNames().Entries()) {
            // An entry that is not a named net must have a number of -3 or higher.
            EXPECT_TRUE(id >= -3 || IsNamedNetNumber(id));
        }
        EXPECT_EQ(LayerDesc(1).cfg.type, kDrillType);
        EXPECT_EQ(LayerDesc(1).cfg.bnum, 0);
        EXPECT_EQ(LayerDesc(2).cfg.type, kUpperPadsType);
        EXPECT_EQ(JobSideState().referenceJobLayer, 0U) << "layer 1 is no REF start";

        // A net met at one place only is N/C; holes are tool flashes on the
        // drill layer.
        std::map<std::int32_t, std::set<std::pair<int, int>>> places;
        std::map<std::int32_t, bool> noConnect;
        for (const std::string& line : DumpBoard()) {
            int x = 0;
            int y = 0;
            // Only lines of kind 0, the flashes, are counted. Other kinds do not match the pattern
            // that is scanned next.
            if (line.rfind("k0 ", 0) != 0) {
                continue;
            }
            // The D-code is matched but not stored, and a suppressed field does not count in the
            // result. Two values is therefore a full match.
            ASSERT_EQ(std::sscanf(line.c_str(), "k0 D%*d %d,%d", &x, &y), 2) << line;
            // The number behind " n" is the whole net word, the net number together with its flag
            // bits. NetNumberOfWord takes the number out, and the N/C flag is tested on the word
            // itself.
            const std::int32_t net = std::stoi(line.substr(line.find(" n") + 2));
            places[NetNumberOfWord(net)].insert({x, y});
            noConnect[NetNumberOfWord(net)] = (net & kNetNoConnectFlag) != 0;
        }
        for (const auto& [net, points] : places) {
            // The net number for no connection is left out, since its points do not belong to one
            // real net and their count says nothing.
            if (points.size() == 1 && net != kNetNumberNoConnect) {
                EXPECT_TRUE(noConnect[net]) << NetNumberText(net);
            }
        }
    }
}

TEST_F(NetlistImportTest, RecordsWithoutLineFeedsReadTheSame) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string text = ReadFile(SampleBoardPath("allegro/08_057494d-ipc356.ipc"));
    std::string stream;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Removes the carriage return. A line that holds nothing else becomes empty, because npos
        // + 1 is 0, and is then padded like the rest.
        line.erase(line.find_last_not_of("\r") + 1);
        // Brings the line to exactly 80 columns, by padding or by cutting. With the line feeds
        // gone, this fixed width is the only thing left that tells where the next record starts.
        line.resize(80, ' ');
        stream += line;
    }
    ASSERT_TRUE(Import(SampleBoardPath("allegro/08_057494d-ipc356.ipc"), 1));
    // Taken before the new job scope below, because DumpBoard shows the current job, and that is
    // the second one from there on.
    const std::vector<std::string> withLines = DumpBoard();
    const JobScope job;
    ASSERT_TRUE(Import(Fixture("stream.ipc", stream), 1));
    EXPECT_EQ(DumpBoard(), withLines);
    // Two empty dumps would be equal as well. This makes sure that the sample really gave
    // elements.
    EXPECT_GT(withLines.size(), 500U);
}

// A through test point gives a pad on the first and the last copper layer
// and its hole on the drill layer; the layer after the first becomes CPU,
// the last copper layer CPL; the start layer is the REF start.
TEST_F(NetlistImportTest, ThroughPointsGivePadsOnBothSidesAndAHole) {
    // Three test points in thousandths of a millimetre: GND through the board at (10, 20) mm, VCC
    // on the lower side at (30, 20) and VCC on the upper side at (50, 20). The access codes A00,
    // A02 and A01 say which side each one can be reached from.
    const std::string file = Record({{1, "P  UNITS CUST 1"}}) + "\n" +
                             Record({{1, "317GND"},
                                     {21, "U1"},
                                     {28, "1"},
                                     {33, "D 1000P"},
                                     {39, "A00"},
                                     {42, "X+010000Y+020000X2000Y2000"}}) +
                             "\n" +
                             Record({{1, "327VCC"},
                                     {21, "U1"},
                                     {28, "2"},
                                     {39, "A02"},
                                     {42, "X+030000Y+020000X1000Y3000R90"}}) +
                             "\n" +
                             Record({{1, "327VCC"},
                                     {21, "U2"},
                                     {28, "1"},
                                     {39, "A01"},
                                     {42, "X+050000Y+020000X1000Y2000"}}) +
                             "\n";
    ASSERT_TRUE(Import(Fixture("through.ipc", file), 20));
    EXPECT_EQ(JobSideState().referenceJobLayer, 20U);
    EXPECT_EQ(LayerDesc(20).cfg.type, kDrillType);
    EXPECT_EQ(LayerDesc(21).cfg.type, kUpperPadsType);
    EXPECT_EQ(LayerDesc(22).cfg.type, kLowerPadsType);
    EXPECT_EQ(LayerDesc(22).cfg.bnum, 2);
    const std::vector<std::string> lines = DumpBoard();
    // The through point gives three elements, two pads and a hole, and the two surface points give
    // one pad each.
    ASSERT_EQ(lines.size(), 5U) << ::testing::PrintToString(lines);
    // Millimetre files: 10 mm in database units.
    const auto tenMm = static_cast<std::int32_t>(
        std::lround(10000.0 * ResolutionFactor() / (MetricDatabase() ? 1.0 : 2.54)));
    // Counts the dump lines at the GND point that end with the given layer. The tail compared is
    // five characters long, which fits "L20/1", so this works for layers of two digits only.
    const auto at = [&](int layer) {
        int count = 0;
        for (const std::string& line : lines) {
            count += line.find(FormatString("%d,%d", tenMm, 2 * tenMm)) != std::string::npos &&
                     line.substr(line.size() - 5) == FormatString("L%d/1", layer);
        }
        return count;
    };
    EXPECT_EQ(at(20), 1) << ::testing::PrintToString(lines);
    EXPECT_EQ(at(21), 1);
    EXPECT_EQ(at(22), 1);
    for (const std::string& line : lines) {
        const std::int32_t net = std::stoi(line.substr(line.find(" n") + 2));
        // GND has three elements but they share one coordinate, so they carry the N/C flag. VCC
        // lies at two coordinates and must not carry it. The comparison checks both directions at
        // once.
        EXPECT_EQ((net & kNetNoConnectFlag) != 0, NetNumberOfWord(net) == NetNames().Find("GND"))
            << "GND is at one place only: " << line;
    }
}

// A failed import files nothing: no elements, no names, no REF start.
TEST_F(NetlistImportTest, AFailedImportLeavesTheJobAsItWas) {
    // Sets a REF start that differs from an empty one and from layer 30 used below, so the checks
    // can tell "left alone" from both "cleared" and "overwritten".
    SetREFStart(7, "before.ipc");
    // A valid record that stands before the bad one in each file. It shows that a failure later in
    // the file also discards what was read before it.
    const std::string good = Record({{1, "327VCC"}, {39, "A01"}, {42, "X+010000Y+020000X1000"}});
    const struct {
        const char* what;
        std::string bad;
    } cases[] = {
        {"unknown code", Record({{1, "123"}})},
        {"unexpected character", Record({{1, "Q"}})},
        {"via without layers", Record({{1, "307GND"}, {39, "A00"}, {42, "X+010000Y+020000X1000"}})},
        {"no X", Record({{1, "327GND"}, {39, "A01"}})},
        {"huge pad", Record({{1, "327GND"}, {39, "A01"}, {42, "X+010000Y+020000X99999999"}})},
        {"unknown extension letter",
         Record({{1, "327GND"}, {39, "A01"}, {42, "X+010000Y+020000X1000"}}) + ":D150:W:0:0"},
        {"extension D-code below 4",
         Record({{1, "327GND"}, {39, "A01"}, {42, "X+010000Y+020000X1000"}}) + ":D3:C:0:0"},
        {"keyed tool beyond 255", "C$VGND:1:100300:N:X10000Y10000:500:0"},
    };
    // The cases share one job, so each failed import must leave it clean for the next. The last
    // case fails on its tool number: 100000 is tool 1, so 100300 would be tool 301, which is above
    // 255.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Fixture("bad.ipc", Record({{1, "P  UNITS CUST 1"}}) + "\n" + good +
                                                        "\n" + c.bad + "\n");
        EXPECT_FALSE(Import(path, 30));
        // Taking the count also resets it, which is why each round can expect exactly one error.
        EXPECT_EQ(TakeErrorCount(), 1);
        EXPECT_TRUE(DumpBoard().empty());
        EXPECT_FALSE(NetNames().HasNamedNets());
        EXPECT_EQ(JobSideState().referenceJobLayer, 7U);
        EXPECT_EQ(JobSideState().referenceJobName, "before.ipc");
    }
}

// Millimetres of a CUST 1 file in database units.
std::int32_t Millimetres(double mm) {
    // With a resolution factor of 1, 10 mm become 10000 units in a metric database and 10000 /
    // 2.54 = 3937 units in an inch database. The result is rounded and not cut off, so it can be
    // compared with imported sizes exactly.
    return static_cast<std::int32_t>(
        std::lround(mm * 1000.0 * ResolutionFactor() / (MetricDatabase() ? 1.0 : 2.54)));
}

// The D-code number of the dump line holding the text.
std::int32_t DCodeOfLineWith(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        // The first matching line wins, so the text must be specific enough to pick out one place.
        // The result 0 stands for "no such line", and a test below uses it to show that a record
        // was left out.
        if (line.find(text) != std::string::npos) {
            return std::stoi(line.substr(line.find(" D") + 2));
        }
    }
    return 0;
}

// Each hole size gets a tool of its own, also while none of them holds a
// hole yet.
TEST_F(NetlistImportTest, EachHoleSizeHasItsOwnTool) {
    const std::string file =
        Record({{1, "P  UNITS CUST 1"}}) + "\n" +
        Record({{1, "317A"}, {33, "D1000"}, {39, "A00"}, {42, "X+010000Y+010000X1500"}}) + "\n" +
        Record({{1, "317B"}, {33, "D2000"}, {39, "A00"}, {42, "X+020000Y+010000X2500"}}) + "\n";
    ASSERT_TRUE(Import(Fixture("holes.ipc", file), 1));
    std::set<std::int32_t> diameters;
    for (const std::string& line : DumpBoard()) {
        // Looks up the shape by the D-code of the dump line. For a tool shape, y holds the tool
        // number and x the diameter.
        const DC_SHAPE* shape =
            BoardDCodes().GetDCodeShape(std::stoi(line.substr(line.find(" D") + 2)));
        if (shape->kind == kShapeTool) {
            // The diameter is stored twice, in the D-code shape and in the tool table, and the two
            // must agree. If both holes had ended up on one tool, one of the two sizes would be
            // missing from the set below.
            EXPECT_EQ(GetNCTool(BoardTools(), static_cast<std::uint32_t>(shape->y)).diameter,
                      shape->x);
            diameters.insert(shape->x);
        }
    }
    EXPECT_EQ(diameters, (std::set<std::int32_t>{Millimetres(1), Millimetres(2)}));
}

// Column 81 on: an explicit D-code or a tool number, the shape letter, and a
// fourth field that leaves the record out when it is 30 or 31. A D-code the
// file gives two shapes keeps the first; the second goes to a new number.
TEST_F(NetlistImportTest, ExtensionsGiveExplicitDCodesToolNumbersAndKinds) {
    // Four records with extensions: a 1 mm square as D150, a 2 mm round that asks for D150 too, a
    // through point with an obround pad and a 0.8 mm hole on tool 7, and a record whose fourth
    // field is 30.
    const std::string file =
        Record({{1, "P  UNITS CUST 1"}}) + "\n" +
        Record({{1, "327N1"}, {39, "A01"}, {42, "X+010000Y+010000X1000"}}) + ":D150:S:0:0\n" +
        Record({{1, "327N1"}, {39, "A01"}, {42, "X+020000Y+010000X2000"}}) + ":D150:C:0:0\n" +
        Record({{1, "317N2"}, {33, "D800"}, {39, "A00"}, {42, "X+030000Y+010000X1500Y1000"}}) +
        ":T7:O:0:0\n" + Record({{1, "327N2"}, {39, "A01"}, {42, "X+040000Y+010000X1000"}}) +
        ":D151:C:0:30\n";
    ASSERT_TRUE(Import(Fixture("extension.ipc", file), 1));
    const std::vector<std::string> lines = DumpBoard();
    // One pad for each of the first two records, three elements for the through point, and none
    // for the last record.
    EXPECT_EQ(lines.size(), 5U) << ::testing::PrintToString(lines);
    // Builds the text of an x coordinate. The blank in front and the comma behind keep it from
    // matching a y coordinate or part of a longer number.
    const auto at = [](double x) { return FormatString(" %d,", Millimetres(x)); };
    EXPECT_EQ(DCodeOfLineWith(lines, at(40)), 0) << "the record with code 30 is left out";

    DCODE_TABLE& dcodes = BoardDCodes();
    EXPECT_EQ(DCodeOfLineWith(lines, at(10)), 150);
    ASSERT_NE(dcodes.GetDCodeShape(150), nullptr);
    EXPECT_EQ(dcodes.GetDCodeShape(150)->kind, kShapeSquare);
    EXPECT_EQ(dcodes.GetDCodeShape(150)->x, Millimetres(1));
    const std::int32_t second = DCodeOfLineWith(lines, at(20));
    EXPECT_GT(second, 150) << "new numbers follow the largest explicit one";
    EXPECT_EQ(dcodes.GetDCodeShape(second)->kind, kShapeRound);
    EXPECT_EQ(dcodes.GetDCodeShape(second)->x, Millimetres(2));

    std::set<int> kinds;
    // The through point has three lines at this x. Its two pads have the same kind, so the set
    // holds two kinds: the obround of the pads and the tool of the hole.
    for (const std::string& line : lines) {
        if (line.find(at(30)) != std::string::npos) {
            kinds.insert(dcodes.GetDCodeShape(std::stoi(line.substr(line.find(" D") + 2)))->kind);
        }
    }
    EXPECT_EQ(kinds, (std::set<int>{kShapeObround, kShapeTool}));
    const NC_TOOL_DEF tool = GetNCTool(BoardTools(), 7);
    EXPECT_EQ(tool.diameter, Millimetres(0.8)) << "the hole takes the tool number given";
}

// "C$V" flashes a via pad and "C$T" draws a trace (a flash when its ends
// meet), each with the D-code and letter given; a D-code above 99999 is a
// tool; records that do not read are passed over.
TEST_F(NetlistImportTest, KeyedRecordsAddViaPadsAndTraces) {
    // Six records of which four add an element: a via pad, a drawn trace, a trace of no length
    // that becomes a flash, and a tool hole. The last two add nothing, one because its fields
    // break off and one because it has no net name.
    const std::string file = Record({{1, "P  UNITS CUST 1"}}) + "\n" +
                             "C$VGND:1:160:C:X10000Y10000:500:0\n" +
                             "C$TGND:2:161:R:X10000Y10000:X20000Y10000:200:300\n" +
                             "C$TVCC:2:161:R:X30000Y10000:X30000Y10000:200:300\n" +
                             "C$VGND:1:100007:N:X40000Y10000:300:0\n" + "C$VGND:1:x\n" +
                             "C$V:1:160:C:X50000Y10000:500:0\n";
    ASSERT_TRUE(Import(Fixture("keyed.ipc", file), 1));
    const std::vector<std::string> lines = DumpBoard();
    EXPECT_EQ(lines.size(), 4U) << ::testing::PrintToString(lines);
    const std::string ten = std::to_string(Millimetres(10));
    // In the dump k0 is a flash and k1 a drawn line. The full text with the D-code and the start
    // point ties each element to its record.
    EXPECT_EQ(DCodeOfLineWith(lines, "k0 D160 " + ten + "," + ten), 160);
    EXPECT_EQ(DCodeOfLineWith(lines, "k1 D161 " + ten + "," + ten), 161);
    EXPECT_EQ(DCodeOfLineWith(lines, "k0 D161 " + std::to_string(Millimetres(30))), 161);
    DCODE_TABLE& dcodes = BoardDCodes();
    EXPECT_EQ(dcodes.GetDCodeShape(160)->x, Millimetres(0.5));
    EXPECT_EQ(dcodes.GetDCodeShape(161)->kind, kShapeRect);
    // D-code 100000 is tool 1, so 100007 is tool 8. The size of 300 gives it a diameter of 0.3 mm.
    EXPECT_EQ(GetNCTool(BoardTools(), 8).diameter, Millimetres(0.3));
    const auto netAt = [&lines](const std::string& text) {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) {
                // Strips the flag bits, because the result is compared with the plain number that
                // Find returns for a name.
                return NetNumberOfWord(std::stoi(line.substr(line.find(" n") + 2)));
            }
        }
        return kNetNumberNone;
    };
    EXPECT_EQ(netAt(" " + std::to_string(Millimetres(30)) + ","), NetNames().Find("VCC"));
    EXPECT_EQ(netAt("k1 "), NetNames().Find("GND"));
}

// The letter H makes a thermal of outer diameter the first size and inner
// the second; without an inner size the spokes set it.
TEST_F(NetlistImportTest, ThermalLettersGiveThermals) {
    const std::string file =
        Record({{1, "P  UNITS CUST 1"}}) + "\n" + "C$VGND:1:162:H:X10000Y10000:2000:1200\n" +
        Record({{1, "327VCC"}, {39, "A01"}, {42, "X+020000Y+010000X3000"}}) + ":D163:H:0:0\n";
    ASSERT_TRUE(Import(Fixture("thermal.ipc", file), 1));
    // D162 gets both sizes from its record. D163 has an outer size of 3 mm and no inner one, so a
    // spoke width is taken off on both sides, which gives 3 mm less twice the default cut width.
    const struct {
        std::int32_t dcode;
        std::int32_t outer;
        std::int32_t inner;
    } cases[] = {
        {162, Millimetres(2), Millimetres(1.2)},
        {163, Millimetres(3), Millimetres(3) - 2 * DefaultThermalCutWidth()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dcode);
        const DC_SHAPE* shape = BoardDCodes().GetDCodeShape(c.dcode);
        ASSERT_NE(shape, nullptr);
        ASSERT_EQ(shape->kind, kShapeThermal);
        // The thermal data is a separate object behind a pointer, so this must stop the test
        // before the pointer is used below.
        ASSERT_NE(shape->thermal, nullptr);
        EXPECT_EQ(shape->x, c.outer);
        EXPECT_EQ(shape->thermal->inner, c.inner);
        EXPECT_EQ(shape->thermal->cutCount, 4);
    }
    EXPECT_EQ(DumpBoard().size(), 2U);
}

// The import's elements, the layers' set-up and moves, and the test-point
// layer go back in one Undo; elements the job had move back to their layer.
TEST_F(NetlistImportTest, AnImportIsOneUndoStep) {
    // A layer inside the import's range that holds data of the job's own:
    // the empty layer below it closes, and it moves down with the rest.
    OpenRegion({kUnselectedBank, 14, 1}, kFlash,
               FindOrCreateDCodeForShape(BoardDCodes(), MakeShape(kShapeRound, 100, 0),
                                         kGenEqualAnyFree, 10, 0));
    // The element goes into the region opened just before, on layer 14. The recount then brings
    // the top layers of the banks up to date, so the layer counts as used when the import looks at
    // it.
    AddFlashElement({5, 5});
    RecountBankTopLayers(kAllBanks);
    WritableLayerDesc(14).name = "own";
    // Copies all 255 descriptors and not just the ones in the import's range, because closing a
    // layer moves the layers above it too.
    const auto layers = [] {
        std::vector<LYDESC> table;
        for (int layer = 1; layer <= 255; ++layer) {
            table.push_back(LayerDesc(layer));
        }
        return table;
    };
    const std::vector<LYDESC> layersBefore = layers();
    const std::vector<std::string> before = DumpBoard();
    // From layer 10 the file needs the drill layer 10, copper layers 1 to 5 on 11 to 15, and the
    // test points on 16. Copper 2 on layer 12 gets nothing and closes, so the layers above it move
    // down by one: the job's own layer from 14 to 13, the last copper layer from 15 to 14 and the
    // test points from 16 to 15.
    const std::string file =
        Record({{1, "P  UNITS CUST 1"}}) + "\n" +
        Record({{1, "317GND"}, {33, "D 1000P"}, {39, "A00"}, {42, "X+010000Y+020000X2000"}}) +
        "\n" + Record({{1, "327GND"}, {39, "A03"}, {42, "X+030000Y+020000X1000"}}) + "\n" +
        Record({{1, "327VCC"}, {39, "A05"}, {42, "X+050000Y+020000X1000"}}) + "\n" +
        Record({{1, "099"}, {39, "A01"}, {42, "X+060000Y+020000"}}) + "\n";
    ASSERT_TRUE(Import(Fixture("undo.ipc", file), 10));
    EXPECT_EQ(LayerDesc(13).name, "own") << "layer 12 had nothing and closed";
    EXPECT_EQ(LayerDesc(14).cfg.type, kLowerPadsType);
    EXPECT_EQ(LayerDesc(15).name, "CPU test points");
    // Three elements from the through point and one from each of the other three records.
    EXPECT_EQ(DumpBoard().size(), before.size() + 6);

    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
    EXPECT_TRUE(layers() == layersBefore);
    // With one Undo everything is back and no step is left, so the import did not record its parts
    // as separate steps.
    EXPECT_FALSE(HasUndo());
}

// "name: net label" of every element that carries a net.
std::vector<std::string> NetsOfElements() {
    std::vector<std::string> nets;
    for (const std::string& line : DumpBoard()) {
        // Keeps the end of the dump line from " n" on. D-code and position are cut off, so two
        // lists differ when the net part differs. Each line must contain the mark, since substr
        // throws when it is missing.
        nets.push_back(line.substr(line.find(" n")));
    }
    return nets;
}

// The pads of the copper layer take the nets of the test points on them;
// a file that matches nothing changes no net word.
// A No to "Layer %d already contains data" comes after the apertures were
// numbered: their D-codes and tools go as well.
TEST_F(NetlistImportTest, AnImportEndedByANoTakesBackItsDCodesAndTools) {
    const std::string first = Record({{1, "P  UNITS CUST 1"}}) + "\n" +
                              Record({{1, "327VCC"}, {39, "A01"}, {42, "X+010000Y+020000X1000"}}) +
                              "\n";
    ASSERT_TRUE(Import(Fixture("first.ipc", first), 5));
    // Taken after the first import, so the D-codes it made belong to the state that must survive.
    // The second file has a 2.5 mm pad and a hole, neither of which the first file had, so it
    // cannot get by with what is there.
    const int dcodeCount = dcodes().Count();
    const auto diameters = tools().diameter;
    const std::string second =
        Record({{1, "P  UNITS CUST 1"}}) + "\n" +
        Record({{1, "317GND"}, {33, "D 1500P"}, {39, "A00"}, {42, "X+030000Y+020000X2500"}}) + "\n";
    // The answer has to be queued before the call, because the question comes up while the import
    // runs.
    platform.boxes.answers.push_back(kv::platform::BoxAnswer::No);
    EXPECT_FALSE(Import(Fixture("second.ipc", second), 5));
    EXPECT_EQ(dcodes().Count(), dcodeCount);
    EXPECT_EQ(tools().diameter, diameters);
}

TEST_F(NetlistImportTest, NetInfoGoesOntoTheElementsThatHoldItsPoints) {
    KV_SKIP_WITHOUT_SAMPLES();
    InstallImportReaders();
    ASSERT_TRUE(GuessAndImportFile(CurrentJob(), SampleBoardPath("allegro/l1_primary.art"), 1));
    // The artwork is loaded without this layer type. It marks the layer as the upper side, so that
    // the test points of that side can be matched with its pads.
    WritableLayerDesc(1).cfg.type = kUpperPadsType;
    const std::vector<std::string> before = NetsOfElements();
    const std::string netlist = SampleBoardPath("allegro/08_057494d-ipc356.ipc");
    ASSERT_TRUE(AddNetInfoFromFile(CurrentJob(), netlist));
    const std::string text = platform.BoxTexts().back();
    int matched = 0;
    int examined = 0;
    // The counts stand on the second line of the message, so the scan starts behind the first line
    // feed.
    ASSERT_EQ(std::sscanf(text.substr(text.find('\n') + 1).c_str(),
                          "%d out of %d elements had matching net info", &matched, &examined),
              2)
        << text;
    EXPECT_GT(matched, 400);
    EXPECT_GE(examined, matched);
    EXPECT_NE(NetsOfElements(), before);
    ASSERT_TRUE(UndoLastStep()) << "the net words change as one step";
    // The net parts are the same as before the transfer, and the check below shows that this took
    // a single step.
    EXPECT_EQ(NetsOfElements(), before);
    EXPECT_FALSE(HasUndo());

    // The same points moved off the board match nothing.
    const JobScope job;
    ASSERT_TRUE(GuessAndImportFile(CurrentJob(), SampleBoardPath("allegro/l1_primary.art"), 1));
    WritableLayerDesc(1).cfg.type = kUpperPadsType;
    const std::vector<std::string> own = NetsOfElements();
    std::string moved = ReadFile(netlist);
    // The match is at the line feed, so at + 44 is column 44 of the record, the first digit behind
    // the X and its sign. "X+010000" becomes "X+910000", far outside the artwork. Moving on by one
    // goes past this line feed, so the search finds the next record.
    for (std::size_t at = 0; (at = moved.find("\n3", at)) != std::string::npos; ++at) {
        moved[at + 44] = '9';
    }
    // Clears errors counted so far, so the one error expected below comes from the call in
    // between.
    TakeErrorCount();
    EXPECT_FALSE(AddNetInfoFromFile(CurrentJob(), Fixture("moved.ipc", moved)));
    EXPECT_EQ(TakeErrorCount(), 1);
    EXPECT_NE(LastErrorText().find("does not match loaded data"), std::string::npos);
    EXPECT_EQ(NetsOfElements(), own);
}

} // namespace
} // namespace kv
