/*
 * Runs the venting dialog and then the vent, and registers both the menu commands and the script
 * members. One function serves each vent kind: the command number gives the kind, and the kind
 * decides which pages are shown and which setups are called. The pages work from a local copy of
 * the stored options, which is stored again only after OK.
 */
#include "generate/ui/vent_commands.hpp"

#include "app/document/module_engines.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "generate/ui/fill_pages.hpp"
#include "generate/ui/vent_members.hpp"
#include "generate/ui/vent_pages.hpp"
#include "generate/ui/vent_settings.hpp"
#include "script/automation/script_server_table.hpp"

#include <QApplication>

namespace kv {

namespace {

// A D code without a record, or with an empty shape, gives size 0.
std::int32_t VentSizeOf(std::uint32_t dcode) {
    const DIX_DESC* record = BoardDCodes().FindDCode(static_cast<std::int32_t>(dcode));
    return record != nullptr && record->shape.kind != kShapeEmpty ? record->shape.x : 0;
}

} // namespace

void RunVentSheet(std::uint32_t commandId) {
    using polyfill::VENT_KIND;
    polyfill::VENT_OPTIONS options = ReadVentOptions();
    std::int32_t size = VentSizeOf(options.dcode);
    // The kind is the command's distance from the first one: 33054 gives 0 and 33057 gives 3,
    // Starburst.
    const auto kind = static_cast<VENT_KIND>(commandId - kCmdVentingFirst);
    const bool starburst = kind == VENT_KIND::Starburst;
    const bool hatch = kind == VENT_KIND::Hatched || kind == VENT_KIND::Crosshatched;
    CPropertySheet sheet("Venting", QApplication::activeWindow());
    auto* layers = new CVentLayersPage(options, VentRunValues());
    auto* selection = new CPolySelPage(options.fill);
    auto* circuit = new CPolyCircuitPage(options.fill, "Vent");
    auto* general = new CVentGeneralPage(options, commandId);
    auto* dcode = new CDCodePage(options.dcode, size);
    auto* angle = new CStarburstPage(options.starburstAngle);
    auto* hatchPage = new CVentHatchPage(options.fill, commandId);
    sheet.AddPage(layers);
    sheet.AddPage(selection);
    if (!starburst) {
        sheet.AddPage(circuit);
    }
    sheet.AddPage(general);
    sheet.AddPage(dcode);
    if (starburst) {
        sheet.AddPage(angle);
    } else if (hatch) {
        sheet.AddPage(hatchPage);
    }
    // Pages the sheet does not show are its own to free.
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{circuit, angle, hatchPage}) {
        if (page->parent() == nullptr) {
            page->setParent(&sheet);
        }
    }
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    layers->Apply(options);
    selection->Apply(options.fill);
    if (!starburst) {
        circuit->Apply(options.fill);
    }
    dcode->Apply(options.dcode, size);
    // Stored before the setups, which write to the same settings. Storing this copy after them
    // would put the old values back.
    StoreVentOptions(options);
    VentSetupGeneral(general->Values());
    if (starburst) {
        VentSetupStarburst(angle->Angle());
    } else if (hatch) {
        // Both angles are passed even for plain hatching, where the second is the one the page was
        // opened with.
        VentSetupHatch(hatchPage->HatchAngle(), hatchPage->CrosshatchAngle());
    }
    // What the setups wrote.
    options = ReadVentOptions();
    polyfill::VENT_REQUEST request;
    request.kind = kind;
    request.size = size;
    request.layers = layers->Layers();
    polyfill::RunVent(options, request);
}

// The cast is needed because the engine hook passes a signed id.
void InstallVentCommands() {
    BindVentMembers(ScriptServerTable());
    ModuleEngines().runVenting = [](int id) { RunVentSheet(static_cast<std::uint32_t>(id)); };
}

} // namespace kv
