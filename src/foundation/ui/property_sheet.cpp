#include "foundation/ui/property_sheet.hpp"

#include "foundation/ui/ok_cancel_buttons.hpp"
#include "foundation/ui/tool_tips.hpp"

#include <QDialogButtonBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kv {

namespace {

// A page's frame: it asks for the page's whole size, so a sheet that fits the
// screen shows no scroll bars, and it may shrink below it when one does not.
class PageScroller final : public QScrollArea {
public:
    explicit PageScroller(QWidget* page) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setWidget(page);
    }

    QSize sizeHint() const override {
        const QSize scrollBars(verticalScrollBar()->sizeHint().width(), 0);
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + scrollBars;
    }
};

} // namespace

CPropertyPage::CPropertyPage(const char* title, QWidget* parent) : QWidget(parent) {
    setWindowTitle(QString::fromUtf8(title));
}

bool CPropertyPage::OnInitDialog() {
    shown_ = true;
    const bool filled = DialogExchange::Run(
        *this, false, [this](DialogExchange& exchange) { DoDataExchange(exchange); });
    UpdateEnabling();
    return filled;
}

bool CPropertyPage::ReadControls() {
    return DialogExchange::Run(*this, true,
                               [this](DialogExchange& exchange) { DoDataExchange(exchange); });
}

CPropertySheet::CPropertySheet(const char* title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget;
    layout->addWidget(tabs_);
    layout->addWidget(MakeDialogOkCancel(*this));
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (isVisible()) {
            ShowPage(index);
        }
    });
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    pages_.push_back(page);
    tabs_->addTab(new PageScroller(page), page->windowTitle());
}

void CPropertySheet::ShowPage(int index) {
    if (index >= 0 && !Page(index)->WasShown()) {
        Page(index)->OnInitDialog();
    }
}

bool CPropertySheet::event(QEvent* event) {
    return ForwardStatusTip(*this, *event) || QDialog::event(event);
}

void CPropertySheet::showEvent(QShowEvent* event) {
    ShowPage(tabs_->currentIndex());
    FitScreen();
    QDialog::showEvent(event);
}

void CPropertySheet::FitScreen() {
    const QScreen* shown = screen();
    if (shown == nullptr) {
        return;
    }
    // The window manager's frame adds a title bar above the client area. The
    // pages no longer hold the sheet's least height, so it is also grown back
    // to their whole height where the screen has room.
    const int titleBar = 2 * fontMetrics().height();
    const int room = shown->availableGeometry().height() - titleBar;
    const int fitted = std::min(std::max(height(), sizeHint().height()), room);
    if (fitted != height()) {
        resize(width(), fitted);
    }
}

void CPropertySheet::accept() {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i]->WasShown() && !pages_[i]->ReadControls()) {
            tabs_->setCurrentIndex(static_cast<int>(i));
            return;
        }
    }
    for (CPropertyPage* page : pages_) {
        if (page->WasShown()) {
            page->OnOK();
        }
    }
    QDialog::accept();
}

} // namespace kv
