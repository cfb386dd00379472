#pragma once

#include "app/document/job_save.hpp"

#include <QDialog>

class QComboBox;
class QRadioButton;

namespace kv {

// What "< Info" shows: the job-file versions and what each brought.
extern const char* const kJobVersionsInfoText;

// "Save Jobfile Preferences": the version to write (combo "version", 2..14)
// and whether step-and-repeat blocks are kept (radio buttons "expanded" and
// "blocked"). OK keeps the choice in Options().
class CSavePreferencesDlg : public QDialog {
public:
    CSavePreferencesDlg(const JOB_SAVE_OPTIONS& options, QWidget* parent);

    void accept() override;
    const JOB_SAVE_OPTIONS& Options() const { return options_; }

private:
    JOB_SAVE_OPTIONS options_;
    QComboBox* version_;
    QRadioButton* expanded_;
    QRadioButton* blocked_;
};

// Command 33408: on OK the choice becomes the document's save options and
// SetSaveOptions is recorded; true on OK.
bool ShowSavePreferences(QWidget* parent);

} // namespace kv
