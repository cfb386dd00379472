/*
 * Brings counters, document and windows up to date after a layer table change; the banks are
 * recounted first, before any window is told.
 */
#include "layers/table/layer_table_refresh.hpp"

#include "board/edit/work_banks.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/services.hpp"
#include "layers/table/layer_table_services.hpp"

namespace kv {

void RefreshAfterLayerTableChange() {
    RecountBankTopLayers(kBoardBanks);
    LayerTableService().JobDataChanged();
    LayerTableService().RefreshLayersBar();
    LayerTableService().RefreshAllLayerRows();
    ViewService().RedrawViewIfChanged();
}

} // namespace kv
