/*
 * Connects the polygon fill to its dialog, to plotter imports and to the automation object. The
 * sheet edits a local copy of the stored options, and after OK the pages that were shown are
 * applied to it and it is stored. The run then reads the stored options afresh, takes the picked
 * layers and the shared destination layer, and stores the options again. Storing before running is
 * therefore essential. Imported fills bypass all this and draw with the pen and angles that the
 * import names.
 */
#include "generate/ui/fill_commands.hpp"

#include "app/document/module_engines.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/fill/pen_polygon_fill.hpp"
#include "generate/fill/polygon_fill.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/fill_members.hpp"
#include "generate/ui/fill_pages.hpp"
#include "generate/ui/fill_settings.hpp"
#include "generate/ui/tool_pages.hpp"
#include "io/import/import_fill.hpp"
#include "io/import/import_sink.hpp"
#include "script/automation/script_server_table.hpp"

#include <QApplication>

namespace kv {

namespace {

// The pen of a fill that names no defined D code.
constexpr double kDefaultPenMils = 10;

// The size is the x dimension of the D code's shape. An unknown number and a D code with an empty
// shape both give the default pen, converted to database units.
std::int32_t PenSizeOf(std::uint32_t dcode) {
    const DIX_DESC* record = BoardDCodes().FindDCode(static_cast<std::int32_t>(dcode));
    if (record != nullptr && record->shape.kind != kShapeEmpty) {
        return record->shape.x;
    }
    return MilsToDbUnits(kDefaultPenMils);
}

void FillImported(const IMPORT_POLYGON_FILL& fill) {
    polyfill::PEN_POLYGON_FILL pen;
    pen.polygons = fill.polygons;
    pen.pen = fill.dcode;
    const DIX_DESC* record = FindImportDCode(static_cast<std::int32_t>(fill.dcode));
    // The D code's own size is the pen, and the import's width is the line spacing. With a D code
    // of 10 and a width of 8 the pen is 10 and the spacing 8; without a usable D code both are 8.
    pen.penDiameter = record != nullptr && record->shape.x > 0 ? record->shape.x : fill.width;
    pen.spacing = fill.width;
    pen.firstAngle = fill.firstAngle;
    pen.secondAngle = fill.secondAngle;
    // The straights added below carry no D code of their own, so the current one has to be set
    // before the first of them.
    SetImportDCode(fill.dcode);
    polyfill::FillPolygonsWithPen(pen, [](const END_PTS& segment, std::uint32_t) {
        AddImportStraight(segment.start, segment.end);
    });
}

} // namespace

void RunFillSheet(std::uint32_t commandId) {
    polyfill::POLYGON_FILL_OPTIONS options = ReadFillOptions();
    options.penSize = PenSizeOf(options.dcode);
    FILL_RUN_VALUES& run = FillRunValues();
    // The layer page works on a single byte, so the low half of the options is lent to it here and
    // merged back after OK.
    std::uint8_t flags = static_cast<std::uint8_t>(options.options & 0xFF);
    CPropertySheet sheet("Fill Polygons", QApplication::activeWindow());
    auto* layers = new CToolLayers(0, &run.sourceLayers, ToolLayersMode::FillLayer, &flags,
                                   polyfill::kFillClearFirst, nullptr);
    auto* selection = new CPolySelPage(options);
    auto* circuit = new CPolyCircuitPage(options, "Fill");
    auto* overlap = new CSolidFillPage(options);
    auto* outline = new COutlineFillPage(options);
    auto* general = new CFillGeneralPage(options);
    auto* dcode = new CDCodePage(options.dcode, options.penSize);
    auto* hatch = new CFillCrosshatchPage(options, commandId);
    sheet.AddPage(layers);
    sheet.AddPage(selection);
    // The offset from the first fill command is the fill kind, so the command numbers must stay
    // consecutive and in the order of FILL_KIND.
    const auto kind = static_cast<polyfill::FILL_KIND>(commandId - kCmdPolygonFillFirst);
    const bool outlinesOnly = kind == polyfill::FILL_KIND::OutlinesOnly;
    if (outlinesOnly) {
        sheet.AddPage(outline);
        sheet.AddPage(dcode);
    } else {
        sheet.AddPage(general);
        sheet.AddPage(dcode);
        // Filling inside elements has no circuit page but shares the overlap page with the solid
        // fill; the remaining kinds get the circuit and crosshatch pages.
        if (kind != polyfill::FILL_KIND::InsideElements) {
            sheet.AddPage(circuit);
        }
        if (kind == polyfill::FILL_KIND::Solid || kind == polyfill::FILL_KIND::InsideElements) {
            sheet.AddPage(overlap);
        } else {
            sheet.AddPage(hatch);
        }
    }
    // Pages the sheet does not show are its own to free, and stay hidden:
    // shown with it, their fields and mnemonics would lie over its pages.
    const std::initializer_list<CPropertyPage*> pages{circuit, overlap, outline, general, hatch};
    // A missing parent shows that AddPage did not take the page. The layer, selection and D code
    // pages are not in the list because every path adds them.
    for (CPropertyPage* page : pages) {
        if (page->parent() == nullptr) {
            page->setParent(&sheet);
            page->hide();
        }
    }
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    // The high byte is kept and the low byte replaced: options 0x1234 with flags returned as 0x35
    // become 0x1235.
    options.options = static_cast<std::uint16_t>((options.options & 0xFF00) | flags);
    selection->Apply(options);
    dcode->Apply(options.dcode, options.penSize);
    // The branches follow the page selection above, so a page that stayed hidden is not applied to
    // the options.
    if (outlinesOnly) {
        outline->Apply(options);
    } else if (kind == polyfill::FILL_KIND::Solid) {
        circuit->Apply(options);
        overlap->Apply(options);
    } else if (kind == polyfill::FILL_KIND::InsideElements) {
        overlap->Apply(options);
    } else {
        circuit->Apply(options);
    }
    // Must come before the run, which reads the options from the store and not from this copy.
    StoreFillOptions(options);
    RunFillOfPickedLayers(kind, (options.options & polyfill::kFillClearFirst) != 0, options.dcode,
                          options.penSize);
}

// Callers set the shared destination layer and store their options first, since neither is a
// parameter. The kind, the clearing and the pen come from the arguments.
bool RunFillOfPickedLayers(polyfill::FILL_KIND kind, bool clearFirst, std::uint32_t dcode,
                           std::int32_t size) {
    polyfill::POLYGON_FILL_OPTIONS options = ReadFillOptions();
    polyfill::POLYGON_FILL_REQUEST request;
    request.kind = kind;
    request.clearFirst = clearFirst;
    request.dcode = dcode;
    request.size = size;
    request.layers = SET_OF_SMALL_INTS([](int layer) { return IsLayerPicked(layer); }, 0);
    request.destination = ToolsDestinationLayer();
    const bool filled = polyfill::RunPolygonFill(options, request);
    // Stored whether or not the fill succeeded, so changes the run made to the options survive a
    // false result too.
    StoreFillOptions(options);
    return filled;
}

void InstallFillCommands() {
    polyfill::InstallPolygonFill();
    SetImportPolygonFill(FillImported);
    BindFillMembers(ScriptServerTable());
    // The engine hook passes a plain int, which is converted to the unsigned command number that
    // the sheet expects.
    ModuleEngines().runPolygonFill = [](int id) { RunFillSheet(static_cast<std::uint32_t>(id)); };
}

} // namespace kv
