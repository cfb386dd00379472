/*
 * Lets scripts drive the drawn-pad library: record a framed shape, add a library entry, run the
 * library and change its settings. BindDrawnPadsLibraryMembers connects the member names to
 * handlers that work on program-wide state: the view's frame and crosshair, the picked layers, the
 * current job and the stored settings. The setup handlers read the whole setup, change their own
 * fields, store it back and then record a macro statement. DrawnPads takes its first destination
 * layer from that same stored setup.
 */
#include "edit/flash/drawn_pads_members.hpp"

#include "automation/script_arguments.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/flash/drawn_pads_library_run.hpp"
#include "edit/remembered_options.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "job/settings/cam_settings.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"

#include <iterator>
#include <optional>
#include <span>

namespace kv {

namespace {

using ARGUMENTS = std::span<const ScriptVariant>;

// A recording and a library run both get their layers here, so the two follow the same picks.
SET_OF_SMALL_INTS PickedLayers() {
    return SET_OF_SMALL_INTS([](int layer) { return IsLayerPicked(layer); }, 1);
}

ScriptVariant DrawnPads(ARGUMENTS a) {
    // Recording from the current custom D-code is not offered.
    if (a[0].ToLong() != 0) {
        ReportError(kErrScriptArguments, FormatString("%d", a[0].ToLong()));
        return ScriptVariant();
    }
    DRAWN_PAD_RECORDING recording;
    recording.frame = BoardViewService().FrameRect();
    recording.cursor = BoardViewService().CrosshairPoint();
    recording.layers = PickedLayers();
    recording.addToLibrary = a[1].ToLong() != 0;
    recording.setNewDimensions = true;
    recording.clearDestination = a[2].ToLong() != 0;
    const DRAWN_PADS_SETUP setup = ReadDrawnPadsSetup(CamSettings(), RememberedOptions());
    // The destination is no script argument: a stored "All" gives 0, which leaves new shapes on
    // their old shapes' layers, while "12" gives 12.
    recording.firstDestinationLayer = LayerOfLayerText(setup.newLayerText);
    RecordDrawnPadShape(CurrentJob(), recording);
    return ScriptVariant();
}

ScriptVariant SetupOldShapes(ARGUMENTS a) {
    const int layer = a[1].ToLong();
    // Checked before the setup is read, so a layer outside 1 to 255 leaves both the mode and the
    // transfer layer unchanged.
    if (!CheckScriptIntRange(layer, 1, 255)) {
        return ScriptVariant();
    }
    DRAWN_PADS_SETUP setup = ReadDrawnPadsSetup(CamSettings(), RememberedOptions());
    const std::string mode = a[0].ToText();
    for (std::size_t i = 0; i < std::size(kOldShapesModeNames); ++i) {
        // The position in the name table is the mode's value, so the names must stay in the order
        // of OldShapesMode: "keep" matches the third name and gives 2.
        if (EqualNoCase(mode, kOldShapesModeNames[i])) {
            setup.oldShapesMode = static_cast<std::int8_t>(i);
        }
    }
    setup.transferLayer = layer;
    StoreDrawnPadsSetup(setup, CamSettings(), RememberedOptions());
    // The statement is built from the setup, not the arguments, so a script's "keep" is recorded
    // in the table's spelling, "Keep".
    FileService().RecordMacroStatementCode(
        kMacroDrawnPadsSetupOldShapes,
        {std::string(kOldShapesModeNames[setup.oldShapesMode]), setup.transferLayer});
    return ScriptVariant();
}

// Bit 0 (clear the destination first) belongs to the layer page.
ScriptVariant SetupOptions(ARGUMENTS a) {
    DRAWN_PADS_SETUP setup = ReadDrawnPadsSetup(CamSettings(), RememberedOptions());
    // The caller's bit 0 is dropped and the stored one kept: 0x43 over a setup with bit 0 clear
    // gives 0x42. The cast discards everything above the low eight bits.
    setup.options = static_cast<std::uint8_t>((a[0].ToLong() & ~kLibraryClearDestination) |
                                              (setup.options & kLibraryClearDestination));
    if (const std::optional<std::int32_t> tolerance = ConvertScriptLength(a[1].ToDouble())) {
        setup.tolerance = *tolerance;
    }
    StoreDrawnPadsSetup(setup, CamSettings(), RememberedOptions());
    FileService().RecordMacroStatementCode(kMacroDrawnPadsOptions, {});
    return ScriptVariant();
}

ScriptVariant SetupDCode(ARGUMENTS a) {
    const std::int32_t dcode = a[0].ToLong();
    // A number refused here neither changes the setup nor records a statement.
    if (!IsValidDCodeNumber(dcode)) {
        return ScriptVariant();
    }
    DRAWN_PADS_SETUP setup = ReadDrawnPadsSetup(CamSettings(), RememberedOptions());
    setup.dcode = dcode;
    setup.useFirstUnused = a[1].ToLong() != 0;
    StoreDrawnPadsSetup(setup, CamSettings(), RememberedOptions());
    FileService().RecordMacroStatementCode(kMacroDrawnPadsSetupDCode,
                                           {setup.dcode, setup.useFirstUnused ? 1 : 0});
    return ScriptVariant();
}

} // namespace

// The handlers index their arguments without looking at the count, so the dispatcher must supply
// what they read: three for DrawnPads, one for AddToDrawnPadsLibrary, two for each setup member.
void BindDrawnPadsLibraryMembers(DispatchTable& table) {
    table.BindMember("DrawnPads", [](ScriptObjectFields&, ARGUMENTS a) { return DrawnPads(a); });
    table.BindMember("AddToDrawnPadsLibrary", [](ScriptObjectFields&, ARGUMENTS a) {
        AddLibraryEntryFromText(DrawnPadsLibrary(), a[0].ToText());
        return ScriptVariant();
    });
    table.BindMember("DrawnPadsFromLibrary", [](ScriptObjectFields&, ARGUMENTS) {
        // Whether the run finished is not passed on: the script gets an empty variant either way,
        // as it does after a recording.
        ConvertDrawnPadsFromLibrary(PickedLayers(), BoardViewService().FrameRect());
        return ScriptVariant();
    });
    table.BindMember("DrawnPadsSetupOldShapes",
                     [](ScriptObjectFields&, ARGUMENTS a) { return SetupOldShapes(a); });
    table.BindMember("DrawnPadsSetupOptions",
                     [](ScriptObjectFields&, ARGUMENTS a) { return SetupOptions(a); });
    table.BindMember("DrawnPadsSetupDCode",
                     [](ScriptObjectFields&, ARGUMENTS a) { return SetupDCode(a); });
}

} // namespace kv
