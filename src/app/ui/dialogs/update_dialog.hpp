#pragma once

#include "app/update/update_schedule.hpp"

#include <QDialog>
#include <string>

class QRadioButton;

namespace kv {

// "Software updates for %s": the update page's address as selectable text
// (label "address") and "Check For Updates:" with "&Monthly", "&Weekly" and
// "&Never", started on the given mode.
class CUpdateDlg : public QDialog {
public:
    CUpdateDlg(const std::string& url, UpdateMode mode, QWidget* parent);

    // The chosen radio button, whichever way the dialog closed.
    UpdateMode Mode() const;

private:
    QRadioButton* monthly_;
    QRadioButton* weekly_;
    QRadioButton* never_;
};

} // namespace kv
