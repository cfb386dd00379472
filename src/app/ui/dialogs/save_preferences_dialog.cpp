/*
 * Edits a copy of the job save options: the constructor shows them, accept() writes the controls
 * back into the copy, and after OK ShowSavePreferences() stores that copy in JobSaveOptions() and
 * records it. Until then the shared options stay untouched, so Cancel has nothing to take back.
 * Combo index and version number differ by kOldestSavedJobVersion, and both directions of the
 * conversion have to use that same offset.
 */
#include "app/ui/dialogs/save_preferences_dialog.hpp"

#include "app/document/save_options.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/file/job_file.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

const char* const kJobVersionsInfoText =
    "As new elements and features have been added to the CAM software\n"
    "the format of the jobfiles has been changed. Newer version jobfiles\n"
    "cannot be opened in older version software. One can choose to save\n"
    "an older version jobfile, but that may mean that some features cannot\n"
    "be saved and will be lost. The user will be prompted when this happens.\n"
    "\n"
    "Job file version and new features introduced in that version:\n"
    " 2\tOldest supported\n"
    " 3\tNet information\n"
    " 4\tStep and repeat blocks\n"
    " 5\tPolygons\n"
    " 6\tNumber of layers increased to 255\n"
    " 7\tNew types of custom apertures\n"
    " 8\tText blocks, Custom Properties\n"
    " 9\tRouting paths\n"
    "10\tPaint and scratch in same layer\n"
    "11\tNew layer types: PTH, NTH, BLI, BUR, Rxx, PLA, SCG\n"
    "12\tNew tool type: ROUT\n"
    "13 Components\n"
    "14 Nanometer resolution, micron units, rotated D Codes\n";

CSavePreferencesDlg::CSavePreferencesDlg(const JOB_SAVE_OPTIONS& options, QWidget* parent)
    : QDialog(parent), options_(options), version_(new QComboBox(this)),
      expanded_(new QRadioButton(QStringLiteral("&Expanded (step-and-repeat info is lost)"), this)),
      blocked_(
          new QRadioButton(QStringLiteral("&Blocked (step-and-repeat info preserved)"), this)) {
    setWindowTitle(QStringLiteral("Save Jobfile Preferences"));
    version_->setObjectName(QStringLiteral("version"));
    // Versions are added in rising order without gaps, which lets an index stand for a version:
    // with 2 as the oldest, index 0 is version 2 and index 12 is version 14.
    for (int version = kOldestSavedJobVersion; version <= kHighestJobVersion; ++version) {
        version_->addItem(QString::number(version));
    }
    // A version outside the list leaves the combo with nothing selected, a state accept() allows
    // for.
    version_->setCurrentIndex(options_.version - kOldestSavedJobVersion);
    expanded_->setObjectName(QStringLiteral("expanded"));
    blocked_->setObjectName(QStringLiteral("blocked"));
    (options_.keepStepRepeatBlocks ? blocked_ : expanded_)->setChecked(true);

    auto* stepRepeat = new QGroupBox(QStringLiteral("Step and repeat"), this);
    auto* radios = new QVBoxLayout(stepRepeat);
    radios->addWidget(expanded_);
    radios->addWidget(blocked_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Jobfile &Version:"), version_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The help role neither accepts nor rejects, so the dialog stays open behind the text.
    QPushButton* info = buttons->addButton(QStringLiteral("< Info"), QDialogButtonBox::HelpRole);
    info->setObjectName(QStringLiteral("info"));
    connect(info, &QPushButton::clicked, this, [] { InfoBoxText(kJobVersionsInfoText); });
    // accept() is virtual, so this connection reaches the override below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(stepRepeat);
    layout->addWidget(buttons);
}

void CSavePreferencesDlg::accept() {
    // Without a selection the index is -1, which would be stored as one below the oldest version;
    // the earlier version is kept instead.
    if (version_->currentIndex() >= 0) {
        options_.version = version_->currentIndex() + kOldestSavedJobVersion;
    }
    options_.keepStepRepeatBlocks = blocked_->isChecked();
    QDialog::accept();
}

bool ShowSavePreferences(QWidget* parent) {
    CSavePreferencesDlg dialog(JobSaveOptions(), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // RecordSaveOptions() is handed no values, so the choice is stored first.
    JobSaveOptions() = dialog.Options();
    RecordSaveOptions();
    return true;
}

} // namespace kv
