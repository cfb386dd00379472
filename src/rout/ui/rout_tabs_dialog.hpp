#pragma once

#include "foundation/ui/dialog_exchange.hpp"
#include "rout/tabs/tab_layout.hpp"

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kv {

class CAM_SETTINGS;

// The break-tab and perforation settings as the settings record keeps them.
struct ROUT_TABS_VALUES {
    TAB_SETTINGS tabs;
    PERFORATION_SETTINGS perf;
};
ROUT_TABS_VALUES RoutTabsValues(const CAM_SETTINGS& settings);
void StoreRoutTabsValues(const ROUT_TABS_VALUES& values, CAM_SETTINGS& settings);

// "Rout Tabs (Break Tabs)": the tab type, number, length and distance, how a
// click is carried onto the path, and the perforations. OK refuses a distance
// not longer than the tab for every type but Single. In corner mode the type,
// number, distance and placement are disabled.
class CRoutTabsDlg final : public ExchangeDialog {
public:
    CRoutTabsDlg(ROUT_TABS_VALUES& values, bool cornerMode, QWidget* parent);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    ROUT_TABS_VALUES& values_;
    std::array<QRadioButton*, 5> types_;
    QLineEdit* count_;
    QLineEdit* length_;
    QLineEdit* distance_;
    std::array<QRadioButton*, 3> placements_;
    QCheckBox* generate_;
    QLineEdit* tool_;
    std::array<QRadioButton*, 2> spacing_;
    QLineEdit* gap_;
    QLineEdit* holes_;
    QLineEdit* offset_;
};

// The dialog over the settings; true, the settings stored, on OK.
bool AskRoutTabs(bool cornerMode, QWidget* parent);

} // namespace kv
