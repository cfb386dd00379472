/*
 * Writes board layers as polygons in the text form of GDS. WriteGDSText opens the export file,
 * outlines the layers without step-and-repeat blocks in one batch, and then drives
 * GDS_TEXT_WRITER, which needs WriteHead first, WriteLayer per layer and WriteEnd last. A layer
 * with blocks is merged inside WriteLayer instead: its loose elements first, then each block's
 * contents, written again at the offset of every copy. Both routes end in WriteList, which
 * prepares a list in place, and WritePolygon, which shifts the points and checks their range.
 */
#include "io/gds/gds_text_writer.hpp"

#include "board/edit/work_banks.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/arc_chords.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/export/export_file.hpp"
#include "io/text/text_channel.hpp"

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace kv {

namespace {

// The groups of from linked in front of to.
void PrependGroups(GroupListPtr& to, GroupListPtr from) {
    // An element without outlines leaves the list as it was; the search for the last group below
    // needs at least one group.
    if (from == nullptr) {
        return;
    }
    lPOLYGROUP* last = from.get();
    while (last->next != nullptr) {
        last = last->next;
    }
    // The old list is released into the tail before to is assigned, so that the assignment finds
    // to empty and frees nothing. Only from is walked, which keeps adding a short list to a long
    // one cheap.
    last->next = to.release();
    to = std::move(from);
}

// The outlines of every element of the chain, text blocks entered, blocks
// left out.
void AddChainOutlines(GroupListPtr& list, REGION* chain) {
    for (REGION* r = chain; r != nullptr; r = r->next) {
        if (r->kind == kTextBlock && r->contents != nullptr) {
            AddChainOutlines(list, r->contents->chain);
        } else if (r->kind <= kRegionKind) {
            for (ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                PrependGroups(list, ElementToPolyGroups({r, e}));
            }
        }
    }
}

// The step-and-repeat blocks of one number gathered together: the chains of all of them, but the
// counts and steps of the last one. The pointers are borrowed from the board database, which must
// not change while they are in use.
struct GDS_BLOCK {
    const SR_NODE* node = nullptr;
    std::vector<REGION*> chains;
};

class GDS_TEXT_WRITER {
public:
    GDS_TEXT_WRITER(TEXT_CHANNEL& out, const DIM_UNITS& sagitta) : out_(out) {
        chords_.method = kChordBySagitta;
        chords_.sagitta = sagitta;
        chords_.chordLength = DIM_UNITS(4.0, chords_.chordLength.units);
        chords_.chordAngle = 10.0;
    }

    void WriteHead();
    // image: the layer's outlines when it holds no step-and-repeat block,
    // made beforehand; taken.
    void WriteLayer(int layer, GroupListPtr image);
    void WriteEnd() { out_.OutputTextLines({"ENDSTR", "ENDLIB"}); }

private:
    void WriteList(int layer, GroupListPtr& list, lPOINT offset);
    void WritePolygon(int layer, const lPOLY& poly, lPOINT offset);

    TEXT_CHANNEL& out_;
    ARC_CHORD_PARAMS chords_;
};

void GDS_TEXT_WRITER::WriteHead() {
    const double unitsPerMeter = MetricToDatabaseD(ResolutionFactor() * 1e6);
    out_.OutputTextLines({"HEADER;", "BGNLIB", "LIBNAME lib;"});
    out_.OutputFormatLine("UNITS %g %g;", UnitsToDatabaseFactor(DisplayUnits()) / unitsPerMeter,
                          1 / unitsPerMeter);
    out_.OutputTextLines({"BGNSTR", "STRNAME cell;", ""});
}

// The layer's step-and-repeat blocks by number; a later block of one number
// replaces the repeat data of an earlier one.
std::map<std::int32_t, GDS_BLOCK> LayerBlocks(int layer) {
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    std::map<std::int32_t, GDS_BLOCK> blocks;
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (REGION* r = s->chain; r != nullptr; r = r->next) {
            if (r->kind == kStepRepeat && r->contents != nullptr) {
                const auto& node = static_cast<const SR_NODE&>(*r->contents);
                // The first block of a number creates the entry. Two blocks numbered 5 give one
                // entry with two chains, repeated by the second block's counts and steps.
                GDS_BLOCK& block = blocks[node.blockId];
                block.node = &node;
                block.chains.push_back(node.chain);
            }
        }
    }
    return blocks;
}

// The image is used only on the path without blocks; with blocks the outlines are built here from
// the unselected bank and the image is ignored.
void GDS_TEXT_WRITER::WriteLayer(int layer, GroupListPtr image) {
    const std::map<std::int32_t, GDS_BLOCK> blocks = LayerBlocks(layer);
    if (blocks.empty()) {
        WriteList(layer, image, {0, 0});
        return;
    }
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    GroupListPtr rest;
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        AddChainOutlines(rest, s->chain);
    }
    SetStatusText("Merging");
    UnionPolygonList(rest, true);
    WriteList(layer, rest, {0, 0});
    for (auto& [id, block] : blocks) {
        GroupListPtr contents;
        for (REGION* chain : block.chains) {
            AddChainOutlines(contents, chain);
        }
        // Merged once for all copies: WriteList takes the list by reference and leaves it in
        // place, so every copy below writes the same groups.
        UnionPolygonList(contents, true);
        const SR_NODE& node = *block.node;
        for (std::int32_t column = 0; column < node.xCount; ++column) {
            for (std::int32_t i = 0; i < node.yCount; ++i) {
                // Odd columns run backwards, so the copies follow a serpentine path. With yCount
                // 3, column 0 visits rows 0, 1, 2 and column 1 visits rows 2, 1, 0.
                const std::int32_t row = column % 2 == 0 ? i : node.yCount - 1 - i;
                // The products are formed in 64 bits and compared with their 32-bit cast. Column
                // 3000 at a step of 1000000 gives 3000000000, above 2147483647, and ends the
                // export with an error instead of wrapping.
                const std::int64_t x = std::int64_t{column} * node.xStep;
                const std::int64_t y = std::int64_t{row} * node.yStep;
                if (x != static_cast<std::int32_t>(x) || y != static_cast<std::int32_t>(y)) {
                    ThrowError("Layer %d: coordinates do not fit the %s output", layer, "GDS-TXT");
                }
                WriteList(layer, contents,
                          {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
            }
        }
    }
}

void GDS_TEXT_WRITER::WriteList(int layer, GroupListPtr& list, lPOINT offset) {
    if (list == nullptr) {
        return;
    }
    // Both steps change the list itself, so for the second and later copies of a block it comes in
    // with its arcs already cut into chords.
    GroupsArcsToChords(list.get(), chords_);
    // Outlines clockwise, holes counter-clockwise: the reader's grouping takes
    // counter-clockwise polygons as holes.
    OrientPolyGroupList(list.get(), 0);
    SetStatusText("Writing");
    for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            WritePolygon(layer, *p, offset);
        }
    }
}

void GDS_TEXT_WRITER::WritePolygon(int layer, const lPOLY& poly, lPOINT offset) {
    std::vector<lPOINT> points;
    VERTEX_ITER it{0, &poly, -1};
    while (it.Step()) {
        const lPOINT p = it.Point();
        // A point and an offset may each fit in 32 bits while their sum does not, hence the wider
        // sum. The check precedes this polygon's first output line.
        const std::int64_t x = std::int64_t{p.x} + offset.x;
        const std::int64_t y = std::int64_t{p.y} + offset.y;
        if (x != static_cast<std::int32_t>(x) || y != static_cast<std::int32_t>(y)) {
            ThrowError("Layer %d: coordinates do not fit the %s output", layer, "GDS-TXT");
        }
        points.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    }
    // Fewer than three points enclose no area; leaving here avoids a BOUNDARY without a usable XY
    // list.
    if (points.size() < 3) {
        return;
    }
    out_.OutputTextLines({"", "BOUNDARY"});
    out_.OutputFormatLine("LAYER %d;", layer);
    out_.OutputLine("DATATYPE 0;");
    out_.OutputFormatLine("XY  %d: %d", points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) {
        out_.OutputFormatLine("%d: %d", points[i].x, points[i].y);
    }
    // The first point is repeated to close the boundary, so a square is written as five pairs.
    out_.OutputFormatLine("%d: %d;", points[0].x, points[0].y);
    out_.OutputTextLines({"ENDEL", ""});
}

} // namespace

bool WriteGDSText(EXPORT_RUN& run, const std::string& path, const SET_OF_SMALL_INTS& layers,
                  const DIM_UNITS& sagitta) {
    EXPORT_FILE file;
    // Set only by FinishExportFile, so a file that does not open or an error on the way leaves it
    // false.
    bool done = false;
    RunGuarded([&] {
        SetStatusText("Writing file \"" + path + "\"");
        if (!file.OpenExportFile(run, path, kCodingAscii)) {
            return;
        }
        // LayerBlocks and WriteLayer read the unselected bank alone, so this has to come before
        // either of them.
        SetAllSelected(false);
        // The layers without blocks are outlined first, each alone: their
        // merges, the most of the time, then run side by side.
        std::vector<int> plain;
        layers.ForEach([&plain](int layer) {
            if (layer > 0 && LayerBlocks(layer).empty()) {
                plain.push_back(layer);
            }
        });
        std::vector<GroupListPtr> images = CollectEachLayerOutlines(plain, {});
        GDS_TEXT_WRITER writer(file.Channel(), sagitta);
        writer.WriteHead();
        // Walks plain and images in step with the second ForEach, which relies on both passes
        // visiting the layers in the same order. For layers 1, 2, 3 with blocks on 2, plain is {1,
        // 3}: layer 2 does not match plain[1] and gets no image, then layer 3 takes images[1].
        std::size_t next = 0;
        layers.ForEach([&](int layer) {
            if (layer <= 0) {
                return;
            }
            if (next < plain.size() && plain[next] == layer) {
                writer.WriteLayer(layer, std::move(images[next++]));
            } else {
                writer.WriteLayer(layer, nullptr);
            }
        });
        writer.WriteEnd();
        done = file.FinishExportFile();
    });
    if (done) {
        StatusMessage("Exported %s", path);
    }
    return done;
}

} // namespace kv
