/*
 * Shows the component texts of the board in two lists, unselected and selected, and moves elements
 * between them by their text. RefreshLists reads both banks, OnListSelChange copies the
 * highlighted texts of one list into chosen_, and MoveChosen hands chosen_ to the selection code
 * and reads the lists again if something moved. Both lists share chosen_, which holds the texts of
 * the list that changed last. The mode of the radio buttons is kept outside the window, so a new
 * window starts with the mode used last.
 */
#include "camcommon/ui/components_dialog.hpp"

#include "board/job.hpp"
#include "board/store/board_storage.hpp"
#include "camcommon/packages/package_list.hpp"
#include "camcommon/select/component_texts.hpp"
#include "camcommon/ui/component_selection.hpp"
#include "platform/ui/modeless_windows.hpp"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace kv {

namespace {

// Also the text by which ShowComponentsDialog finds an open window, so title and search must use
// the same constant.
constexpr const char* kTitle = "Components";

QListWidget* MakeList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

// Updates are held back so that the list repaints once, not for each item. The set gives every
// text once and in sorted order.
void Fill(QListWidget& list, const std::set<std::string>& texts) {
    list.setUpdatesEnabled(false);
    list.clear();
    for (const std::string& text : texts) {
        list.addItem(QString::fromStdString(text));
    }
    list.setUpdatesEnabled(true);
}

} // namespace

// The child widgets have this window as their parent, so Qt deletes them with it and the plain
// pointers own nothing.
CCompSelDlg::CCompSelDlg(QWidget& view)
    : CFloatingDialog(view, [](int) {}), visible_(MakeList(this, "visible")),
      selection_(MakeList(this, "selection")),
      byRefDes_(new QRadioButton(QStringLiteral("By &Reference Designator"), this)),
      byPackage_(new QRadioButton(QStringLiteral("By &Package / Type"), this)),
      add_(new QPushButton(QStringLiteral(">>>>"), this)),
      remove_(new QPushButton(QStringLiteral("<<<<"), this)) {
    setWindowTitle(QString::fromLatin1(kTitle));
    setSizeGripEnabled(true);
    auto* visibleLabel = new QLabel(QStringLiteral("&Visible:"), this);
    visibleLabel->setBuddy(visible_);
    auto* selectionLabel = new QLabel(QStringLiteral("In &Selection:"), this);
    selectionLabel->setBuddy(selection_);
    auto* refresh = new QPushButton(QStringLiteral("&Refresh"), this);
    add_->setObjectName(QStringLiteral("add"));
    remove_->setObjectName(QStringLiteral("remove"));
    // Push buttons in a QDialog are auto-default, and Enter in a list could otherwise press one of
    // them.
    for (QPushButton* button : {add_, remove_, refresh}) {
        button->setAutoDefault(false);
    }
    auto* grid = new QGridLayout;
    grid->addWidget(visibleLabel, 0, 0);
    grid->addWidget(selectionLabel, 0, 2);
    grid->addWidget(visible_, 1, 0);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(add_);
    moves->addWidget(remove_);
    moves->addStretch();
    grid->addLayout(moves, 1, 1);
    grid->addWidget(selection_, 1, 2);
    grid->setRowStretch(1, 1);
    auto* modes = new QHBoxLayout;
    modes->addWidget(byRefDes_);
    modes->addWidget(byPackage_);
    modes->addStretch();
    modes->addWidget(refresh);
    // The layout comes from the base class, and the unchecked cast relies on it being a box
    // layout.
    auto* layout = static_cast<QBoxLayout*>(this->layout());
    layout->addLayout(grid, 1);
    layout->addLayout(modes);

    // The kept mode must reach the radio buttons before the first RefreshLists, which writes their
    // state back over it.
    const bool byPackage =
        QXT::CurrentComponentTextMode() == QXT::ComponentTextMode::ByPackageOrType;
    (byPackage ? byPackage_ : byRefDes_)->setChecked(true);
    // The clicked signal comes from the user's press and not from setChecked. A change of mode
    // thus reads the lists once, where toggled would fire for both buttons.
    connect(byRefDes_, &QRadioButton::clicked, this, [this] { RefreshLists(); });
    connect(byPackage_, &QRadioButton::clicked, this, [this] { RefreshLists(); });
    connect(visible_, &QListWidget::itemSelectionChanged, this, [this] { OnListSelChange(0); });
    connect(selection_, &QListWidget::itemSelectionChanged, this, [this] { OnListSelChange(1); });
    connect(add_, &QPushButton::clicked, this, [this] { MoveChosen(1); });
    connect(remove_, &QPushButton::clicked, this, [this] { MoveChosen(-1); });
    connect(refresh, &QPushButton::clicked, this, [this] { RefreshLists(); });
    RefreshLists();
}

void CCompSelDlg::RefreshLists() {
    const QXT::ComponentTextMode mode = TakeMode();
    const QXT::PackageList& packages = QXT::JobPackages();
    Fill(*visible_, QXT::ComponentTextsOfBank(kUnselectedBank, mode, packages));
    Fill(*selection_, QXT::ComponentTextsOfBank(kSelectedBank, mode, packages));
    // The new items start without a highlight, so no text chosen from the old ones may stay, and
    // both move buttons go off with it.
    chosen_.clear();
    // A disabled button would swallow the keys, Escape among them.
    if (add_->hasFocus() || remove_->hasFocus()) {
        (add_->hasFocus() ? visible_ : selection_)->setFocus(Qt::OtherFocusReason);
    }
    add_->setEnabled(false);
    remove_->setEnabled(false);
}

void CCompSelDlg::OnUserClose() {
    hide();
    if (QWidget* owner = parentWidget()) {
        owner->activateWindow();
    }
}

QXT::ComponentTextMode CCompSelDlg::TakeMode() const {
    // Assigning through the returned reference stores the mode and yields it at once, so each
    // reading of the radio buttons also updates the kept mode.
    return QXT::CurrentComponentTextMode() = byPackage_->isChecked()
                                                 ? QXT::ComponentTextMode::ByPackageOrType
                                                 : QXT::ComponentTextMode::ByReferenceDesignator;
}

void CCompSelDlg::OnListSelChange(int index) {
    QListWidget* list = index == 0 ? visible_ : selection_;
    // Rebuilt from this list alone at each change. Dropping the last highlight leaves the set
    // empty and turns the list's button off.
    chosen_.clear();
    for (const QListWidgetItem* item : list->selectedItems()) {
        chosen_.insert(item->text().toStdString());
    }
    (index == 0 ? add_ : remove_)->setEnabled(!chosen_.empty());
}

void CCompSelDlg::MoveChosen(int direction) {
    // The set is passed by reference and RefreshLists clears it, so the refresh has to wait until
    // the call is done. When nothing moved, the lists keep their highlights.
    if (MoveComponentTexts(CurrentJob(), TakeMode(), chosen_, direction) > 0) {
        RefreshLists();
    }
}

void ShowComponentsDialog(QWidget& view) {
    if (platform::FocusWindowByTitle(QString::fromLatin1(kTitle))) {
        return;
    }
    // Modeless: show() returns at once, so the dialog has to outlive this function and cannot be a
    // local object.
    auto* dialog = new CCompSelDlg(view);
    dialog->show();
}

} // namespace kv
