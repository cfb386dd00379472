#pragma once

#include "foundation/files/report_file.hpp"

#include <QLineEdit>
#include <QPointer>

namespace kv {

// A dialog's line edit as the report-file name field; once the edit is gone
// it reads as empty and takes nothing.
class LineEditReportName final : public IReportNameField {
public:
    explicit LineEditReportName(QLineEdit& edit) : edit_(&edit) {}

    std::string Text() const override;
    void SetText(const std::string& text) override;

private:
    QPointer<QLineEdit> edit_;
};

} // namespace kv
