/*
 * Writes a folder of text files that describe the board in 3D, each layer file as triangles
 * followed by contours. Generate3DFiles makes the folder and runs WriteFolder, which first needs a
 * board outline, then cuts the rout and drill holes out of it and derives the body, copper,
 * silkscreen, mask and paste files from these shared shapes. Write3DLayerFile does the clipping,
 * the arc conversion and the output for each layer file. Write errors leave by exception, and on a
 * failure Generate3DFiles removes the folder with whatever was already in it.
 */
#include "io/board3d/board_3d_files.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/elements/draw_outline_groups.hpp"
#include "board/outlines/board_outline.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/guarded_visits.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/arc_chords.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/edge_chaining.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/triangulation.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/export/export_file.hpp"

#include <algorithm>
#include <initializer_list>
#include <list>
#include <memory>

namespace kv {

namespace {

// Layer type codes of the layer descriptor table.
enum LAYER_TYPE_3D : int {
    kTypeDrill = 2,
    kTypeCopperUpper = 5,
    kTypeCopperLower = 6,
    kTypeSilkUpper = 7,
    kTypeSilkLower = 8,
    kTypeMaskUpper = 9,
    kTypeMaskLower = 10,
    kTypePasteUpper = 11,
    kTypePasteLower = 12,
    kTypeBoardOutline = kBoardOutlineLayerType,
    kTypePlatedHoles = 135,
    kTypeNonPlatedHoles = 136,
    kTypeRout = 139,
    kTypePlatedRout = 142,
    kTypeNonPlatedRout = 143,
    kTypeScoring = 145,
};

// Separates the triangles from the contours in a layer file and also closes the file.
constexpr const char* kAsterisks = "*****************************";

// Looks up the type of layers 1 to 255 in the descriptor table; layer 0 is never taken. The set is
// empty when no layer has one of the types, which Outlines turns into a null list.
SET_OF_SMALL_INTS LayersOfTypes(std::initializer_list<int> types) {
    SET_OF_SMALL_INTS set;
    for (int layer = 1; layer <= 255; ++layer) {
        if (std::find(types.begin(), types.end(), LayerDesc(layer).cfg.type) != types.end()) {
            set.Set(layer, true);
        }
    }
    return set;
}

SET_OF_SMALL_INTS LayerSet(const std::vector<int>& layers) {
    SET_OF_SMALL_INTS set;
    for (const int layer : layers) {
        set.Set(layer, true);
    }
    return set;
}

// Null for an empty set, so callers can use a null list to mean that the board has no such layer.
GroupListPtr Outlines(const SET_OF_SMALL_INTS& layers) {
    if (!layers.HasAny()) {
        return nullptr;
    }
    return CollectLayerOutlines(layers, OUTLINE_SET_OPTIONS{});
}

// Works on a copy, so that one list can be cut several times: WriteFolder takes the same board for
// both drilled bodies and both masks. Null cutters are allowed and give a plain copy, as happens
// for a side without drill layers.
GroupListPtr Minus(const GroupListPtr& list, const GroupListPtr& cutters) {
    GroupListPtr copy = CopyPolyGroupList(list.get());
    if (cutters != nullptr) {
        SubtractPolygonList(copy, cutters.get());
    }
    return copy;
}

// The centres of the flashes of drill tools (shape N) on the layers, every
// step-and-repeat copy at its offset.
std::vector<lPOINT> DrillPoints(const std::vector<int>& layers) {
    std::vector<lPOINT> points;
    for (const int layer : layers) {
        // Both banks are walked, so the flashes of selected elements count as well.
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            VisitRegionGuarded(entry, false, false, [&points](REGION* region) {
                // The kind has to be tested first: it is what makes the cast of the records to
                // FLASH_RECORD below valid.
                if (region->kind == kFlash &&
                    BoardDCodes().Record(region->dcode).shape.kind == kShapeTool) {
                    for (const ELEMENT_RECORD* e = region->records; e != nullptr; e = e->next) {
                        points.push_back(static_cast<const FLASH_RECORD&>(*e).point +
                                         StepCopyOffset);
                    }
                }
                return true;
            });
        }
    }
    return points;
}

std::string PointText(double x, double y) {
    return FormatLengthDouble(x) + " " + FormatLengthDouble(y);
}

// Writes one line per edge, "x1 y1, x2 y2", from the start and end points alone. Arcs must have
// been turned into chords beforehand, or their curvature would be lost.
void WriteContour(TEXT_CHANNEL& out, const lPOLY& poly) {
    VERTEX_ITER it{0, &poly, -1};
    while (it.Step()) {
        const lPOLY_EDGE edge = it.Edge();
        const lPOINT a = edge.StartPoint();
        const lPOINT b = edge.EndPoint();
        out.OutputLine(PointText(a.x, a.y) + ", " + PointText(b.x, b.y));
    }
}

// Writes six lines in a fixed order: the format mark, the unit name, two fixed lengths of 62 and
// 0.7 mil, the job name and the size of the outline's box. The lengths are scaled from mils to
// database units before they are formatted.
void WriteParameters(const std::string& folder, const std::string& jobName, const lPOLY& outline) {
    EXPORT_RUN run;
    run.SetOverwriteConfirmed(true);
    EXPORT_FILE file;
    if (!file.OpenExportFile(run, ChildPath(folder, "Parameters.txt"), kCodingAscii)) {
        ThrowError("Can't %s file '%s'", "write", folder);
    }
    const double mil = UnitsToDatabaseFactor(kUnitsMil);
    TEXT_CHANNEL& out = file.Channel();
    out.OutputLine("V2");
    out.OutputLine(CurrentUnitsName());
    out.OutputLine(FormatLengthDouble(62 * mil));
    out.OutputLine(FormatLengthDouble(0.7 * mil));
    out.OutputLine(jobName);
    // Each maximum is widened to double before the subtraction, so a large box cannot overflow an
    // integer.
    out.OutputLine(FormatLengthDouble(double(outline.box.maxx) - outline.box.minx) + " X " +
                   FormatLengthDouble(double(outline.box.maxy) - outline.box.miny));
    if (!file.FinishExportFile()) {
        ThrowError("Can't %s file '%s'", "write", file.Target());
    }
}

} // namespace

// Gathers the cut-outs in two passes, first closed loops chained from draws, then the outlines of
// routing paths, and unites them because the two may overlap. The result is null when there is no
// rout layer or nothing on them forms a cut-out.
GroupListPtr RoutCutouts() {
    const SET_OF_SMALL_INTS routLayers =
        LayersOfTypes({kTypePlatedRout, kTypeNonPlatedRout, kTypeRout});
    GroupListPtr groups;
    if (!routLayers.HasAny()) {
        return groups;
    }
    // The segments of all rout layers go into one list before chaining, so a loop may be closed by
    // draws from different layers.
    OUTLINE_SEGMENTS segments;
    routLayers.ForEach([&segments](int layer) { CollectOutlineSegmentsOfLayer(layer, segments); });
    POLY_LIST loops;
    const auto gap = static_cast<std::uint32_t>(RoundToInt(3 * UnitsToDatabaseFactor(kUnitsMil)));
    ChainEdgesToPolygons(loops, segments.edges, gap, false, true);
    // The polygons are moved out of loops, which must not be used for their shapes afterwards.
    for (lPOLY& loop : loops) {
        AppendPolyGroupList(groups, GroupListPtr(new lPOLYGROUP(std::move(loop))));
    }
    routLayers.ForEach([&groups](int layer) {
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            VisitRegionGuarded(entry, false, false, [&groups](REGION* region) {
                if (region->kind != kRoutingPath) {
                    return true;
                }
                for (const ELEMENT_RECORD* e = region->records; e != nullptr; e = e->next) {
                    GroupListPtr cut =
                        MakePathOutline(static_cast<const ROUTING_PATH_RECORD&>(*e).path);
                    if (cut != nullptr && cut->polys != nullptr) {
                        // The outline alone: whatever the path encloses goes too.
                        AppendPolyGroupList(groups, GroupListPtr(new lPOLYGROUP(*cut->polys)));
                    }
                }
                return true;
            });
        }
    });
    if (groups != nullptr) {
        UnionPolygonList(groups, false);
    }
    return groups;
}

// Filters the groups by the clip polygon, straightens arcs, then writes triangles and contours
// from the same straightened groups so that both describe one shape. It takes ownership of the
// groups and alters them, so a caller that still needs its list passes a copy.
bool Write3DLayerFile(const std::string& folder, const std::string& name, GroupListPtr groups,
                      const lPOLY* clip, const std::vector<lPOINT>* drillPoints) {
    if (clip != nullptr) {
        const lPOLYGROUP clipGroup(*clip);
        // The list is taken out of its owner while it is edited through raw links; reset puts the
        // remaining head back afterwards.
        lPOLYGROUP* head = groups.release();
        // link points at the pointer that leads to the current group, so the head needs no special
        // case. With A, B, C and only B apart, A's next becomes C while link stays put, and C is
        // tested next.
        lPOLYGROUP** link = &head;
        while (*link != nullptr) {
            lPOLYGROUP* g = *link;
            if (GroupsApart(*g, clipGroup)) {
                *link = g->next;
                // Cut the group off first, so that dropped owns this one group and not the rest of
                // the list.
                g->next = nullptr;
                GroupListPtr dropped(g);
            } else {
                link = &g->next;
            }
        }
        groups.reset(head);
    }
    // Covers a list that came in null as well as one the clip emptied. The test precedes the
    // removal of degenerate groups, so a list that becomes empty there still gives a file, with
    // just the two separator lines, and true.
    if (groups == nullptr) {
        return false;
    }
    ProgressText("Generating file %s", name);
    // The sagitta method is selected with 0.25 mil. The conversion must come before the
    // triangulation and the contours, as both are written as straight edges between points.
    ARC_CHORD_PARAMS chords;
    chords.method = kChordBySagitta;
    chords.sagitta = DIM_UNITS(0.25, kUnitsMil);
    chords.chordLength = DIM_UNITS(4.0, kUnitsMil);
    chords.chordAngle = 10.0;
    chords.minChordLength = DIM_UNITS(4.0, kUnitsMil);
    chords.desiredAngle = 10.0;
    GroupsArcsToChords(groups.get(), chords);
    RemoveDegenerateGroups(LENT_HEAD(groups));

    EXPORT_RUN run;
    run.SetOverwriteConfirmed(true);
    EXPORT_FILE file;
    if (!file.OpenExportFile(run, ChildPath(folder, name + ".txt"), kCodingAscii)) {
        ThrowError("Can't %s file '%s'", "write", ChildPath(folder, name + ".txt"));
    }
    TEXT_CHANNEL& out = file.Channel();
    for (const lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
        // One group gives any number of triangles, each written as a line of three corners, "x y,
        // x y, x y". Groups are not marked off from one another.
        std::list<TRIANGLE2D> triangles;
        TriangulatePolyGroup(*g, triangles);
        for (const TRIANGLE2D& t : triangles) {
            out.OutputLine(PointText(t.corners[0].x, t.corners[0].y) + ", " +
                           PointText(t.corners[1].x, t.corners[1].y) + ", " +
                           PointText(t.corners[2].x, t.corners[2].y));
        }
    }
    out.OutputLine(kAsterisks);
    for (const lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            // The first polygon of a group is its outer contour and is never marked, even though a
            // drill point may lie inside it; the polygons after it are holes. Without drill points
            // no hole is marked.
            const bool drilled = p != g->polys && drillPoints != nullptr &&
                                 std::any_of(drillPoints->begin(), drillPoints->end(),
                                             [p](lPOINT d) { return p->ContainsPoint(d.x, d.y); });
            if (drilled) {
                out.OutputLine("VB");
            }
            WriteContour(out, *p);
            if (drilled) {
                out.OutputLine("VE");
            }
        }
    }
    out.OutputLine(kAsterisks);
    // The file counts as written only once it has been finished, so a failure here ends the run
    // like a failed open.
    if (!file.FinishExportFile()) {
        ThrowError("Can't %s file '%s'", "write", file.Target());
    }
    return true;
}

namespace {

// The layer types and file names of one board side, which let WriteFolder handle both sides with
// the same loop.
struct SIDE_3D {
    bool upper;
    int copper, silk, mask, paste;
    const char *copperFile, *silkFile, *maskFile, *pasteFile;
};

// The upper side must stay first: WriteFolder uses the index into this table for sideHoles as
// well, where 0 is the upper side.
constexpr SIDE_3D kSides[] = {
    {true, kTypeCopperUpper, kTypeSilkUpper, kTypeMaskUpper, kTypePasteUpper, "CPU", "SKU", "MSU",
     "SPU"},
    {false, kTypeCopperLower, kTypeSilkLower, kTypeMaskLower, kTypePasteLower, "CPL", "SKL", "MSL",
     "SPL"},
};

// Writes the files in order of dependence: outline, holes, body, drilled bodies, then the layers
// of each side. A missing board outline or upper copper ends it early with a code; files written
// by then are left for Generate3DFiles to remove.
BOARD_3D_FAILURE WriteFolder(const std::string& folder, const std::string& jobName) {
    ProgressText("Generating board outline");
    const std::unique_ptr<lPOLY> outline = BoardOutlinePolygon(LayersOfTypes({kTypeBoardOutline}));
    if (outline == nullptr) {
        return k3DNoBoardOutline;
    }
    WriteParameters(folder, jobName, *outline);

    // The cut-outs alone would miss drills and scoring, and the layer outlines alone would miss
    // the inside of a routed loop, so both are joined. Uniting them merges the overlaps, as the
    // rout layers are in both.
    GroupListPtr holes = RoutCutouts();
    AppendPolyGroupList(
        holes,
        Outlines(LayersOfTypes({kTypeDrill, kTypePlatedHoles, kTypeNonPlatedHoles, kTypePlatedRout,
                                kTypeNonPlatedRout, kTypeRout, kTypeScoring})));
    if (holes != nullptr) {
        UnionPolygonList(holes, false);
    }
    // The outline is copied into the group, because the original is still needed as the clip
    // polygon for the copper, silkscreen and paste.
    const GroupListPtr board = Minus(GroupListPtr(new lPOLYGROUP(*outline)), holes);
    Write3DLayerFile(folder, "BOL", CopyPolyGroupList(board.get()), nullptr, nullptr);

    GroupListPtr sideHoles[2];
    const std::vector<int> drills[2] = {ViaLayersFromOuterCopper(true),
                                        ViaLayersFromOuterCopper(false)};
    // Once either side has drill layers both files are written. A side without any has null holes
    // and an unchanged copy of the board.
    if (!drills[0].empty() || !drills[1].empty()) {
        for (int side = 0; side < 2; ++side) {
            sideHoles[side] = Outlines(LayerSet(drills[side]));
            const std::vector<lPOINT> points = DrillPoints(drills[side]);
            Write3DLayerFile(folder, side == 0 ? "BOLU" : "BOLL", Minus(board, sideHoles[side]),
                             nullptr, &points);
        }
    }

    for (int index = 0; index < 2; ++index) {
        const SIDE_3D& side = kSides[index];
        GroupListPtr copper = Outlines(LayersOfTypes({side.copper}));
        if (copper == nullptr) {
            if (side.upper) {
                return k3DNoUpperCopper;
            }
        } else {
            // The copper loses the common holes and then those of the drill layers that reach its
            // own side. sideHoles is null when neither side has drill layers, and Minus then only
            // copies.
            copper = Minus(Minus(copper, holes), sideHoles[index]);
            // No file is written when no copper group touches the board outline. For the upper
            // side that is as fatal as having no copper layer; the lower side may go without.
            if (!Write3DLayerFile(folder, side.copperFile, std::move(copper), outline.get(),
                                  nullptr) &&
                side.upper) {
                return k3DNoUpperCopper;
            }
        }
        if (GroupListPtr silk = Outlines(LayersOfTypes({side.silk})); silk != nullptr) {
            Write3DLayerFile(folder, side.silkFile, std::move(silk), outline.get(), nullptr);
        }
        if (const GroupListPtr mask = Outlines(LayersOfTypes({side.mask})); mask != nullptr) {
            // The mask layers are subtracted from the board, so the file holds the area they leave
            // covered. No clip is needed, since the result cannot reach beyond the board.
            Write3DLayerFile(folder, side.maskFile, Minus(board, mask), nullptr, nullptr);
        }
        if (GroupListPtr paste = Outlines(LayersOfTypes({side.paste})); paste != nullptr) {
            Write3DLayerFile(folder, side.pasteFile, std::move(paste), outline.get(), nullptr);
        }
    }
    ProgressText("Done");
    return k3DDone;
}

} // namespace

// The result starts as k3DWriteFailed, so an exception in WriteFolder, which skips the assignment,
// leaves that code standing. The folder name is filled in only on success; after a failure it is
// empty and the directory is gone.
BOARD_3D_FOLDER Generate3DFiles(const std::string& jobName) {
    BOARD_3D_FOLDER result{MakeUniqueTempFolder("3D"), k3DWriteFailed};
    if (result.folder.empty()) {
        ErrorBox("Can't %s file '%s'", "create", "3D");
        return result;
    }
    RunGuarded([&] { result.failure = WriteFolder(result.folder, jobName); });
    if (result.failure != k3DDone) {
        RemoveDirectoryTree(result.folder);
        result.folder.clear();
    }
    return result;
}

} // namespace kv
