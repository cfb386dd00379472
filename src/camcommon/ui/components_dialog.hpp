#pragma once

#include "camcommon/select/component_texts.hpp"
#include "view/ui/navigator_windows.hpp"

#include <set>
#include <string>

class QListWidget;
class QPushButton;
class QRadioButton;

namespace kv {

// "Components": the component texts of the shown elements, unselected ones
// under "&Visible:", selected ones under "In &Selection:"; ">>>>" selects
// the elements of the chosen texts, "<<<<" gives them back. Modeless and
// resizable, among the program's floating windows.
class CCompSelDlg final : public view::CFloatingDialog {
    Q_OBJECT

public:
    explicit CCompSelDlg(QWidget& view);

    // Both lists again from the board.
    void RefreshLists();

protected:
    // Closing ends no navigator: the window goes and the main window has
    // the keys again.
    void OnUserClose() override;

private:
    void OnListSelChange(int index);
    void MoveChosen(int direction);
    // The mode of the radio buttons, which the selection keeps for the run.
    QXT::ComponentTextMode TakeMode() const;

    std::set<std::string> chosen_;
    QListWidget* visible_;
    QListWidget* selection_;
    QRadioButton* byRefDes_;
    QRadioButton* byPackage_;
    QPushButton* add_;
    QPushButton* remove_;
};

// Brings an open "Components" window forward, else opens one.
void ShowComponentsDialog(QWidget& view);

} // namespace kv
