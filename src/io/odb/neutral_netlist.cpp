/*
 * Reads the test points of a neutral netlist and puts their nets on the flashes of the given
 * layers. The parser fills a table of names and a list of points; the mapping turns each point
 * into a net word once, then places the points per layer and looks for those inside each flash
 * outline. The first net found in a flash stays, and flashes where another net also falls are
 * reported and selected at the end.
 */
#include "io/odb/neutral_netlist.hpp"

#include "board/elements/element_lists.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/primitives/element_ref.hpp"
#include "geometry/records/poly_group.hpp"
#include "io/import/import_services.hpp"
#include "io/odb/convert/neutral_fields.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace kv {

namespace {

constexpr int kWarningNetConflict = 61;
constexpr int kCopperUpper = 5;
constexpr int kCopperLower = 6;
constexpr std::uint8_t kSideTop = 1;
constexpr std::uint8_t kSideBottom = 2;
// Both flags lie in the low six bits of a net word, below the net number. Shifting right by 6
// therefore compares nets without their flags.
constexpr std::int32_t kNoneNetFlag = 32;
constexpr std::int32_t kEndPointFlag = 1;

struct PLACED_POINT {
    lPOINT at;
    std::int32_t net;
};

// The name is entered into the board's net names if it is new. A point whose index has no name
// line goes under the empty name.
std::int32_t NetWordOf(const NEUTRAL_NETLIST& netlist, const NEUTRAL_NET_POINT& point) {
    const auto name = netlist.names.find(point.net);
    const std::string text = name != netlist.names.end() ? name->second : std::string();
    const std::int32_t id = NetNames().FindOrAdd(text);
    std::int32_t word = WithNetNumber(0, id);
    if (text == "$NONE$") {
        word |= kNoneNetFlag;
    }
    if (!point.mid) {
        word |= kEndPointFlag;
    }
    return word;
}

// The layer's points, sorted by x so that a box finds its own at once.
std::vector<PLACED_POINT> PlacePoints(const NEUTRAL_NETLIST& netlist, int layer,
                                      const std::vector<std::int32_t>& words) {
    const double factor = UnitsToDatabaseFactor(netlist.metric ? kUnitsMm : kUnitsInch);
    const int type = LayerDesc(layer).cfg.type;
    std::vector<PLACED_POINT> placed;
    for (std::size_t i = 0; i < netlist.points.size(); ++i) {
        const NEUTRAL_NET_POINT& p = netlist.points[i];
        // Top points stay off the lower copper and bottom points off the upper; points of both
        // sides, and layers of other types, are not filtered. Skipping is done here, not earlier,
        // because words[i] belongs to points[i].
        if (p.net < 0 || (p.side == kSideTop && type == kCopperLower) ||
            (p.side == kSideBottom && type == kCopperUpper)) {
            continue;
        }
        const double x = std::round(p.x * factor);
        const double y = std::round(p.y * factor);
        // Keeps the casts below within 32 bits, whose limit is about 2.1e9.
        if (std::abs(x) > 1e9 || std::abs(y) > 1e9) {
            continue;
        }
        placed.push_back({{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}, words[i]});
    }
    // Stable, so points of equal x keep their file order and the same net comes first in each run.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PLACED_POINT& a, const PLACED_POINT& b) { return a.at.x < b.at.x; });
    return placed;
}

// Nets onto the layer's flashes; the flashes where two nets meet.
std::vector<DBP> MapLayer(int layer, const std::vector<PLACED_POINT>& points) {
    std::vector<DBP> conflicts;
    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    // The walk goes on while the visitor answers false.
    ForEachRegionInLayersWhile(layers, [&](REGION* region) {
        if (region->kind != kFlash || !CanElementBePolygon(*region)) {
            return false;
        }
        // All flashes of a region share one shape, so a single copy of its outline is moved to
        // each flash and back again. It has to be a copy, as it is changed in place.
        GroupListPtr outline =
            CopyPolyGroupList(GetFlashShapePolygons(DBP{region, region->records}));
        if (!outline) {
            return false;
        }
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            auto* flash = static_cast<FLASH_RECORD*>(record);
            TranslatePolyGroupList(outline.get(), flash->point);
            const lRECT box = PolyGroupListBBox(outline.get());
            // An earlier net is dropped, so a flash without a point inside ends up with none.
            flash->net = kNoNet;
            bool conflict = false;
            // For a box from x 100 to 200, the search starts at the first point with x 100 or more
            // and stops at the first beyond 200. The box test on y then spares most of the
            // costlier outline tests.
            auto it =
                std::lower_bound(points.begin(), points.end(), box.minx,
                                 [](const PLACED_POINT& p, std::int32_t x) { return p.at.x < x; });
            for (; it != points.end() && it->at.x <= box.maxx; ++it) {
                if (it->at.y < box.miny || it->at.y > box.maxy ||
                    !PolyGroupListContainsPoint(outline.get(), it->at)) {
                    continue;
                }
                const std::int32_t id = flash->net >> 6;
                if (flash->net == kNoNet) {
                    flash->net = it->net;
                } else if (id != (it->net >> 6)) {
                    // The net already set is kept. Each further point of another net warns again,
                    // but the flash is listed only once.
                    conflict = true;
                    AskWarning(kWarningNetConflict, kInformOnly,
                               FormatPointInUnits(flash->point.x, flash->point.y, " ", false),
                               NetNumberText(id), NetNumberText(it->net >> 6));
                }
            }
            if (conflict) {
                conflicts.push_back({region, record});
            }
            TranslatePolyGroupListBack(outline.get(), flash->point);
        }
        return false;
    });
    return conflicts;
}

} // namespace

// The first character decides the kind of line: "$" a net name, a digit a point, anything else is
// skipped except UNITS. A bad name line only warns, while a point with too few fields is an error.
NEUTRAL_NETLIST ReadNeutralNetlist(const std::string& text, QXT::IUserMessages& messages) {
    NEUTRAL_NETLIST netlist;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line(TrimSpace(std::string_view(text).substr(at, end - at)));
        at = end + 1;
        if (line.empty()) {
            continue;
        }
        if (line.front() == '$') {
            const std::size_t blank = line.find(' ');
            if (blank == std::string::npos) {
                messages.Warning(1, "Incorrect netname line:\n", "%s", PackFormatArgs(line));
                continue;
            }
            const std::string index = line.substr(1, blank - 1);
            if (index.empty() || !std::all_of(index.begin(), index.end(), [](unsigned char c) {
                    return std::isdigit(c) != 0;
                })) {
                messages.Warning(1, "Netname index is not integer:\n", "%s", PackFormatArgs(line));
                continue;
            }
            // "$3 GND" stores "GND" under 3; a later line with the same index replaces it.
            netlist.names[LeadingInt(index)] = line.substr(blank + 1);
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(line.front())) == 0) {
            if (line.starts_with("UNITS")) {
                const std::size_t eq = line.find('=');
                const std::string value = eq == std::string::npos
                                              ? std::string()
                                              : std::string(TrimSpace(line.substr(eq + 1)));
                if (!value.empty()) {
                    // Only the first letter counts, so "UNITS=MM" means metric and "UNITS=INCH"
                    // does not. The coordinates are scaled later, in PlacePoints, so the line may
                    // stand anywhere.
                    netlist.metric = value.front() == 'm' || value.front() == 'M';
                }
            }
            continue;
        }
        const std::vector<std::string> t = SplitNeutralTokens(line);
        if (t.size() < 7) {
            messages.Error("Incorrect line in netlist file:\n%s", PackFormatArgs(line));
        }
        NEUTRAL_NET_POINT point;
        point.net = LeadingInt(t[0]);
        point.radius = LeadingDouble(t[1]);
        point.x = LeadingDouble(t[2]);
        point.y = LeadingDouble(t[3]);
        switch (t[4].front()) {
        case 'T':
            point.side = kSideTop;
            break;
        case 'D':
            point.side = kSideBottom;
            break;
        case 'B':
            point.side = 3;
            break;
        default:
            // A point with any other side letter is dropped without a message.
            continue;
        }
        // A radius of 0 marks a pad given by width and height, which take fields 5 and 6 and push
        // the flag to 7. With a radius, the flag directly follows the side.
        std::size_t flag = 5;
        if (point.radius == 0) {
            if (t.size() < 8) {
                messages.Error("Incorrect line in netlist file:\n%s", PackFormatArgs(line));
            }
            point.width = LeadingDouble(t[5]);
            point.height = LeadingDouble(t[6]);
            flag = 7;
        }
        point.mid = t[flag].starts_with('m');
        netlist.points.push_back(point);
    }
    return netlist;
}

// Leaves the board untouched when there are no layers, no readable file or no points.
void MapNetlistInfo(const std::string& path, const std::vector<int>& layers,
                    QXT::IUserMessages& messages) {
    if (layers.empty()) {
        return;
    }
    const std::optional<FILE_BYTES> bytes = ReadRegularFileBytes(path);
    if (!bytes) {
        return;
    }
    const NEUTRAL_NETLIST netlist = ReadNeutralNetlist(std::string(bytes->View()), messages);
    if (netlist.points.empty()) {
        return;
    }
    // Made once for all layers, in the order of the points, so each layer uses the same words.
    std::vector<std::int32_t> words;
    words.reserve(netlist.points.size());
    for (const NEUTRAL_NET_POINT& point : netlist.points) {
        words.push_back(NetWordOf(netlist, point));
    }
    // Freed before the run so that outlines are built from the present shapes, and again after it
    // so that they are not kept.
    FreeShapePolyCache();
    std::vector<DBP> conflicts;
    for (const int layer : layers) {
        const std::vector<DBP> found = MapLayer(layer, PlacePoints(netlist, layer, words));
        conflicts.insert(conflicts.end(), found.begin(), found.end());
    }
    FreeShapePolyCache();
    // Conflicts are gathered over all layers first, so one selection covers them all.
    if (!conflicts.empty()) {
        SelectListedElements(conflicts, false);
    }
    ImportShellService().RefreshNetsBar();
}

} // namespace kv
