/*
 * Gives elements the nets of a netlist file by position. The file is read into points, which are
 * sorted per layer, and an element whose outline holds a point takes that point's net and any
 * component name. Elements stay unchanged until all layers are matched; then one edit step writes
 * the nets and clears those of elements without a point. The net name table is shared with the
 * reader, so a copy is put back when reading is aborted or nothing matches. Lists and matches
 * point into the sink's records, which must not move after reading.
 */
#include "netlist/ipc356/net_info.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_properties.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/edge_tree.hpp"
#include "io/import/import_services.hpp"
#include "job/settings/cam_settings.hpp"
#include "netlist/ipc356/net_records.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kv {

namespace {

constexpr int kErrNoMatch = 57;
constexpr int kErrNoNetData = 67;
constexpr int kWarnTwoNets = 61;

// The types whose elements take nets: Signal, PAD, DRI, CPU, CPL, PTH.
bool TakesNets(std::uint8_t type) {
    return type == 0 || type == 1 || type == 2 || type == 5 || type == 6 || type == 135;
}

// Only stores what the reader delivers. Comments may change which layer an access number means, so
// points are assigned to layers after the whole file is read.
class NET_INFO_SINK : public NET_RECORD_SINK {
public:
    void NetInfo(const NET_RECORD& record) override { points.push_back(record); }
    void LayerComment(const NET_LAYER_COMMENT& comment) override { comments.push_back(comment); }

    std::vector<NET_RECORD> points;
    std::vector<NET_LAYER_COMMENT> comments;
};

// The points of one list sorted by x, one per place: a second net at a place
// is told (warning 61) and dropped.
class NET_POINTS {
public:
    // Keeps the pointer without owning it; the record must stay in place as long as this list is
    // used.
    void Add(const NET_RECORD* record) { points_.push_back(record); }

    // Has to run before Inside, whose binary search relies on the order by x.
    void Settle() {
        // The stable sort keeps file order among records at one place, so the earliest wins. If
        // net 4 and then net 7 stand at the same point, 4 is kept and the warning names 7 and 4.
        std::stable_sort(points_.begin(), points_.end(), [](const auto* a, const auto* b) {
            return a->a.x != b->a.x ? a->a.x < b->a.x : a->a.y < b->a.y;
        });
        std::vector<const NET_RECORD*> kept;
        for (const NET_RECORD* point : points_) {
            if (!kept.empty() && kept.back()->a == point->a) {
                // A repeat of the same net is dropped without a warning.
                if (kept.back()->net != point->net) {
                    AskWarning(kWarnTwoNets, kInformOnly,
                               FormatPointInUnits(point->a.x, point->a.y, " ", false),
                               NetNumberText(point->net), NetNumberText(kept.back()->net));
                }
                continue;
            }
            kept.push_back(point);
        }
        points_ = std::move(kept);
    }

    bool IsEmpty() const { return points_.empty(); }

    // The first point of the box inside the outline.
    const NET_RECORD* Inside(const lRECT& box, const EDGE_TREE& outline) const {
        // Starts at the box's left edge and ends past its right one. When several points lie
        // inside, the one with the smallest x wins, then the smallest y, not the one nearest the
        // centre.
        auto it = std::lower_bound(points_.begin(), points_.end(), box.minx,
                                   [](const NET_RECORD* p, std::int32_t x) { return p->a.x < x; });
        for (; it != points_.end() && (*it)->a.x <= box.maxx; ++it) {
            const lPOINT p = (*it)->a;
            // The cheap box test in y runs before the outline is asked.
            if (p.y >= box.miny && p.y <= box.maxy && outline.ContainsPoint(p.x, p.y)) {
                return *it;
            }
        }
        return nullptr;
    }

private:
    std::vector<const NET_RECORD*> points_;
};

struct NET_MATCH {
    DBP element;
    const NET_RECORD* source;
};

// The elements of the layer that contain a point, into matches.
void MatchLayer(int layer, int quiet, const NET_POINTS& through, const NET_POINTS& own,
                std::vector<NET_MATCH>& matches, int& examined) {
    const auto visit = [&](REGION* region) {
        // A quiet value of 1 limits matching to flashes and straight lines.
        if (quiet == 1 && region->kind != kFlash && region->kind != kStraight) {
            return true;
        }
        if (region->kind > kRoutingPath || !CanElementBePolygon(*region)) {
            return true;
        }
        ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
            // Records that cannot hold a net are left out here and do not count as examined.
            if (GetRecordNetWord(region->kind, &record) == nullptr) {
                return;
            }
            const DBP element{region, &record};
            const GroupListPtr outline = ElementToPolyGroups(element);
            if (!outline) {
                return;
            }
            // Counts only elements that have a net word and an outline; this is the total in the
            // closing message.
            ++examined;
            const EDGE_TREE tree(outline.get());
            const lRECT box = PolyGroupListBBox(outline.get());
            // Points for all layers take precedence; the layer's own are asked only when none of
            // those lies in the element. Each visit thus adds one match at most.
            const NET_RECORD* found = through.Inside(box, tree);
            if (found == nullptr) {
                found = own.Inside(box, tree);
            }
            if (found != nullptr) {
                matches.push_back({element, found});
            }
        });
        return true;
    };
    for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
        VisitLayerEntryRegions(Board().banks[bank].entries[static_cast<std::size_t>(layer)], false,
                               true, false, visit);
    }
}

// The elements that found a point, by record.
using MATCHED = std::unordered_map<const ELEMENT_RECORD*, const NET_RECORD*>;

// Whether the element's net word, or its component name, would change: an
// element that found no point loses its net.
bool WouldChange(REGION* region, ELEMENT_RECORD& record, const MATCHED& matched) {
    const std::int32_t* word = GetRecordNetWord(region->kind, &record);
    if (word == nullptr) {
        return false;
    }
    const auto it = matched.find(&record);
    // Without a match there is a change only if the element still carries a net, which spares an
    // undo record for one that has none.
    if (it == matched.end()) {
        return *word != kNoNet;
    }
    // A reference counts as a change even when the net is the same, because the component name is
    // written without comparing it to the old one.
    return *word != NetWordOfRecord(*it->second) || !it->second->reference.empty();
}

// Must follow the same cases as WouldChange. A change made here that WouldChange does not foresee
// would go without an undo record.
void Apply(REGION* region, ELEMENT_RECORD& record, const MATCHED& matched) {
    std::int32_t* word = GetRecordNetWord(region->kind, &record);
    if (word == nullptr) {
        return;
    }
    const auto it = matched.find(&record);
    if (it == matched.end()) {
        *word = kNoNet;
        // Only the net is cleared; a component name already on the element stays.
        return;
    }
    const NET_RECORD& source = *it->second;
    *word = NetWordOfRecord(source);
    // An empty reference leaves the element's present component name and pin alone.
    if (!source.reference.empty()) {
        if (EL_PROP_LIST* props = GetElementPropertyList({region, &record})) {
            SetComponentNameAndPin(Board().properties, *props, source.reference, source.pin);
        }
    }
}

// Every group inside a block, nested blocks entered.
void ForEachBlockRecord(REGION* block, const std::function<void(REGION*, ELEMENT_RECORD&)>& fn) {
    // Reads block->contents unchecked, so the caller must have tested it.
    VisitRegionChain(block->contents->chain, false, true, kEnterStepRepeat, [&fn](REGION* region) {
        ForEachRecordData(region, [&](ELEMENT_RECORD& record) { fn(region, record); });
        return true;
    });
}

// The layers' net words become the matches', every other element's no net
// (components aside), each change recorded in the open undo step: an element
// alone, a block whole.
void ApplyNetInfo(int first, int last, const std::vector<NET_MATCH>& matches) {
    MATCHED matched;
    matched.reserve(matches.size());
    for (const NET_MATCH& match : matches) {
        // If a record turns up in several matches, emplace keeps the first.
        matched.emplace(match.element.element, match.source);
    }
    // Every layer of the range is walked, including those the matching passed over, so nets on
    // such layers are cleared too.
    for (int layer = first; layer <= last; ++layer) {
        for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
            for (SUBLAYER* sub = BankLayerEntry(bank, layer).first; sub != nullptr;
                 sub = sub->next) {
                for (REGION* region = sub->chain; region != nullptr; region = region->next) {
                    // The chain is walked directly, without entering blocks, so that a block is
                    // seen as one region and can be recorded whole.
                    if (IsBlockKind(region->kind) && region->contents) {
                        bool changes = false;
                        // A trial pass that changes nothing: a block in which no record would
                        // change gets no undo entry.
                        ForEachBlockRecord(region, [&](REGION* r, ELEMENT_RECORD& record) {
                            changes = changes || WouldChange(r, record, matched);
                        });
                        if (changes) {
                            // The two records enclose the change, 1 before and 0 after. The first
                            // has to precede Apply, which overwrites the old net words.
                            RecordUndoRegion(region, 1);
                            ForEachBlockRecord(region, [&](REGION* r, ELEMENT_RECORD& record) {
                                Apply(r, record, matched);
                            });
                            RecordUndoRegion(region, 0);
                        }
                        continue;
                    }
                    ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
                        if (WouldChange(region, record, matched)) {
                            RecordUndoElement(1, region, &record);
                            Apply(region, record, matched);
                            RecordUndoElement(0, region, &record);
                        }
                    });
                }
            }
        }
    }
}

// The layer named as the comment's file, searched from the top.
int LayerNamed(const std::string& name) {
    // Counting down means that the highest layer wins when two share a name. 0 stands for no
    // match, as layers start at 1.
    for (int layer = 255; layer >= 1; --layer) {
        const std::string& own = LayerDesc(layer).name;
        // The sizes must agree before std::equal runs, since it reads as many characters of name
        // as own has.
        if (!own.empty() && own.size() == name.size() &&
            std::equal(own.begin(), own.end(), name.begin(), [](char a, char b) {
                // The cast is needed because tolower is undefined for negative char values, which
                // characters beyond ASCII can have.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return layer;
        }
    }
    return 0;
}

} // namespace

// An empty path succeeds without doing anything. A quiet value below 1 passes the path to the
// reader as a title and shows the closing message. A caller that supplies a layer map gets true,
// without an error, when no element matches.
bool AddNetInfo(Job& job, const std::string& path, int quiet, const NET_LAYER_MAP* layerMap,
                int first, int last, bool renameNoConnect) {
    if (path.empty()) {
        return true;
    }
    // Board(), LayerDesc() and NetNames() take no job, so this scope has to be in place before the
    // first of them is used.
    const CurrentJobScope jobScope(job);
    const std::optional<FILE_BYTES> file = ReadRegularFileBytes(path);
    if (!file) {
        ReportReadError(path);
        return false;
    }
    const CWarningsScope warnings;
    const CBusyScope busy(2);
    // The second clamp uses the corrected first, so the range is never empty: 10 to 3 becomes 10
    // to 10, and 0 to 300 becomes 1 to 255.
    first = std::clamp(first, 1, 255);
    last = std::clamp(last, first, 255);
    // A copy, not a reference, since it has to keep the names as they were before the reader adds
    // its own.
    const NET_NAME_TABLE names = NetNames();
    NET_FILE_STATE state;
    state.scale = DefaultNetFileScale();
    state.noConnectCounter = renameNoConnect ? 1 : 0;
    NET_INFO_SINK sink;
    try {
        ReadNetRecords(file->View(), quiet < 1 ? "\"" + path + "\"" : std::string(),
                       NetReadMode::kNetInfo, 0, 1, state, sink);
    } catch (const ErrorGuardAbort&) {
        // The elements are still untouched here, so restoring the names undoes what the reading
        // did to the job.
        NetNames() = names;
        WorkingStatus();
        return false;
    } catch (const USER_CANCEL_EXCEPTION&) {
        NetNames() = names;
        WorkingStatus();
        return false;
    }
    if (sink.points.empty()) {
        // Only a quiet value of exactly 0 treats a file without points as an error; other values
        // return success with nothing changed.
        if (quiet == 0) {
            ReportError(kErrNoNetData);
            return false;
        }
        return true;
    }
    NET_LAYER_MAP map{};
    for (std::size_t access = 0; access < map.size(); ++access) {
        // Without a caller's map each access number stands for the layer of the same number.
        map[access] = layerMap != nullptr ? (*layerMap)[access] : static_cast<std::uint8_t>(access);
    }
    for (const NET_LAYER_COMMENT& comment : sink.comments) {
        if (const int layer = LayerNamed(comment.name); layer > 0) {
            // A comment in the file overrides the map: if it gives access 3 the name of layer 12,
            // the points of access 3 go to layer 12.
            map[static_cast<std::size_t>(comment.access)] = static_cast<std::uint8_t>(layer);
        }
    }

    WorkingStatus("Mapping net info");
    NET_POINTS through;
    std::vector<NET_POINTS> own(256);
    for (const NET_RECORD& point : sink.points) {
        const int layer = map[static_cast<std::size_t>(point.access)];
        // Access 0 means all layers, whatever the map holds for it. Other points go to their
        // mapped layer and are dropped when it lies outside the range.
        if (point.access == 0) {
            through.Add(&point);
        } else if (layer >= first && layer <= last) {
            own[static_cast<std::size_t>(layer)].Add(&point);
        }
    }
    // Settled once, ahead of the loop, because every layer searches this list.
    through.Settle();
    std::vector<NET_MATCH> matches;
    int examined = 0;
    for (int layer = first; layer <= last; ++layer) {
        const LAYER_CFG& cfg = LayerDesc(layer).cfg;
        NET_POINTS& points = own[static_cast<std::size_t>(layer)];
        // Negative and scratch layers, types without nets and layers with no point to offer are
        // skipped before any outline is built.
        if ((cfg.state & (kLayerNegative | kLayerScratch)) != 0 || !TakesNets(cfg.type) ||
            (through.IsEmpty() && points.IsEmpty())) {
            continue;
        }
        // Done only for layers that are matched, so conflicts among a skipped layer's own points
        // raise no warning.
        points.Settle();
        MatchLayer(layer, quiet, through, points, matches, examined);
    }
    WorkingStatus();
    if (matches.empty()) {
        // No element has been changed yet, so putting the names back is enough to leave the job as
        // it was.
        NetNames() = names;
        if (layerMap == nullptr) {
            ReportError(kErrNoMatch, path);
            return false;
        }
        return true;
    }
    {
        // Only now, with matches in hand, do the layers lose their old nets.
        const EditCommandScope step;
        ApplyNetInfo(first, last, matches);
    }
    // Comes after the edit step has closed, so the listeners see the finished change.
    ImportShellService().NotifyJobChanged(false, false);
    ImportShellService().RefreshNetsBar();
    if (quiet < 1) {
        InfoBox("Netlist info added from '%s'\n%d out of %d elements had matching net info", path,
                static_cast<int>(matches.size()), examined);
    }
    return true;
}

bool AddNetInfoFromFile(Job& job, const std::string& path) {
    const bool rename = (CamSettings().Get(settings::kNetlistImportFlags) &
                         settings::kNetlistRenameNoConnectBit) != 0;
    // Quiet 0 turns on the errors and the closing message, no map is given, and the range covers
    // all layers.
    return AddNetInfo(job, path, 0, nullptr, 1, 255, rename);
}

} // namespace kv
