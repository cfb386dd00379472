/*
 * Asks for a report path in the shared browse edit and passes OK on to the base class only when
 * the path isn't blank.
 */
#include "app/ui/dialogs/report_name_dialog.hpp"

#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/ui/field_refusal.hpp"

#include <QLineEdit>

namespace kv {

CReportNameDlg::CReportNameDlg(std::string* path, QWidget* parent)
    : CBrowseEdit("Report File Name", path,
                  BuildFileDialogFilter(kAllFilesLast, {{"Report Files", "txt;rep"}}), true,
                  parent) {}

void CReportNameDlg::accept() {
    auto* edit = findChild<QLineEdit*>(QStringLiteral("path"));
    // Spaces alone count as empty; the text itself isn't changed.
    if (edit->text().trimmed().isEmpty()) {
        RefuseField(*edit, "Report File name cannot be empty");
        return;
    }
    CBrowseEdit::accept();
}

} // namespace kv
