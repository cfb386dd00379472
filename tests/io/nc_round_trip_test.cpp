// NC samples read by boarddump, written by its --export-nc and read again
// into a fresh job: the same board (tools, hits, slots, circles, texts and
// routing paths with their vertices, compensation and order), by design
// apart from what each test names.
#include "boarddump_run.hpp"
#include "io/recognise/file_guess.hpp"
#include "io/recognise/guess_kinds.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace nc_round_trip {

namespace fs = std::filesystem;

std::vector<std::string> NCSamples() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(SampleBoardPath(""))) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::optional<FILE_GUESS> guess = GuessFileType(entry.path().string());
        if (guess && (guess->kind == kGuessExcellon || guess->kind == kGuessWessel ||
                      guess->kind == kGuessSiebMeyer)) {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The files written by --export-nc, as its "exported" lines name them.
std::vector<std::string> Exported(const std::string& dump) {
    std::vector<std::string> files;
    for (const std::string& line : Lines(dump)) {
        if (line.starts_with("exported ")) {
            files.push_back(line.substr(9));
        }
    }
    return files;
}

// A path's precedence as its rank among the paths of its tool: the writer
// puts each tool's paths together in one section (by layer, then tool), so a
// file whose paths take turns between tools comes back numbered tool by tool,
// each tool's paths in their order.
std::string RankPrecedences(const std::string& text) {
    static const std::regex path("    path T([0-9]+) precedence ([0-9]+)");
    std::map<std::string, std::vector<long>> byTool;
    for (const std::string& line : Lines(text)) {
        std::smatch m;
        if (std::regex_search(line, m, path)) {
            byTool[m[1].str()].push_back(std::stol(m[2].str()));
        }
    }
    for (auto& [tool, numbers] : byTool) {
        std::sort(numbers.begin(), numbers.end());
    }
    std::string out;
    for (const std::string& line : Lines(text)) {
        std::smatch m;
        if (!std::regex_search(line, m, path)) {
            out += line + "\n";
            continue;
        }
        const std::vector<long>& numbers = byTool[m[1].str()];
        const auto rank = std::lower_bound(numbers.begin(), numbers.end(), std::stol(m[2].str())) -
                          numbers.begin();
        out +=
            "    path T" + m[1].str() + " rank " + std::to_string(rank) + m.suffix().str() + "\n";
    }
    return out;
}

// The board of a dump: layers with their tools and paths, the tool table,
// the elements. Left out by design: the file and its guess, the layer's name
// (the written file's path), and tool types, which Excellon does not carry
// (the second read makes them as reading makes them from geometry).
std::string Board(const std::string& dump) {
    static const std::regex name(" name \"[^\"]*\"");
    static const std::regex type(" type [^ ]+ params");
    std::string board;
    for (const std::string& line : Lines(dump)) {
        if (line.starts_with("status ")) {
            break;
        }
        if (line.starts_with("layer ") || line.starts_with("  ") || line.starts_with("tool ") ||
            line.starts_with("element ")) {
            if (line.starts_with("  guess") || line.starts_with("  result")) {
                continue;
            }
            board += std::regex_replace(std::regex_replace(line, name, ""), type, " params") + "\n";
        }
    }
    return RankPrecedences(board);
}

// The first line where the two differ, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
    const std::vector<std::string> la = Lines(a);
    const std::vector<std::string> lb = Lines(b);
    for (std::size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const std::string x = i < la.size() ? la[i] : "(end)";
        const std::string y = i < lb.size() ? lb[i] : "(end)";
        if (x != y) {
            return "first read: " + x + "\nread back:  " + y;
        }
    }
    return {};
}

class NCRoundTripTest : public ScratchTest {
protected:
    void SetUp() override { KV_SKIP_WITHOUT_SAMPLES(); }

    // The first dump with its export, and the second read of each written
    // program.
    struct TRIP {
        std::string first;
        std::vector<std::string> seconds;
    };
    // The second read takes the settings' NC format, or with `byGuess` opens
    // the file as File Open does, which finds its character coding.
    TRIP Trip(const std::string& file, const std::vector<std::string>& options, int n,
              bool byGuess = false) {
        const std::string folder = root + "/out" + std::to_string(n);
        fs::create_directories(folder);
        std::vector<std::string> arguments = {"--elements", "--export-nc", folder};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(file);
        TRIP trip;
        trip.first = RunBoarddump(arguments).output;
        for (const std::string& written : Exported(trip.first)) {
            trip.seconds.push_back(
                RunBoarddump(byGuess ? std::vector<std::string>{"--elements", written}
                                     : std::vector<std::string>{"--elements", "--as-nc", written})
                    .output);
        }
        return trip;
    }
};

TEST_F(NCRoundTripTest, EverySampleReadsBackTheSame) {
    int n = 0;
    for (const std::string& file : NCSamples()) {
        SCOPED_TRACE(file);
        const TRIP trip = Trip(file, {}, n++);
        ASSERT_EQ(trip.seconds.size(), 1u) << trip.first;
        EXPECT_TRUE(Board(trip.seconds[0]) == Board(trip.first))
            << FirstDifference(Board(trip.first), Board(trip.seconds[0]));
    }
}

// Round trips of our own fixtures, which need no sample folder.
class NCFixtureRoundTripTest : public NCRoundTripTest {
protected:
    void SetUp() override {}
};

// Sieb & Meyer ends every path with T0 and names a rout tool only where it
// changes, so the paths after the first of each tool read back on it, no
// plunge reads back as a hit, and the hit after a routed circle stays a hit.
TEST_F(NCFixtureRoundTripTest, SiebMeyerRoutPathsOfTwoToolsReadBackTheSame) {
    const std::string file = std::string(KV_TEST_DATA_DIR) + "/nc/two_rout_tools.rou";
    const TRIP trip = Trip(file, {"--nc-dialect", "sieb-meyer"}, 0);
    ASSERT_EQ(trip.seconds.size(), 1u) << trip.first;
    EXPECT_NE(trip.first.find("tool T2: hits 0 slots 0 circles 0 texts 0 paths 3"),
              std::string::npos);
    EXPECT_NE(trip.first.find("tool T3: hits 0 slots 0 circles 0 texts 0 paths 3"),
              std::string::npos);
    EXPECT_NE(trip.first.find("tool T4: hits 1 slots 0 circles 0 texts 0 paths 0"),
              std::string::npos);
    EXPECT_TRUE(Board(trip.seconds[0]) == Board(trip.first))
        << FirstDifference(Board(trip.first), Board(trip.seconds[0]));
}

// The holes of a dump: tool and point of each element line, by its points.
struct HOLE {
    int kind = 0;
    std::vector<long> numbers;
};

std::vector<HOLE> Holes(const std::string& dump) {
    static const std::regex element("^element k([0-9]+) D[0-9]+ ([-0-9, ]+) n");
    static const std::regex number("-?[0-9]+");
    std::vector<HOLE> holes;
    for (const std::string& line : Lines(dump)) {
        std::smatch m;
        if (!std::regex_search(line, m, element)) {
            continue;
        }
        HOLE hole{std::stoi(m[1].str()), {}};
        const std::string points = m[2].str();
        for (auto it = std::sregex_iterator(points.begin(), points.end(), number);
             it != std::sregex_iterator(); ++it) {
            hole.numbers.push_back(std::stol(it->str()));
        }
        holes.push_back(hole);
    }
    std::sort(holes.begin(), holes.end(), [](const HOLE& a, const HOLE& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.numbers < b.numbers;
    });
    return holes;
}

bool Near(const HOLE& a, const HOLE& b, long tolerance) {
    if (a.kind != b.kind || a.numbers.size() != b.numbers.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.numbers.size(); ++k) {
        if (std::labs(a.numbers[k] - b.numbers[k]) > tolerance) {
            return false;
        }
    }
    return true;
}

// The holes of the source that no hole read back lies near, each read-back
// hole taken once.
std::size_t Unmatched(const std::vector<HOLE>& source, const std::vector<HOLE>& back,
                      long tolerance) {
    std::vector<bool> taken(back.size(), false);
    std::size_t unmatched = 0;
    for (const HOLE& hole : source) {
        std::size_t i = 0;
        while (i < back.size() && (taken[i] || !Near(hole, back[i], tolerance))) {
            ++i;
        }
        if (i == back.size()) {
            ++unmatched;
        } else {
            taken[i] = true;
        }
    }
    return unmatched;
}

struct FORMAT_CASE {
    std::vector<std::string> options;
    // Half the output resolution in the inch job's units, and one for the
    // rounding of both ways.
    long tolerance;
};

TEST_F(NCRoundTripTest, EveryFormatGivesTheSameHolesWithinItsResolution) {
    const long tenThousandth = 51;
    const long thousandth = 501;
    const long micron = 21;
    const long hundredthMm = 198;
    const std::vector<FORMAT_CASE> cases = {
        {{"--nc-zeros", "leading", "--nc-digits", "2.4"}, tenThousandth},
        {{"--nc-zeros", "trailing", "--nc-digits", "2.4"}, tenThousandth},
        {{"--nc-zeros", "all", "--nc-digits", "2.4"}, tenThousandth},
        {{"--nc-zeros", "point", "--nc-digits", "2.4"}, tenThousandth},
        {{"--nc-units", "mm", "--nc-zeros", "leading", "--nc-digits", "3.3"}, micron},
        {{"--nc-units", "mm", "--nc-zeros", "trailing", "--nc-digits", "3.3"}, micron},
        {{"--nc-format1", "--nc-zeros", "trailing", "--nc-digits", "2.4"}, tenThousandth},
        // Wessel states neither tool sizes nor format: written in the one the
        // second read takes from the settings.
        {{"--nc-dialect", "wessel", "--nc-zeros", "trailing", "--nc-digits", "2.4"}, tenThousandth},
        // Every Sieb & Meyer format number.
        {{"--nc-dialect", "sieb-meyer", "--nc-zeros", "leading", "--nc-digits", "2.3"}, thousandth},
        {{"--nc-dialect", "sieb-meyer", "--nc-zeros", "trailing", "--nc-digits", "2.3"},
         thousandth},
        {{"--nc-dialect", "sieb-meyer", "--nc-zeros", "leading", "--nc-digits", "2.4"},
         tenThousandth},
        {{"--nc-dialect", "sieb-meyer", "--nc-zeros", "trailing", "--nc-digits", "2.4"},
         tenThousandth},
        {{"--nc-dialect", "sieb-meyer", "--nc-zeros", "point", "--nc-digits", "2.4"},
         tenThousandth},
        {{"--nc-dialect", "sieb-meyer", "--nc-units", "mm", "--nc-zeros", "leading", "--nc-digits",
          "3.2"},
         hundredthMm},
        {{"--nc-dialect", "sieb-meyer", "--nc-units", "mm", "--nc-zeros", "leading", "--nc-digits",
          "3.3"},
         micron},
        {{"--nc-dialect", "sieb-meyer", "--nc-units", "mm", "--nc-zeros", "trailing", "--nc-digits",
          "3.2"},
         hundredthMm},
        {{"--nc-dialect", "sieb-meyer", "--nc-units", "mm", "--nc-zeros", "trailing", "--nc-digits",
          "4.2"},
         hundredthMm},
        {{"--nc-dialect", "sieb-meyer", "--nc-units", "mm", "--nc-zeros", "trailing", "--nc-digits",
          "3.3"},
         micron},
        {{"--nc-dialect", "sieb-meyer", "--nc-units", "mm", "--nc-zeros", "trailing", "--nc-digits",
          "4.3"},
         micron},
        {{"--nc-dialect", "sieb-meyer", "--nc-units", "mm", "--nc-zeros", "point", "--nc-digits",
          "3.3"},
         micron},
    };
    // Every Sieb & Meyer case once more in EIA RS-244, read back by its guess.
    std::vector<FORMAT_CASE> runs = cases;
    for (const FORMAT_CASE& c : cases) {
        if (c.options[1] == "sieb-meyer") {
            FORMAT_CASE eia = c;
            eia.options.insert(eia.options.end(), {"--nc-coding", "eia"});
            runs.push_back(eia);
        }
    }
    const std::string file = SampleBoardPath("kicad-older/chibi_2024.drl");
    int n = 0;
    std::vector<HOLE> source;
    for (const FORMAT_CASE& c : runs) {
        std::string label;
        for (const std::string& word : c.options) {
            label += word + " ";
        }
        SCOPED_TRACE(label);
        const bool eia = c.options.back() == "eia";
        const TRIP trip = Trip(file, c.options, n++, eia);
        ASSERT_EQ(trip.seconds.size(), 1u) << trip.first;
        if (source.empty()) {
            source = Holes(trip.first);
        }
        const std::vector<HOLE> back = Holes(trip.seconds[0]);
        ASSERT_EQ(back.size(), source.size());
        EXPECT_EQ(Unmatched(source, back, c.tolerance), 0u);
    }
}

} // namespace nc_round_trip

} // namespace kv
