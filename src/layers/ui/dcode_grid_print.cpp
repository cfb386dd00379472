/*
 * Prints the grid by handing its table view to PrintTableView.
 */
#include "layers/ui/dcode_grid.hpp"
#include "layers/ui/dcode_grid_ctrl.hpp"
#include "layers/ui/table_print.hpp"

namespace kv {

void DC_GRID::Print(QPrinter& printer) const {
    PrintTableView(printer, control_, false, {});
}

} // namespace kv
