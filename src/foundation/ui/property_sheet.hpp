#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <QDialog>
#include <QWidget>
#include <vector>

class QTabWidget;

namespace kv {

// One tab of a property sheet. It holds its values from when it is made; its
// controls are filled when its tab is first shown, and only a page that was
// shown reads them back and stores on the sheet's OK.
class CPropertyPage : public QWidget {
public:
    explicit CPropertyPage(const char* title, QWidget* parent = nullptr);

    // Fills the controls, then sets what they enable.
    bool OnInitDialog();
    // Reads and checks the controls; false keeps the sheet open.
    bool ReadControls();
    // Stores the values; the sheet calls it after every shown page's check
    // passed. Pages whose values their sheet's owner applies store nothing.
    virtual void OnOK() {}
    bool WasShown() const { return shown_; }

protected:
    virtual void DoDataExchange(DialogExchange& exchange) = 0;
    // Sets the enabling that follows from the filled controls.
    virtual void UpdateEnabling() {}

private:
    bool shown_ = false;
};

// A dialog of tabbed pages with OK and Cancel. OK reads every shown page
// (the first refusal shows that page and keeps the sheet open), then has each
// of them store; Cancel stores nothing.
class CPropertySheet : public QDialog {
public:
    explicit CPropertySheet(const char* title, QWidget* parent = nullptr);

    // The sheet owns the page.
    void AddPage(CPropertyPage* page);
    CPropertyPage* Page(int index) const { return pages_[static_cast<std::size_t>(index)]; }
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    // Status tips of the pages' controls go to the status bar.
    bool event(QEvent* event) override;

private:
    void ShowPage(int index);
    // A sheet taller than the screen's free area is cut to it, its pages
    // scrolling, so that OK and Cancel stay on the screen.
    void FitScreen();

    QTabWidget* tabs_ = nullptr;
    std::vector<CPropertyPage*> pages_;
};

} // namespace kv
