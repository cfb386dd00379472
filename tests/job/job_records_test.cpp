/*
 * Tests the records of a job file from whole jobs down to single bytes: layers, D-codes, tools,
 * nets, properties, text blocks, routing paths and step-and-repeat blocks. Round trips build a job
 * on the current board, save it, open a new JobScope so that the board starts empty, load the file
 * and compare dumps, in several tests saving once more to compare the bytes. Special and damaged
 * files are put together from Preamble, Group and Words, in the order the reader needs: header,
 * records, D-code table, end record, elements. Questions the reader or writer asks the user are
 * answered from a list queued beforehand in platform.boxes.
 */
#include "../board/board_dump.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/store/text_block_services.hpp"
#include "foundation/containers/chains.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "job/file/job_dcode_records.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_header_records.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_side_state.hpp"
#include "job/file/job_table_install.hpp"
#include "job/file/job_table_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job_tables_fixture.hpp"
#include "job_test_support.hpp"
#include "routing_path_maker.hpp"
#include "test_fonts.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace kv {
namespace {

using platform::BoxAnswer;

std::string RecordsHeader(int version) {
    STRING_WRITER w;
    WriteJobHeader(w, version);
    return w.bytes;
}

// Each value becomes one 32-bit word, so a size field in front of n words must say 4 * n.
std::string Words(std::initializer_list<std::uint32_t> values) {
    STRING_WRITER w;
    for (const std::uint32_t value : values) {
        w.WriteU32(value);
    }
    return w.bytes;
}

std::string Byte(int value) {
    return std::string(1, static_cast<char>(value));
}

// A version 14 file up to its element section: the high-resolution marker,
// D10 round 100, the end record with net ids.
std::string Preamble(const std::string& records = "", bool highResolution = true) {
    // The D-code table has no size field. The reader goes through its entries until it meets a
    // number of 0, which is the last word written here.
    STRING_WRITER dcodes;
    dcodes.WriteU8(kTagDCodeTable);
    dcodes.WriteU16(10);
    dcodes.WriteU32(0);
    dcodes.WriteI32(100);
    dcodes.WriteI32(0);
    dcodes.WriteU8(kShapeRound);
    dcodes.WriteU8(kShapeEmpty);
    dcodes.WriteU16(0);
    dcodes.WriteU16(0);
    // The marker is a sized record: 4 bytes holding the value 1. Without it the file counts as low
    // resolution and its coordinates are scaled as they are read.
    const std::string marker = highResolution ? Byte(kTagResolutionMarker) + Words({4, 1}) : "";
    return RecordsHeader(14) + marker + records + dcodes.bytes + Byte(kTagEndWithNetIds) +
           Words({kEndRecordValue});
}

// A 24-byte group header.
std::string Group(std::uint32_t count, std::uint32_t code, std::uint32_t kind,
                  std::uint32_t layer = 1) {
    // The six words are count, D-code number or tool, kind, bank, layer and level. Bank 0 and
    // level 1 are fixed here, so tests that need others write the words out.
    return Words({count, code, kind, 0, layer, 1});
}

SET_OF_SMALL_INTS AllLayers() {
    return SET_OF_SMALL_INTS([](int) { return true; }, 0);
}

class JobRecords : public JobTablesTest {
protected:
    // The whole job as the save command writes it; false when it refused.
    bool Save(const std::string& path, int version = 14,
              std::uint8_t options = kJobWriteNetIds | kJobKeepStepRepeat) {
        // Options are set before opening and stay the same for all parts of the file. Without
        // kJobKeepStepRepeat a step-and-repeat block is written as its single copies.
        JOB_FILE out;
        out.writerOptions = options;
        if (!OpenJobFileForWriting(out, path, {.version = version})) {
            return false;
        }
        try {
            // The elements come after the end record, where the reader expects them; the end
            // record is also what tells it whether they carry net ids.
            WriteJobRecords(out, AllLayers());
            WriteJobEnd(out);
            JobTableRecords().writeElements(out, AllLayers());
        } catch (const ErrorGuardAbort&) {
            // A writer refuses by throwing. Discarding the stream drops what was written so far
            // and leaves an existing file at the path as it was.
            out.stream.Discard();
            return false;
        }
        return CloseJobFile(out);
    }

    // 0 or the error the read reported.
    int Load(const std::string& bytes, std::uint8_t readerFlags = 0) {
        const std::string path = Write("load.bin", bytes);
        // The file object lives only for this call; tests judge a load by its code and by what is
        // on the board afterwards, which after an error includes the elements read before it.
        JOB_FILE in;
        in.readerFlags = readerFlags;
        if (!OpenJobFileForReading(in, path)) {
            return LastErrorNumber();
        }
        return AbortCode([&] { ReadJobRecords(in); });
    }

    // Runs one writer on a file without a header line; the bytes it wrote.
    std::string WrittenBy(const std::string& path, JobRecordWriter writer, std::uint8_t options) {
        // With no header line the result starts at the writer's own first byte, so it can be
        // compared with a literal layout.
        JOB_FILE out;
        out.writerOptions = options;
        EXPECT_TRUE(OpenJobFileForWriting(out, path, {.version = 14, .writeHeader = false}));
        writer(out, AllLayers());
        EXPECT_TRUE(CloseJobFile(out));
        return Read(path);
    }

    std::size_t FlashCount() {
        std::size_t flashes = 0;
        for (const std::string& line : DumpBoard()) {
            // A dump line opens with the kind of its element, and flashes are k0. The space in the
            // pattern keeps it from matching a longer kind number.
            flashes += line.rfind("k0 ", 0) == 0 ? 1U : 0U;
        }
        return flashes;
    }
};

// A text block on the layer with one stroke of D10 as its child.
void MakeTextBlock(int layer, const char* text) {
    REGION* block = InitRegion(kTextBlock, kNoDCode);
    auto node = std::make_unique<TEXT_BLOCK_NODE>();
    node->type = kTextBlockNode;
    node->ownerRegion = block;
    node->text = text;
    node->fontName = "Simplex";
    node->origin = {300, 400};
    node->form = {.height = 1500, .angle = 90, .mirror = true, .sizes = {700, 1500}, .width = 900};
    // Taken before the node is moved into the region. The pointer stays valid, because the move
    // passes on ownership and leaves the node where it is.
    NODE* children = node.get();
    block->contents = std::move(node);
    LinkRegionAtHead(*GetTargetSublayer(kUnselectedBank, layer, 1), block);
    // While this is set, OpenRegion puts its region inside the text block instead of on the layer.
    // It has to go back to null, or elements added later would also become children of the block.
    Board().overrideSublayer = children;
    // Looks D10 up by number, so a test has to define D10 before it makes a text block.
    OpenRegion({kUnselectedBank, layer, 1}, kStraight, BoardDCodes().GetDCodeIndex(10));
    AddStraightElement({{300, 400}, {300, 1900}});
    Board().overrideSublayer = nullptr;
}

// The children of the first text block of the layer's first level.
NODE* TextBlockChildren(int layer) {
    // A layer nothing was added to has no first level, hence the null check before its chain is
    // followed.
    const SUBLAYER* sublayer =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)].first;
    for (REGION* r = sublayer != nullptr ? sublayer->chain : nullptr; r != nullptr; r = r->next) {
        if (r->kind == kTextBlock) {
            return r->contents.get();
        }
    }
    return nullptr;
}

// The text blocks of the layer's first level.
std::vector<TEXT_BLOCK_NODE> TextBlocksOf(int layer) {
    std::vector<TEXT_BLOCK_NODE> blocks;
    const SUBLAYER* sublayer =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)].first;
    for (const REGION* r = sublayer != nullptr ? sublayer->chain : nullptr; r != nullptr;
         r = r->next) {
        if (r->kind == kTextBlock) {
            const auto& node = static_cast<const TEXT_BLOCK_NODE&>(*r->contents);
            // Only the text, font, origin and form are copied, not the strokes. The copies belong
            // to the caller and stay usable after the job they came from is no longer current.
            TEXT_BLOCK_NODE copy;
            copy.text = node.text;
            copy.fontName = node.fontName;
            copy.origin = node.origin;
            copy.form = node.form;
            blocks.push_back(std::move(copy));
        }
    }
    return blocks;
}

// Named layers, a round and a custom D-code, a defined tool, a flash, draw,
// arc and region, a step-and-repeat block, a scratch level, custom
// properties and four nets.
void BuildSmallJob() {
    WritableLayerDesc(1).name = "Top copper";
    SetLayerColor(WritableLayerDesc(1), 3);
    WritableLayerDesc(2).name = "A layer name well beyond thirty characters";
    WritableLayerDesc(2).cfg.type = 140;
    const std::uint32_t round = DefineJobDCode(10, MakeShape(kShapeRound, 100, 0));
    // Turned into a custom shape while still unrotated. D12 below is a plain rectangle with a
    // rotation, and it is the reader that gives that one back as custom.
    DC_SHAPE custom = MakeShape(kShapeRect, 300, 100);
    ASSERT_TRUE(ConvertShapeToCustom(custom));
    const std::uint32_t customIndex = DefineJobDCode(11, custom);
    DefineJobDCode(12, MakeShape(kShapeRect, 200, 100, 30));
    NC_TOOL_TABLE& tools = BoardTools();
    tools.diameter[3] = 400;
    tools.type[3] = kToolPlated;
    tools.params[3].units = kToolUnitsMetric;
    tools.params[3].p = {20000, 1.5, 2, 3, 0.25};
    tools.params[3].q = 7;
    for (const char* name : {"GND", "VCC", "CLK", "DATA"}) {
        NetNames().FindOrAdd(name);
    }
    // Number, text and boolean are all used, so the first flash below carries one property of
    // every kind this job defines.
    PROPERTY_TABLE& props = Board().properties;
    const PROP_DEF* height = props.FindOrAddPropertyDef("Height", kPropNumber);
    const PROP_DEF* part = props.FindOrAddPropertyDef("Part", kPropText);
    const PROP_DEF* fitted = props.FindOrAddPropertyDef("Fitted", kPropBoolean);

    OpenRegion({kUnselectedBank, 1, 1}, kFlash, round);
    ASSERT_TRUE(AddFlashElement({1000, 2000}));
    *GetCurrentNetWord() = 1;
    // This points to the element added last, so the properties have to be attached before the next
    // flash is added.
    auto* flash = static_cast<FLASH_RECORD*>(Board().currentDbp.element);
    EL_PROP number{.definition = height, .number = 2.5};
    flash->props.push_back(number);
    flash->props.push_back(MakeTextProp(props, part, "R12"));
    EL_PROP yes{.definition = fitted, .boolean = true};
    flash->props.push_back(yes);
    ASSERT_TRUE(AddFlashElement({3000, 2000}));
    OpenRegion({kUnselectedBank, 1, 1}, kStraight, round);
    ASSERT_TRUE(AddStraightElement({{0, 0}, {5000, 0}}));
    *GetCurrentNetWord() = 3;
    OpenRegion({kUnselectedBank, 1, 1}, kArc, customIndex);
    lARC arc{};
    arc.start = {0, 1000};
    arc.end = {1000, 0};
    // Both ends lie 6000 and 7000 from the centre along the axes, the start as (7000, 6000) and
    // the end as (6000, 7000), so the radius is the same at either end.
    arc.centre = {7000, 7000};
    arc.InitArc(false);
    ASSERT_TRUE(AddArcElement(arc));
    // The one element in the selected bank, with a hole in its polygon, so the round trip covers
    // both banks and polygons of more than one outline.
    OpenRegion({kSelectedBank, 1, 1}, kRegionKind, kNoDCode);
    auto* group = new lPOLYGROUP(lPOLY(lRECT{0, 0, 4000, 3000}));
    group->AddHole(new lPOLY(lRECT{1000, 1000, 2000, 2000}));
    group->tag = 2;
    ASSERT_TRUE(AddRegionElement(group));
    // Level 2 of layer 1 is the scratch level, which older file versions cannot hold.
    OpenRegion({kUnselectedBank, 1, 2}, kFlash, round);
    ASSERT_TRUE(AddFlashElement({-500, -600}));
    // Id 1, the first fresh id of an empty job, so that a second save is
    // the same file.
    OpenRegion({kUnselectedBank, 2, 1}, kRoutingPath, 3);
    auto* path = NewPathRecord({{0, 0}, {4000, 0}, {4000, 900}}, 3);
    path->path.net = 0;
    AddRecordToCurrentRegion(path);
    MakeTextBlock(3, "K7");
    // What is added until the matching pop belongs to the block. Its grid is 2 by 3, so the single
    // flash inside stands for six copies.
    PushBlockLevel(SR_PTR{2, 3, 10000, 20000, {1, 0}}, 1);
    OpenRegion({kUnselectedBank, 2, 1}, kFlash, round);
    ASSERT_TRUE(AddFlashElement({100, 100}));
    PopBlockLevel();
}

// Holds plain values copied out of the job, so an image taken before a new JobScope can still be
// compared after the load.
struct JOB_IMAGE {
    std::vector<std::string> elements;
    std::vector<LYDESC> layers;
    std::vector<std::string> dcodes;
    std::array<std::int32_t, 256> diameters{};
    NC_TOOL_PARAMS tool3;
    std::size_t nets = 0;
};

JOB_IMAGE ImageOfJob() {
    JOB_IMAGE image;
    image.elements = DumpBoard();
    image.layers = {LayerDesc(1), LayerDesc(2)};
    BoardDCodes().ForEachDCode([&](DIX_DESC& record) {
        const DC_SHAPE& shape = record.shape;
        const CUSTOM_SHAPE_DATA* custom = GetCustomShapeData(shape);
        // Custom shapes are compared by their number of primitives, not by their points; shapes of
        // other kinds print 0 there.
        image.dcodes.push_back(FormatString("D%u k%d %d %d r%g p%zu", record.number, shape.kind,
                                            shape.x, shape.y, shape.rotation,
                                            custom != nullptr ? custom->primitives.size() : 0));
    });
    image.diameters = BoardTools().diameter;
    image.tool3 = BoardTools().params[3];
    image.nets = NetNames().Entries().size();
    return image;
}

TEST_F(JobRecords, ASmallJobReadsBackEqual) {
    BuildSmallJob();
    const JOB_IMAGE written = ImageOfJob();
    const std::vector<TEXT_BLOCK_NODE> blocks = TextBlocksOf(3);
    const std::string path = root + "/small.bin";
    ASSERT_TRUE(Save(path));
    // Empties the table before the load, so that the names counted below are those from the file.
    NetNames().Clear();

    const JobScope fresh;
    ASSERT_EQ(Load(Read(path)), 0);
    const JOB_IMAGE read = ImageOfJob();
    EXPECT_EQ(read.elements, written.elements);
    EXPECT_EQ(read.layers, written.layers);
    EXPECT_EQ(read.diameters, written.diameters);
    EXPECT_EQ(read.tool3, written.tool3);
    // Four names from the file beside the reserved ones, which the table holds from the start.
    EXPECT_EQ(read.nets, kReservedNetNames + 4);
    // The rotated rectangle is kept as a custom shape carrying the rotation.
    ASSERT_EQ(read.dcodes.size(), 3U);
    EXPECT_EQ(read.dcodes[0], written.dcodes[0]);
    EXPECT_EQ(read.dcodes[1], written.dcodes[1]);
    EXPECT_EQ(BoardDCodes().GetDCodeShape(12)->kind, kShapeCustom);
    const std::vector<TEXT_BLOCK_NODE> readBlocks = TextBlocksOf(3);
    ASSERT_EQ(readBlocks.size(), 1U);
    EXPECT_EQ(readBlocks[0].text, blocks[0].text);
    EXPECT_EQ(readBlocks[0].fontName, blocks[0].fontName);
    EXPECT_EQ(readBlocks[0].origin, blocks[0].origin);
    EXPECT_EQ(readBlocks[0].form, blocks[0].form);
    ExpectCountersMatchRecount();

    // Saved again, the file is the same.
    const std::string again = root + "/again.bin";
    // Equal bytes are a stricter test than equal dumps: they also cover the order of regions and
    // the block ids, which neither save may change.
    ASSERT_TRUE(Save(again));
    EXPECT_EQ(Read(again), Read(path));
}

// A text block with no strokes in the font, for the reader to draw.
void MakeStrokelessTextBlock(int layer, const char* font) {
    // The region itself names D10 here, since there is no stroke to take it from. MakeTextBlock
    // does the opposite and leaves the region without a D-code.
    REGION* block = InitRegion(kTextBlock, BoardDCodes().GetDCodeIndex(10));
    auto node = std::make_unique<TEXT_BLOCK_NODE>();
    node->type = kTextBlockNode;
    node->ownerRegion = block;
    node->text = "AB";
    node->fontName = font;
    node->form.height = 32767;
    block->contents = std::move(node);
    LinkRegionAtHead(*GetTargetSublayer(kUnselectedBank, layer, 1), block);
}

// A block stored without strokes is drawn as the job loads; one whose font
// cannot draw it is left out, with one warning for the file, and the rest
// loads. A stored block draws again with the D-code of its strokes.
TEST_F(JobRecords, TextBlocksWithoutStrokesAreDrawnOrLeftOut) {
    const TEST_FONT_FOLDER fonts;
    // The folder holds one font, the one for Roman, so text in Simplex cannot be drawn during this
    // test.
    fonts.Write("hroman", StandardFont(kTestGlyphs));
    const std::uint32_t d10 = DefineJobDCode(10, MakeShape(kShapeRound, 100, 0));
    MakeTextBlock(3, "K7");
    // With K7 the file holds four text blocks. K7 is in Simplex too but brings its own stroke and
    // stays; the two strokeless Simplex blocks are left out, so two blocks remain.
    for (const char* font : {"Simplex", "Roman", "Simplex"}) {
        MakeStrokelessTextBlock(3, font);
    }
    const std::string path = root + "/texts.bin";
    ASSERT_TRUE(Save(path));

    const JobScope fresh;
    ASSERT_EQ(Load(Read(path)), 0);
    const std::vector<TEXT_BLOCK_NODE> blocks = TextBlocksOf(3);
    ASSERT_EQ(blocks.size(), 2U);
    const auto& texts = platform.BoxTexts();
    // Two blocks are dropped but one message is expected, so the reader has to collect them for
    // the whole file.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& text) {
                                return text.find("without their strokes") != std::string::npos;
                            }),
              1);
    ExpectCountersMatchRecount();

    const SUBLAYER* sublayer = Board().banks[kUnselectedBank].entries[3].first;
    REGION* stored = nullptr;
    std::size_t drawn = 0;
    for (REGION* r = sublayer->chain; r != nullptr; r = r->next) {
        const auto& node = static_cast<const TEXT_BLOCK_NODE&>(*r->contents);
        if (node.text == "K7") {
            stored = r;
        } else if (node.fontName == "Roman" && node.chain != nullptr) {
            drawn = CountListNodes(node.chain->records);
        }
    }
    EXPECT_EQ(drawn, 2U);
    ASSERT_NE(stored, nullptr);
    // The region was saved without a D-code; this one comes from its stored stroke, and drawing
    // the text again depends on it.
    EXPECT_EQ(stored->dcode, d10);
    auto& text = static_cast<TEXT_BLOCK_NODE&>(*stored->contents);
    // Switches the stored block to the font that is available, so that building its geometry can
    // succeed.
    text.text = "AB";
    text.fontName = "Roman";
    text.form = {.height = 1000};
    ASSERT_TRUE(TextBlockService().BuildTextBlockGeometry(*stored));
    ASSERT_NE(stored->contents->chain, nullptr);
    EXPECT_EQ(stored->contents->chain->dcode, d10);
}

// Closed and open paths with compensation, straight and arc leads,
// overlaps and a precedence, on one rout layer.
std::vector<ROUTING_PATH> BuildRoutLayer() {
    // The tool needs its diameter before the paths are made, because the leads below are placed
    // half of it, 500, away from the outline.
    BoardTools().diameter[5] = 1000;
    BoardTools().type[5] = kToolRout;
    const std::vector<lPOINT> square{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
    std::vector<ROUTING_PATH> paths(4);
    MakeRoutingPath(paths[0], PolylineOf(square, false), 5, 0, 0);
    SetCompensation(paths[0], kCompensationRight);
    // The square runs along its lower edge from (0, 0) to (10000, 0), so its right side is
    // outside. The lead therefore meets the compensated path at y = -500, half the tool diameter
    // below the edge.
    EXPECT_TRUE(SetLead(paths[0], {5000, -500}, {4000, -1500}, kStraightLead, 0.5));
    MakeRoutingPath(paths[1], PolylineOf(square, false), 5, 21, 0);
    SetCompensation(paths[1], kCompensationLeft);
    // Compensated to the left the tool runs inside the square, so this lead meets it at y = +500.
    EXPECT_TRUE(SetLead(paths[1], {5000, 500}, {4000, 1500}, kArcLead, 0.75));
    // Up, then a clockwise half circle over the top.
    lPOLY hook;
    // An arc entry takes seven words: the mark, centre, radius, direction and a point. The points
    // (20000, 4000) and (24000, 4000) both lie 2000 from the centre (22000, 4000). The 3 counts
    // entries, the arc being one of them, not words.
    hook.SetVertexWords(std::vector<std::int32_t>{20000, 0, ARC_MARK, 22000, 4000, 2000, 1, 20000,
                                                  4000, 24000, 4000},
                        3);
    // Setting the words directly does not pass through a builder, so the flags and the bounding
    // box are brought into line by hand.
    hook.flags = PF_OPEN | PF_ARCS;
    hook.RecomputeBBox();
    MakeRoutingPath(paths[2], hook, 5, 22, 0);
    SetCompensation(paths[2], kCompensationLeft);
    MakeRoutingPath(paths[3], PolylineOf({{0, 20000}, {8000, 20000}, {8000, 26000}}, false), 5, 0,
                    0);
    SetCompensation(paths[3], kCompensationRight);
    EXPECT_TRUE(SetLead(paths[3], {8500, 23000}, {9500, 22000}, kArcLead, 0.25));
    OpenRegion({kUnselectedBank, 4, 1}, kRoutingPath, 5);
    for (const ROUTING_PATH& path : paths) {
        auto* record = new ROUTING_PATH_RECORD;
        // The record gets a copy, so the paths returned to the caller stay independent of the
        // board.
        record->path = path;
        AddRecordToCurrentRegion(record);
    }
    return paths;
}

std::vector<ROUTING_PATH> PathsOfLayer(std::size_t layer) {
    std::vector<ROUTING_PATH> paths;
    for (const SUBLAYER* sublayer = Board().banks[kUnselectedBank].entries[layer].first;
         sublayer != nullptr; sublayer = sublayer->next) {
        for (const REGION* region = sublayer->chain; region != nullptr; region = region->next) {
            for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                // The cast checks no kind, so the layer must hold nothing but routing paths.
                paths.push_back(static_cast<const ROUTING_PATH_RECORD*>(r)->path);
            }
        }
    }
    return paths;
}

TEST_F(JobRecords, RoutingPathsWithLeadsReadBackEqualAndSaveTheSameAgain) {
    std::vector<ROUTING_PATH> written = BuildRoutLayer();
    const std::string path = root + "/rout.bin";
    ASSERT_TRUE(Save(path));

    const JobScope fresh;
    // Boxes shown so far; the load must not add one, which means the paths came back without a
    // warning.
    const std::size_t boxes = platform.BoxTexts().size();
    ASSERT_EQ(Load(Read(path)), 0);
    EXPECT_EQ(platform.BoxTexts().size(), boxes);
    std::vector<ROUTING_PATH> read = PathsOfLayer(4);
    ASSERT_EQ(read.size(), written.size());
    // The store keeps the last added first.
    std::reverse(read.begin(), read.end());
    // Precedence, openness and both leads are compared one by one besides the overall test, so a
    // failure says which part was lost.
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_TRUE(RoutingPathsEqual(read[i], written[i])) << i;
        EXPECT_EQ(read[i].precedence, written[i].precedence) << i;
        EXPECT_EQ(read[i].path.IsOpen(), written[i].path.IsOpen()) << i;
        EXPECT_EQ(read[i].leadIn, written[i].leadIn) << i;
        EXPECT_EQ(read[i].leadOut, written[i].leadOut) << i;
    }
    const std::string again = root + "/rout-again.bin";
    ASSERT_TRUE(Save(again));
    EXPECT_EQ(Read(again), Read(path));
}

TEST_F(JobRecords, CopiesOfAStepAndRepeatBlockAreWrittenAsElementsWithoutOption2) {
    BuildSmallJob();
    const std::string path = root + "/flat.bin";
    // Leaves out kJobKeepStepRepeat. Two flashes on level 1, one on level 2 and the 2 by 3 copies
    // of the one in the block should then come back as nine.
    ASSERT_TRUE(Save(path, 14, kJobWriteNetIds));
    const JobScope fresh;
    ASSERT_EQ(Load(Read(path)), 0);
    // Five flashes outside the block and six copies of the one inside.
    EXPECT_EQ(FlashCount(), 3U + 6U);
    // The dump marks an element inside a block with its grid, so no line may show one once the
    // copies stand alone.
    for (const std::string& line : DumpBoard()) {
        EXPECT_EQ(line.find(" grid "), std::string::npos) << line;
    }
}

// A text block whose children are its stroke and a step-and-repeat block of
// -65537 by 65536 copies of a flash, saved with blocks expanded: the product
// of the counts is past the int range, and a count below 1 makes no copy, so
// the text block holds its stroke alone and the flash after it stays out.
TEST_F(JobRecords, ATextBlockCountsTheCopiesOfAHugeBlockAsTheWalkWritesThem) {
    DefineJobDCode(10, MakeShape(kShapeRound, 100, 0));
    MakeTextBlock(3, "K7");
    // The counts multiply to -4,295,032,832, which does not fit in 32 bits. The number of children
    // written for the text block has to agree with the copies the walk really makes, which is
    // none.
    REGION* block =
        MakeStepRepeatBlock(*TextBlockChildren(3), SR_PTR{-65537, 65536, 1000, 1000, {}}, 1);
    // Directs the next flash into the block, which is itself a child of the text block, so the two
    // are nested.
    Board().overrideSublayer = block->contents.get();
    OpenRegion({kUnselectedBank, 3, 1}, kFlash, BoardDCodes().GetDCodeIndex(10));
    ASSERT_TRUE(AddFlashElement({0, 0}));
    Board().overrideSublayer = nullptr;
    // Written after the text block: a wrong child count takes it in.
    OpenRegion({kUnselectedBank, 4, 1}, kFlash, BoardDCodes().GetDCodeIndex(10));
    ASSERT_TRUE(AddFlashElement({5, 5}));
    const std::string path = root + "/flat.bin";
    ASSERT_TRUE(Save(path, 14, kJobWriteNetIds));

    const JobScope fresh;
    ASSERT_EQ(Load(Read(path)), 0);
    // Two lines: the flash still on layer 4, and the stroke on layer 3. Had the child count been
    // one too high, the flash would have been read as part of the text block. The -64 is the net
    // word 0xFFFFFFC0 of an element that was given no net.
    EXPECT_EQ(DumpBoard(), (std::vector<std::string>{"k0 D10 5,5 n-64 p{} L4/1",
                                                     "k1 D10 300,400-300,1900 n-64 p{} L3/1"}));
}

TEST_F(JobRecords, OldVersionsKeepWhatTheirLayoutHolds) {
    BuildSmallJob();
    struct Case {
        int version;
        bool regions;
        bool levels;
    };
    // Version 4 holds neither regions nor scratch levels, version 5 adds the regions, and version
    // 10 has both.
    for (const Case c : {Case{5, true, false}, Case{4, false, false}, Case{10, true, true}}) {
        SCOPED_TRACE(c.version);
        const std::string path = root + "/v" + std::to_string(c.version) + ".bin";
        // Saving to an older layout can ask the user to confirm what is lost. Yes is queued
        // several times, as the versions may differ in how much they ask.
        platform.boxes.answers.assign(8, BoxAnswer::Yes);
        ASSERT_TRUE(Save(path, c.version));
        // Lasts for one pass of the loop, so the next version is again saved from the full job
        // built at the top and not from what this one loaded.
        const JobScope fresh;
        NetNames().Clear();
        ASSERT_EQ(Load(Read(path)), 0);
        const std::vector<std::string> lines = DumpBoard();
        const bool hasRegion =
            std::any_of(lines.begin(), lines.end(), [](auto& l) { return l.rfind("k3 ", 0) == 0; });
        EXPECT_EQ(hasRegion, c.regions);
        // A dump line ends in the layer and level, so a last part of /2 is an element on the
        // scratch level.
        const bool hasScratch = std::any_of(lines.begin(), lines.end(), [](auto& l) {
            return l.size() > 2 && l.compare(l.size() - 2, 2, "/2") == 0;
        });
        EXPECT_EQ(hasScratch, c.levels);
        // The long name survives in tag 17 of the fixed layer table too.
        EXPECT_EQ(LayerDesc(2).name, "A layer name well beyond thirty characters");
    }
}

TEST_F(JobRecords, ASaveOfAJobHoldingD40000IsRefusedAndTheOldFileStays) {
    BuildSmallJob();
    // The number is stored in 16 bits and read back as signed: 40000 would return as 40000 - 65536
    // = -25536.
    DefineJobDCode(40000, MakeShape(kShapeRound, 50, 0));
    const std::string path = Write("old.bin", "the previous job");
    // The check only reports, naming the number and what to do about it. The save below is refused
    // separately.
    EXPECT_FALSE(CheckDCodesStorable());
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_NE(platform.BoxTexts().back().find("D40000"), std::string::npos);
    EXPECT_NE(platform.BoxTexts().back().find("Renumber"), std::string::npos);
    // The writer refuses as well, before the D-code table.
    EXPECT_FALSE(Save(path));
    EXPECT_EQ(Read(path), "the previous job");
    // Beyond the old file and folders nothing may be left, in particular no half-written
    // temporary.
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        EXPECT_TRUE(entry.is_directory() || entry.path().filename() == "old.bin") << entry.path();
    }
}

TEST_F(JobRecords, CorruptedInputsGiveTheirErrors) {
    std::string nested;
    // Runs one time more than the limit. Each pass opens a block that is never closed, so the last
    // one is the first level too many.
    for (int i = 0; i <= kMaxJobNesting; ++i) {
        nested += Group(1, 0, 3) + Words({1, 1, 0, 0, 5});
    }
    STRING_WRITER names;
    names.WriteU32(1);
    names.WriteCountedString("Height");
    names.WriteU32(kPropNumber);
    const std::string nameTable = Byte(kTagPropertyNames) +
                                  Words({static_cast<std::uint32_t>(names.bytes.size())}) +
                                  names.bytes;
    // One property of 16 bytes: element 1, name index 5 and an eight-byte value. The name table
    // has a single entry, index 0.
    const std::string badProperty = Byte(kTagPropertyRecords) + Words({16}) + Words({1, 5, 0, 0});
    struct Case {
        const char* what;
        std::string bytes;
        int code;
        std::size_t flashes;
    };
    const std::string flash = Words({100, 200, 0});
    // The last number of a case is the flashes on the board after the load. Elements read before
    // an error stay there: the truncated file keeps its first flash, and the bad property is
    // noticed only once its flash has been added. A group of count 0 is no error and does not end
    // the section.
    const Case cases[] = {
        {"a whole file", Preamble() + Group(1, 10, 0) + flash, 0, 1},
        {"a flash group of count 0", Preamble() + Group(0, 10, 0) + Group(1, 10, 0) + flash, 0, 1},
        {"truncated inside an element", Preamble() + Group(2, 10, 0) + flash + "\x01\x02",
         kErrJobTruncated, 1},
        {"a kind code of 8", Preamble() + Group(1, 10, 8) + flash, kErrJobCorrupt, 0},
        {"bank 2", Preamble() + Words({1, 10, 0, 2, 1, 1}) + flash, kErrJobCorrupt, 0},
        {"nesting beyond the limit", Preamble() + nested, kErrJobCorrupt, 0},
        {"a property with an unknown name index",
         Preamble(nameTable + badProperty) + Group(1, 10, 0) + flash, kErrJobCorrupt, 1},
        {"a layer name longer than the file",
         Preamble(Byte(kTagLayerText) + Words({10, 1, 0xFFFFFFFF}) + "ab"), kErrJobCorrupt, 0},
        {"a polygon longer than the file",
         Preamble() + Group(1, 0, 4) + Words({1, 0xFFFFFFFF, 4, 0}), kErrJobCorrupt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new board for each case, so its flash count does not include those of earlier cases.
        const JobScope fresh;
        SetLastErrorNumber(0);
        EXPECT_EQ(Load(c.bytes), c.code);
        EXPECT_EQ(FlashCount(), c.flashes);
    }
}

TEST_F(JobRecords, ALowResFileIsScaledByItsResolutionFactor) {
    STRING_WRITER header;
    WriteJobHeaderPayload(header);
    // False leaves the resolution marker out, which makes the reader scale this file by the factor
    // of 100.
    const std::string lowRes =
        Preamble(Byte(kTagJobHeader) + Words({static_cast<std::uint32_t>(header.bytes.size())}) +
                     header.bytes,
                 false);
    // The flash at (10, 20) must arrive at (1000, 2000), and the size 100 of D10 as 10000: the
    // D-code table is scaled like the elements.
    ASSERT_EQ(Load(lowRes + Group(1, 10, 0) + Words({10, 20, 0})), 0);
    EXPECT_EQ(DumpBoard(), std::vector<std::string>{"k0 D10 1000,2000 n0 p{} L1/1"});
    EXPECT_EQ(BoardDCodes().GetDCodeShape(10)->x, 10000);
    // Routing paths never were in low-res files.
    EXPECT_EQ(Load(lowRes + Group(1, 3, 6)), kErrJobCorrupt);
}

struct POLYGON_POINT_CASE {
    const char* what;
    bool lowRes;
    // The second vertex of the triangle (10,20) x (30,40).
    std::uint32_t x;
};

// A polygon takes a vertex word equal to the arc mark for an arc entry of
// seven words, so a vertex on the mark, as stored or scaled up to it, drops
// its polygon with the warning of coordinates past the range; the next
// polygon is read.
TEST_F(JobRecords, PolygonVertexOnTheArcMarkDropsItsPolygon) {
    STRING_WRITER header;
    WriteJobHeaderPayload(header);
    const std::string headerRecord = Byte(kTagJobHeader) +
                                     Words({static_cast<std::uint32_t>(header.bytes.size())}) +
                                     header.bytes;
    // The first case stores the mark itself. In the second, 30000000 times 100 is 3,000,000,000,
    // past the signed 32-bit limit of 2,147,483,647, so the trouble appears only after scaling and
    // has to be looked for there as well.
    const POLYGON_POINT_CASE cases[] = {
        {"stored", false, static_cast<std::uint32_t>(ARC_MARK)},
        {"scaled by 100", true, 30000000},
    };
    for (const POLYGON_POINT_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const JobScope fresh;
        SetLastWarningNumber(0);
        // Two regions (the file's kind code 4) of one polygon of three
        // vertices each, net 0.
        const std::string bad = Words({1, 6, 0, 0, 10, 20, c.x, 20, 30, 40, 0});
        // The 6 is the number of vertex words, three points of two. The bad polygon has the same
        // length, and the reader must step over exactly that much to find this one.
        const std::string good = Words({1, 6, 0, 0, 10, 20, 30, 20, 30, 40, 0});
        ASSERT_EQ(Load(Preamble(headerRecord, !c.lowRes) + Group(2, 10, 4) + bad + good), 0);
        // One polygon is left, so dropping the first did not end the load.
        EXPECT_EQ(DumpBoard().size(), 1U);
        EXPECT_EQ(LastWarningNumber(), 10000 + kWarnCoordinatesExceed);
    }
}

TEST_F(JobRecords, InvalidDCodeNumbersAskError18) {
    STRING_WRITER table;
    table.WriteU8(kTagDCodeTable);
    table.WriteU16(40000);
    table.Put(Words({0, 100, 0}).data(), 12);
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    table.Put("\0\x0c\0\0", 4);
    table.WriteU16(0);
    const std::string inTable = RecordsHeader(14) + table.bytes + Byte(kTagEnd);
    // Answering No gives up the whole load, while Yes, further down, only skips this D-code. The
    // message shows the number as the signed 16-bit value, 40000 - 65536.
    platform.boxes.answers = {BoxAnswer::No};
    EXPECT_NE(Load(inTable), 0);
    EXPECT_NE(platform.BoxTexts().back().find("Invalid D Code number: -25536"), std::string::npos);
    EXPECT_NE(platform.BoxTexts().back().find("D Code will be ignored"), std::string::npos);

    const std::int32_t dcodes = BoardDCodes().Count();
    platform.boxes.answers = {BoxAnswer::Yes};
    EXPECT_EQ(Load(inTable), 0);
    // The entry was ignored, so the table has not grown.
    EXPECT_EQ(BoardDCodes().Count(), dcodes);

    // In a group header the number is replaced by D9999 when the user agrees.
    platform.boxes.answers = {BoxAnswer::Yes};
    ASSERT_EQ(Load(Preamble() + Group(1, 100000, 0) + Words({1, 2, 0})), 0);
    EXPECT_NE(platform.BoxTexts().back().find("It will be replaced with D9999"), std::string::npos);
    // The flash is kept and moved to D9999, unlike the table entry, which was dropped: an element
    // would otherwise be lost with its D-code number.
    EXPECT_EQ(DumpBoard(), std::vector<std::string>{"k0 D9999 1,2 n0 p{} L1/1"});
}

TEST_F(JobRecords, PropertiesOfADroppedElementAreNotGivenToTheNext) {
    STRING_WRITER names;
    names.WriteU32(2);
    names.WriteCountedString("Height");
    names.WriteU32(kPropNumber);
    names.WriteCountedString("Fitted");
    names.WriteU32(kPropBoolean);
    STRING_WRITER records;
    // Each record is 16 bytes: the element's position in the file counted from 1, the name index,
    // and an eight-byte value. Element 1 gets Height 1.5, element 2 Fitted false and element 3
    // Fitted true.
    records.Put(Words({1, 0}).data(), 8);
    records.WriteF64(1.5);
    records.Put(Words({2, 1, 0, 0}).data(), 16);
    records.Put(Words({3, 1, 1, 0}).data(), 16);
    const std::string props =
        Byte(kTagPropertyNames) + Words({static_cast<std::uint32_t>(names.bytes.size())}) +
        names.bytes + Byte(kTagPropertyRecords) +
        Words({static_cast<std::uint32_t>(records.bytes.size())}) + records.bytes;
    // The first flash lies out of range: warning 52, once, and no properties.
    const std::string bytes = Preamble(props) + Group(4, 10, 0) + Words({1000000001, 0, 0}) +
                              Words({10, 0, 0}) + Words({20, 0, 0}) + Words({1000000002, 0, 0});
    ASSERT_EQ(Load(bytes), 0);
    // A dropped element still uses up its position. The flash at 10,0 is element 2 and its false
    // prints as nothing; the one at 20,0 is element 3 and gets true. If dropped elements were not
    // counted, 10,0 would wrongly receive the Height.
    EXPECT_EQ(DumpBoard(), (std::vector<std::string>{"k0 D10 10,0 n0 p{} L1/1",
                                                     "k0 D10 20,0 n0 p{Fitted=True;} L1/1"}));
    std::size_t warnings = 0;
    for (const std::string& text : platform.BoxTexts()) {
        warnings +=
            text.find("Some coordinates exceed maximum allowed") != std::string::npos ? 1U : 0U;
    }
    // Two flashes are out of range, the first and the last, yet the user is told once.
    EXPECT_EQ(warnings, 1U);
}

TEST_F(JobRecords, StepAndRepeatIdsOfAFileMapToFreshIds) {
    // A group of kind 3 opens the block, followed by its grid, steps and the id 42. The same kind
    // with a count of 0 closes it.
    const std::string block = Group(1, 0, 3) + Words({2, 1, 500, 0, 42}) + Group(1, 10, 0) +
                              Words({0, 0, 0}) + Group(0, 0, 3);
    // The block stands twice in the file under one id, as the same block does when it has elements
    // in several places.
    ASSERT_EQ(Load(Preamble() + block + block), 0);
    std::vector<std::int32_t> ids;
    for (const SUBLAYER* s = Board().banks[0].entries[1].first; s != nullptr; s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            if (r->kind == kStepRepeat) {
                ids.push_back(static_cast<const SR_NODE&>(*r->contents).blockId);
            }
        }
    }
    ASSERT_FALSE(ids.empty());
    // Both parts must share one new id, or they would no longer belong together. The file's 42 is
    // not kept, as it could already be taken in a job that has blocks of its own.
    for (const std::int32_t id : ids) {
        EXPECT_EQ(id, ids.front());
        EXPECT_NE(id, 42);
    }
}

TEST_F(JobRecords, TheDCodeTableAndElementSectionHaveTheirByteLayout) {
    const std::uint32_t d10 = DefineJobDCode(10, MakeShape(kShapeRound, 100, 0));
    DefineJobDCode(11, MakeShape(kShapeRect, 300, 200));
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, d10);
    ASSERT_TRUE(AddFlashElement({1000, 2000}));
    *GetCurrentNetWord() = 3;
    // The draw added inside is on the other bank, layer 4 and level 2, so each field of its group
    // header differs from the flash's.
    PushBlockLevel(SR_PTR{2, 1, 500, 0, {1, 0}}, 1);
    OpenRegion({kSelectedBank, 4, 2}, kStraight, d10);
    ASSERT_TRUE(AddStraightElement({{0, 0}, {10, 0}}));
    PopBlockLevel();

    const std::string table =
        WrittenBy(root + "/dcodes.bin", JobTableRecords().writeDCodes, kJobWriteNetIds);
    // Tag 1, then per D-code its u16 number, the data word, X, Y, kind,
    // secondary kind and two reserved bytes; a u16 0 ends the table.
    const std::string d10Bytes =
        std::string("\x0a\0", 2) + Words({0, 100, 0}) + std::string("\0\x0c\0\0", 4);
    // Numbers are stored low byte first, so 11 is 0b 00. Lengths are given because of the zeros
    // inside the literals.
    const std::string d11Bytes =
        std::string("\x0b\0", 2) + Words({0, 300, 200}) + std::string("\x02\x0c\0\0", 4);
    EXPECT_EQ(table, Byte(kTagDCodeTable) + d10Bytes + d11Bytes + std::string("\0\0", 2));

    // The expected bytes below depend on both options: net ids add the last word of every element,
    // and keeping blocks writes one draw between a start and an end header instead of two draws.
    const std::string section = WrittenBy(root + "/elements.bin", JobTableRecords().writeElements,
                                          kJobWriteNetIds | kJobKeepStepRepeat);
    // Layer 1 bank 0: the flash of D10 at level 1 with its net id; layer 4
    // bank 1: the block (start header, grid and id), its draw, its end.
    const std::string expected = Group(1, 10, 0) + Words({1000, 2000, 3}) +
                                 Words({1, 0, 3, 0, 0, 0}) + Words({2, 1, 500, 0, 1}) +
                                 Words({1, 10, 1, 1, 4, 2}) + Words({0, 0, 10, 0, 0xFFFFFFC0}) +
                                 Words({0, 0, 3, 0, 0, 0});
    // The draw was given no net, so its word is 0xFFFFFFC0, which the dumps print as -64.
    EXPECT_EQ(section, expected);
}

TEST_F(JobRecords, AnImportMovesLayersByTheOffsetAndTranscodesClashingDCodes) {
    OpenRegion({kUnselectedBank, 3, 1}, kFlash, DefineJobDCode(10, MakeShape(kShapeRound, 100, 0)));
    ASSERT_TRUE(AddFlashElement({0, 0}));
    WritableLayerDesc(3).name = "from the file";
    const std::string path = root + "/part.bin";
    ASSERT_TRUE(Save(path));

    // The job's own D10 is square and in use.
    const JobScope job;
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, DefineJobDCode(10, MakeShape(kShapeSquare, 70, 0)));
    ASSERT_TRUE(AddFlashElement({5, 5}));
    // Must come before the load: the import notes clashing D-codes here while it reads, and the
    // renumbering afterwards works from these notes.
    InitTranscodeState(ImportTranscoding(), nullptr);
    // Layer 3 of the file becomes layer 13, and the flash at (0, 0) moves to (1, 2).
    JobImportParameters() = {.layerOffset = 10, .offset = {1, 2}};
    const int code = Load(Read(path), kJobImport);
    // Put back before the assertion, because a failed ASSERT leaves the test at once and the
    // offsets would then reach later tests.
    JobImportParameters() = {};
    ASSERT_EQ(code, 0);
    // The import command settles the numbers once the file is read.
    ASSERT_TRUE(RenumberAllGroups(ImportTranscoding()));
    EXPECT_EQ(LayerDesc(13).name, "from the file");
    EXPECT_EQ(LayerDesc(3).name, "");
    const std::vector<std::string> lines = DumpBoard();
    ASSERT_EQ(lines.size(), 2U);
    // The job's own flash is neither moved nor renumbered; only what came from the file may
    // change.
    EXPECT_EQ(lines[0], "k0 D10 5,5 n-64 p{} L1/1");
    // The file's round D10 went to another number; the job's D10 stays square.
    EXPECT_NE(lines[1].find(" 1,2 "), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find(" D10 "), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 5), "L13/1");
    EXPECT_EQ(BoardDCodes().GetDCodeShape(10)->kind, kShapeSquare);
}

// Flashes of D10 on the layer, one per net word, a step apart.
void AddNetFlashes(int layer, std::initializer_list<std::int32_t> words) {
    OpenRegion({kUnselectedBank, layer, 1}, kFlash,
               DefineJobDCode(10, MakeShape(kShapeRound, 100, 0)));
    std::int32_t x = 0;
    for (const std::int32_t word : words) {
        // The first flash is at x = 1000 and each further one 1000 on. The net is set after
        // adding, as it applies to the element added last.
        ASSERT_TRUE(AddFlashElement({x += 1000, 0}));
        SetCurrentElementNet(word);
    }
}

// "layer: net label" of every element, as the dump lists them.
std::vector<std::string> NetsOfElements() {
    std::vector<std::string> nets;
    for (const std::string& line : DumpBoard()) {
        // The net word follows the first " n" and the layer the last " L". std::stoi stops at the
        // space behind the number, so the rest of the line does no harm.
        const std::size_t at = line.find(" n");
        const std::size_t layer = line.rfind(" L");
        nets.push_back(line.substr(layer + 2) + ": " +
                       NetLabel(std::stoi(line.substr(at + 2)), false));
    }
    // Sorted, so a test does not depend on the order in which the board lists its elements.
    std::sort(nets.begin(), nets.end());
    return nets;
}

std::int32_t Word(std::int32_t id, std::int32_t flags = 0) {
    return WithNetNumber(flags, id);
}

TEST_F(JobRecords, ASingleNamedNetIsSavedWithItsText) {
    const std::int32_t gnd = NetNames().FindOrAdd("GND");
    // One net has a name and one is just the number 7. The table must be written even for a single
    // name, or the text GND would be lost and only its id remain.
    AddNetFlashes(1, {Word(gnd, kNetNoConnectFlag), Word(7)});
    const std::string path = root + "/one-net.bin";
    ASSERT_TRUE(Save(path));
    const JobScope fresh;
    ASSERT_EQ(Load(Read(path)), 0);
    EXPECT_EQ(NetNames().Find("GND"), gnd);
    EXPECT_EQ(NetsOfElements(), (std::vector<std::string>{"1/1: 7", "1/1: GND N/C"}));
}

// Both jobs number their names from -4; the merged elements keep their texts
// and flags, numbered nets stay as they are.
TEST_F(JobRecords, AMergedJobKeepsTheTextsOfBothSetsOfNames) {
    const std::int32_t gnd = NetNames().FindOrAdd("GND");
    const std::int32_t vcc = NetNames().FindOrAdd("VCC");
    // In this file GND is -4 and VCC is -5, while 5 is a numbered net with no entry in the table.
    AddNetFlashes(1, {Word(gnd), Word(vcc, kNetEndPointFlag), Word(5)});
    const std::string path = root + "/named.bin";
    ASSERT_TRUE(Save(path));

    const JobScope job;
    // Here -4 is CLK, so the file's GND has to get another id. VCC is -5 in both jobs and must end
    // up as one name.
    const std::int32_t clk = NetNames().FindOrAdd("CLK");
    const std::int32_t vccHere = NetNames().FindOrAdd("VCC");
    AddNetFlashes(1, {Word(clk), Word(vccHere)});
    InitTranscodeState(ImportTranscoding(), nullptr);
    JobImportParameters() = {.layerOffset = 10};
    const int code = Load(Read(path), kJobImport);
    JobImportParameters() = {};
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(RenumberAllGroups(ImportTranscoding()));
    // Layers 1 and 11 tell the job's elements from the imported ones. An imported element still on
    // id -4 would read CLK here instead of GND.
    EXPECT_EQ(NetsOfElements(), (std::vector<std::string>{"1/1: CLK", "1/1: VCC", "11/1: 5",
                                                          "11/1: GND", "11/1: VCC"}));
}

// Before names took negative ids the table numbered them from 0, the ids of
// numbered nets; such a file is renumbered as it loads.
TEST_F(JobRecords, AJobThatNumberedNamesFromZeroLoadsWithNegativeIds) {
    // Assign sets the id directly, which reproduces the old numbering; FindOrAdd would hand out
    // negative ids.
    NetNames().Assign("GND", 0);
    NetNames().Assign("VCC", 1);
    // The words 0 and 1 are names because the table lists them, while 9 is not in it and stays a
    // numbered net.
    AddNetFlashes(2, {Word(0, kNetNoConnectFlag), Word(1), Word(9)});
    const std::string path = root + "/old-ids.bin";
    ASSERT_TRUE(Save(path));
    const JobScope fresh;
    ASSERT_EQ(Load(Read(path)), 0);
    EXPECT_TRUE(IsNamedNetNumber(NetNames().Find("GND")));
    EXPECT_TRUE(IsNamedNetNumber(NetNames().Find("VCC")));
    // The flags are kept as the ids change: GND still shows its no-connect mark.
    EXPECT_EQ(NetsOfElements(), (std::vector<std::string>{"2/1: 9", "2/1: GND N/C", "2/1: VCC"}));
}

} // namespace
} // namespace kv
