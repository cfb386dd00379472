/*
 * Extends the save dialog with a layer list, an export method and a zip box, and stores them on
 * OK. A typed name switches the method and the zip box, while the user's last clicked choice is
 * remembered and comes back when the name is emptied or names a folder. Layer by layer export can
 * do without a name, so the export button is enabled again when it has been disabled for lack of
 * one. accept() decides whether to enter a folder, finish without a name or leave the check to the
 * base class; done() then collects the result.
 */
#include "app/ui/dialogs/file_export_dialog.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace kv {

namespace {

CustomFileDialogSetup ExportDialogSetup(ExportKind kind, const EXPORT_OPTIONS& options,
                                        std::string& folder) {
    CustomFileDialogSetup setup;
    setup.open = false;
    setup.title = ExportDialogTitle(kind);
    // A text for OK also makes the base class use Qt's widget dialog, whose name box and buttons
    // the constructor below looks up.
    setup.okText = "&Export";
    // The dialog keeps this pointer and writes through it on OK, so the caller's string must
    // outlive the dialog.
    setup.folder = &folder;
    // Only the combined method proposes a name; layer by layer starts without one.
    if (options.method == kExportCombined) {
        setup.fileName = options.combinedName;
    }
    return setup;
}

bool IsShownWithData(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerVisible) != 0 && LayerHasData(layer);
}

} // namespace

const char* ExportDialogTitle(ExportKind kind) {
    switch (kind) {
    case kExportMda:
        return "Export MDA Files";
    case kExportNC:
        return "Export Drill & Rout Files";
    case kExportCutter:
        return "Export Cutter Code (HPGL)";
    case kExportDpf:
        return "Export Barco DPF Files";
    case kExportDxf:
        return "Export Autodesk DXF Files";
    // A kind without a case of its own gets the Gerber title.
    default:
        return "Export Gerber Files";
    }
}

CFileExport::CFileExport(ExportKind kind, EXPORT_OPTIONS& options, std::string& folder,
                         std::function<void()> optionsAction, QWidget* parent)
    : CCustomFileWOptionsDialog(ExportDialogSetup(kind, options, folder),
                                QStringLiteral("O&ptions"), std::move(optionsAction), parent),
      options_(options) {
    // The driver asks before it replaces a file, once for the whole run.
    setOption(QFileDialog::DontConfirmOverwrite);
    // The connections and calls below use the radio buttons and the zip box, so the controls are
    // made first.
    AddControlsBelow(MakeControls(options));
    nameEdit_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (nameEdit_ != nullptr) {
        // textEdited reports the user's typing but not text set by code, so a name filled in by
        // the program does not switch the method.
        connect(nameEdit_, &QLineEdit::textEdited, this, &CFileExport::OnNameEdited);
    }
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
        exportButton_ = buttons->button(QDialogButtonBox::Save);
    }
    if (exportButton_ != nullptr) {
        exportButton_->installEventFilter(this);
    }
    // Unlike clicked, toggled also reports changes made by code, so the button is looked at again
    // after a typed name or RestoreChoice() has switched the method.
    connect(layerByLayer_, &QRadioButton::toggled, this, &CFileExport::OfferNamelessExport);
    // Clicks and their keys only: the switches a typed name makes are no choice.
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{layerByLayer_, combined_, intoZip_}) {
        connect(button, &QAbstractButton::clicked, this, &CFileExport::RememberChoice);
    }
    // The state taken from the options counts as the first choice. The button is checked next,
    // because the name box may be empty from the start.
    RememberChoice();
    OfferNamelessExport();
}

void CFileExport::RememberChoice() {
    chosenCombined_ = combined_->isChecked();
    chosenZip_ = intoZip_->isChecked();
}

// Checking one radio button unchecks the other. setChecked() does not emit clicked, so restoring
// does not run RememberChoice().
void CFileExport::RestoreChoice() {
    (chosenCombined_ ? combined_ : layerByLayer_)->setChecked(true);
    intoZip_->setChecked(chosenZip_);
}

bool CFileExport::NamelessExport() const {
    return nameEdit_ != nullptr && nameEdit_->text().trimmed().isEmpty() &&
           layerByLayer_->isChecked();
}

void CFileExport::OfferNamelessExport() {
    // Enabling the button raises another EnabledChange, which comes back here through
    // eventFilter(); the isEnabled() test ends that loop. The button is only ever switched on
    // here, not off.
    if (exportButton_ != nullptr && !exportButton_->isEnabled() && NamelessExport()) {
        exportButton_->setEnabled(true);
    }
}

bool CFileExport::eventFilter(QObject* watched, QEvent* event) {
    if (watched == exportButton_ && event->type() == QEvent::EnabledChange) {
        OfferNamelessExport();
    }
    // The event is passed on, not swallowed, so the button still handles its own change.
    return CCustomFileWOptionsDialog::eventFilter(watched, event);
}

QWidget* CFileExport::MakeControls(const EXPORT_OPTIONS& options) {
    // Created without a parent; adding it to the dialog's layout gives it one.
    auto* controls = new QWidget;
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    auto* layerColumn = new QVBoxLayout;
    auto* label = new QLabel(QStringLiteral("Layers to E&xport:"));
    layerList_ = new QListWidget;
    layerList_->setObjectName(QStringLiteral("exportLayers"));
    label->setBuddy(layerList_);
    for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
        if (!IsShownWithData(layer)) {
            continue;
        }
        auto* item = new QListWidgetItem(QString::fromStdString(FormatLayerListLine(layer, 0)));
        // Skipped layers make row and layer differ: if only layers 1 and 3 qualify, row 1 carries
        // 3. done() reads the number back.
        item->setData(Qt::UserRole, layer);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        const bool picked = (LayerDesc(layer).cfg.state & kLayerPicked) != 0;
        item->setCheckState(picked ? Qt::Checked : Qt::Unchecked);
        layerList_->addItem(item);
    }
    layerColumn->addWidget(label);
    layerColumn->addWidget(layerList_);
    row->addLayout(layerColumn, 1);

    auto* method = new QGroupBox(QStringLiteral("Method"));
    auto* methodColumn = new QVBoxLayout(method);
    layerByLayer_ = new QRadioButton(QStringLiteral("&Layer by layer"));
    layerByLayer_->setObjectName(QStringLiteral("layerByLayer"));
    combined_ = new QRadioButton(QStringLiteral("&Combined"));
    combined_->setObjectName(QStringLiteral("combined"));
    methodColumn->addWidget(layerByLayer_);
    methodColumn->addWidget(combined_);
    (options.method == kExportCombined ? combined_ : layerByLayer_)->setChecked(true);
    intoZip_ = new QCheckBox(QStringLiteral("Into one &zip file"));
    intoZip_->setObjectName(QStringLiteral("intoZip"));
    intoZip_->setChecked(options.intoZip);
    auto* sideColumn = new QVBoxLayout;
    sideColumn->addWidget(method);
    sideColumn->addWidget(intoZip_);
    sideColumn->addStretch();
    row->addLayout(sideColumn);
    return controls;
}

void CFileExport::OnNameEdited(const QString& name) {
    // The folder tests come before the ending, so an existing folder called "out.zip" is treated
    // as a folder. Otherwise "boards.ZIP" selects layer by layer into a zip, and "all.gbr" selects
    // combined and leaves the zip box as it is.
    if (name.trimmed().isEmpty() || name.endsWith(QLatin1Char('/')) || !TypedFolder().isEmpty()) {
        RestoreChoice();
    } else if (name.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive)) {
        layerByLayer_->setChecked(true);
        intoZip_->setChecked(true);
    } else {
        combined_->setChecked(true);
    }
}

std::string CFileExport::FileName() const {
    // The name box is tested first, because without a selected file Qt can report the folder shown
    // as the selection.
    if (nameEdit_ == nullptr || nameEdit_->text().trimmed().isEmpty() ||
        selectedFiles().isEmpty()) {
        return {};
    }
    return selectedFiles().front().toStdString();
}

void CFileExport::accept() {
    // Tested before the base class runs, since its accept() empties the name box on entering the
    // folder.
    if (!TypedFolder().isEmpty()) {
        CCustomFileWOptionsDialog::accept();
        RestoreChoice();
        // The name was emptied without an edit, so nothing else offers the
        // nameless export for the folder now shown.
        OfferNamelessExport();
        return;
    }
    // Without a name the files go into the folder shown; the file dialog
    // itself would only open that folder.
    if (NamelessExport()) {
        // Calling done() directly passes by the file dialog's own name check but still stores the
        // layers, the options and the folder.
        done(QDialog::Accepted);
        return;
    }
    CCustomFileWOptionsDialog::accept();
}

void CFileExport::done(int result) {
    if (result == QDialog::Accepted) {
        layers_.clear();
        for (int row = 0; row < layerList_->count(); ++row) {
            const QListWidgetItem& item = *layerList_->item(row);
            const int layer = item.data(Qt::UserRole).toInt();
            const bool ticked = item.checkState() == Qt::Checked;
            // Only the picked bit changes; the other state bits are kept. Layers that are not in
            // the list, being hidden or empty, keep their picked bit too.
            std::uint8_t& state = WritableLayerDesc(layer).cfg.state;
            state =
                static_cast<std::uint8_t>(ticked ? state | kLayerPicked : state & ~kLayerPicked);
            if (ticked) {
                layers_.push_back(layer);
            }
        }
        options_.method = combined_->isChecked() ? kExportCombined : kExportLayerByLayer;
        options_.intoZip = intoZip_->isChecked();
    }
    // The base class stores the folder and closes the dialog, so the layers and options are
    // already written when exec() returns. Cancel leaves them untouched.
    CCustomFileWOptionsDialog::done(result);
}

} // namespace kv
