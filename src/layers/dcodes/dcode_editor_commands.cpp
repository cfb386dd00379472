/*
 * Runs the commands of the D-code list editor: selecting rows, stepping to another D-code,
 * inserting, deleting, blanking and reshaping. Rows carry D-code numbers that are looked up in the
 * table, and the reshaping commands collect the selected records before changing them. Dimension
 * edits pass through state.workingShape, which is loaded from a reference D-code, altered by the
 * ShapeEditor callback and then given to all selected records. state.edited names the record being
 * changed while a shape is replaced or blanked, and the editor's list is refreshed after the
 * records are done.
 */
#include "layers/dcodes/dcode_editor_commands.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_list.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/reports/job_report.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/document_services.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "layers/dcodes/blank_dcodes.hpp"
#include "layers/dcodes/dcode_editor_services.hpp"
#include "layers/dcodes/dcode_editor_state.hpp"
#include "layers/dcodes/dcode_operations.hpp"
#include "layers/dcodes/shape_parameters.hpp"
#include "layers/table/layer_table_services.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace kv {

namespace {

std::int32_t CaretNumber(const DC_LIST_BASE& list) {
    const int caret = list.GetCaret();
    // A caret outside the rows gives 0, which stands for no D-code in the callers here.
    return caret >= 0 && caret <= list.GetLastIndex() ? list.GetItemData(caret) : 0;
}

// The row of the D-code, or the list's default row when it has none.
void SelectOnlyDCode(DC_LIST_BASE& list, std::int32_t number) {
    const int last = list.GetLastIndex();
    for (int row = 0; row <= last; ++row) {
        if (list.GetItemData(row) == number) {
            list.SelectOnly(row);
            return;
        }
    }
    list.SelectOnly(list.defaultRow);
}

// A row whose number has no record can match only the inverted criterion, which looks at the
// selection alone.
bool RowMatches(DCodeRowCriterion criterion, bool selected, const DIX_DESC* record,
                const DC_SHAPE& reference) {
    switch (criterion) {
    case kSelectInverted:
        return !selected;
    case kSelectUsed:
        return record != nullptr && record->IsUsed();
    case kSelectSameShape:
        return record != nullptr && record->shape.kind == reference.kind;
    case kSelectSameShapeAndDimension:
        return record != nullptr && ShapesIdentical(record->shape, reference) != 0;
    }
    return false;
}

// The pointers are gathered first so that callers can change records and refresh the list without
// a selection walk still running. The table keeps ownership.
std::vector<DIX_DESC*> SelectedRecords(DCODE_TABLE& table, DC_LIST_BASE& list) {
    std::vector<DIX_DESC*> records;
    ForEachSelectedDCode(table, list, [&](DIX_DESC& record) {
        records.push_back(&record);
        return true;
    });
    return records;
}

DC_SHAPE Transposed(const DC_SHAPE& shape) {
    DC_SHAPE copy = shape;
    std::swap(copy.x, copy.y);
    return copy;
}

// The text of the layer set without its capital; empty when no layer uses
// the D-codes.
std::string LayersOfListedDCodes(DCODE_TABLE& table, const DCODES_LIST& list) {
    // Only these four region kinds count as use of a D-code. The kNoDCode test guards the Record
    // call, which needs a real index.
    const auto uses = [&](REGION* region) {
        const bool counted = region->kind == kFlash || region->kind == kStraight ||
                             region->kind == kArc || region->kind == kTextBlock;
        return counted && region->dcode != kNoDCode &&
               DCodesListContains(list,
                                  static_cast<std::int32_t>(table.Record(region->dcode).number));
    };
    SET_OF_SMALL_INTS layers;
    bool any = false;
    // Both banks are searched, so a D-code used only by selected elements is found too; a layer
    // present in both enters the set once.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        const ELEMENT_BANK& store = Board().banks[bank];
        for (int layer = 1; layer <= store.highestUsedLayer; ++layer) {
            for (SUBLAYER* s = store.entries[static_cast<std::size_t>(layer)].first; s != nullptr;
                 s = s->next) {
                // One matching region settles the layer, so its remaining sub-layers are skipped.
                if (AnyRegionInChainDeep(s->chain, uses)) {
                    layers.Set(layer, true);
                    any = true;
                    break;
                }
            }
        }
    }
    return any ? FormatLayerSetText(layers, false) : std::string();
}

} // namespace

int SelectDCodeRows(DCODE_TABLE& table, DC_LIST_BASE& list, DCODE_EDITOR_STATE& state,
                    DCodeRowCriterion criterion) {
    const WORKING_SHAPE_SCOPE working(state);
    // Kept because the selection of every row is rewritten below; the caret is put back
    // afterwards.
    const int caret = list.GetCaret();
    // The caret's D-code is the reference for the shape criteria. Without one, the working shape
    // is compared as it stands.
    if (const DIX_DESC* reference = table.FindDCode(CaretNumber(list))) {
        state.workingShape = reference->shape;
    }
    // Drawing is held back and the parent told once at the end, instead of at each row.
    list.SetRedraw(false);
    int count = 0;
    const int last = list.GetLastIndex();
    for (int row = 0; row <= last; ++row) {
        // The row's own state is read before SetSel overwrites it, which is what makes inverting
        // work in a single pass.
        const bool on = RowMatches(criterion, list.IsSelected(row),
                                   table.FindDCode(list.GetItemData(row)), state.workingShape);
        list.SetSel(row, on);
        count += on ? 1 : 0;
    }
    list.SetCaret(caret);
    list.SetRedraw(true);
    list.NotifyDCodeListParent();
    SetStatusText(CountText(count, "D Code", "selected", false));
    return count;
}

bool SelectDCodeBySize(DCODE_TABLE& table, DC_LIST_BASE& list, DCodeSizeStep step) {
    std::vector<const DIX_DESC*> order;
    DCODE_ITERATOR it;
    while (table.NextDCodeRecord(it)) {
        order.push_back(it.record);
    }
    // The stable sort keeps D-codes of equal size in table order, so repeated steps pass through
    // them in a fixed sequence.
    std::stable_sort(order.begin(), order.end(), [](const DIX_DESC* a, const DIX_DESC* b) {
        return CompareDCodesBySize(*a, *b) < 0;
    });
    const DIX_DESC* reference = table.FindDCode(CaretNumber(list));
    const auto at = std::find(order.begin(), order.end(), reference);
    const DIX_DESC* found = nullptr;
    if (!order.empty()) {
        // Without a usable reference every step falls back to the smallest, so even a request for
        // the next size finds something in a table that is not empty.
        if (step == kSizeSmallest || reference == nullptr || reference->shape.kind == kShapeEmpty) {
            found = order.front();
        } else if (step == kSizeLargest) {
            found = order.back();
        } else if (at != order.end() && step == kSizePrevious && at != order.begin()) {
            found = *(at - 1);
        } else if (at != order.end() && step == kSizeNext && at + 1 != order.end()) {
            found = *(at + 1);
        }
    }
    if (found == nullptr) {
        BeepWarning();
        return false;
    }
    SelectOnlyDCode(list, static_cast<std::int32_t>(found->number));
    return true;
}

bool GotoNextUnusedDCode(DCODE_TABLE& table, DC_LIST_BASE& list) {
    const std::int32_t caret = CaretNumber(list);
    // Zero means not found yet, both here and in the result.
    std::int32_t lowest = 0;
    std::int32_t after = 0;
    DCODE_ITERATOR it;
    while (table.NextDCodeRecord(it)) {
        const auto number = static_cast<std::int32_t>(it.record->number);
        // The caret's own D-code is passed over, so when it is the only unused one the command
        // beeps.
        if (it.record->IsUsed() || number == caret) {
            continue;
        }
        // One pass keeps the first unused number and the first one above the caret, which relies
        // on the table giving its records in ascending order. With 11, 14 and 20 unused, a caret
        // on 14 goes to 20, and a caret on 20 wraps round to 11.
        lowest = lowest == 0 ? number : lowest;
        if (number > caret && after == 0) {
            after = number;
        }
    }
    const std::int32_t found = after != 0 ? after : lowest;
    if (found == 0) {
        BeepWarning();
        return false;
    }
    SelectOnlyDCode(list, found);
    return true;
}

std::int32_t ProposeInsertNumber(const DCODE_TABLE& table, const DC_LIST_BASE& list) {
    // A full table is reported and answered with 0, which the caller must take as no number to
    // insert.
    if (table.Count() >= static_cast<std::int32_t>(kMaxDCodes)) {
        ReportError(kErrTooManyDCodes);
        return 0;
    }
    return table.FreeDCodeNumberNextTo(CaretNumber(list));
}

int ToggleBlankOfSelected(DCODE_TABLE& table, DC_LIST_BASE& list, DCODE_EDITOR_STATE& state) {
    int toggled = 0;
    // Each record flips its own state, so a selection of shown and blank D-codes stays mixed with
    // the roles exchanged.
    for (DIX_DESC* record : SelectedRecords(table, list)) {
        state.edited = record;
        SetDCodeBlank(table, kBlankToggle, static_cast<std::int32_t>(record->number));
        NoteEditedDCodeChanged(*record);
        LayerTableService().JobDataChanged();
        ++toggled;
    }
    state.edited = nullptr;
    DCodeEditorService().RefreshEditorList(true);
    return toggled;
}

bool DeleteSelectedDCodesCommand(DCODE_TABLE& table, DC_LIST_BASE& list) {
    DCODES_LIST selected;
    if (!GetSelectedDCodes(table, list, selected, false)) {
        return false;
    }
    std::int32_t used = 0;
    ForEachInDCodesList(selected, [&](std::int32_t number) {
        const DIX_DESC* record = table.FindDCode(number);
        // The variable is overwritten for each number, so the walk has to end at the first used
        // D-code; a later unused one would set it back to 0.
        used = record != nullptr && record->IsUsed() ? number : 0;
        return used == 0;
    });
    // One used D-code refuses the whole command, and the unused ones selected with it stay as
    // well.
    if (used != 0) {
        ErrorBox("D%d is being used. Can't delete!", used);
        return false;
    }
    // The deletion takes its D-codes as text, so the selection is formatted into a list first.
    AutomationDeleteDCodesIfUnused(table, FormatDCodesList(table, selected));
    return true;
}

std::string ShowLayersOfDCodes(DCODE_TABLE& table, const DCODES_LIST& list) {
    const std::string layers = LayersOfListedDCodes(table, list);
    const std::string names = FormatDCodesList(table, list);
    const std::string text = layers.empty()
                                 ? FormatString("D %s:\nNOT used in the loaded data", names)
                                 : FormatString("D %s:\n%s", names, layers);
    InfoBox("%s", text);
    return text;
}

std::array<std::string, 3> RoundingItemTexts(bool metricUnits) {
    const std::array<const char*, 3> units = metricUnits ? std::array{"0.01 mm", "0.1 mm", "micron"}
                                                         : std::array{"mil", "0.1 mil", "0.01 mil"};
    return {FormatString("R&ound to closest %s", units[0]),
            FormatString("Rou&nd to closest %s", units[1]),
            FormatString("R&ound to closest %s", units[2])};
}

int ShapeOrientation(const DC_SHAPE& shape) {
    if (shape.kind != kShapeRect && shape.kind != kShapeObround && shape.kind != kShapeObroundX) {
        return 0;
    }
    // Equal sides count as wide: 40 by 40 and 60 by 20 give 1, 20 by 60 gives 2. The 0 above marks
    // kinds for which turning is not considered.
    return shape.x >= shape.y ? 1 : 2;
}

void GiveEditedShape(DCODE_TABLE& table, std::span<DIX_DESC* const> records,
                     DCODE_EDITOR_STATE& state, bool sameShape, int orientationBefore) {
    const int edited = ShapeOrientation(state.workingShape);
    // Turning is considered only when several records count as the same shape and the edit kept
    // its orientation. If the user turned the shape in the edit, every record takes it exactly as
    // edited.
    const bool transpose =
        sameShape && records.size() > 1 && edited != 0 && edited == orientationBefore;
    const DC_SHAPE transposed = Transposed(state.workingShape);
    for (DIX_DESC* record : records) {
        state.edited = record;
        // A record lying the other way gets the sides exchanged. After an edit to 80 by 30, a wide
        // record becomes 80 by 30 and a tall one 30 by 80.
        const int own = ShapeOrientation(record->shape);
        table.ReplaceDCodeShape(
            *record, transpose && own != 0 && own != edited ? transposed : state.workingShape);
        NoteEditedDCodeChanged(*record);
        FileService().RecordMacroStatementCode(kMacroCurrentDCodeShape,
                                               {static_cast<std::int32_t>(record->number)});
    }
    state.edited = nullptr;
}

// Wraps the dialog as a ShapeEditor, so the commands depend only on a callback that alters the
// working shape and answers whether it was confirmed. The flag is captured by value because the
// callback outlives this call.
ShapeEditor DialogShapeEditor(bool showMessages) {
    return [showMessages](DC_SHAPE& working, DIX_DESC& reference) {
        return EditShapeParameters(working, showMessages, reference);
    };
}

void DimensionsCommand(DCODE_TABLE& table, DC_LIST_BASE& list, DCODE_EDITOR_STATE& state,
                       const ShapeEditor& edit) {
    const WORKING_SHAPE_SCOPE working(state);
    const std::vector<DIX_DESC*> records = SelectedRecords(table, list);
    if (records.empty()) {
        return;
    }
    const std::uint8_t kind = records.front()->shape.kind;
    // One set of dimensions is given to all the records, so a mixture of kinds is refused before
    // the editor opens.
    if (std::any_of(records.begin(), records.end(),
                    [kind](const DIX_DESC* r) { return r->shape.kind != kind; })) {
        ErrorBox("All picked D Codes must be of same type");
        return;
    }
    state.workingShape = records.front()->shape;
    EditSelectedDimensions(table, list, state, edit);
}

void EditSelectedDimensions(DCODE_TABLE& table, DC_LIST_BASE& list, DCODE_EDITOR_STATE& state,
                            const ShapeEditor& edit) {
    const WORKING_SHAPE_SCOPE working(state);
    const std::vector<DIX_DESC*> records = SelectedRecords(table, list);
    if (records.empty()) {
        return;
    }
    DIX_DESC& reference = *records.front();
    // Worked out before any record is replaced, since afterwards the old shapes are gone.
    const bool sameShape = std::all_of(records.begin(), records.end(), [&](const DIX_DESC* r) {
        return ShapesIdentical(r->shape, reference.shape) != 0;
    });
    // Only an empty working shape is filled from the first record; one that is already set is what
    // gets edited.
    if (state.workingShape.kind == kShapeEmpty) {
        state.workingShape = reference.shape;
    }
    // Taken before the edit, which alters the working shape in place; GiveEditedShape needs it to
    // tell whether the user turned the shape.
    const int before = ShapeOrientation(state.workingShape);
    if (!edit(state.workingShape, reference)) {
        return;
    }
    GiveEditedShape(table, records, state, sameShape, before);
    DCodeEditorService().RefreshEditorList(false);
}

void ChangeKindOfDCode(DIX_DESC& record, int kind) {
    DC_SHAPE& shape = record.shape;
    if (shape.kind == kind) {
        return;
    }
    // A blank shape holds a kind in secondary. When that is the kind asked for, toggling brings it
    // back and no conversion takes place.
    if (shape.kind == kShapeBlank && shape.secondary == kind) {
        ToggleShapeBlank(shape);
        return;
    }
    ConvertShapeKind(shape, kind, false);
}

void SetShapeKindCommand(DCODE_TABLE& table, DC_LIST_BASE& list, DCODE_EDITOR_STATE& state,
                         int kind, const ShapeEditor& edit) {
    const WORKING_SHAPE_SCOPE working(state);
    // Blanking applies to the whole selection and never opens the editor.
    if (kind == kShapeBlank) {
        ToggleBlankOfSelected(table, list, state);
        return;
    }
    const std::vector<int> rows = list.GetSelectedRows();
    // With a single row the new kind is built in the working shape only, so the record keeps its
    // old shape until the edit is confirmed.
    if (rows.size() == 1) {
        list.SetCaret(rows.front());
        DIX_DESC* record = table.FindDCode(list.GetItemData(rows.front()));
        if (record == nullptr) {
            return;
        }
        state.edited = record;
        MakeShapeOfKind(state.workingShape, kind, *record);
        EditSelectedDimensions(table, list, state, edit);
        return;
    }
    // With several rows the kinds are converted in the records straight away. The edit that
    // follows only sets dimensions, and cancelling it does not take the conversion back.
    for (DIX_DESC* record : SelectedRecords(table, list)) {
        ChangeKindOfDCode(*record, kind);
        MarkDCodeViewChanged();
    }
    // Read after the loop, so a converted D-code under the caret supplies its new kind to the
    // edit.
    if (const DIX_DESC* caret = table.FindDCode(CaretNumber(list))) {
        state.workingShape = caret->shape;
    }
    DCodeEditorService().RefreshEditorList(false);
    // Custom shapes stop at the conversion and are not passed to the dimension editor.
    if (kind != kShapeCustom) {
        EditSelectedDimensions(table, list, state, edit);
    }
}

void SetSelectedAngle(DCODE_TABLE& table, DC_LIST_BASE& list, double angle) {
    // The angle goes straight into each record, without the working shape or an editor. The
    // refresh and the notices follow once for the whole selection, an empty one included.
    for (DIX_DESC* record : SelectedRecords(table, list)) {
        RotateShape(record->shape, angle);
    }
    DCodeEditorService().RefreshEditorList(false);
    MarkDCodeViewChanged();
    DocumentService().NotifyJobChanged(false, true);
}

} // namespace kv
