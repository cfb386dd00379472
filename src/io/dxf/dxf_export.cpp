/*
 * Writes board layers to DXF files, either together in one file or split by their recorded file
 * names. ExportDXF hands the layers to DXF_EXPORT, whose WriteFile first collects the blocks that
 * the elements will refer to, then writes header, tables, blocks and entities in that order
 * through one shared context. Layers that cannot go out element by element are written as outline
 * polygons instead. The pairs pass through DXF_CHANNEL_WRITER into the export file, and a path is
 * recorded as written once its file is finished.
 */
#include "io/dxf/dxf_export.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "io/drive/export_options.hpp"
#include "io/dxf/dxf_entities.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <dxflib/dl_dxf.h>
#include <dxflib/dl_writer_ascii.h>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kv {

namespace {

// Board colour indexes 0..15 as AutoCAD colours.
constexpr std::array<int, 16> kDxfColours{256, 5,   3,   4,   1,  6,   15, 8,
                                          252, 163, 121, 131, 23, 221, 2,  7};
// $INSUNITS by unit code: inch, mil, cm, mm, micron.
constexpr std::array<int, 5> kDxfInsUnits{1, 9, 5, 4, 13};

// dxflib's writer, its pairs going into an export file's channel: the file
// is written to a temporary that replaces the target only when complete.
class DXF_CHANNEL_WRITER final : public DL_WriterA {
public:
    // The channel is held by reference and must outlive the writer. The 2000 version makes dxflib
    // write polylines as LWPOLYLINE, which the entity code relies on when it adds its own width.
    explicit DXF_CHANNEL_WRITER(TEXT_CHANNEL& channel)
        : DL_WriterA("", DL_VERSION_2000), channel_(channel) {}

    // Shortest fixed form that reads back the same double.
    void dxfReal(int gc, double value) const override {
        // The fixed form of the largest double has 309 digits, and tiny values need a little more
        // than that in zeros and digits, so the buffer is far larger than usual coordinates call
        // for.
        std::array<char, 400> text{};
        // Room for a ".0" after a whole number.
        const auto [end, error] = std::to_chars(text.data(), text.data() + text.size() - 2, value,
                                                std::chars_format::fixed);
        if (error != std::errc()) {
            WritePair(gc, "0.0");
            return;
        }
        std::string_view number(text.data(), static_cast<std::size_t>(end - text.data()));
        // A whole number comes out without a point: 25 becomes 25.0, while 0.5 stays as it is. The
        // two characters go into the room held back above.
        if (number.find('.') == std::string_view::npos) {
            end[0] = '.';
            end[1] = '0';
            number = std::string_view(text.data(), number.size() + 2);
        }
        WritePair(gc, number);
    }
    void dxfInt(int gc, int value) const override {
        std::array<char, 16> text{};
        const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
        WritePair(gc, std::string_view(text.data(), static_cast<std::size_t>(end - text.data())));
    }
    void dxfHex(int gc, int value) const override {
        std::array<char, 16> text{};
        // The cast makes a negative value its 32-bit pattern, so -1 is written as FFFFFFFF and not
        // with a minus sign.
        const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(),
                                                static_cast<unsigned int>(value), 16);
        // to_chars gives lower-case digits; handles are written in upper case, so 255 becomes FF.
        for (char* c = text.data(); c != end; ++c) {
            *c = static_cast<char>(*c >= 'a' && *c <= 'f' ? *c - 'a' + 'A' : *c);
        }
        WritePair(gc, std::string_view(text.data(), static_cast<std::size_t>(end - text.data())));
    }
    // The value must be a terminated string and not null, since its length is measured here.
    void dxfString(int gc, const char* value) const override { WritePair(gc, value); }
    void dxfString(int gc, const std::string& value) const override { WritePair(gc, value); }

private:
    // The code right-aligned in three columns, then the value, each on its
    // line; one pass into the channel through a buffer kept between pairs.
    void WritePair(int gc, std::string_view value) const {
        std::array<char, 16> code{};
        const auto [end, error] = std::to_chars(code.data(), code.data() + code.size(), gc);
        const auto digits = static_cast<std::size_t>(end - code.data());
        // Code 0 gets two blanks, 43 one and 100 none. The test keeps the unsigned subtraction
        // from wrapping for codes of four digits, such as 1000.
        pair_.assign(digits < 3 ? 3 - digits : 0, ' ');
        pair_.append(code.data(), digits);
        pair_ += '\n';
        pair_.append(value);
        pair_ += '\n';
        channel_.OutputText(pair_);
    }

    TEXT_CHANNEL& channel_;
    // Mutable because dxflib's write functions are const. Since each pair overwrites it, one
    // writer must not be used from two threads at once.
    mutable std::string pair_;
};

// The layer's name without folders, quotes removed and blanks as
// underscores; "L<n>" for a layer without a name.
std::string DxfLayerName(int layer) {
    if (LayerDesc(layer).name.empty()) {
        return "L" + std::to_string(layer);
    }
    std::string name;
    // A layer named "/job/top side.gbr" becomes top_side.gbr. The LAYER table and the entities
    // both take their names from here, which is what ties them together.
    for (const char c : GetLastPathComponent(GetLayerNameRaw(layer))) {
        if (c == '"') {
            continue;
        }
        name += c == ' ' ? '_' : c;
    }
    return name;
}

int DxfColour(int layer) {
    const int colour = LayerDesc(layer).color;
    // A colour outside 0 to 15 falls back to 256 and never indexes the table.
    return colour >= 0 && colour < 16 ? kDxfColours[static_cast<std::size_t>(colour)] : 256;
}

// Element by element, unless the layer is negative or has scratch: those
// are only right as their outline polygons.
bool DxfTakesEntities(int layer) {
    // Both the collecting of blocks and the writing of entities ask this, so that a layer written
    // with inserts has had its blocks collected. Scratch in either bank is enough to refuse the
    // layer.
    return (LayerDesc(layer).cfg.state & kLayerNegative) == 0 &&
           !LayerEntryHasScratch(BankLayerEntry(kUnselectedBank, layer)) &&
           !LayerEntryHasScratch(BankLayerEntry(kSelectedBank, layer));
}

// Goes down into nested blocks, because their flashes also become inserts. The set keeps each
// number once however many flashes use it.
void CollectDxfFlashDCodes(const REGION* chain, std::set<std::int32_t>& numbers) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        if (r->kind == kFlash) {
            numbers.insert(static_cast<std::int32_t>(BoardDCodes().Record(r->dcode).number));
        } else if (IsBlockKind(r->kind) && r->contents) {
            CollectDxfFlashDCodes(r->contents->chain, numbers);
        }
    }
}

// The blocks a file needs: D-code blocks of every flash of the eligible
// layers, and the step-and-repeat blocks standing directly in their layers,
// each named once in the order found so that an unchanged job gives the same
// file.
struct DXF_FILE_BLOCKS {
    // Sorted, so the blocks come out by rising number whatever the order of the flashes.
    std::set<std::int32_t> dcodes;
    // The layer is kept with each node because the block's contents are written on that layer.
    std::vector<std::pair<int, const SR_NODE*>> arrays;
};

// Returns the lists and also fills context.arrayBlocks, which the tables, the blocks and the
// entities look up later. It must therefore run before any of them.
DXF_FILE_BLOCKS CollectDxfBlocks(const std::vector<int>& layers, DXF_EXPORT_CONTEXT& context) {
    DXF_FILE_BLOCKS blocks;
    for (const int layer : layers) {
        if (!DxfTakesEntities(layer)) {
            continue;
        }
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
                if (!IsSublayerClear(s)) {
                    CollectDxfFlashDCodes(s->chain, blocks.dcodes);
                }
                // Goes through the sublayer's own chain without descending: a step-and-repeat
                // inside another block is written out as copies and needs no name.
                for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                    if (r->kind == kStepRepeat && r->contents) {
                        const auto* node = static_cast<const SR_NODE*>(r->contents.get());
                        blocks.arrays.emplace_back(layer, node);
                        // The node is appended first, so the size is already 1 for the first block
                        // and it is called SnR1.
                        context.arrayBlocks.emplace(node,
                                                    "SnR" + std::to_string(blocks.arrays.size()));
                    }
                }
            }
        }
    }
    return blocks;
}

void DxfPair(DL_WriterA& writer, int code, const std::string& value) {
    writer.dxfString(code, value);
}

void WriteDxfHeader(DXF_EXPORT_CONTEXT& context, const std::vector<int>& layers) {
    DL_WriterA& w = context.writer;
    // dxflib opens the HEADER section and leaves it open for further variables; the ENDSEC at the
    // end of this function closes it.
    context.dxf.writeHeader(w);
    SET_OF_SMALL_INTS set;
    for (const int layer : layers) {
        set.Set(layer, true);
    }
    lRECT a{0, 0, 0, 0};
    lRECT b{0, 0, 0, 0};
    // Layers without elements leave both boxes at the origin.
    if (std::any_of(layers.begin(), layers.end(), LayerHasData)) {
        a = GetLayerSetExtent(set, true, true);
        a.Inflate(2000 * ResolutionFactor());
        b = a;
        // The sides are measured in 64 bits, as the difference of two 32-bit coordinates may not
        // fit in 32. An eighth of the longer side is then added all round: a box of 8000 by 4000
        // grows by 1000 on each side.
        const auto larger = static_cast<std::uint32_t>(
            std::max(std::int64_t{b.maxx} - b.minx, std::int64_t{b.maxy} - b.miny));
        b.Inflate(static_cast<std::int32_t>(larger >> 3));
        // The drawing limits take in the origin even when the board lies away from it; the extents
        // do not.
        b.IncludePoint(0, 0);
    }
    // A header point is its variable name under code 9, followed by x and y under 10 and 20.
    const auto point = [&](const char* name, std::int32_t x, std::int32_t y) {
        DxfPair(w, 9, name);
        w.dxfReal(10, context.Out(x));
        w.dxfReal(20, context.Out(y));
    };
    DxfPair(w, 9, "$INSUNITS");
    // The table is indexed without a check, so the unit must be one of its five codes.
    // DxfExportOptionsFromSettings ensures this for options made from the settings.
    w.dxfInt(70, kDxfInsUnits[static_cast<std::size_t>(context.options.units)]);
    point("$EXTMIN", a.minx, a.miny);
    point("$EXTMAX", a.maxx, a.maxy);
    point("$LIMMIN", b.minx, b.miny);
    point("$LIMMAX", b.maxx, b.maxy);
    DxfPair(w, 9, "$DIMEXE");
    w.dxfReal(40, 1.25);
    DxfPair(w, 9, "$TEXTSTYLE");
    DxfPair(w, 7, "Standard");
    DxfPair(w, 9, "$ENDCAPS");
    // 1 stands for round end caps, and the 0 for $ANGDIR below for angles that run
    // counter-clockwise.
    w.dxfInt(280, 1);
    DxfPair(w, 9, "$ANGDIR");
    w.dxfInt(70, 0);
    DxfPair(w, 0, "ENDSEC");
}

// Writes the head of a symbol table with its handle and number of entries. The caller adds the
// entries and must close the table with ENDTAB.
void OpenDxfTable(DL_WriterA& w, const char* name, const char* handle, int count) {
    DxfPair(w, 0, "TABLE");
    DxfPair(w, 2, name);
    DxfPair(w, 5, handle);
    DxfPair(w, 100, "AcDbSymbolTable");
    w.dxfInt(70, count);
}

// Names the layers and blocks that the later sections use. The entries must match those sections:
// layers by DxfLayerName, blocks by the same names as in WriteDxfBlocks.
void WriteDxfTables(DXF_EXPORT_CONTEXT& context, const std::vector<int>& layers,
                    const DXF_FILE_BLOCKS& blocks) {
    DL_Dxf& dxf = context.dxf;
    DL_WriterA& w = context.writer;
    DxfPair(w, 0, "SECTION");
    DxfPair(w, 2, "TABLES");
    // The viewport table, like the view and UCS tables further down, is written complete by dxflib
    // and needs no ENDTAB here.
    dxf.writeVPort(w);
    OpenDxfTable(w, "LTYPE", "5", 3);
    dxf.writeLinetype(w, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(w, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(w, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
    DxfPair(w, 0, "ENDTAB");
    // One more than the exported layers, for layer 0, which is written first.
    OpenDxfTable(w, "LAYER", "2", static_cast<int>(layers.size()) + 1);
    const auto layerEntry = [&](const std::string& name, int colour) {
        DL_Attributes attributes(std::string(), colour, -1, 100, "CONTINUOUS");
        attributes.setLinetypeScale(1.0);
        dxf.writeLayer(w, DL_LayerData(name, 0), attributes);
    };
    layerEntry("0", 3);
    for (const int layer : layers) {
        layerEntry(DxfLayerName(layer), DxfColour(layer));
    }
    DxfPair(w, 0, "ENDTAB");
    OpenDxfTable(w, "STYLE", "3", 1);
    dxf.writeStyle(w, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    DxfPair(w, 0, "ENDTAB");
    dxf.writeView(w);
    dxf.writeUcs(w);
    OpenDxfTable(w, "APPID", "9", 1);
    DxfPair(w, 0, "APPID");
    DxfPair(w, 5, "12");
    DxfPair(w, 100, "AcDbSymbolTableRecord");
    DxfPair(w, 100, "AcDbRegAppTableRecord");
    DxfPair(w, 2, "ACAD");
    w.dxfInt(70, 0);
    DxfPair(w, 0, "ENDTAB");
    dxf.writeDimStyle(w, 10, 1, 0, 20, 20);
    // This call opens the BLOCK_RECORD table with the standard spaces and leaves it open. The
    // named records follow, and the ENDTAB after the loops closes it.
    dxf.writeBlockRecord(w);
    for (const std::int32_t number : blocks.dcodes) {
        dxf.writeBlockRecord(w, "D" + std::to_string(number));
    }
    for (const auto& [layer, node] : blocks.arrays) {
        dxf.writeBlockRecord(w, context.arrayBlocks.at(node));
    }
    DxfPair(w, 0, "ENDTAB");
    DxfPair(w, 0, "ENDSEC");
}

void WriteDxfBlocks(DXF_EXPORT_CONTEXT& context, const DXF_FILE_BLOCKS& blocks) {
    DL_Dxf& dxf = context.dxf;
    DL_WriterA& w = context.writer;
    DxfPair(w, 0, "SECTION");
    DxfPair(w, 2, "BLOCKS");
    // The model and paper spaces must exist as blocks even though they are empty; the drawing's
    // own elements go into ENTITIES.
    for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(w, DL_BlockData(name, 0, 0, 0, 0));
        dxf.writeEndBlock(w, name);
    }
    // These come before the loop that sets a layer name, while the context still says layer 0.
    // Elements on layer 0 inside a block take the layer of the insert, so one D-code block serves
    // flashes on different layers.
    for (const std::int32_t number : blocks.dcodes) {
        WriteDxfDCodeBlock(context, number);
    }
    for (const auto& [layer, node] : blocks.arrays) {
        context.layer = layer;
        context.layerName = DxfLayerName(layer);
        const std::string& name = context.arrayBlocks.at(node);
        dxf.writeBlock(w, DL_BlockData(name, 0, 0, 0, 0));
        // The contents are drawn where the first copy stands, and the insert's rows and columns
        // place the others.
        context.stepOffset = {0, 0};
        for (const REGION* r = node->chain; r != nullptr; r = r->next) {
            // Not at top level: a step-and-repeat nested in this one is written out copy by copy
            // within the block.
            WriteDxfRegion(context, *r, false);
        }
        dxf.writeEndBlock(w, name);
    }
    DxfPair(w, 0, "ENDSEC");
}

void WriteDxfLayerEntities(DXF_EXPORT_CONTEXT& context, int layer) {
    context.stepOffset = {0, 0};
    // Selected elements lie in a bank of their own, so both are walked to export the whole layer.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                WriteDxfRegion(context, *r, true);
            }
        }
    }
}

void WriteDxfLayerPolygons(DXF_EXPORT_CONTEXT& context, int layer) {
    GRP_QT set(static_cast<std::uint32_t>(layer), true);
    OUTLINE_SET_OPTIONS options;
    options.negativeMargin = 2000 * ResolutionFactor();
    AddLayerOutlinesToSet(set, options);
    set.FlattenTree();
    // Takes over the groups released by the set and frees them at the end of the function.
    const GroupListPtr list(set.ReleaseGroups());
    WriteDxfPolyGroupList(context, list.get(), context.options.outlinesOnly);
}

class DXF_EXPORT {
public:
    DXF_EXPORT(EXPORT_RUN& run, const DXF_EXPORT_OPTIONS& options,
               std::vector<std::string>& written)
        : run_(run), options_(options), written_(written) {}

    bool WriteFile(std::string path, const std::vector<int>& layers);
    bool WriteLayerFiles(const std::vector<int>& layers);

private:
    std::string InFolder(const std::string& name) const {
        // The name must not be empty, since its first character is read. With the folder /out,
        // Layer3 becomes /out/Layer3, while a name that starts with a slash is left alone.
        return name.front() == '/' || options_.folder.empty() ? name : options_.folder + "/" + name;
    }

    EXPORT_RUN& run_;
    const DXF_EXPORT_OPTIONS& options_;
    std::vector<std::string>& written_;
};

bool DXF_EXPORT::WriteFile(std::string path, const std::vector<int>& layers) {
    if (!HasExtension(path, "dxf")) {
        path += ".dxf";
    }
    EXPORT_FILE file;
    // Set by the last step alone, so leaving the guarded part early reports failure and the path
    // is not recorded.
    bool done = false;
    RunGuarded([&] {
        if (!file.OpenExportFile(run_, path, kCodingAscii)) {
            return;
        }
        DL_Dxf dxf;
        DXF_CHANNEL_WRITER writer(file.Channel());
        // Starts on layer 0 with no offset; the D-code blocks depend on that layer name.
        DXF_EXPORT_CONTEXT context{dxf, writer, options_, UnitsToDatabaseFactor(options_.units),
                                   0,   "0",    {0, 0},   {}};
        // Comes before any output, because the tables already list the blocks that the entities
        // refer to.
        const DXF_FILE_BLOCKS blocks = CollectDxfBlocks(layers, context);
        WriteDxfHeader(context, layers);
        WriteDxfTables(context, layers, blocks);
        WriteDxfBlocks(context, blocks);
        DxfPair(writer, 0, "SECTION");
        DxfPair(writer, 2, "ENTITIES");
        for (const int layer : layers) {
            context.layer = layer;
            context.layerName = DxfLayerName(layer);
            // Even without asPolygons, a negative layer or one with scratch takes the polygon way.
            if (!options_.asPolygons && DxfTakesEntities(layer)) {
                WriteDxfLayerEntities(context, layer);
            } else {
                WriteDxfLayerPolygons(context, layer);
            }
        }
        DxfPair(writer, 0, "ENDSEC");
        dxf.writeObjects(writer, "");
        dxf.writeObjectsEnd(writer);
        DxfPair(writer, 0, "EOF");
        done = file.FinishExportFile();
    });
    if (done) {
        written_.push_back(path);
    }
    return done;
}

// Neighbouring layers recorded under one file name go into one file; a layer
// without a name into "Layer<n>.dxf".
bool DXF_EXPORT::WriteLayerFiles(const std::vector<int>& layers) {
    // The index moves inside the body, once for each layer taken into a group. Only neighbours are
    // joined: names A, A, B, A give groups of two, one and one.
    for (std::size_t i = 0; i < layers.size();) {
        const std::string name = GetLayerFileName(layers[i]);
        std::vector<int> group{layers[i]};
        ++i;
        if (!name.empty()) {
            for (; i < layers.size() && SameFileName(GetLayerFileName(layers[i]), name); ++i) {
                group.push_back(layers[i]);
            }
        }
        const std::string file = name.empty() ? "Layer" + std::to_string(group.front())
                                              : SafeLayerFileName(name, group.front());
        // The first failure ends the run; files finished before it stay in the list of written
        // paths.
        if (!WriteFile(InFolder(file), group)) {
            return false;
        }
    }
    return true;
}

} // namespace

DXF_EXPORT_OPTIONS DxfExportOptionsFromSettings(const CAM_SETTINGS& settings) {
    DXF_EXPORT_OPTIONS options;
    options.units = settings.Get(settings::kDisplayUnits);
    // An unknown unit becomes inch, which keeps the unit code within the header's $INSUNITS table.
    if (options.units < kUnitsInch || options.units > kUnitsMicron) {
        options.units = kUnitsInch;
    }
    options.asPolygons = settings.Get(settings::kDxfExportAsPolygons) != 0;
    options.outlinesOnly = settings.Get(settings::kDxfExportOutlinesOnly) != 0;
    // The setting is stored the other way round, as no pads, so 0 turns them on.
    options.padsAtTraceEnds = settings.Get(settings::kDxfExportNoTraceEndPads) == 0;
    options.roundPadsAsCircle = settings.Get(settings::kDxfExportRoundPadsAsCircle) != 0;
    options.chainTraces = settings.Get(settings::kDxfExportChainTraces) != 0;
    return options;
}

// With no layers it succeeds without making a file. A given path puts the layers into that one
// file; an empty one splits them by their recorded names. The paths of finished files are added to
// written.
bool ExportDXF(EXPORT_RUN& run, const std::vector<int>& layers, const DXF_EXPORT_OPTIONS& options,
               std::vector<std::string>& written) {
    if (layers.empty()) {
        return true;
    }
    const CWorkingScope working("Exporting DXF", false, false);
    DXF_EXPORT exporter(run, options, written);
    if (options.path.empty()) {
        return exporter.WriteLayerFiles(layers);
    }
    return exporter.WriteFile(options.path, layers);
}

} // namespace kv
