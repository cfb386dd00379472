/*
 * Asks for a file name and writes the environment file there, with an options dialog reachable
 * from the save dialog. The two dialogs share no state but the settings: the options dialog stores
 * version and format source on its own OK, and the export picks the version up afterwards. Options
 * confirmed this way therefore stay changed even if the save dialog is then cancelled.
 */
#include "io/ui/env_export_command.hpp"

#include "app/document/environment_export.hpp"
#include "app/document/job_names.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "io/ui/file_save_options_dialog.hpp"
#include "io/ui/settings_page.hpp"
#include "job/file/environment_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kv {

namespace {

// Both lists are in index order: the version is the index plus kEnvOldestWrittenVersion, and the
// source is the index itself.
constexpr const char* kVersionTexts[] = {"&2", "&3", "&4"};
constexpr const char* kSourceTexts[] = {"&Import Settings", "&Export Settings"};

void ExportEnvironmentToChosenFile(QWidget* parent) {
    SAVE_WITH_OPTIONS_SETUP setup;
    setup.title = "Export Brisvel .env File";
    setup.optionsText = QStringLiteral("&Options...");
    setup.defaultExtension = "env";
    setup.fileName = ChangeFileExtension(GetJobPathName(false), "env");
    setup.filter = BuildFileDialogFilter(kNoAllFiles, {{"Brisvel Env", "env"}});
    setup.okText = "&Export";
    CFileSaveWOptionsDialog dialog(
        setup,
        [](CFileSaveWOptionsDialog& owner) {
            EnvExportOptionsDlg options(CamSettings(), &owner);
            options.exec();
        },
        parent);
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return;
    }
    // The version is read after the dialog has closed, so a change made under Options applies to
    // this very export.
    ExportEnvironmentFile(dialog.Paths().front(), CamSettings().Get(settings::kEnvExportVersion));
}

} // namespace

EnvExportOptionsDlg::EnvExportOptionsDlg(CAM_SETTINGS& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle(QStringLiteral(".env Export Options"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeRadioGroup("Version", "version", kVersionTexts, versions_));
    layout->addWidget(MakeRadioGroup("Gerber Format From", "source", kSourceTexts, sources_));
    layout->addWidget(MakeDialogOkCancel(*this));
    // The clamp keeps the button index in range: with versions 2 to 4, a stored 7 selects index 2,
    // the "4" button. The setting itself changes only on OK.
    const int version = std::clamp(settings.Get(settings::kEnvExportVersion),
                                   kEnvOldestWrittenVersion, kEnvLatestVersion);
    versions_[static_cast<std::size_t>(version - kEnvOldestWrittenVersion)]->setChecked(true);
    // A stored source other than 1 shows as the import settings.
    sources_[settings.Get(settings::kEnvExportFormatSource) == 1 ? 1U : 0U]->setChecked(true);
}

void EnvExportOptionsDlg::accept() {
    for (std::size_t i = 0; i < versions_.size(); ++i) {
        if (versions_[i]->isChecked()) {
            settings_.Set(settings::kEnvExportVersion,
                          kEnvOldestWrittenVersion + static_cast<int>(i));
        }
    }
    settings_.Set(settings::kEnvExportFormatSource,
                  static_cast<std::uint8_t>(sources_[1]->isChecked() ? 1 : 0));
    QDialog::accept();
}

void AddEnvironmentExportCommand(CommandTable& commands, QWidget* parent) {
    // The hook keeps the bare parent pointer, so the widget has to outlive the command table.
    commands.SetHooks(kCmdExportEnvironment,
                      {[parent] { ExportEnvironmentToChosenFile(parent); }, {}, {}});
}

} // namespace kv
