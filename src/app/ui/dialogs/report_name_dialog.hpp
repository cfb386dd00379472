#pragma once

#include "app/ui/controls/browse_edit.hpp"

#include <string>

namespace kv {

// "Report File Name": the report file's path with Browse and Edit; an empty
// name is refused and the dialog stays open.
class CReportNameDlg final : public CBrowseEdit {
public:
    CReportNameDlg(std::string* path, QWidget* parent);

    void accept() override;
};

} // namespace kv
