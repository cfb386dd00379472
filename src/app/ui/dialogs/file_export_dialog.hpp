#pragma once

#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "io/drive/export_kinds.hpp"
#include "io/drive/export_options.hpp"

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kv {

// The export file dialog: a save dialog titled by the kind with "&Export",
// the layers shown that hold data as a list ticked by their picked flags,
// "Method" (layer by layer or combined), "O&ptions" (the caller's action) and
// "Into one &zip file". The method and the tick start from, and after OK go
// back into, the export options; the ticks become the layers' picked flags.
// A file name typed that ends in ".zip" switches to layer by layer with the
// tick, any other to combined; a folder typed, or no name, puts back the
// method the user chose, and Enter on a folder enters it. A layer-by-layer
// export needs no name.
class CFileExport : public CCustomFileWOptionsDialog {
public:
    // `folder` is where the dialog opens and, after OK, the folder chosen.
    CFileExport(ExportKind kind, EXPORT_OPTIONS& options, std::string& folder,
                std::function<void()> optionsAction, QWidget* parent);

    // The name typed, as a path in the chosen folder; empty when none was.
    std::string FileName() const;
    // The layers ticked, ascending.
    const std::vector<int>& Layers() const { return layers_; }

    void accept() override;
    void done(int result) override;

protected:
    // Keeps "&Export" offered for a layer-by-layer export without a name,
    // which the file dialog itself would refuse.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeControls(const EXPORT_OPTIONS& options);
    void OnNameEdited(const QString& name);
    // The method and tick as the user last set them.
    void RememberChoice();
    void RestoreChoice();
    // Layer by layer (or into a zip file named after the job) with no name.
    bool NamelessExport() const;
    void OfferNamelessExport();

    EXPORT_OPTIONS& options_;
    QLineEdit* nameEdit_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QListWidget* layerList_ = nullptr;
    QRadioButton* layerByLayer_ = nullptr;
    QRadioButton* combined_ = nullptr;
    QCheckBox* intoZip_ = nullptr;
    bool chosenCombined_ = false;
    bool chosenZip_ = false;
    std::vector<int> layers_;
};

// The dialog's title for the kind.
const char* ExportDialogTitle(ExportKind kind);

} // namespace kv
