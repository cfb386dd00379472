/*
 * Shows the "Generate Soldermask" sheet and, on OK, carries its values into the run. The pages
 * edit one local copy of the settings, while the two layers travel outside it through
 * PadmasterLayer and SoldermaskLayer. RunStoredSoldermask reads both back from where they are
 * kept, so the values must be stored before it is called.
 */
#include "generate/ui/soldermask_commands.hpp"

#include "app/document/module_engines.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/soldermask_members.hpp"
#include "generate/ui/soldermask_pages.hpp"
#include "generate/ui/soldermask_settings.hpp"
#include "generate/ui/tool_pages.hpp"
#include "script/automation/script_server_table.hpp"

#include <QApplication>

namespace kv {

void RunSoldermaskSheet(Job& job) {
    // Set before the pages are built, because CSolderLayersPage reads both layers in its
    // constructor. Cancel leaves the proposed layers in place.
    PadmasterLayer() = static_cast<std::uint32_t>(ProposedPadmasterLayer(CurrentLayer()));
    SoldermaskLayer() = static_cast<std::uint32_t>(ProposedSoldermaskLayer());
    SOLDERMASK_SETTINGS values = ReadSoldermaskSettings();
    CPropertySheet sheet("Generate Soldermask", QApplication::activeWindow());
    auto* options = new CToolOptions(job, &values.options, kMaskCurrentDCodeOnly, kMaskInsideFrame,
                                     kMaskSaveMilestone);
    sheet.AddPage(new CSolderLayersPage(values));
    sheet.AddPage(options);
    sheet.AddPage(new CSolderOptionsPage(values));
    sheet.AddPage(new CSolderSwellPage(values));
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    options->Apply();
    StoreSoldermaskSettings(values);
    // The values are already stored, so the setups write the same ones again; what they add is
    // their macro statements.
    const SOLDERMASK_PARAMS& p = values.params;
    SoldermaskSetupDCodes(values.roundingIndex, (values.options & kMaskCreateNewDCodes) != 0,
                          p.tolerance, values.firstNewDCode);
    SoldermaskSetupSwell(p.byFixedAmount, p.percentage, static_cast<std::uint32_t>(p.method),
                         p.fixedAmount, (values.options & kMaskHeatReliefs) != 0,
                         (values.options & kMaskTraces) != 0);
    RunStoredSoldermask(job);
}

void InstallSoldermaskCommands() {
    BindSoldermaskMembers(ScriptServerTable());
    ModuleEngines().generateSoldermask = [] { RunSoldermaskSheet(CurrentJob()); };
}

} // namespace kv
