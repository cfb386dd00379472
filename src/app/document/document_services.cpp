/*
 * Lets the board, the view and the import reach the document through service interfaces, each
 * answered by a small adapter that forwards to the document's functions. InstallDocumentServices
 * passes out pointers to function-local statics, so the adapters outlive the call. It also hooks
 * the job's clearing, so that the net data goes with it.
 */
#include "app/document/document_services.hpp"

#include "app/document/job_change.hpp"
#include "app/document/job_document.hpp"
#include "app/document/job_names.hpp"
#include "app/document/netlist_reset.hpp"
#include "app/document/polygon_conversions.hpp"
#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/reports/element_counts_text.hpp"
#include "board/store/board_services.hpp"
#include "board/store/document_services.hpp"
#include "board/store/markers.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/paths.hpp"
#include "io/import/import_services.hpp"
#include "view/navigate/navigator_state.hpp"

namespace kv {

namespace {

class JobDocumentServices final : public DocumentServices {
public:
    // The kv:: prefix is needed: a plain call would find this member first and recurse without
    // end.
    void SetEditStepOpen(bool open) override { kv::SetEditStepOpen(open); }
    void NotifyJobChanged(bool layersChanged, bool visibleChanged) override {
        kv::NotifyJobChanged(layersChanged, visibleChanged);
    }
    std::string JobTitle() override { return GetJobTitle(); }
};

// The view installs its own answers over these later and keeps this hook.
class DocumentBoardViewServices final : public BoardViewServices {
public:
    void JobDataChanged() override { kv::JobDataChanged(); }
    std::string LayerElementCountsText(int layer) override {
        return FormatElementCounts(GetLayerKindCounts(layer, false));
    }
};

// Imports run on the UI thread, so the title follows at once.
class DocumentImportShellServices final : public ImportShellServices {
public:
    void PostJobTitleUpdate(std::string_view jobPath) override {
        // Only the presence of an extension is passed on: "top.gbr" gives true, "top" gives false.
        SetJobTitleAfterImport(!FindExtension(jobPath).empty());
    }
    void RefreshNetsBar() override {
        // The hook may be empty, and calling an empty std::function throws.
        if (DocumentShellHooks().netsAdded) {
            DocumentShellHooks().netsAdded();
        }
    }
    void ClearMarkers() override {
        view::ClearMarkers(view::TheNavigator(), Markers(), CurrentJob().violations);
    }
    void OfferZeroWidthConversion() override { OfferDxfContourConversion(); }
};

} // namespace

void InstallDocumentServices() {
    static JobDocumentServices document;
    static DocumentBoardViewServices view;
    static DocumentImportShellServices import;
    SetDocumentServices(&document);
    SetBoardViewServices(&view);
    SetImportShellServices(&import);
    // The static's initializer runs once, so a second install doesn't register the hook again. The
    // job is looked up when the hook runs, not here.
    static const bool netlistHooked = (RegisterClearHook([] { ClearNetData(CurrentJob()); }), true);
    static_cast<void>(netlistHooked);
}

} // namespace kv
