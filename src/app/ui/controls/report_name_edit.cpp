/*
 * Reaches the line edit through a QPointer, which Qt sets to null when the edit is destroyed, so
 * both methods test it before use.
 */
#include "app/ui/controls/report_name_edit.hpp"

namespace kv {

std::string LineEditReportName::Text() const {
    return edit_.isNull() ? std::string() : edit_->text().toStdString();
}

void LineEditReportName::SetText(const std::string& text) {
    if (!edit_.isNull()) {
        edit_->setText(QString::fromStdString(text));
    }
}

} // namespace kv
