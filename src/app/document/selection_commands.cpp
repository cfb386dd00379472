/*
 * Runs the commands that delete the selection or search for duplicate and covered elements, and
 * binds them for scripts. The commands make the given job current, mark the program busy and
 * record a macro statement where one applies. Deletion is done here as one edit step, while the
 * two searches go through callbacks that may be empty. Scripts enter through the same functions
 * with the current job, so their calls are recorded as well.
 */
#include "app/document/selection_commands.hpp"

#include "app/document/job_change.hpp"
#include "app/document/selection_properties.hpp"
#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "platform/wait_cursor.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/selection/current_state.hpp"

#include <span>

namespace kv {

SELECTION_COMMAND_VALUES& SelectionCommandValues() {
    static SELECTION_COMMAND_VALUES values;
    return values;
}

SELECTION_SEARCH_SEAMS& SelectionSearchSeams() {
    static SELECTION_SEARCH_SEAMS seams;
    return seams;
}

bool SelectionExists() {
    // A highest used layer of 0 means that the selected bank is empty; layers count from 1.
    return Board().banks[kSelectedBank].highestUsedLayer != 0 && IsBankShown(kSelectedBank);
}

int DeleteSelection(Job& job) {
    const CurrentJobScope current(job);
    // Recorded before the count is known, so a call that finds nothing to delete is recorded too.
    FileService().RecordMacroStatementCode(kMacroDeleteSelected, {});
    const WaitCursorScope wait;
    const CBusyScope busy(1);
    int count = 0;
    {
        const EditStepScope step;
        WorkingStatus("Deleting");
        count = DeleteSelectedInLayers();
        // When nothing was deleted, the board is not marked as changed and neither the layer bars
        // nor the view are refreshed.
        if (count != 0) {
            RefreshLayerBars();
            Board().dataChanged = 1;
            JobDataChanged();
            RedrawViewIfChanged();
        }
    }
    // Closing the step clears the status bar.
    ShowCountMessage(count, "element", "deleted", false);
    return count;
}

int SelectDuplicates(Job& job, std::int32_t tolerance) {
    const auto& search = SelectionSearchSeams().selectDuplicates;
    // Tested before recording, so a call without an installed search leaves no macro statement
    // behind.
    if (!search) {
        return -1;
    }
    // The statement carries no arguments, so a search with a tolerance of, say, 5 could not be
    // repeated from it; such a search goes unrecorded.
    if (tolerance == 0) {
        FileService().RecordMacroStatementCode(kMacroSelectDuplicateElements, {});
    }
    const CurrentJobScope current(job);
    const CBusyScope busy(1);
    return search(view::GetActiveLayers(job), tolerance);
}

int SelectCoveredElements(Job& job) {
    const auto& search = SelectionSearchSeams().selectCovered;
    if (!search) {
        return -1;
    }
    // Unlike the duplicate search this one has no tolerance, so the bare statement describes it
    // fully and is recorded on each run.
    FileService().RecordMacroStatementCode(kMacroSelectCoveredElements, {});
    const CurrentJobScope current(job);
    const CBusyScope busy(1);
    return search(view::GetActiveLayers(job));
}

void BindSelectionCommandMembers(DispatchTable& table) {
    table.BindMember("DeleteSelected", [](ScriptObjectFields&, DispatchArguments) {
        // The count is dropped; the script gets an empty variant.
        DeleteSelection(CurrentJob());
        return ScriptVariant();
    });
    table.BindMember("SelectionProperties", [](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(SelectionPropertiesText(CurrentJob()));
    });
    table.BindMember("GetInfoForSelectedPolygons", [](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(GetInfoForSelectedPolygons(CurrentJob()));
    });
    table.BindMember("SelectDuplicateElements", [](ScriptObjectFields&, DispatchArguments) {
        // A tolerance of 0 asks for the exact search, the form that is recorded.
        return ScriptVariant(SelectDuplicates(CurrentJob(), 0));
    });
    table.BindMember("SelectCoveredElements", [](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(SelectCoveredElements(CurrentJob()));
    });
}

} // namespace kv
