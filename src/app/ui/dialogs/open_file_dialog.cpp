#include "app/ui/dialogs/open_file_dialog.hpp"

#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "io/recognise/gerber_sniff.hpp"

namespace kv {

namespace {

// File/Open's dialog: besides files, "Open &Folder" opens a folder, the one
// named in the name box or else the one shown; typing a folder's path and
// Enter only enters it.
class COpenFilesDialog final : public CCustomFileDialog {
public:
    COpenFilesDialog(const CustomFileDialogSetup& setup, QWidget* parent)
        : CCustomFileDialog(setup, parent) {
        setOption(QFileDialog::DontUseNativeDialog);
        AddOptionsButton(QStringLiteral("Open &Folder"), [this] {
            const QString typed = TypedFolder();
            folder_ = (typed.isEmpty() ? CurrentFolder() : typed).toStdString();
            done(QDialog::Accepted);
        });
    }

    std::vector<std::string> Chosen() const {
        return folder_.empty() ? Paths() : std::vector<std::string>{folder_};
    }

private:
    std::string folder_;
};

} // namespace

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
    COpenFilesDialog dialog(setup, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.Chosen();
}

} // namespace kv
