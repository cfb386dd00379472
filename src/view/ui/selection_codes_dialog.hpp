#pragma once

#include "view/selection/selection_codes.hpp"

#include <QDialog>
#include <functional>
#include <string_view>
#include <vector>

class QListWidget;

namespace kv {
class Job;
}

namespace kv::view {

// Puts a text on the clipboard; true once it took it.
using ClipboardTextCopier = std::function<bool(std::string_view)>;

// "D Codes Sorted By Size" or "Tool Codes Sorted By Size": the selection's
// codes on the shown layers with their counts, in the system's fixed font
// (list "1514"), the current D-code's line selected. "&To Clipboard" ("3")
// copies the list as tab-separated fields; OK on a D-code line makes it
// current.
class CSelDCodesDlg : public QDialog {
public:
    CSelDCodesDlg(Job& job, bool toolMode, ClipboardTextCopier copier, QWidget* parent = nullptr);

    void accept() override;

private:
    void CopyToClipboard();

    Job& job_;
    bool toolMode_;
    ClipboardTextCopier copier_;
    std::vector<SELECTION_CODE_LINE> lines_;
    QListWidget* list_;
};

} // namespace kv::view
