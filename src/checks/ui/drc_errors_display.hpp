#pragma once

#include "view/ui/navigator_windows.hpp"

class QCheckBox;
class QPushButton;

namespace kv {

// The DRC errors browser (navigator kind 1): steps through the shown
// violations of the current job, filters them by category and colours them
// in the Error Types sheet, and switches the X marker of every mark.
class CDRCErrorsDisplay final : public view::CFloatingDialog {
    Q_OBJECT

public:
    CDRCErrorsDisplay(QWidget& view, std::function<void(int)> postCommand);

    // Previous unless at the first, Next unless at the last.
    void EnableSteps(bool previous, bool next);

private:
    void ShowErrorTypes();
    void ToggleXMarker();

    QPushButton* next_ = nullptr;
    QPushButton* previous_ = nullptr;
    QCheckBox* xMarker_ = nullptr;
};

// Registers the browser as the window of navigator kind 1.
void InstallDrcErrorsDisplay();

} // namespace kv
