/*
 * Deletes the elements of layers, by kind or altogether, from both the unselected and the selected
 * bank. The menu, script and whole-layer functions end in DeleteLayerElementsOfKind, which walks
 * the set, has the removals recorded for undo, drops names and recounts the top layers.
 * DeleteLayerByCommand adds the macro statement, and DeleteLayerInUndoStep puts that inside an
 * open edit step and then refreshes job and view. A caller of the lower functions gets neither the
 * edit step nor the redraw from them.
 */
#include "layers/table/layer_deletion.hpp"

#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/selection_summary.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "layers/table/layer_setters.hpp"
#include "layers/table/layer_table_services.hpp"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv {

namespace {

constexpr int kUndoRemovedElement = 1;

// The kind's number is compared directly with the group's, so the enum values have to match the
// region kinds. All does not come here: DeleteFromEntry sends it to ClearLayerEntryWithUndo.
bool RegionIsOfKind(const REGION& region, LayerDeleteKind kind) {
    const int wanted = static_cast<int>(kind);
    return region.kind == wanted || (kind == LayerDeleteKind::Draws && region.kind == kArc);
}

// The entry's groups of the kind, recorded for undo and freed; a sub-layer
// left empty goes with its last group.
int DeleteRegionsOfKind(LAYER_ENTRY& entry, LayerDeleteKind kind) {
    std::uint32_t deleted = 0;
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
        // Taken before the groups go, because the sub-layer is freed together with its last group.
        SUBLAYER* next = sublayer->next;
        for (REGION* region = sublayer->chain; region != nullptr;) {
            if (!RegionIsOfKind(*region, kind)) {
                region = region->next;
                continue;
            }
            // Recording and counting both read the group, so they come before DeleteRegion, which
            // frees it and returns the group to go on with.
            RecordUndoRegion(region, kUndoRemovedElement);
            deleted += SumSixCounts(CountRegionElements(*region));
            region = DeleteRegion(region);
        }
        sublayer = next;
    }
    return static_cast<int>(deleted);
}

int DeleteFromEntry(LAYER_ENTRY& entry, LayerDeleteKind kind) {
    return kind == LayerDeleteKind::All ? ClearLayerEntryWithUndo(entry, true)
                                        : DeleteRegionsOfKind(entry, kind);
}

} // namespace

int DeleteLayerElementsOfKind(const SET_OF_SMALL_INTS& layers, LayerDeleteKind kind, bool keepNames,
                              bool report) {
    const CBusyScope busy(1);
    int deleted = 0;
    layers.ForEach([&](int layer) {
        // Layers count from 1, so a 0 in the set is passed over.
        if (layer < 1) {
            return;
        }
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            deleted += DeleteFromEntry(BankLayerEntry(bank, layer), kind);
        }
        // Tested after both banks are done: a layer that still holds elements of another kind
        // keeps its name even when keepNames is false.
        if (!keepNames && !LayerHasData(layer)) {
            SetLayerNameIfChanged(layer, "");
        }
    });
    RecountBankTopLayers(kBoardBanks);
    // Depends on elements alone; a layer that merely lost its name does not mark the view as
    // changed here.
    if (deleted != 0) {
        BoardService().SetViewChanged();
    }
    if (report) {
        SetStatusText(FormatString("%s: %s", FormatLayerSetText(layers, true),
                                   CountText(deleted, "element", "deleted", false)));
    }
    return deleted;
}

int DeleteLayerElements(int layer) {
    return DeleteLayerElementsOfKind(SingleLayerSet(layer), LayerDeleteKind::All, true, false);
}

const char* DeleteCommandWord(int command) {
    switch (DeleteKindOfCommand(command)) {
    case LayerDeleteKind::Draws:
        return "Traces";
    case LayerDeleteKind::Flashes:
        return "Pads";
    case LayerDeleteKind::Polygons:
        return "Polygons";
    default:
        return "All";
    }
}

// Any number other than the three listed, not just kCmdDeleteLayerAll, means a full delete, so
// callers must pass a real delete command.
LayerDeleteKind DeleteKindOfCommand(int command) {
    switch (command) {
    case kCmdDeleteLayerTraces:
        return LayerDeleteKind::Draws;
    case kCmdDeleteLayerPads:
        return LayerDeleteKind::Flashes;
    case kCmdDeleteLayerPolygons:
        return LayerDeleteKind::Polygons;
    default:
        return LayerDeleteKind::All;
    }
}

int DeleteLayerByCommand(int layer, int command, bool keepNames, bool report) {
    const int deleted = DeleteLayerElementsOfKind(SingleLayerSet(layer),
                                                  DeleteKindOfCommand(command), keepNames, report);
    // Recorded even when nothing was deleted. DeleteCommandOfWord maps the word back to the same
    // kind: "Pads" starts with "PA", "Polygons" with "P" and another letter.
    FileService().RecordMacroStatementCode(
        kMacroLayerDelete, {layer, std::string(DeleteCommandWord(command)), keepNames});
    return deleted;
}

int DeleteLayerInUndoStep(int layer, int command, bool keepNames) {
    // The step has to be open before the first removal is recorded and closed after the last. The
    // job refresh and redraw follow in any case, also for a count of 0.
    DocumentService().SetEditStepOpen(true);
    const int deleted = DeleteLayerByCommand(layer, command, keepNames, true);
    DocumentService().SetEditStepOpen(false);
    LayerTableService().JobDataChanged();
    ViewService().RedrawView();
    return deleted;
}

int DeleteCurrentLayerCommand(int command, bool keepNames) {
    return DeleteLayerInUndoStep(CurrentLayer(), command, keepNames);
}

std::optional<int> DeleteCommandOfWord(std::string_view what) {
    if (what.empty()) {
        return std::nullopt;
    }
    // Gives 0 past the end, so a lone "P" means polygons. The cast keeps bytes above 127 from
    // reaching toupper as negative values, which it does not accept.
    const auto upper = [&](std::size_t i) {
        return i < what.size() ? std::toupper(static_cast<unsigned char>(what[i])) : 0;
    };
    switch (upper(0)) {
    case 'P':
        return upper(1) == 'A' ? kCmdDeleteLayerPads : kCmdDeleteLayerPolygons;
    case 'T':
        return kCmdDeleteLayerTraces;
    default:
        return kCmdDeleteLayerAll;
    }
}

void AutomationLayerDelete(int layer, std::string_view what, bool keepNames) {
    const std::optional<int> command = DeleteCommandOfWord(what);
    if (command && layer >= 1 && layer <= 255) {
        DeleteLayerInUndoStep(layer, *command, keepNames);
    }
}

int DeleteLayerSetContents(const SET_OF_SMALL_INTS& layers, bool keepNames) {
    return DeleteLayerElementsOfKind(layers, LayerDeleteKind::All, keepNames, false);
}

int DeleteLayerKeepName(int layer) {
    return DeleteLayerSetContents(SingleLayerSet(layer), true);
}

int DeleteLayerCompletely(int layer) {
    // report is false in the call below, so this text is not replaced by the element count.
    SetStatusText(FormatString("Deleting layer %d", layer));
    return DeleteLayerByCommand(layer, kCmdDeleteLayerAll, false, false);
}

} // namespace kv
