// Every NC drill and rout file among the samples read by boarddump, each into
// a fresh job in one process, checked against the copper of its board and
// against an independent count of its lines.
#include "boarddump_run.hpp"
#include "io/recognise/file_guess.hpp"
#include "io/recognise/guess_kinds.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

namespace fs = std::filesystem;

// Root of the sample paths, with the file names built on it as kBoards + "/folder/name". The tests
// look up files_ and sections_ by exactly such strings, and FolderOf cuts this many characters
// plus one slash, so it has to stay free of a trailing slash.
const std::string kBoards = SampleBoardPath("");

// Grows a drill layer's allowed box beyond the copper: 2 mm in an inch job of
// resolution 100 (a million units to the inch).
constexpr std::int64_t kTwoMillimetres = 78740;
// Two units of that job in units of a millimetre job of resolution 1000.
constexpr double kTwoInchJobUnits = 2 * 25.4 + 1;

// Folders whose drill files cannot lie inside their copper as the guess reads
// them, and why.
const std::map<std::string, std::string> kDisagreeingFolders = {
    {"allegro-2",
     "the drill file states no format; only nc_param.txt beside it gives 3.5, and the guess of "
     "its eight-digit numbers is 4.4"},
    {"fritzing", "its mounting holes lie up to 4.6 mm beyond all copper, inside the outline"},
    {"", "the files at the top of the samples are examples of their own, not one board"},
};

// Shared by both searches of the samples: NCSampleFiles keeps the files this accepts, and
// CopperFiles drops them, so that a drill file with a copper-like name is not measured as copper.
bool IsNCGuess(GuessKind kind) {
    return kind == kGuessExcellon || kind == kGuessWessel || kind == kGuessSiebMeyer;
}

// Picks files by their guess rather than their extension, since samples such as driver-PTH have
// none. Directory iteration has no set order, so the list is sorted to give the same sequence of
// reads on every machine.
std::vector<std::string> NCSampleFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kBoards)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::optional<FILE_GUESS> guess = GuessFileType(entry.path().string());
        if (guess && IsNCGuess(guess->kind)) {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// An extent that starts inside out, with the largest values as minima and the smallest as maxima.
// The first Add then simply takes over the other box, and adding an empty box changes nothing.
struct BOX {
    std::int64_t minx = LLONG_MAX;
    std::int64_t miny = LLONG_MAX;
    std::int64_t maxx = LLONG_MIN;
    std::int64_t maxy = LLONG_MIN;

    bool Empty() const { return minx > maxx; }
    void Add(const BOX& b) {
        minx = std::min(minx, b.minx);
        miny = std::min(miny, b.miny);
        maxx = std::max(maxx, b.maxx);
        maxy = std::max(maxy, b.maxy);
    }
    // A positive margin widens the outer box on all four sides. It also moves the limits of an
    // empty outer box away from the ends of the integer range, so the sums do not overflow.
    bool Inside(const BOX& outer, std::int64_t margin) const {
        return minx >= outer.minx - margin && miny >= outer.miny - margin &&
               maxx <= outer.maxx + margin && maxy <= outer.maxy + margin;
    }
};

// The united extent of the dump's layers.
BOX LayerExtents(const std::string& dump) {
    BOX box;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        // The extent is looked for only on lines that begin with "layer ", and the 8 added to its
        // position below is the length of " extent " with both spaces.
        const std::size_t at = line.find(" extent ");
        if (!line.starts_with("layer ") || at == std::string::npos) {
            continue;
        }
        BOX layer;
        std::istringstream numbers(line.substr(at + 8));
        // If the text after the word is no number, the first extraction stores 0 and the later
        // ones leave their fields alone. The box then has minx 0 above maxx LLONG_MIN, counts as
        // empty and is left out of the union.
        numbers >> layer.minx >> layer.miny >> layer.maxx >> layer.maxy;
        if (!layer.Empty()) {
            box.Add(layer);
        }
    }
    return box;
}

// Per tool: hits, slots, paths.
using TOOL_COUNTS = std::map<int, std::array<long, 3>>;

TOOL_COUNTS DumpedCounts(const std::string& dump) {
    TOOL_COUNTS counts;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        int tool = 0;
        long hits = 0;
        long slots = 0;
        long circles = 0;
        long texts = 0;
        long paths = 0;
        // Six conversions are demanded, so the tool table's lines, which also begin with "tool T"
        // but go on with a diameter, are passed over. Circles and texts are parsed only to reach
        // the path count and are then dropped.
        if (std::sscanf(line.c_str(),
                        "  tool T%d: hits %ld slots %ld circles %ld texts %ld paths %ld", &tool,
                        &hits, &slots, &circles, &texts, &paths) == 6) {
            counts[tool] = {hits, slots, paths};
        }
    }
    return counts;
}

// A count of the file's lines that shares nothing with the reader: per
// selected tool, an X/Y block outside rout mode is a hit, "R n" adds n, G85 a
// slot, M15 followed by a move a path.
TOOL_COUNTS CountLines(const std::string& path) {
    // Entries appear only when something is counted for a tool. The comparison with DumpedCounts
    // is a map comparison, so it checks the set of tools as well as their numbers.
    TOOL_COUNTS counts;
    std::ifstream file(path);
    bool header = false;
    bool rout = false;
    bool toolDown = false;
    long moves = 0;
    int tool = 0;
    // Closes the path in progress and counts it for the current tool, but only if at least one
    // move followed M15. Calling it with no path open changes nothing, so each line that may end a
    // path can call it freely.
    const auto endPath = [&] {
        if (toolDown && moves > 0) {
            ++counts[tool][2];
        }
        toolDown = false;
        moves = 0;
    };
    for (std::string line; std::getline(file, line);) {
        // Files with CR LF line ends leave a '\r' on each line. Removing it first lets a blank
        // line be recognised as empty, which also protects the line[0] tests that follow.
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line.starts_with("M48")) {
            header = true;
            continue;
        }
        if (header) {
            // The line that ends the header is itself skipped by the continue. Tool definitions
            // such as T1C0.02 inside the header therefore never select a tool here.
            header = !(line[0] == '%' || line.starts_with("M95"));
            continue;
        }
        if (line[0] == 'T' && line.size() > 1 &&
            std::isdigit(static_cast<unsigned char>(line[1]))) {
            std::size_t digits = 1;
            while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) {
                ++digits;
            }
            const int number = std::atoi(line.substr(1, digits - 1).c_str());
            // The open path must be counted before tool changes, or it would go to the newly
            // selected tool instead of the one that cut it.
            endPath();
            // digits began at 1 for the letter T, so digits - 1 is the number of digits read. A
            // four-digit word holds the tool in its first two digits: T0102 gives 102 / 100 = 1,
            // while T12 stays 12.
            tool = digits - 1 == 4 ? number / 100 : number;
            continue;
        }
        if (line.starts_with("G00")) {
            endPath();
            rout = true;
        } else if (line.starts_with("G05") || line.starts_with("G81")) {
            endPath();
            rout = false;
        } else if (line.starts_with("M15")) {
            toolDown = true;
            moves = 0;
        } else if (line.starts_with("M16") || line.starts_with("M17") || line.starts_with("M30")) {
            endPath();
        } else if (line[0] == 'R') {
            // A repeat adds its whole number at once, so R5 makes five hits. Holes drilled while
            // the tool is still 0 go to tool 1, and the slots and single hits below follow the
            // same rule.
            counts[tool == 0 ? 1 : tool][0] += std::atol(line.c_str() + 1);
        } else if (line[0] == 'X' || line[0] == 'Y' || line.starts_with("G01") ||
                   line.starts_with("G02") || line.starts_with("G03")) {
            // The mode decides what a coordinate block means. In rout mode it is a move, counted
            // only with the tool down; otherwise G85 must be tested before the plain hit, because
            // a slot's block also begins with a coordinate.
            if (rout) {
                moves += toolDown ? 1 : 0;
            } else if (line.find("G85") != std::string::npos) {
                ++counts[tool == 0 ? 1 : tool][1];
            } else {
                ++counts[tool == 0 ? 1 : tool][0];
            }
        }
    }
    // A file may end without M16, M17 or M30, and the last path would otherwise be lost.
    endPath();
    return counts;
}

// "Quantity = n" of the tool comments of Allegro drill files.
std::map<int, long> StatedQuantities(const std::string& path) {
    std::map<int, long> quantities;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        int tool = 0;
        const std::size_t at = line.find("Quantity = ");
        if (at != std::string::npos && std::sscanf(line.c_str(), ";T%d", &tool) == 1) {
            // The 11 is the length of "Quantity = ", so the number is read from just behind it.
            // Only comments that begin with ;T and a tool number count, and a later line for the
            // same tool replaces the earlier one.
            quantities[tool] = std::atol(line.c_str() + at + 11);
        }
    }
    return quantities;
}

// Tool number to the type name the dump gives it.
std::map<int, std::string> DumpedTypes(const std::string& dump) {
    std::map<int, std::string> types;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        int tool = 0;
        char type[32] = {};
        // The diameter is skipped with %*s, which does not add to the result, so 2 means tool and
        // type were both found. It also accepts the "?" of a tool without a size. The width 31
        // leaves room in type for the closing zero.
        if (std::sscanf(line.c_str(), "tool T%d diameter %*s type %31s", &tool, type) == 2) {
            types[tool] = type;
        }
    }
    return types;
}

// The copper Gerber layers of the drill file's board.
std::vector<std::string> CopperFiles(const std::string& drill) {
    // Matched anywhere in the file name and without regard to case, to cover the naming habits of
    // several board programs. The second pattern overrules it, so a name that fits both, such as
    // top_mask.gbr, is not copper.
    static const std::regex kCopper(
        R"((\.gtl|\.gbl|\.top|\.bot|[fb]_cu|[fb]\.cu|copper|etchlayer|_l\d\d|lyr\d|layer_?\d|^l\d_|(^|[_.-])(top|bottom)\.(gbr|art|pho)|gnd2|pwr\.art|\.group\d))",
        std::regex::icase);
    static const std::regex kNotCopper(R"((silk|mask|paste|assy|fab|drill|outline|\.svg))",
                                       std::regex::icase);
    fs::path scope = fs::path(drill).parent_path();
    // Drill files often sit in a folder of their own beside the Gerber files. When the folder's
    // name contains "drill" the search starts one level higher, and just one, so that it does not
    // spread to other boards.
    if (std::regex_search(scope.filename().string(), std::regex("drill", std::regex::icase))) {
        scope = scope.parent_path();
    }
    const std::string stem = fs::path(drill).stem().string();
    std::vector<std::string> all;
    std::vector<std::string> sameBoard;
    for (const auto& entry : fs::recursive_directory_iterator(scope)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !std::regex_search(name, kCopper) ||
            std::regex_search(name, kNotCopper)) {
            continue;
        }
        const std::optional<FILE_GUESS> guess = GuessFileType(entry.path().string());
        if (!guess || IsNCGuess(guess->kind)) {
            continue;
        }
        all.push_back(entry.path().string());
        // Where a folder holds several boards, the part of the drill file's name before the first
        // dot, underscore or hyphen picks its own layers: chibi_2024.drl looks for names that
        // begin with "chibi". With no such name, all copper found is used.
        if (name.starts_with(stem.substr(0, stem.find_first_of("._-")))) {
            sameBoard.push_back(entry.path().string());
        }
    }
    return sameBoard.empty() ? all : sameBoard;
}

// Gives the first folder below the samples' root, however deep the file lies:
// fritzing/combined.txt gives "fritzing". A file directly in the root gives an empty string, which
// is the key that kDisagreeingFolders holds for those files.
std::string FolderOf(const std::string& file) {
    const std::string relative = file.substr(kBoards.size() + 1);
    const std::size_t slash = relative.find('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

// The sweep runs once for the suite: a process of the sanitizer build takes
// long to read every file.
class NCSampleSweepTest : public ScratchTest {
protected:
    static void SetUpTestSuite() {
        // Without the samples there is no folder to iterate, and the directory iterator would
        // throw. The static members then stay empty, and SetUp skips each test before it uses
        // them.
        if (!HaveSamples()) {
            return;
        }
        files_ = NCSampleFiles();
        std::vector<std::string> arguments = {"--fresh-job"};
        arguments.insert(arguments.end(), files_.begin(), files_.end());
        run_ = RunBoarddump(arguments);
        // Cuts the one long output into a dump per file, keyed by the path as it was passed. Tests
        // that need the inch job's values read them from here instead of starting boarddump again.
        sections_ = DumpSectionsByFile(run_.output);
    }
    void SetUp() override {
        ScratchTest::SetUp();
        if (!HaveSamples()) {
            GTEST_SKIP() << MissingSamplesText();
        }
    }

    // Static because GoogleTest builds a new fixture object for each test, while this one run has
    // to serve them all. Tests should treat the three as read-only, apart from the empty entry
    // that operator[] adds for an unknown key.
    static std::vector<std::string> files_;
    static BOARDDUMP_RUN run_;
    static std::map<std::string, std::string> sections_;
};

std::vector<std::string> NCSampleSweepTest::files_;
BOARDDUMP_RUN NCSampleSweepTest::run_;
std::map<std::string, std::string> NCSampleSweepTest::sections_;

TEST_F(NCSampleSweepTest, EveryNCSampleReadsIntoADrillLayer) {
    // Files that the guess must go on recognising. The rest of the sweep only sees what
    // NCSampleFiles returns, so a sample that dropped out of it would otherwise be left untested
    // without a failure.
    for (const char* name :
         {"/kicad-older/chibi_2024.drl", "/pcb-rnd/power-art.xln", "/eagle-newer/drills.xln",
          "/fritzing/combined.txt", "/altium-old-composite-drill.txt",
          "/zuken-emulated/orig/driver-PTH", "/zuken-emulated/orig/driver-NPTH",
          "/zuken-emulated/Drill/8seg_Driver__routed_Drill_thru_plt.fdr/"
          "8seg_Driver__routed_Drill_thru_plt.fdr",
          "/altium-composite-drill/NC Drill/LimeSDR-QPCIe_1v2-RoundHoles.TXT",
          "/allegro/08_057494d.rou", "/siemens/80101_0125_F200_ContourPlated.ncd"}) {
        EXPECT_NE(std::find(files_.begin(), files_.end(), kBoards + name), files_.end()) << name;
    }
    // The opposite case: a file with an NC-like extension that must not be guessed as NC.
    EXPECT_EQ(std::find(files_.begin(), files_.end(), kBoards + "/upverter/design_export.xln"),
              files_.end());
    EXPECT_EQ(run_.status, 0) << run_.output;
    EXPECT_EQ(run_.output.find("Sanitizer"), std::string::npos) << run_.output;
    EXPECT_EQ(run_.output.find("runtime error"), std::string::npos) << run_.output;
    // One section for each file passed in. A process that stopped halfway would leave fewer, and
    // the loop below would then check only the files it reached.
    ASSERT_EQ(sections_.size(), files_.size());
    for (const auto& [file, dump] : sections_) {
        EXPECT_NE(dump.find("  result imported\n"), std::string::npos) << file << "\n" << dump;
        EXPECT_NE(dump.find(" type 2 positive"), std::string::npos) << file << "\n" << dump;
    }
    // This sample uses a tool without a definition. Its 14 hits must be kept under T99, with
    // diameter and type shown as "?".
    const std::string& syntax = sections_[kBoards + "/test_syntax_error.exc"];
    EXPECT_NE(syntax.find("  tool T99: hits 14 slots 0"), std::string::npos) << syntax;
    EXPECT_NE(syntax.find("tool T99 diameter ? type ?"), std::string::npos) << syntax;
    EXPECT_EQ(syntax.find("box:"), std::string::npos) << syntax;
}

TEST_F(NCSampleSweepTest, DrillLayersLieWithinTheirBoardsCopper) {
    std::map<std::string, std::vector<std::string>> copperOf;
    std::set<std::string> copper;
    for (const std::string& file : files_) {
        if (kDisagreeingFolders.count(FolderOf(file)) == 0) {
            copperOf[file] = CopperFiles(file);
            // Several drill files can belong to the same copper, so the set makes sure each layer
            // is read only once, while copperOf remembers which layers go with which drill file.
            copper.insert(copperOf[file].begin(), copperOf[file].end());
        }
    }
    // One process for every copper layer: each starts in a fresh job.
    std::vector<std::string> arguments = {"--fresh-job"};
    arguments.insert(arguments.end(), copper.begin(), copper.end());
    std::map<std::string, std::string> copperDumps =
        DumpSectionsByFile(RunBoarddump(arguments).output);
    for (const auto& [file, layers] : copperOf) {
        // No copper recognised near this drill file means there is nothing to compare it with, so
        // it is passed over.
        if (layers.empty()) {
            continue;
        }
        BOX board;
        for (const std::string& layer : layers) {
            board.Add(LayerExtents(copperDumps[layer]));
        }
        const BOX drill = LayerExtents(sections_[file]);
        // Once copper files were found, at least one must have given an extent. Stopping here
        // separates a copper read that failed from drill holes that lie outside the board.
        ASSERT_FALSE(board.Empty()) << file;
        EXPECT_TRUE(drill.Inside(board, kTwoMillimetres))
            << file << ": drill " << drill.minx << " " << drill.miny << " " << drill.maxx << " "
            << drill.maxy << ", copper " << board.minx << " " << board.miny << " " << board.maxx
            << " " << board.maxy;
    }
}

TEST_F(NCSampleSweepTest, CountsEqualAnIndependentLineCount) {
    for (const std::string& file : files_) {
        // Both sides are maps of hits, slots and paths per tool, so a tool that only one of them
        // knows fails the test too.
        EXPECT_EQ(DumpedCounts(sections_[file]), CountLines(file)) << file;
        for (const auto& [tool, quantity] : StatedQuantities(file)) {
            // The quantity stated by the file is compared with the hits alone. A tool missing from
            // the dump comes out of operator[] as zeros and so fails against any other quantity.
            EXPECT_EQ(DumpedCounts(sections_[file])[tool][0], quantity) << file << " T" << tool;
        }
    }
}

TEST_F(NCSampleSweepTest, ToolTypesFollowTheFiles) {
    const auto typesOf = [](const std::string& name) {
        return DumpedTypes(sections_[kBoards + name]);
    };
    for (const char* folder : {"x2ap", "nox2noap", "x2noap", "nox2ap"}) {
        // Tools that only rout (the oval holes) are rout tools.
        const std::string pth = kBoards + "/kicad-x2-tests/" + folder + "/Flashpads-PTH.drl";
        TOOL_COUNTS counts = DumpedCounts(sections_[pth]);
        for (const auto& [tool, type] : DumpedTypes(sections_[pth])) {
            // The expected type comes from the dump's own counts: a plated file's tool with no
            // hits must be a rout tool, and one with at least one hit must be plated.
            EXPECT_EQ(type, counts[tool][0] == 0 ? "Rout" : "Plated") << folder << " T" << tool;
        }
        for (const auto& [tool, type] :
             typesOf(std::string("/kicad-x2-tests/") + folder + "/Flashpads-NPTH.drl")) {
            EXPECT_EQ(type, "Non-plated") << folder << " T" << tool;
        }
    }
    const std::map<int, std::string> allegro = typesOf("/allegro/ncdrill-1-4.drl");
    // at() throws for a tool that is not in the table, so a missing tool ends the test with an
    // error instead of being compared as an empty name.
    EXPECT_EQ(allegro.at(1), "Plated");
    EXPECT_EQ(allegro.at(6), "Non-plated");
    const std::map<int, std::string> altium =
        typesOf("/altium-composite-drill/NC Drill/LimeSDR-QPCIe_1v2-RoundHoles.TXT");
    EXPECT_EQ(altium.at(1), "Plated");
    EXPECT_EQ(altium.at(11), "Non-plated");
    for (const char* rout : {"/allegro/08_057494d.rou",
                             "/allegro-2/MinnowMax_RevA1_DRILL/MinnowMax_RevA1_NCROUTE.rou"}) {
        for (const auto& [tool, type] : typesOf(rout)) {
            EXPECT_EQ(type, "Rout") << rout << " T" << tool;
        }
    }
}

// Tool number to diameter as the dump gives it.
std::map<int, long> DumpedDiameters(const std::string& dump) {
    std::map<int, long> diameters;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        int tool = 0;
        long diameter = 0;
        // A tool whose diameter is shown as "?" gives only one conversion and gets no entry, so
        // the callers compare known sizes only.
        if (std::sscanf(line.c_str(), "tool T%d diameter %ld", &tool, &diameter) == 2) {
            diameters[tool] = diameter;
        }
    }
    return diameters;
}

// The file's own tool sizes in the inch job of resolution 100: decimal "C"
// fields of the header in its stated unit, and Allegro's "Holesize" comments
// in mils.
std::map<int, long> StatedDiameters(const std::string& path) {
    std::map<int, long> diameters;
    std::ifstream file(path);
    double perUnit = 0;
    bool header = false;
    for (std::string line; std::getline(file, line);) {
        int tool = 0;
        double size = 0;
        if (std::sscanf(line.c_str(), ";T%d Holesize %*d. = %lf", &tool, &size) == 2 &&
            line.find("MILS") != std::string::npos) {
            // A mil is a thousandth of an inch and the job has a million units to the inch, so a
            // Holesize of 13.0 becomes 13000. The whole number before the equals sign is skipped
            // by %*d.
            diameters[tool] = std::lround(size * 1000);
        }
        // Turns on at M48 and stays on until a line that begins with '%'. An empty line is
        // harmless here, because line[0] of an empty std::string is the zero character.
        header = line.starts_with("M48") || (header && line[0] != '%');
        if (line.starts_with("INCH") || line.starts_with("M72")) {
            perUnit = 1e6;
        } else if (line.starts_with("METRIC") || line.starts_with("M71")) {
            // A millimetre is 1e6 / 25.4, about 39370.08 units, so C0.5 in a metric header gives
            // 19685. In an inch header C0.02 gives 20000.
            perUnit = 1e6 / 25.4;
        }
        const std::size_t c = line.find('C');
        // A size without a decimal point depends on the file's digits and zero suppression, which
        // this simple reader does not work out, so it is left out. A unit must also have been
        // stated on an earlier line.
        if (header && perUnit != 0 && line[0] == 'T' && c != std::string::npos &&
            line.find('.', c) != std::string::npos &&
            std::sscanf(line.c_str(), "T%d", &tool) == 1) {
            diameters[tool] = std::lround(std::atof(line.c_str() + c + 1) * perUnit);
        }
    }
    return diameters;
}

TEST_F(NCSampleSweepTest, DiametersEqualTheFilesOwnDefinitions) {
    int compared = 0;
    for (const std::string& file : files_) {
        const std::map<int, long> dumped = DumpedDiameters(sections_[file]);
        for (const auto& [tool, diameter] : StatedDiameters(file)) {
            const auto found = dumped.find(tool);
            // Sizes are compared only for tools that have a numeric diameter in the dump; the
            // count below the loops keeps this from hiding a general failure.
            if (found == dumped.end()) {
                continue;
            }
            ++compared;
            // One unit of difference is allowed, as the file's decimal size is rounded to whole
            // units on both sides.
            EXPECT_LE(std::abs(found->second - diameter), 1) << file << " T" << tool;
        }
    }
    // Without this, the test would pass if either parser stopped finding diameters and nothing was
    // compared.
    EXPECT_GT(compared, 100);
}

// An inch file and a metric one read into an inch job of resolution 100 and a
// millimetre job of resolution 1000: the same places, 25.4 times the units,
// within the rounding of two units of the inch job (a position and a radius).
TEST_F(NCSampleSweepTest, InchAndMetricJobsAgree) {
    const std::vector<std::string> files = {kBoards + "/kicad-older/chibi_2024.drl",
                                            kBoards + "/kicad-x2-tests/x2ap/Flashpads-NPTH.drl"};
    // Only the metric side needs a new run; the inch side comes from the suite's sweep.
    std::vector<std::string> arguments = {"--fresh-job", "--units", "mm", "--resolution", "1000"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    std::map<std::string, std::string> metric = DumpSectionsByFile(RunBoarddump(arguments).output);
    for (const std::string& file : files) {
        const BOX inch = LayerExtents(sections_[file]);
        const BOX mm = LayerExtents(metric[file]);
        for (const auto& [a, b] : {std::pair{inch.minx, mm.minx}, std::pair{inch.miny, mm.miny},
                                   std::pair{inch.maxx, mm.maxx}, std::pair{inch.maxy, mm.maxy}}) {
            // One inch-job unit is a millionth of an inch, or 25.4 units of the metric job. The
            // tolerance is 2 * 25.4 + 1 = 51.8 metric units.
            EXPECT_NEAR(static_cast<double>(a) * 25.4, static_cast<double>(b), kTwoInchJobUnits)
                << file;
        }
        const std::map<int, long> inchTools = DumpedDiameters(sections_[file]);
        const std::map<int, long> mmTools = DumpedDiameters(metric[file]);
        // Has to hold before the loop, which looks up each inch tool in the metric table with
        // at().
        ASSERT_EQ(inchTools.size(), mmTools.size()) << file;
        for (const auto& [tool, diameter] : inchTools) {
            EXPECT_NEAR(static_cast<double>(diameter) * 25.4, static_cast<double>(mmTools.at(tool)),
                        kTwoInchJobUnits)
                << file << " T" << tool;
        }
    }
}

// An imported rout layer with compensated paths, an arc lead among them,
// saved, loaded and saved again: the same paths and the same bytes.
using NCJobFileTest = ScratchTest;

TEST_F(NCJobFileTest, RoutPathsSurviveTheJobFile) {
    // Two circle blocks, then a closed path of three moves between M15 and M16 that returns to
    // X0Y0. G41 stands before M15, so this path carries left compensation.
    const std::string excellon =
        Write("circles.drl", "M48\nINCH,TZ\nT1C0.02\n%\n"
                             "G32X10000Y10000A0.25\nG33X20000Y10000A0.05\n"
                             "G00X0Y0\nG41\nM15\nG01X5000Y0\nG01X5000Y5000\n"
                             "G01X0Y0\nM16\nG40\nM30\n");
    const std::string siebMeyer =
        Write("rectangles.nc", "%%1008\nT1\nI2000J1000\nG49X50000Y0\nG50X60000Y0\nM30\n$0.01\n");
    const std::string first = root + "/first.bin";
    const std::string second = root + "/second.bin";
    const BOARDDUMP_RUN saved = RunBoarddump({"--as-nc", excellon, siebMeyer, "--save-job", first});
    ASSERT_EQ(saved.status, 0) << saved.output;
    // These two checks show that the job really holds a lead and a compensated path before it is
    // saved. If the import made neither, the comparisons below could still succeed without testing
    // them.
    EXPECT_NE(saved.output.find(" lead 2 "), std::string::npos) << saved.output;
    EXPECT_NE(saved.output.find("compensation Left"), std::string::npos) << saved.output;
    const BOARDDUMP_RUN loaded = RunBoarddump({"--load-job", first, "--save-job", second});
    ASSERT_EQ(loaded.status, 0) << loaded.output;
    // The search is limited to the text from "messages:" on. That heading must be present, since
    // substr throws when find returns npos.
    const std::string messages = loaded.output.substr(loaded.output.find("messages:"));
    // Leaving off the first letter lets one search catch both "Read" and "read" in a message.
    EXPECT_EQ(messages.find("ead"), std::string::npos) << messages;
    // Keeps only the path and tool lines, because the two runs differ elsewhere: one reports
    // reading two NC files, the other loading a job.
    const auto paths = [](const std::string& output) {
        std::string lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("    path ") || line.starts_with("  tool T")) {
                lines += line + "\n";
            }
        }
        return lines;
    };
    EXPECT_EQ(paths(loaded.output), paths(saved.output));
    // The byte comparison also covers what the dump does not print. It requires that loading loses
    // nothing and that saving the same job twice writes the same file.
    EXPECT_EQ(Read(first), Read(second));
}

} // namespace

} // namespace kv
