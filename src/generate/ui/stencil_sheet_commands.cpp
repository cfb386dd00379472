/*
 * Puts up the property sheet of a stencil kind and runs the stencil on the selection once it is
 * accepted. RunStencilSheet gathers the pages and hands over to RunNewStencil, which builds its
 * model from the settings alone, so the pages must have stored their values by then. A run that
 * converts something leaves its model in StencilModelState, and the context menu hook installed at
 * the end looks there.
 */
#include "generate/ui/stencil_sheet_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "foundation/ui/property_sheet.hpp"
#include "generate/stencil/pair_candidate.hpp"
#include "generate/ui/stencil_members.hpp"
#include "generate/ui/stencil_model_commands.hpp"
#include "generate/ui/stencil_pages.hpp"
#include "generate/ui/stencil_run.hpp"
#include "generate/ui/stencil_settings.hpp"
#include "script/automation/script_server_table.hpp"
#include "view/input/context_menu_items.hpp"

#include <QApplication>
#include <QWidget>

namespace kv {

namespace {

const char* SheetTitle(StencilKind kind) {
    switch (kind) {
    case kStencilHomebase:
        return "HomeBase Pair";
    case kStencilInvertedHomebase:
        return "Inverted HomeBase (C) Pair";
    case kStencilHomebaseV:
        return "V Pair";
    case kStencilCustomPair:
        return "D Code Shape Based Pair";
    case kStencilComponent:
        return "Stencil For Component";
    case kStencilWindows:
        return "Stencil Windows";
    }
    return "";
}

// A null result means the kind has no geometry page of its own, and the sheet then starts with the
// swell page.
CPropertyPage* GeometryPage(StencilKind kind) {
    switch (kind) {
    case kStencilHomebase:
    case kStencilInvertedHomebase:
        return new CStencilHomeBase(kind == kStencilInvertedHomebase);
    case kStencilHomebaseV:
        return new CStencilV;
    case kStencilWindows:
        return new CStencilSplit;
    default:
        return nullptr;
    }
}

} // namespace

bool RunNewStencil(StencilKind kind, std::uint32_t dcode) {
    std::unique_ptr<STENCIL_MODEL> model = StencilModelFromSettings(kind, dcode);
    // A result below 1 leaves the previous current model in place, since the new one is moved into
    // the state only after this test.
    if (RunStencilModel(*model, BoardStencilTables()) < 1) {
        return false;
    }
    StencilModelState().current = std::move(model);
    return true;
}

bool RunStencilSheet(StencilKind kind, CPropertyPage* shapePage, const std::int32_t* dcode) {
    CPropertySheet sheet(SheetTitle(kind), QApplication::activeWindow());
    // A page given by the caller wins over the kind's own geometry page.
    if (CPropertyPage* first = shapePage != nullptr ? shapePage : GeometryPage(kind)) {
        sheet.AddPage(first);
    }
    sheet.AddPage(new CStencilSwell(kind != kStencilWindows));
    sheet.AddPage(new CRoundedCorners);
    if (sheet.exec() != QDialog::Accepted) {
        return false;
    }
    // The number is read through the pointer only after the sheet closes, so a value that the
    // shape page wrote while it was open is the one used.
    return RunNewStencil(kind, dcode != nullptr ? static_cast<std::uint32_t>(*dcode) : 0);
}

void AddStencilSheetCommands(CommandTable& commands) {
    const struct {
        int command;
        StencilKind kind;
    } pairs[] = {{kCmdStencilHomebase, kStencilHomebase},
                 {kCmdStencilInvertedHomebase, kStencilInvertedHomebase},
                 {kCmdStencilVHomebase, kStencilHomebaseV}};
    for (const auto& pair : pairs) {
        // The handler runs long after this loop and its local table are gone, so it captures a
        // copy of the kind.
        const StencilKind kind = pair.kind;
        commands.SetHooks(pair.command,
                          {[kind] { RunStencilSheet(kind); }, IsHomebasePairCandidate, {}});
    }
    commands.SetHooks(kCmdStencilComponent,
                      {[] { RunStencilSheet(kStencilComponent); }, CanUseSelection, {}});
    commands.SetHooks(kCmdStencilWindows,
                      {[] { RunStencilSheet(kStencilWindows); }, CanUseSelection, {}});
}

void InstallStencilSheetCommands() {
    AddCommandExtension(
        [](CommandTable& commands, QWidget*) { AddStencilSheetCommands(commands); });
    BindStencilMembers(ScriptServerTable());
    view::ContextMenuStencilHooks() = {IsHomebasePairCandidate,
                                       [] { return StencilModelState().current != nullptr; }};
}

} // namespace kv
