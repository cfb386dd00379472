#pragma once

#include "app/ui/controls/layers_select.hpp"
#include "foundation/ui/property_sheet.hpp"

namespace kv {

struct SET_OF_SMALL_INTS;

// The "Layers" tab as a sheet's page: the selection goes to the result set
// when the sheet is confirmed after the page was shown.
class CLayersListPage final : public CPropertyPage {
public:
    CLayersListPage(SET_OF_SMALL_INTS& result, LAYERS_TAB_FILTER filter, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    CLayersListTab* tab_;
};

} // namespace kv
