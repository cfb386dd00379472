/*
 * Connects two menu commands to their dialogs and outputs. The run-length command shows a sheet
 * with a layer page and a read-only page of reference pads, and once accepted turns the chosen
 * layers into picked flags before starting the output. The other command browses for an .ini path
 * and stores it in the program's CAMTEK setup. InstallAoiCommands only registers the extension
 * function that sets the hooks.
 */
#include "io/ui/aoi_commands.hpp"

#include "app/document/camtek_setup.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/property_sheet.hpp"
#include "generate/ui/tool_pages.hpp"
#include "io/aoi/aoi_rle_output.hpp"
#include "io/aoi/camtek_params.hpp"
#include "view/overlays/view_frame.hpp"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kv {

namespace {

// What the "Setup" page tells of the two pads the files mark.
std::string ReferencePadsText(const AOI_REFERENCE_PADS& pads) {
    if (pads.count == 2) {
        return FormatXYText(pads.pad1.x, pads.pad1.y) + "\n" +
               FormatXYText(pads.pad2.x, pads.pad2.y);
    }
    // Any count besides 0, 1 and 2 is reported as traces.
    const char* what = pads.count == 0   ? "Nothing selected"
                       : pads.count == 1 ? "Only one pad selected"
                                         : "Traces selected";
    return std::string(what) + ". You need to select two pads.";
}

// "Setup": the reference pads found among the selected elements of the
// picked layers, shown; nothing to edit. Control "referencePoints".
class CAOISetupPage final : public CPropertyPage {
public:
    CAOISetupPage() : CPropertyPage("Setup") {
        auto* layout = new QVBoxLayout(this);
        auto* group = new QGroupBox(QStringLiteral("CAD Reference Points"), this);
        auto* inner = new QVBoxLayout(group);
        auto* text = new QLabel(
            QString::fromStdString(ReferencePadsText(FindReferencePads(IsLayerPicked))), group);
        text->setObjectName(QStringLiteral("referencePoints"));
        inner->addWidget(text);
        layout->addWidget(group);
        layout->addStretch();
    }

protected:
    void DoDataExchange(DialogExchange&) override {}
};

// The frame clips the rendered area once it has an extent.
const lRECT* FrameClip() {
    const lRECT& frame = view::TheFrame().rect;
    // Both extents must be positive: a frame from 0,0 to 100,0 has no height and gives null, so
    // nothing is clipped.
    return frame.maxx > frame.minx && frame.maxy > frame.miny ? &frame : nullptr;
}

void OnAoiRleOutput(QWidget* parent) {
    // Static, so the layer page gets the same set at each call.
    static SET_OF_SMALL_INTS remembered;
    CPropertySheet sheet("D.U.D. Ozizadazarode", parent);
    auto* layers =
        new CToolLayers(0, &remembered, ToolLayersMode::NoDestination, nullptr, 0, nullptr);
    sheet.AddPage(layers);
    sheet.AddPage(new CAOISetupPage);
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    // Earlier picks are cleared first, or they would be output along with the layers chosen here.
    ClearFlagBitsOfAllLayers(kLayerPicked);
    SetFlagBitsFromLayerSet(kLayerPicked, layers->Layers());
    RunAoiRleOutput({GetCurrentFolder(false), FrameClip(), DocumentService().JobTitle()});
}

void OnCamtekIni(QWidget* parent) {
    CAMTEK_SETUP& setup = ProgramCamtekSetup();
    CFileBrowse dialog("CAMTEK .ini file", "ini", setup.IniPath(), "INI Files (*.ini)", false, true,
                       parent);
    RunFileDialogForEachPath(dialog, [&setup](const std::string& path) { setup.SetIniPath(path); });
}

void AddAoiCommands(CommandTable& commands, QWidget* parent) {
    // The hooks keep the bare parent pointer, so the widget must live as long as they can be
    // called.
    commands.SetHooks(kCmdAoiRleOutput, {[parent] { OnAoiRleOutput(parent); }, {}, {}});
    commands.SetHooks(kCmdCamtekIni, {[parent] { OnCamtekIni(parent); }, {}, {}});
}

} // namespace

void InstallAoiCommands() {
    AddCommandExtension(AddAoiCommands);
}

} // namespace kv
