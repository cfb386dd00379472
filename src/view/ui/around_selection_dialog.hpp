#pragma once

#include "foundation/ui/dialog_exchange.hpp"
#include "view/input/rotate_mirror_tools.hpp"

#include <string>

class QButtonGroup;
class QCheckBox;

namespace kv::view {

// "Rotate Selected Elements " or "Mirror Selected Elements ": the pivot (the
// centre of the selection, index 0, or the cursor position, index 1) and
// whether a transcode report is written. OK writes both into the options.
class CAroundCursorDlg : public ExchangeDialog {
public:
    CAroundCursorDlg(const std::string& word, ROTATE_MIRROR_OPTIONS& options,
                     QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    ROTATE_MIRROR_OPTIONS& options_;
    QButtonGroup* pivot_;
    QCheckBox* report_;
};

} // namespace kv::view
