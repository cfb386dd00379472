/*
 * Adds up how far each tool cuts on the shown layers and turns the sums into a text with cutting
 * times. GatherLengthStatistics picks the layers, RoutLengthsByTool walks their routing paths and
 * sums by tool number, and LengthStatisticsText writes one line per tool and a combined line.
 * Lengths stay in database units until they are formatted or divided by a feed.
 */
#include "rout/commands/length_statistics.hpp"

#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"

#include <vector>

namespace kv {

namespace {

// The feed parameter of a tool record.
constexpr std::size_t kFeedParameter = 1;
constexpr double kSecondsPerMinute = 60;

// Minutes to cut the length at the tool's rout feed; none without a feed.
std::optional<double> CuttingMinutes(double length, const NC_TOOL_PARAMS& params,
                                     std::string& feedText) {
    const double feed = params.p[kFeedParameter];
    // A zero feed would divide by zero below; feedText is then left as it was.
    if (feed == 0) {
        return std::nullopt;
    }
    if (params.units == kToolUnitsMetric) {
        feedText = FormatString("%.3f mm/sec", feed);
        // Metric feeds are per second, so they are multiplied by 60 to give minutes: 600 mm at 10
        // mm/sec is 600 / (10 * 60) = 1 minute.
        return length / UnitsToDatabaseFactor(kUnitsMm) / (feed * kSecondsPerMinute);
    }
    feedText = FormatString("%.3f in/min", feed);
    // Inch feeds are per minute already: 30 inches at 60 in/min take 0.5 minutes.
    return length / UnitsToDatabaseFactor(kUnitsInch) / feed;
}

std::string LengthWithUnits(double length) {
    return FormatLengthDouble(length) + " " + std::string(CurrentUnitsName());
}

} // namespace

std::map<std::uint32_t, double> RoutLengthsByTool(const SET_OF_SMALL_INTS& layers,
                                                  const SR_STACK& stepRepeat) {
    std::map<std::uint32_t, double> lengths;
    // The job's own step and repeat is not part of the walk, so its copies come in as a factor: a
    // 100 unit path in a block placed twice, in a job of 3 copies, adds 2 * 100 * 3 = 600.
    const double jobCopies = stepRepeat.CountCopies();
    VisitRegionsInLayers(
        // The walk enters every copy of a block.
        layers, [](REGION* region) { return region->kind == kRoutingPath; },
        [&] {
            // The callback gets no arguments; the walk leaves its position in the board's current
            // pointer.
            const DBP& dbp = Board().currentDbp;
            const auto& path = static_cast<const ROUTING_PATH_RECORD*>(dbp.element)->path;
            // A tool met for the first time starts at 0, because the map creates its entry with
            // that value.
            lengths[RegionToolNumber(*dbp.region)] += GetRoutingPathLength(path) * jobCopies;
            return true;
        },
        true);
    return lengths;
}

std::string LengthStatisticsText(const std::map<std::uint32_t, double>& lengths,
                                 const NC_TOOL_TABLE& tools) {
    std::vector<std::string> lines;
    double total = 0;
    double minutes = 0;
    // One tool without a feed drops the combined time, since a sum over the other tools would
    // understate the job. The combined length is still given.
    bool everyToolTimed = true;
    for (const auto& [tool, length] : lengths) {
        std::string line = FormatString("T%d: ", static_cast<int>(tool)) + LengthWithUnits(length);
        std::string feedText;
        if (const std::optional<double> time =
                CuttingMinutes(length, tools.params[tool & 0xFF], feedText)) {
            // CuttingMinutes has filled feedText by now, so the line reads like " 1.000 min
            // (10.000 mm/sec)".
            line += FormatString(" %.3f min (", *time) + feedText + ")";
            minutes += *time;
        } else {
            everyToolTimed = false;
        }
        total += length;
        lines.push_back(line);
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    text += "\nCombined: " + LengthWithUnits(total);
    if (everyToolTimed) {
        text += FormatString(" %.3f min", minutes);
    }
    return text;
}

std::optional<LENGTH_STATISTICS> GatherLengthStatistics() {
    const CBusyScope busy(2);
    const SET_OF_SMALL_INTS layers = ShownLayersWithData();
    const std::map<std::uint32_t, double> lengths =
        RoutLengthsByTool(layers, CurrentJob().stepRepeat);
    // An entry exists for each tool that has a path, even one of length 0, so an empty map means
    // there were no routing paths at all.
    if (lengths.empty()) {
        InfoBox("No routing paths were found in %s", FormatLayerSetText(layers, false).c_str());
        return std::nullopt;
    }
    return LENGTH_STATISTICS{"Length Statistics for " + FormatLayerSetText(layers, true),
                             LengthStatisticsText(lengths, BoardTools())};
}

} // namespace kv
