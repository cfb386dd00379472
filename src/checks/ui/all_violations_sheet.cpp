/*
 * Shows the DFM sheet and runs the rules with what was chosen there. The pages work on a parameter
 * block and a layer set owned by the caller, so both must outlive the sheet. The command reads the
 * settings into local copies, and stores and runs them after OK.
 */
#include "checks/ui/all_violations_sheet.hpp"

#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/params/dfm_parameters.hpp"
#include "checks/run/all_violations.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/ui/dfm_options_page.hpp"
#include "checks/ui/dfm_rule_pages.hpp"
#include "checks/ui/layers_list_page.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "job/settings/cam_settings.hpp"

namespace kv {

bool ShowAllViolationsSheet(DFM_PARAMETERS& parameters, SET_OF_SMALL_INTS& layers,
                            QWidget* parent) {
    CPropertySheet sheet("DFM", parent);
    for (int rule = 0; rule < kDfmRuleCount; ++rule) {
        // A rule without a registered page gives an empty factory and adds no tab.
        if (const DfmRulePageFactory& page = DfmRulePage(static_cast<DfmRule>(rule))) {
            sheet.AddPage(page(parameters));
        }
    }
    sheet.AddPage(new CDFMOptions(parameters));
    sheet.AddPage(new CLayersListPage(layers, {.withDataOnly = true}));
    return sheet.exec() == QDialog::Accepted;
}

void OnDFMAllViolations(QWidget* parent) {
    // This is a copy, so Cancel leaves the settings as they were.
    DFM_PARAMETERS parameters = LoadDFMParameters(CamSettings());
    SET_OF_SMALL_INTS layers = ShownLayersWithData();
    if (!ShowAllViolationsSheet(parameters, layers, parent)) {
        return;
    }
    StoreDFMParameters(parameters, CamSettings());
    DFM_RUN run(CurrentJob(), DfmRulesFromParameters(parameters), layers);
    RunAllViolations(run, (parameters.options & kDfmShowReport) != 0);
}

} // namespace kv
