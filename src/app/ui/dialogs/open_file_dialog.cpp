#include "app/ui/dialogs/open_file_dialog.hpp"

#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "foundation/files/file_dialog_filter.hpp"

namespace kv {

std::string OpenFilesFilter() {
    return BuildFileDialogFilter(
        kAllFilesLast,
        {{"Job Files", "bin"},
         {"Gerber Files", "gbr;ger;pho;art;gtl;gbl;gto;gbo;gts;gbs;gtp;gbp;gko;gml;gm1"}});
}

std::vector<std::string> ChooseFilesToOpen(QWidget* parent) {
    CustomFileDialogSetup setup;
    setup.filter = OpenFilesFilter();
    setup.title = "Open";
    setup.severalFiles = true;
    setup.pathMustExist = true;
    CCustomFileDialog dialog(setup, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.Paths();
}

} // namespace kv
