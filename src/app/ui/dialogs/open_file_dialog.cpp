#include "app/ui/dialogs/open_file_dialog.hpp"

#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "io/recognise/gerber_sniff.hpp"

namespace kv {

std::string OpenFilesFilter() {
    // Files are opened by their content, so the dialog starts on all of them.
    return BuildFileDialogFilter(kAllFilesFirst,
                                 {{"Job Files", "bin"}, {"Gerber Files", kGerberFileExtensions}});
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
