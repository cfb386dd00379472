/*
 * One table row per import command drives this file dialog: the row fills the base dialog's setup,
 * then selects the import kind and decides whether an options button appears. The caller passes in
 * the filter text, which ImportDialogFilter builds from the same command. Choices go to shared
 * state, namely the current import kind, the import context's start layer and the CAM settings,
 * and are written while the dialog is built or open, so closing it with Cancel does not undo them
 * here. The options button branches on the stored command; for ODB++ it closes the dialog and
 * leaves a flag for the caller.
 */
#include "io/ui/file_import_dialog.hpp"

#include "app/shell/app_folders.hpp"
#include "board/store/board_database.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_run.hpp"
#include "io/open/import_commands.hpp"
#include "io/ui/drill_import_sheet.hpp"
#include "io/ui/gerber_import_sheet.hpp"
#include "io/ui/hpgl_import_sheet.hpp"
#include "io/ui/import_job_options.hpp"
#include "io/ui/netlist_import_options.hpp"
#include "io/ui/settings_dialog.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <QCheckBox>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kv {

namespace {

// How the dialog of each command is made; no kind leaves the import kind as
// it is.
struct IMPORT_DIALOG_KIND {
    CommandId command;
    const char* title;
    std::optional<ImportKind> kind;
    // Lets the user pick more than one file; GetImportPath still returns just the first.
    bool several;
    // Adds the options button and the "&Import" text; when false the constructor stops before it
    // builds any extra control.
    bool options;
};

// The first row doubles as the fallback of DialogKind, so putting another row on top changes what
// an unlisted command gets. The two Gerber rows share one import kind and are told apart by their
// command in SelectImportKind.
constexpr IMPORT_DIALOG_KIND kDialogKinds[] = {
    {kCmdImportDrillRout, "Import Drill/Rout Files", ImportKind::kDrillRout, true, true},
    {kCmdImportNetlist, "Import Net File", std::nullopt, false, true},
    {kCmdImportGerber, "Import Gerber Files", ImportKind::kGerber, true, true},
    {kCmdImportHpgl, "Import HPGL Files", ImportKind::kHpgl, true, true},
    {kCmdImportJob, "Import Job File", std::nullopt, false, true},
    {kCmdImportNetInfo, "Import Net Info From File", std::nullopt, false, false},
    {kCmdImportDpf, "Import Barco DPF Files", ImportKind::kDpf, true, false},
    {kCmdImportOdb, "Import Valor ODB++", ImportKind::kOdb, false, true},
    {kCmdImportBitmap, "Import Bitmap File", ImportKind::kBitmap, false, true},
    {kCmdImportGuessed, "Guess and Import File", std::nullopt, false, false},
    {kCmdImportDxf, "Import AutoCAD DXF Files", ImportKind::kDxf, true, false},
    {kCmdImportPdf, "Import Adobe PDF Files", ImportKind::kPdf, true, false},
    {kCmdImportIpc2581, "Import IPC-2581 File", ImportKind::kIpc2581, false, false},
    {kCmdImportGdsText, "Import GDS-TXT File", ImportKind::kGdsText, true, true},
    {kCmdImportGerberFlat, "Import Gerber Flat Files", ImportKind::kGerber, true, true},
};

// A command without a row is not an error here. The reference points into the constant table, so
// it stays valid for as long as the program runs.
const IMPORT_DIALOG_KIND& DialogKind(CommandId command) {
    for (const IMPORT_DIALOG_KIND& kind : kDialogKinds) {
        if (kind.command == command) {
            return kind;
        }
    }
    return kDialogKinds[0];
}

// An empty kind differs from kGerber and also fails the second test, so a netlist import, for
// example, changes nothing. Gerber has its own call because its kind alone cannot tell the flat
// command from the normal one.
void SelectImportKind(CommandId command, const std::optional<ImportKind>& kind) {
    if (kind == ImportKind::kGerber) {
        SelectGerberImport(command == kCmdImportGerberFlat);
    } else if (kind) {
        SetCurrentImportKind(*kind);
    }
}

// Runs before the dialog object exists, as the argument of the base constructor, so it can use
// only the table row and the filter.
CustomFileDialogSetup DialogSetup(const IMPORT_DIALOG_KIND& kind, const std::string& filter) {
    CustomFileDialogSetup setup;
    setup.title = kind.title;
    setup.filter = filter;
    setup.severalFiles = kind.several;
    setup.pathMustExist = true;
    setup.folder = GetImportFolderRef();
    // Rows without options keep the setup's default OK text.
    if (kind.options) {
        setup.okText = "&Import";
    }
    return setup;
}

} // namespace

// An unlisted command yields an empty filter, unlike DialogKind, which falls back to a row.
// Patterns within one entry are separated by semicolons and carry no dot.
std::string ImportDialogFilter(CommandId command) {
    constexpr std::string_view kNetFiles = "f0*;ipc;net";
    switch (command) {
    case kCmdImportDrillRout:
        return BuildFileDialogFilter(kAllFilesFirst, {{"NC Files", "dr?;rou;sum;exc;nc*;xnc"}});
    case kCmdImportNetlist:
    case kCmdImportNetInfo:
        return BuildFileDialogFilter(kAllFilesFirst, {{"Net Files", kNetFiles}});
    case kCmdImportGerber:
        return BuildFileDialogFilter(
            kAllFilesFirst, {{"Gerber Files", "gb?;ge?;pho;gbrjob"}, {"Brisvel Env", "env"}});
    case kCmdImportHpgl:
        return BuildFileDialogFilter(kAllFilesFirst, {{"HPGL Files", "hp*;plt"}});
    case kCmdImportJob:
        return BuildFileDialogFilter(kNoAllFiles, {{"Job Files", "bin"},
                                                   {"Gerber Job Files", "gbrjob"},
                                                   {"ODB++ Files", "tgz;tar;gz;bz2"}});
    case kCmdImportDpf:
        return BuildFileDialogFilter(kAllFilesLast, {{"Barco DPF files", "dpf"}});
    case kCmdImportOdb:
        return BuildFileDialogFilter(kAllFilesLast, {{"Valor ODB++ files", "tgz;tar;gz;bz2;zip"}});
    case kCmdImportBitmap:
        return BuildFileDialogFilter(kNoAllFiles, {{"Bitmap Files", "bmp"}});
    case kCmdImportGuessed:
        return BuildFileDialogFilter(kAllFilesFirst, {});
    case kCmdImportDxf:
        return BuildFileDialogFilter(kAllFilesLast, {{"AutoCAD DXF files", "dxf"}});
    case kCmdImportPdf:
        return BuildFileDialogFilter(kAllFilesLast, {{"Adobe PDF files", "pdf"}});
    case kCmdImportIpc2581:
        return BuildFileDialogFilter(kAllFilesLast, {{"IPC-2581 files", "cvg;xml"}});
    case kCmdImportGdsText:
        return BuildFileDialogFilter(kAllFilesLast, {{"GDS-TXT files", "txt"}});
    case kCmdImportGerberFlat:
        return BuildFileDialogFilter(kAllFilesFirst, {{"Gerber Files", "gb?"}});
    default:
        return {};
    }
}

// Building the dialog already changes the import kind and perhaps the start layer, so construct it
// only when the import is really about to be offered.
CFileImportDialog::CFileImportDialog(CommandId command, const std::string& filter, QWidget* parent)
    : CCustomFileDialog(DialogSetup(DialogKind(command), filter), parent), command_(command) {
    const IMPORT_DIALOG_KIND& kind = DialogKind(command);
    SelectImportKind(command, kind.kind);
    // Computed afresh from the current layer for each dialog, so a start layer picked in an
    // earlier one does not carry over. OnOptions may then replace it.
    if (command == kCmdImportJob || command == kCmdImportNetlist) {
        ImportContext().layersStartAt = JobImportStartLayer(CurrentLayer());
    }
    // The import kind is selected before this return because commands without options, such as
    // DXF, need it too.
    if (!kind.options) {
        return;
    }
    const bool odb = command == kCmdImportOdb;
    AddOptionsButton(odb ? QStringLiteral("From &Dir") : QStringLiteral("O&ptions"),
                     [this] { OnOptions(); });
    if (odb) {
        legacyImport_ =
            new QCheckBox(QStringLiteral("Legacy import method (use only as fallback)"), this);
        legacyImport_->setObjectName(QStringLiteral("legacyImport"));
        // The stored state is set before the signal is connected, so showing it does not call
        // OnLegacyImport and write the setting back.
        legacyImport_->setChecked(CamSettings().Get(settings::kLegacyOdbImport) != 0);
        connect(legacyImport_, &QCheckBox::toggled, this,
                [this](bool checked) { OnLegacyImport(checked); });
        AddControlsBelow(legacyImport_);
    }
}

// Empty when no file is chosen, so callers must test for that before opening anything.
std::string CFileImportDialog::GetImportPath() const {
    const std::vector<std::string> paths = Paths();
    return paths.empty() ? std::string() : paths.front();
}

// The cases match the table rows whose options flag is set. A new row with that flag needs a case
// here, or its button does nothing.
void CFileImportDialog::OnOptions() {
    CAM_SETTINGS& settings = CamSettings();
    switch (command_) {
    case kCmdImportGerber:
    case kCmdImportGerberFlat:
        ShowGerberImportOptions(settings, this);
        break;
    case kCmdImportDrillRout:
        ShowDrillImportOptions(settings, this);
        break;
    case kCmdImportHpgl:
        ShowHpglImportOptions(settings, this);
        break;
    case kCmdImportJob: {
        // This dialog gets the start layer as a starting value and the result is copied back only
        // on OK, so Cancel keeps the layer computed by the constructor.
        CImportJobOptions dialog(ImportContext().layersStartAt, this);
        if (dialog.exec() == QDialog::Accepted) {
            ImportContext().layersStartAt = dialog.Layer();
        }
        break;
    }
    case kCmdImportNetlist:
        // The settings and the import context themselves are passed, so there is nothing to copy
        // back and the result of exec() is not looked at.
        CImportNetlistOptions(settings, ImportContext(), this).exec();
        break;
    case kCmdImportBitmap:
        CImportBitmapOptions(settings, this).exec();
        break;
    case kCmdImportGdsText:
        CImportGDSOptions(settings, this).exec();
        break;
    case kCmdImportOdb:
        // Since reject() ends the dialog with the same result as Cancel, this flag is the caller's
        // only way to tell the two apart. The folder is stored explicitly because no file is
        // accepted on this path.
        fromFolder_ = true;
        StoreFolder();
        reject();
        break;
    default:
        break;
    }
}

// Stores on each toggle rather than on OK, so the choice remains even when the import is then
// cancelled.
void CFileImportDialog::OnLegacyImport(bool checked) {
    CamSettings().Set(settings::kLegacyOdbImport, static_cast<std::uint8_t>(checked ? 1 : 0));
}

} // namespace kv
