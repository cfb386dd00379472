#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;

namespace kv {

class CAM_SETTINGS;

// "Package Info": the package's name ("name") and manufacturer part number
// ("partNumber"); OK stores both trimmed.
class CPackageDialog : public QDialog {
    Q_OBJECT

public:
    CPackageDialog(std::string* name, std::string* partNumber, QWidget* parent = nullptr);
    void accept() override;

private:
    std::string* name_;
    std::string* partNumber_;
    QLineEdit* nameEdit_;
    QLineEdit* partEdit_;
};

// "Components Validation Options": the settings' board outline margin
// ("margin", a length not below 0 with its unit) and "&Connectors Also"
// ("connectors"). A negative margin keeps the dialog open; without a unit
// word it is in the display unit.
class CompValOptionsDlg : public QDialog {
    Q_OBJECT

public:
    explicit CompValOptionsDlg(CAM_SETTINGS& settings, QWidget* parent = nullptr);
    void accept() override;

private:
    CAM_SETTINGS& settings_;
    QLineEdit* margin_;
    QCheckBox* connectors_;
};

} // namespace kv
