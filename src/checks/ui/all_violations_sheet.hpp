#pragma once

class QWidget;

namespace kv {

struct DFM_PARAMETERS;
struct SET_OF_SMALL_INTS;

// The "DFM" sheet: the registered rule pages in rule order, then "Options"
// and "Layers" (layers that hold data). On OK the pages' values are in the
// parameters and the chosen layers in the set; false on Cancel.
bool ShowAllViolationsSheet(DFM_PARAMETERS& parameters, SET_OF_SMALL_INTS& layers, QWidget* parent);

// DFM > All Violations: the sheet over the settings' parameters and the
// layers shown with data; on OK the parameters are stored and every active
// rule runs in one pass.
void OnDFMAllViolations(QWidget* parent);

} // namespace kv
