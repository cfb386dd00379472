#include "netlist/polygons/polygons_file.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/little_endian.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/edge_cleanup.hpp"
#include "io/import/import_services.hpp"
#include "job/file/job_element_records.hpp"
#include "job/file/job_stream.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace kv {

namespace {

constexpr std::size_t kSignatureMaxBytes = 80;
constexpr double kInchToMetric = 2.54;
constexpr double kMetricToInch = 0.39370078740157477;
constexpr std::uint8_t kImportedLayerColour = 12;
// A polygon record's three words and a group's count and id.
constexpr std::uint64_t kPolygonHeaderBytes = 12;
constexpr std::uint64_t kGroupLeastBytes = 8;

std::string Signature(int version) {
    return FormatString("Tessaralon polygons file V%d\r\n", version);
}

bool IsConductiveBoardLayer(int boardLayer) {
    return IsCopperLayerType(LayerDesc(FirstLayerOfBoardLayer(boardLayer)).cfg.type);
}

// A polygon record flag of this file alone: the polygon and its group were
// written as the reader leaves them, so reading them again changes nothing.
// Cleaning is not idempotent: without the mark a second read would move
// some edges again, and it is most of the cost of a read.
constexpr std::uint32_t kWrittenAsReadFlag = 0x100;

// A polygon as the reader leaves it before its group is cleaned; normalised
// unless it was written as read.
void SettleAsRead(lPOLY& poly, bool normalise) {
    poly.flags &= PF_OPEN;
    poly.RecomputeHasArcs();
    poly.RecomputeBBox();
    if (normalise) {
        poly.Normalize(0, 3);
    }
}

// One polygon record, its coordinates scaled; null for a record without
// words or one whose words do not make a polygon. The words are read into
// the caller's buffer, kept from record to record. `asRead` is cleared
// unless the record is marked written as read and keeps its coordinates.
std::unique_ptr<lPOLY> ReadPolygon(JOB_STREAM& in, double scale, std::vector<std::int32_t>& words,
                                   bool& asRead) {
    const std::uint32_t wordCount = in.ReadU32();
    in.ReadU32();
    const std::uint32_t flags = in.ReadU32();
    in.CheckLength(static_cast<std::uint64_t>(wordCount) * 4);
    if (wordCount == 0) {
        return nullptr;
    }
    // One read for the whole record: a call per word cost more than the
    // words themselves.
    words.resize(wordCount);
    in.ReadBytes(words.data(), words.size() * 4);
    for (std::int32_t& word : words) {
        word = LoadLeI32(reinterpret_cast<const std::uint8_t*>(&word));
    }
    const auto scaled = [scale](std::int32_t& value) {
        const double moved = std::round(value * scale);
        if (std::abs(moved) >= 0x3FFFFFFF) {
            throw ErrorGuardAbort{0};
        }
        value = static_cast<std::int32_t>(moved);
    };
    for (std::size_t i = 0; i < words.size();) {
        const bool arc = words[i] == ARC_MARK;
        const std::size_t length = arc ? kJobArcEntryWords : 2;
        if (i + length > words.size()) {
            return nullptr;
        }
        if (scale != 1.0) {
            static constexpr std::array<std::size_t, 5> kArcCoordinates{1, 2, 3, 5, 6};
            static constexpr std::array<std::size_t, 2> kPointCoordinates{0, 1};
            for (const std::size_t at : arc ? std::span<const std::size_t>(kArcCoordinates)
                                            : std::span<const std::size_t>(kPointCoordinates)) {
                scaled(words[i + at]);
            }
        }
        i += length;
    }
    auto poly = std::make_unique<lPOLY>();
    poly->SetVertexWords(words, 0);
    poly->flags = flags & PF_OPEN;
    asRead = asRead && (flags & kWrittenAsReadFlag) != 0 && scale == 1.0;
    SettleAsRead(*poly, !asRead);
    return poly;
}

// One group record; null when it makes no group. `asRead` tells whether
// every polygon of it was read as written, and then needs no cleaning.
GroupListPtr ReadGroup(JOB_STREAM& in, double scale, std::vector<std::int32_t>& words,
                       bool& asRead) {
    const std::uint32_t polygons = in.ReadU32();
    in.CheckLength(static_cast<std::uint64_t>(polygons) * kPolygonHeaderBytes);
    GroupListPtr group(new lPOLYGROUP);
    asRead = true;
    // Linked in the file's order: a second save and read keeps the holes'.
    lPOLY** link = &group->polys;
    for (std::uint32_t i = 0; i < polygons; ++i) {
        if (std::unique_ptr<lPOLY> poly = ReadPolygon(in, scale, words, asRead)) {
            *link = poly.release();
            link = &(*link)->next;
        }
    }
    group->tag = in.ReadI32();
    return lPOLYGROUP::IsDegenerate(group.get()) ? nullptr : std::move(group);
}

// The layer blocks up to the end mark; false on a bad block.
bool ReadLayerBlocks(JOB_STREAM& in, BOARD_LAYER_GROUPS& groups, double scale) {
    std::vector<std::int32_t> words;
    while (true) {
        const std::int32_t boardLayer = in.ReadI32();
        if (boardLayer < 0) {
            return true;
        }
        if (boardLayer > 255 || groups[static_cast<std::size_t>(boardLayer)].groups) {
            return false;
        }
        const std::uint32_t count = in.ReadU32();
        in.CheckLength(static_cast<std::uint64_t>(count) * kGroupLeastBytes);
        BOARD_LAYER_GROUP_ENTRY& entry = groups[static_cast<std::size_t>(boardLayer)];
        lPOLYGROUP* last = nullptr;
        for (std::uint32_t i = 0; i < count; ++i) {
            bool asRead = false;
            GroupListPtr group = ReadGroup(in, scale, words, asRead);
            if (!group) {
                return false;
            }
            if (!asRead) {
                CleanPolyGroupEdges(*group, 0, 1);
            }
            if (lPOLYGROUP::IsDegenerate(group.get())) {
                continue;
            }
            lPOLYGROUP* added = group.release();
            if (last == nullptr) {
                entry.groups.reset(added);
            } else {
                last->next = added;
            }
            last = added;
            ++entry.count;
        }
        entry.asRead = true;
    }
}

void ClearGroups(BOARD_LAYER_GROUPS& groups) {
    for (BOARD_LAYER_GROUP_ENTRY& entry : groups) {
        entry.groups.reset();
        entry.count = 0;
        entry.asRead = false;
    }
}

// The entry's groups as the reader would leave them; a group the reader
// would refuse (degenerate once normalised) or drop (degenerate once
// cleaned) goes.
void PrepareEntryAsRead(BOARD_LAYER_GROUP_ENTRY& entry) {
    for (lPOLYGROUP* group = entry.groups.get(); group != nullptr; group = group->next) {
        for (lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
            SettleAsRead(*poly, true);
        }
        if (!lPOLYGROUP::IsDegenerate(group)) {
            CleanPolyGroupEdges(*group, 0, 1);
        }
    }
    RemoveDegenerateGroups(entry.groups);
    entry.count = static_cast<std::int32_t>(CountPolyGroups(entry.groups.get()));
    entry.asRead = true;
}

} // namespace

NETLIST_COPPER_STATE& NetlistCopper(Job& job) {
    return job.netlistCopper.Get();
}

void PrepareGroupsAsRead(BOARD_LAYER_GROUPS& groups) {
    for (BOARD_LAYER_GROUP_ENTRY& entry : groups) {
        if (entry.groups && !entry.asRead) {
            PrepareEntryAsRead(entry);
        }
    }
}

bool SavePolygonsFile(Job& job, const BOARD_LAYER_GROUPS& groups) {
    DeleteSavedPolygons(job);
    std::string path = MakeTempFileName("tmp");
    if (path.empty()) {
        return false;
    }
    JOB_STREAM out;
    if (!out.OpenForWriting(path)) {
        DeleteFileAndClear(path);
        return false;
    }
    const std::string signature = Signature(kPolygonsFileVersion);
    out.Put(signature.data(), signature.size() + 1);
    // The database's own system, whatever the display shows: the reader
    // scales by the system it finds.
    out.WriteU8(static_cast<std::uint8_t>(MetricDatabase() ? kUnitsMm : kUnitsInch));
    for (int boardLayer = 0; boardLayer <= 255; ++boardLayer) {
        const BOARD_LAYER_GROUP_ENTRY& entry = groups[static_cast<std::size_t>(boardLayer)];
        if (!entry.groups || !IsConductiveBoardLayer(boardLayer)) {
            continue;
        }
        out.WriteI32(boardLayer);
        out.WriteU32(static_cast<std::uint32_t>(CountPolyGroups(entry.groups.get())));
        const std::uint32_t mark = entry.asRead ? kWrittenAsReadFlag : 0;
        for (const lPOLYGROUP* group = entry.groups.get(); group != nullptr; group = group->next) {
            std::uint32_t polygons = 0;
            for (const lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
                ++polygons;
            }
            out.WriteU32(polygons);
            for (const lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
                WritePolygonRecord(out, *poly, {0, 0}, mark);
            }
            out.WriteI32(group->tag);
        }
    }
    out.WriteI32(-1);
    if (!out.Close()) {
        DeleteFileAndClear(path);
        return false;
    }
    NetlistCopper(job).savedPolygonsFile = path;
    return true;
}

bool SavePreparedPolygonsFile(Job& job, BOARD_LAYER_GROUPS& groups) {
    PrepareGroupsAsRead(groups);
    return SavePolygonsFile(job, groups);
}

bool ReadPolygonsFile(BOARD_LAYER_GROUPS& groups, const std::string& path) {
    ClearGroups(groups);
    JOB_STREAM in;
    if (path.empty() || !in.OpenForReading(path)) {
        return false;
    }
    bool read = false;
    try {
        int version = 0;
        const std::string line = in.ReadLine(kSignatureMaxBytes);
        if (std::sscanf(line.c_str(), "Tessaralon polygons file V%d", &version) == 1 &&
            line == Signature(version) && version == kPolygonsFileVersion) {
            const bool metricFile = in.ReadU8() >= kUnitsCm;
            const double scale = metricFile == MetricDatabase() ? 1.0
                                 : metricFile                   ? kMetricToInch
                                                                : kInchToMetric;
            read = ReadLayerBlocks(in, groups, scale);
        }
    } catch (const ErrorGuardAbort&) {
        read = false;
    }
    in.Close();
    if (!read) {
        ClearGroups(groups);
    }
    return read;
}

bool LoadSavedPolygons(Job& job, BOARD_LAYER_GROUPS& groups) {
    if (!ReadPolygonsFile(groups, NetlistCopper(job).savedPolygonsFile)) {
        ErrorBoxText("Import failed");
        return false;
    }
    return true;
}

void DeleteSavedPolygons(Job& job) {
    DeleteFileAndClear(NetlistCopper(job).savedPolygonsFile);
}

int CountPresentLayers(const BOARD_LAYER_GROUPS& groups) {
    int count = 0;
    for (const BOARD_LAYER_GROUP_ENTRY& entry : groups) {
        count += entry.Present() ? 1 : 0;
    }
    return count;
}

bool ImportCopperPolygons(Job& job) {
    auto groups = std::make_unique<BOARD_LAYER_GROUPS>();
    if (!LoadSavedPolygons(job, *groups)) {
        return false;
    }
    int highest = HighestUsedLayer();
    const int needed = CountPresentLayers(*groups);
    if (highest + needed >= 256) {
        ErrorBox("Import failed. Need %d empty layers", needed);
        return false;
    }
    if (highest + needed < 255) {
        ++highest;
    }
    WorkingStatus("Importing");
    ClearUndo();
    SET_OF_SMALL_INTS added;
    for (int boardLayer = 0; boardLayer <= 255; ++boardLayer) {
        BOARD_LAYER_GROUP_ENTRY& entry = (*groups)[static_cast<std::size_t>(boardLayer)];
        if (!entry.Present()) {
            continue;
        }
        const int layer = ++highest;
        added.Set(layer, true);
        const int source = FirstLayerOfBoardLayer(boardLayer);
        LYDESC& desc = WritableLayerDesc(layer);
        desc.cfg.bnum = static_cast<std::uint8_t>(boardLayer);
        desc.cfg.state = kLayerVisible;
        SetLayerColor(desc, kImportedLayerColour);
        if (source != 0) {
            desc.cfg.type = LayerDesc(source).cfg.type;
        }
        OpenRegion({kUnselectedBank, layer, 1}, kRegionKind, kNoDCode);
        for (const lPOLYGROUP* group = entry.groups.get(); group != nullptr; group = group->next) {
            auto copy = std::make_unique<lPOLYGROUP>(*group);
            copy->next = nullptr;
            AddRegionElement(copy.release());
        }
    }
    RecountBankTopLayers(kAllBanks);
    ImportShellService().NotifyJobChanged(true, true);
    InfoBox("Copper polygons imported into %s", FormatLayerSetText(added, false));
    return true;
}

} // namespace kv
