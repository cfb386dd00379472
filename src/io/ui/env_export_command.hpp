#pragma once

#include <QDialog>
#include <array>

class QRadioButton;
class QWidget;

namespace kv {

class CAM_SETTINGS;
class CommandTable;

// ".env Export Options": the file version (2-4) and whether the Gerber format
// comes from the import or the export settings; OK writes both back.
class EnvExportOptionsDlg final : public QDialog {
public:
    EnvExportOptionsDlg(CAM_SETTINGS& settings, QWidget* parent);

    void accept() override;

private:
    CAM_SETTINGS& settings_;
    std::array<QRadioButton*, 3> versions_{};
    std::array<QRadioButton*, 2> sources_{};
};

// File ▸ Export's environment file (32778): "Export Brisvel .env File" with
// "&Options...", named after the job, then written with the settings' version.
void AddEnvironmentExportCommand(CommandTable& commands, QWidget* parent);

} // namespace kv
