/*
 * Gives access to the current job's import state and loads the format its readers will use. The
 * functions fetch the context again on each call instead of keeping a reference, so they act on
 * whichever job is current at that moment.
 */
#include "io/import/import_context.hpp"

#include "board/job.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"

namespace kv {

namespace {

// "Detailed": the message level at which import questions go further.
constexpr int kDetailedMessages = 2;

bool HasStandardGerberXOptions(const IMPORT_FORMAT& format) {
    return (format.flags & kImportMacroRotationClockwise) == 0 && format.macroRotationCentre == 1;
}

} // namespace

IMPORT_CONTEXT& ImportContext() {
    return CurrentJob().import.Get();
}

IMPORT_FILE* CurrentImportEntry() {
    IMPORT_CONTEXT& context = ImportContext();
    // The comparison also covers an empty list, where index 0 is already out of range. The pointer
    // goes into the vector, so adding entries to the list can leave it dangling.
    return context.entryIndex < context.list.size() ? &context.list[context.entryIndex] : nullptr;
}

ImportKind CurrentImportKind() {
    return ImportContext().kind;
}

void SetCurrentImportKind(ImportKind kind) {
    ImportContext().kind = kind;
}

void SelectGerberImport(bool flat) {
    IMPORT_CONTEXT& context = ImportContext();
    context.kind = ImportKind::kGerber;
    context.flatFile = flat;
}

void LoadCurrentImportFormat(bool standard) {
    IMPORT_CONTEXT& context = ImportContext();
    LoadImportFormat(context.format, standard, CamSettings(), context.folderOptions);
}

void ResetImportFormat() {
    // Loading comes first because the confirmation tests the format just loaded.
    LoadCurrentImportFormat(false);
    if (ImportContext().kind == ImportKind::kGerber) {
        ConfirmGerberXOptions();
    }
}

void ConfirmGerberXOptions() {
    if (MessageLevel() == kDetailedMessages && !HasStandardGerberXOptions(ImportContext().format)) {
        WarnOrCancel(kWarnNonStandardGerberX, kAskYesDefault);
    }
}

} // namespace kv
