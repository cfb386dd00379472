/*
 * Hosts the layers tab as a page; the tab holds the selection and the result set.
 */
#include "checks/ui/layers_list_page.hpp"

#include <QVBoxLayout>

namespace kv {

CLayersListPage::CLayersListPage(SET_OF_SMALL_INTS& result, LAYERS_TAB_FILTER filter,
                                 QWidget* parent)
    : CPropertyPage("Layers", parent), tab_(new CLayersListTab(&result, filter)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tab_);
}

void CLayersListPage::DoDataExchange(DialogExchange& exchange) {
    // Nothing is loaded here, because the tab received the set when constructed.
    if (exchange.Saving()) {
        tab_->StoreSelection();
    }
}

} // namespace kv
