#include "generate/ui/stencil_sheet_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "foundation/ui/property_sheet.hpp"
#include "generate/stencil/pair_candidate.hpp"
#include "generate/ui/stencil_model_commands.hpp"
#include "generate/ui/stencil_pages.hpp"
#include "generate/ui/stencil_run.hpp"
#include "generate/ui/stencil_settings.hpp"

#include <QApplication>
#include <QWidget>

namespace kv {

namespace {

// A model of the settings run on the selection; kept as the current model
// only when it converted something.
bool RunNewStencil(StencilKind kind, std::uint32_t dcode) {
    std::unique_ptr<STENCIL_MODEL> model = StencilModelFromSettings(kind, dcode);
    if (RunStencilModel(*model, BoardStencilTables()) < 1) {
        return false;
    }
    StencilModelState().current = std::move(model);
    return true;
}

} // namespace

bool RunPairSheet(StencilKind kind) {
    const char* title = kind == kStencilHomebase           ? "HomeBase Pair"
                        : kind == kStencilInvertedHomebase ? "Inverted HomeBase (C) Pair"
                                                           : "V Pair";
    CPropertySheet sheet(title, QApplication::activeWindow());
    if (kind == kStencilHomebaseV) {
        sheet.AddPage(new CStencilV);
    } else {
        sheet.AddPage(new CStencilHomeBase(kind == kStencilInvertedHomebase));
    }
    sheet.AddPage(new CStencilSwell(true));
    sheet.AddPage(new CRoundedCorners);
    if (sheet.exec() != QDialog::Accepted) {
        return false;
    }
    return RunNewStencil(kind, 0);
}

void AddStencilSheetCommands(CommandTable& commands) {
    const struct {
        int command;
        StencilKind kind;
    } pairs[] = {{kCmdStencilHomebase, kStencilHomebase},
                 {kCmdStencilInvertedHomebase, kStencilInvertedHomebase},
                 {kCmdStencilVHomebase, kStencilHomebaseV}};
    for (const auto& pair : pairs) {
        const StencilKind kind = pair.kind;
        commands.SetHooks(pair.command,
                          {[kind] { RunPairSheet(kind); }, IsHomebasePairCandidate, {}});
    }
}

void InstallStencilSheetCommands() {
    AddCommandExtension(
        [](CommandTable& commands, QWidget*) { AddStencilSheetCommands(commands); });
}

} // namespace kv
