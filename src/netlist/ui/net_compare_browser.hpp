#pragma once

#include "app/document/job_change.hpp"
#include "netlist/compare/error_browsing.hpp"
#include "view/ui/navigator_windows.hpp"

#include <cstddef>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kv {

// "NetCompare": steps through the errors of the job's last compare, lists
// the REF and NUT nets of the error shown and its causes, selects the listed
// nets' elements on the sides checked and centres the view on a cause. Does
// nothing once the errors record is gone, except closing.
class CNetCompareErrors final : public view::CFloatingDialog {
public:
    CNetCompareErrors(QWidget& view, std::function<void(int)> postCommand);
    // Keeps the outer-layers choice for the next browser.
    ~CNetCompareErrors() override;
    CNetCompareErrors(const CNetCompareErrors&) = delete;
    CNetCompareErrors& operator=(const CNetCompareErrors&) = delete;

    // Ignored when index is not below the error count.
    void ShowError(std::size_t index);

private:
    void OnUserClose() override;
    void FillCauses(const ERROR_DESC& error);
    // Step through the nets chosen in the lists: selects their elements.
    int SelectListedNets();
    void ShowSideLayers();
    void SwitchSide(NetCompareSide side, bool on);
    void CauseChosen();
    SET_OF_SMALL_INTS SideLayers(NetCompareSide side, bool recorded) const;

    std::size_t shown_ = 0;
    QListWidget* refNets_;
    QListWidget* nutNets_;
    QListWidget* causes_;
    QLabel* causeLabel_;
    QCheckBox* nut_;
    QCheckBox* ref_;
    QCheckBox* outerOnly_;
    QPushButton* next_ = nullptr;
    QPushButton* previous_ = nullptr;
    // Last: the nets are selected again once the widgets exist.
    ViewLayersShownListener layersShown_{[this] { SelectListedNets(); }};
};

// Fills NetCompareBrowser(): open creates the browser over the view (or
// focuses the one open), close discards it.
void InstallNetCompareBrowser(QWidget& view, std::function<void(int)> postCommand);
// The open browser, or null.
CNetCompareErrors* CurrentNetCompareBrowser();

} // namespace kv
