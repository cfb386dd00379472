/*
 * Compares the stencil and paste openings, and any copper, inside areas picked on the board,
 * labels each accepted area on a plot layer and gathers the result rows for a CSV file. The dialog
 * writes its values into the settings, and AskCheckPlotOptions reads them back from there.
 * Starting the tool builds one STENCIL_CHECKPLOT, held in a function-local static; each picked
 * area then goes through CheckPlotArea, and finishing saves the rows and drops the plot. Layers
 * are chosen once, at construction, so every area of a plot uses the same side. An area's rows are
 * kept only after its label has been placed.
 */
#include "generate/ui/stencil_check_plot.hpp"

#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_queries.hpp"
#include "board/elements/text_block_edits.hpp"
#include "board/job.hpp"
#include "board/layers/named_layer.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "generate/ui/page_fields.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/input/check_point_tool.hpp"
#include "view/selection/current_state.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <span>

namespace kv {

namespace {

// The first three are the types of side 0; FindCheckPlotLayers adds 1 for the other side, so 146,
// 11 and 5 become 147, 12 and 6. Changing one of them moves both sides.
constexpr std::uint8_t kStencilUpperType = 146;
constexpr std::uint8_t kPasteUpperType = 11;
constexpr std::uint8_t kCopperUpperType = 5;
constexpr std::uint8_t kOtherType = 33;

std::int32_t Mils(double mils) {
    return RoundToInt(mils * UnitsToDatabaseFactor(kUnitsMil));
}

// The lowest numbered match wins. Hidden layers are passed over, so what the view shows decides
// which layer is used; -1 means no match.
int FirstShownLayerOfType(std::uint8_t type) {
    for (int layer = 1; layer <= 254; ++layer) {
        if (IsLayerShown(layer) && LayerDesc(layer).cfg.type == type) {
            return layer;
        }
    }
    return -1;
}

// What an area holds on one layer: each element's outline and reference
// point, and whether every group met was a pad or polygon group.
struct COLLECTED {
    GroupListPtr groups;
    std::vector<lPOINT> points;
    bool onlyPads = true;
};

// Works from the regions of one layer. An element belongs to the area when its reference point
// lies inside, so a pad crossing the border counts whole or not at all.
COLLECTED Collect(int layer, const lPOLYGROUP& area) {
    COLLECTED found;
    const lRECT box = PolyGroupListBBox(&area);
    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    ForEachRegionInLayersFunctor(layers, [&](REGION* region) {
        // A cheap test on the boxes first, which spares the polygon test for regions nowhere near
        // the area.
        if (region->box.IsDisjoint(box)) {
            return;
        }
        // One region of another kind clears onlyPads as soon as its box meets the area's box; its
        // elements are not tested one by one. Its outlines are not collected either.
        if (region->kind != kFlash && region->kind != kRegionKind) {
            found.onlyPads = false;
            return;
        }
        // The aperture's outline is kept for one group's flashes only.
        const ShapeCachePassScope pass;
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            const DBP element{region, record};
            const lPOINT at = ElementReferencePoint(element);
            if (PolyGroupListContainsPoint(&area, at)) {
                // One point is stored for each element taken, in the same order in which the
                // outlines are appended to groups.
                found.points.push_back(at);
                AppendPolyGroupList(found.groups, ElementToPolyGroups(element));
            }
        }
    });
    return found;
}

// Refuses an area whose layer holds other elements or nothing.
bool Serves(const COLLECTED& found, const char* kind, int layer) {
    // The mixed contents are reported before the empty result, so an area holding only other
    // elements gets the first message and not the second.
    if (!found.onlyPads) {
        ErrorBox("The picked area must contain only pads or polys in %s layer %d", kind, layer);
        return false;
    }
    if (found.groups == nullptr) {
        ErrorBox("The picked area contains no pads or polygons in %s layer %d", kind, layer);
        return false;
    }
    return true;
}

// Empty until a tool start succeeds and again after the finish; the tool's callbacks test it
// before they use the plot.
std::unique_ptr<STENCIL_CHECKPLOT>& ThePlot() {
    static std::unique_ptr<STENCIL_CHECKPLOT> plot;
    return plot;
}

} // namespace

CDialogStencilCheckplot::CDialogStencilCheckplot(QWidget* parent)
    : ExchangeDialog(parent),
      wallText_(CamSettings().Get(settings::kStencilWallThickness).Format()),
      decimals_(CamSettings().Get(settings::kStencilCheckPlotDecimals)) {
    setWindowTitle(QStringLiteral("Stencil Checkplot Options"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    wallEdit_ = AddEdit(form, "Wall Thickness:", "wall");
    decimalsEdit_ = AddEdit(form, "Deciamal Digits:", "decimals");
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Must follow the two AddEdit calls, because DoDataExchange dereferences both edit pointers.
    UpdateData(false);
}

void CDialogStencilCheckplot::DoDataExchange(DialogExchange& exchange) {
    ExchangeText(exchange, *wallEdit_, wallText_, DDV_Length);
    DDX_IntInRange(exchange, *decimalsEdit_, decimals_, 0, 3);
    // The settings are written only when the exchange runs from the controls to the members;
    // filling the dialog leaves them alone.
    if (exchange.Saving()) {
        CamSettings().Set(settings::kStencilWallThickness, DIM_UNITS(wallText_));
        CamSettings().Set(settings::kStencilCheckPlotDecimals, decimals_);
    }
}

std::optional<CHECKPLOT_OPTIONS> AskCheckPlotOptions(QWidget* parent) {
    CDialogStencilCheckplot dialog(parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return CHECKPLOT_OPTIONS{CamSettings().Get(settings::kStencilWallThickness),
                             CamSettings().Get(settings::kStencilCheckPlotDecimals)};
}

CHECKPLOT_LAYERS FindCheckPlotLayers() {
    // A side lacking stencil or paste is skipped entirely, so layers of two sides are never mixed.
    // Copper is optional: its -1 is returned as it is and later read as no copper.
    for (std::uint8_t side = 0; side < 2; ++side) {
        CHECKPLOT_LAYERS layers;
        layers.stencil = FirstShownLayerOfType(static_cast<std::uint8_t>(kStencilUpperType + side));
        if (layers.stencil < 0) {
            continue;
        }
        layers.paste = FirstShownLayerOfType(static_cast<std::uint8_t>(kPasteUpperType + side));
        if (layers.paste < 0) {
            continue;
        }
        layers.copper = FirstShownLayerOfType(static_cast<std::uint8_t>(kCopperUpperType + side));
        return layers;
    }
    ThrowError("There is no visible combination of stencil (STx) and paste (SPx) layers");
}

// layers_ is set in the initializer list, so a board without a usable side throws before the
// D-code table is touched.
STENCIL_CHECKPLOT::STENCIL_CHECKPLOT(const CHECKPLOT_OPTIONS& options)
    : options_(options), layers_(FindCheckPlotLayers()) {
    DCODE_TABLE& dcodes = BoardDCodes();
    // The call yields an index into the table, not a D-code number; the number is read from that
    // record and kept for the labels.
    const std::uint32_t index =
        ProcessShapeDCode(dcodes, MakeShape(kShapeRound, Mils(10), 0), 100, nullptr);
    dcodeNumber_ = static_cast<std::int32_t>(dcodes.Record(index).number);
    view::SetCurrentDCode(CurrentJob(), dcodeNumber_);
    plotLayer_ = FindOrCreateNamedLayer("stencil-checkplot", layers_.stencil, kOtherType);
    if (plotLayer_ == 0) {
        ThrowError("Can't find an empty layer");
    }
}

bool STENCIL_CHECKPLOT::CheckPlotArea(const std::string& label,
                                      const std::vector<lPOINT>& corners) {
    if (corners.size() < 3) {
        return false;
    }
    // The first corner is repeated at the end to close the outline: four picked corners become
    // five points. The vector stays alive for as long as area is used.
    std::vector<lPOINT> closed = corners;
    closed.push_back(corners.front());
    const lPOLYGROUP area{lPOLY(closed.data(), static_cast<std::int32_t>(closed.size()))};
    const lRECT box = PolyGroupListBBox(&area);

    // Paste is collected and judged before stencil, so when both fail only the paste message
    // appears.
    COLLECTED paste = Collect(layers_.paste, area);
    if (!Serves(paste, "paste", layers_.paste)) {
        return false;
    }
    CHECKPLOT_AREA collected;
    collected.hasCopper = layers_.copper > 0;
    // Copper does not go through Serves: other elements, or nothing at all, on that layer do not
    // refuse the area.
    if (collected.hasCopper) {
        collected.copper = std::move(Collect(layers_.copper, area).groups);
    }
    COLLECTED stencil = Collect(layers_.stencil, area);
    if (!Serves(stencil, "stencil", layers_.stencil)) {
        return false;
    }
    collected.paste = std::move(paste.groups);
    collected.pastePoints = std::move(paste.points);
    collected.stencil = std::move(stencil.groups);
    // True when the box is at least as wide as high; a square counts as wide.
    collected.wide = box.maxx - box.minx >= box.maxy - box.miny;
    std::vector<CHECKPLOT_ROW> rows = CheckPlotRows(collected, label, options_);
    if (rows.empty()) {
        ErrorBox("There are no matching shapes");
        return false;
    }
    // The label comes before the rows are stored. If it cannot be added, the area leaves no rows
    // behind and the saved file matches the labels on the plot layer.
    if (!PlaceLabel(label, box)) {
        return false;
    }
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    return true;
}

bool STENCIL_CHECKPLOT::PlaceLabel(const std::string& label, const lRECT& area) {
    TEXT_BLOCK_NODE text;
    text.text = label;
    text.fontName = "DMPL";
    text.form.height = Mils(150);
    // Measured before the origin is set, to learn the size and centre of the drawn text. An empty
    // box means that nothing would be drawn.
    const lRECT drawn = TextBlockBox(text);
    if (drawn == kEmptyRect) {
        ErrorBox("The label cannot be drawn in the font %s", text.fontName);
        return false;
    }
    const lPOINT size{drawn.maxx - drawn.minx, drawn.maxy - drawn.miny};
    const lPOINT at = PlaceCheckPlotLabel(area, size, Mils(40), labelBoxes_);
    // Moves the centre of the drawn text onto the chosen point. With a box from (0,0) to (600,150)
    // and the point (1000,500), the origin becomes (700,425) and the box spans 700..1300 by
    // 425..575.
    text.origin = at - drawn.Centre();
    bool added = false;
    EditCommandScope command;
    command.Run([&] {
        SET_OF_SMALL_INTS layers;
        layers.Set(plotLayer_, true);
        added = AddTextBlockToLayers(text, true, dcodeNumber_, layers);
        if (added) {
            CommitWorkBanks(kUnselectedBank, kSelectedBank, true, true);
        }
        return added;
    });
    if (added) {
        // Remembered only once the text is on the board; the next placement receives these boxes
        // along with its own area.
        labelBoxes_.push_back(drawn.Translated(text.origin));
    }
    return added;
}

std::string STENCIL_CHECKPLOT::CsvText() const {
    // The copper argument depends on the plot's layers, not on single rows, so it is the same for
    // all areas.
    return CheckPlotCsv(rows_, layers_.copper > 0, options_.decimals);
}

void STENCIL_CHECKPLOT::SaveCheckplotData() {
    if (rows_.empty()) {
        return;
    }
    CustomFileDialogSetup setup;
    setup.open = false;
    setup.defaultExtension = "csv";
    CCustomFileDialog dialog(setup, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return;
    }
    const std::string path = dialog.Paths().front();
    if (ReplaceTextFile(path, CsvText())) {
        InfoBox("Checkplot data saved to %s", path);
    } else {
        ErrorBox("Failed to save file %s", path);
    }
}

void InstallStencilCheckPlotTool() {
    view::CheckPointTool() = {
        .start =
            [](Job& job) {
                const std::optional<CHECKPLOT_OPTIONS> options =
                    AskCheckPlotOptions(QApplication::activeWindow());
                if (!options) {
                    return false;
                }
                // The constructor works on the current job's D-codes and layers, so the job must
                // be made current first.
                const CurrentJobScope current(job);
                ThePlot() = std::make_unique<STENCIL_CHECKPLOT>(*options);
                return true;
            },
        .addCheckPoint =
            [](Job& job, const std::string& text, std::span<const lPOINT> corners) {
                if (!ThePlot()) {
                    return false;
                }
                const CurrentJobScope current(job);
                return ThePlot()->CheckPlotArea(text, {corners.begin(), corners.end()});
            },
        .finish =
            [] {
                if (ThePlot()) {
                    ThePlot()->SaveCheckplotData();
                    // The plot goes whatever the save did: after a cancelled or failed save its
                    // rows are gone, and a new start begins without any.
                    ThePlot().reset();
                }
            },
    };
}

} // namespace kv
