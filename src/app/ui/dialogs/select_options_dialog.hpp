#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kv {

class CLayersCombo;
class CommandTable;
class Job;

// "Selection and Alignment Options": the criterion ("1120"), what a frame
// selects ("1329" inside, "1111" outside), crossing ("1331"), endpoints
// ("1330"), the only-current switches of layer ("1253"), D-code ("1254") and
// net ("1255"), the current D-code ("1352"), net ("1339") and layer ("1116",
// made current when chosen). OK applies and records them; a D-code the job
// refuses keeps the dialog open on its field.
class CSelectDialog : public QDialog {
public:
    explicit CSelectDialog(Job& job, QWidget* parent = nullptr);

    void accept() override;

private:
    Job& job_;
    QComboBox* criterion_;
    QRadioButton* inside_;
    QRadioButton* outside_;
    QCheckBox* crossing_;
    QCheckBox* endpoints_;
    QCheckBox* onlyLayer_;
    QLineEdit* dcode_;
    QCheckBox* onlyDCode_;
    QLineEdit* net_;
    QCheckBox* onlyNet_;
    CLayersCombo* layer_;
};

// 32996: the dialog over the current job.
void AddSelectOptionsCommand(CommandTable& commands, QWidget* parent);

} // namespace kv
