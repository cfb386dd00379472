/*
 * Installs the program's services in order and takes the dialogs and the Qt platform down in
 * reverse. Without a QApplication those two stay null, which callers must check through Qt().
 */
#include "app/ui/frame/ui_services.hpp"

#include "app/document/document_services.hpp"
#include "app/document/job_change.hpp"
#include "app/shell/app_services.hpp"
#include "board/reports/element_counts_text.hpp"
#include "board/walks/traversal.hpp"
#include "view/navigation/view_state.hpp"

#include <QApplication>

namespace kv {

void ShellBoardViewServices::JobDataChanged() {
    view::TheView().viewChanged = true;
    // The kv:: is required: unqualified, the name would find this method and recurse.
    kv::JobDataChanged();
}

std::string ShellBoardViewServices::LayerElementCountsText(int layer) {
    return FormatElementCounts(GetLayerKindCounts(layer, false));
}

UiServices::UiServices() {
    InstallAppServices();
    view::InstallViewServices(boardView_);
    if (QApplication::instance() != nullptr) {
        qt_ = platform::InstallQtPlatform();
        dialogs_ = std::make_unique<AppDialogServices>();
    }
}

UiServices::~UiServices() {
    dialogs_.reset();
    qt_.reset();
    InstallDocumentServices();
}

} // namespace kv
