/*
 * Steps through the errors of a net comparison, showing for one error at a time its causes and the
 * nets of both sides, and selecting those nets on the board. ShowError is the centre: it fills the
 * lists with their signals blocked, moves the view and then calls SelectListedNets once. The check
 * boxes choose which side's layers are shown and searched. The errors belong to the current job
 * and are fetched anew for each action, so the handlers test for their absence.
 * InstallNetCompareBrowser provides the open and close hooks around the one browser held in
 * OpenBrowser.
 */
#include "netlist/ui/net_compare_browser.hpp"

#include "app/document/job_change.hpp"
#include "app/document/layer_order.hpp"
#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/store/net_names.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "layers/table/layer_visibility_ops.hpp"
#include "netlist/compare/net_compare_command.hpp"
#include "view/navigation/view_pan.hpp"
#include "view/navigation/view_state.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace kv {

namespace {

// The outer-layers check box, kept while the program runs.
bool& OuterLayersOnly() {
    static bool outerOnly = true;
    return outerOnly;
}

// A QPointer turns null when the dialog is destroyed by whatever route, so a closed browser is not
// mistaken for an open one.
QPointer<CNetCompareErrors>& OpenBrowser() {
    static QPointer<CNetCompareErrors> browser;
    return browser;
}

NETCMP_ERRORS* Errors() {
    return CurrentNetCompareErrors(CurrentJob());
}

QListWidget* NetList(QWidget& owner, const char* name) {
    auto* list = new QListWidget(&owner);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

QCheckBox* SideBox(QWidget& owner, const char* name, const char* text) {
    auto* box = new QCheckBox(QString::fromLatin1(text), &owner);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

void FillNets(QListWidget& list, const std::vector<std::int32_t>& ids) {
    // Selecting the items one by one would otherwise emit itemSelectionChanged for each and select
    // on the board again every time. The caller selects once when its lists are full.
    const QSignalBlocker quiet(&list);
    list.clear();
    for (const std::int32_t id : ids) {
        auto* item = new QListWidgetItem(QString::fromStdString(NetNumberText(id)), &list);
        // The id travels with the item, so SelectedNets does not have to read it back from the
        // displayed text.
        item->setData(Qt::UserRole, id);
        item->setSelected(true);
    }
}

std::vector<std::int32_t> SelectedNets(const QListWidget& list) {
    std::vector<std::int32_t> ids;
    for (const QListWidgetItem* item : list.selectedItems()) {
        ids.push_back(item->data(Qt::UserRole).toInt());
    }
    // The selected items come in no promised order, so the ids are put in ascending order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void CentreOn(const ERROR_CAUSE& cause) {
    const lPOINT at = CausePosition(cause);
    view::CentreViewOnPoint(view::TheView(), at.x, at.y);
}

} // namespace

CNetCompareErrors::CNetCompareErrors(QWidget& view, std::function<void(int)> postCommand)
    : CFloatingDialog(view, std::move(postCommand)), refNets_(NetList(*this, "1756")),
      nutNets_(NetList(*this, "1757")), causes_(new QListWidget(this)),
      causeLabel_(new QLabel(this)), nut_(SideBox(*this, "1760", "N&UT")),
      ref_(SideBox(*this, "1761", "R&EF")),
      outerOnly_(SideBox(*this, "2016", "View only &outer layers")) {
    causes_->setObjectName(QStringLiteral("1817"));
    causeLabel_->setObjectName(QStringLiteral("1762"));
    auto* steps = new QHBoxLayout;
    // Stepping past either end needs no check here. Before the first error, 0 - 1 wraps round to
    // the largest index, which ShowError refuses like any other index beyond the list.
    const std::pair<const char*, std::function<void()>> buttons[] = {
        {"&First", [this] { ShowError(0); }},
        {"&Next", [this] { ShowError(shown_ + 1); }},
        {"&Previous", [this] { ShowError(shown_ - 1); }},
        {"&Last",
         [this] {
             if (const NETCMP_ERRORS* errors = Errors(); errors && !errors->errors.empty()) {
                 ShowError(errors->errors.size() - 1);
             }
         }},
        {"&Close", [this] { close(); }},
    };
    for (const auto& [text, clicked] : buttons) {
        QPushButton* button = AddButton(text, clicked);
        steps->addWidget(button);
        // Compares addresses, not characters. That works because text is the very pointer stored
        // in the array entry. ShowError needs both buttons for enabling and disabling.
        if (text == buttons[1].first) {
            next_ = button;
        } else if (text == buttons[2].first) {
            previous_ = button;
        }
    }
    auto* lists = new QHBoxLayout;
    auto* refColumn = new QVBoxLayout;
    refColumn->addWidget(ref_);
    refColumn->addWidget(refNets_);
    auto* nutColumn = new QVBoxLayout;
    nutColumn->addWidget(nut_);
    nutColumn->addWidget(nutNets_);
    lists->addLayout(refColumn);
    lists->addLayout(nutColumn);
    auto* column = qobject_cast<QVBoxLayout*>(layout());
    column->addLayout(steps);
    column->addLayout(lists);
    column->addWidget(outerOnly_);
    column->addWidget(causeLabel_);
    column->addWidget(causes_);
    setWindowTitle(QStringLiteral("NetCompare"));

    // Set before the signals are connected, so preparing the boxes does not run their handlers.
    nut_->setChecked(true);
    ref_->setChecked(true);
    outerOnly_->setChecked(OuterLayersOnly());
    connect(refNets_, &QListWidget::itemSelectionChanged, this,
            [this] { ShowCountMessage(SelectListedNets(), "element", "selected", false); });
    connect(nutNets_, &QListWidget::itemSelectionChanged, this,
            [this] { ShowCountMessage(SelectListedNets(), "element", "selected", false); });
    connect(causes_, &QListWidget::itemSelectionChanged, this, &CNetCompareErrors::CauseChosen);
    connect(outerOnly_, &QCheckBox::toggled, this, &CNetCompareErrors::ShowSideLayers);
    // The side boxes use clicked, which reports the user's clicks but not a setChecked call.
    connect(nut_, &QCheckBox::clicked, this,
            [this](bool on) { SwitchSide(NetCompareSide::kNut, on); });
    connect(ref_, &QCheckBox::clicked, this,
            [this](bool on) { SwitchSide(NetCompareSide::kRef, on); });
    // The layers are made visible first and then the first error is shown, whose nets are selected
    // on them. Without errors the dialog opens with empty lists.
    if (Errors() != nullptr) {
        ShowSideLayers();
        ShowError(0);
    }
}

// An index outside the list is ignored and the present error stays. With 3 errors, index 2 enables
// Previous and disables Next, as 2 + 1 is not below 3.
void CNetCompareErrors::ShowError(std::size_t index) {
    const NETCMP_ERRORS* errors = Errors();
    if (errors == nullptr || index >= errors->errors.size()) {
        return;
    }
    shown_ = index;
    const ERROR_DESC& error = errors->errors[index];
    previous_->setEnabled(index > 0);
    next_->setEnabled(index + 1 < errors->errors.size());
    setWindowTitle(QString::fromStdString(ErrorBrowserTitle(*errors, index)));
    FillCauses(error);
    const ERROR_NETS nets = ErrorNets(error);
    FillNets(*refNets_, nets.ref);
    FillNets(*nutNets_, nets.nut);
    if (error.kind == NetCompareErrorKind::kNoConnectShort) {
        SetStatusBarText("N/C in REF and not N/C in NUT");
    }
    // The view goes to the first cause; an error without causes leaves it where it is.
    if (!error.causes.empty()) {
        CentreOn(error.causes.front());
    }
    // Needed because both lists were filled with their signals blocked.
    SelectListedNets();
}

// An empty label means that this error has no cause list to show, so the list stays empty.
// Otherwise the causes are added last to first: of three causes, rows 0, 1 and 2 hold the indexes
// 2, 1 and 0. CauseChosen therefore goes by the stored index and not by the row.
void CNetCompareErrors::FillCauses(const ERROR_DESC& error) {
    const QSignalBlocker quiet(causes_);
    causes_->clear();
    causeLabel_->setText(QString::fromLatin1(CauseListLabel(error)));
    if (*CauseListLabel(error) == '\0') {
        return;
    }
    for (std::size_t i = error.causes.size(); i-- > 0;) {
        auto* item =
            new QListWidgetItem(QString::fromStdString(CauseText(error.causes[i])), causes_);
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
}

// Dereferences the errors without a test, so callers must have made sure that they exist.
SET_OF_SMALL_INTS CNetCompareErrors::SideLayers(NetCompareSide side, bool recorded) const {
    return NetCompareSideLayers(*Errors(), side, recorded);
}

// Replaces the board's selection with the nets highlighted in the lists of the checked sides and
// returns how many elements were selected, both sides added up. With no errors it returns 0 and
// leaves the selection alone.
int CNetCompareErrors::SelectListedNets() {
    if (Errors() == nullptr) {
        return 0;
    }
    Job& job = CurrentJob();
    const CurrentJobScope current(job);
    DeselectAll();
    int selected = 0;
    const bool recorded = outerOnly_->isChecked();
    if (nut_->isChecked()) {
        selected += SelectNetsOnLayers(job, SelectedNets(*nutNets_),
                                       SideLayers(NetCompareSide::kNut, recorded));
    }
    if (ref_->isChecked()) {
        selected += SelectNetsOnLayers(job, SelectedNets(*refNets_),
                                       SideLayers(NetCompareSide::kRef, recorded));
    }
    return selected;
}

void CNetCompareErrors::ShowSideLayers() {
    if (Errors() == nullptr) {
        return;
    }
    const bool recorded = outerOnly_->isChecked();
    SET_OF_SMALL_INTS shown;
    if (ref_->isChecked()) {
        shown.Union(SideLayers(NetCompareSide::kRef, recorded));
    }
    if (nut_->isChecked()) {
        shown.Union(SideLayers(NetCompareSide::kNut, recorded));
    }
    MakeOnlyLayersVisible(shown, true);
    // The same boxes decide which layers SelectListedNets searches, so the selection is made again
    // after a change.
    SelectListedNets();
}

void CNetCompareErrors::SwitchSide(NetCompareSide side, bool on) {
    if (Errors() == nullptr) {
        return;
    }
    // Switching a side on respects the outer-layers box, but switching it off passes false, so the
    // set of layers to hide does not depend on how that box stands now.
    const int changed =
        SwitchLayersOn(SideLayers(side, on && outerOnly_->isChecked()), on, true, true);
    // The view's redraw request selects the nets again.
    SetStatusBarText(FormatString("Visibility of %d layer(s) changed", changed));
}

void CNetCompareErrors::CauseChosen() {
    const NETCMP_ERRORS* errors = Errors();
    QListWidgetItem* item = causes_->currentItem();
    // The error list may have changed since the browser was filled, so the remembered error and
    // the stored cause index are both checked before use.
    if (errors == nullptr || item == nullptr || shown_ >= errors->errors.size()) {
        return;
    }
    const ERROR_DESC& error = errors->errors[shown_];
    const auto index = static_cast<std::size_t>(item->data(Qt::UserRole).toInt());
    if (index >= error.causes.size()) {
        return;
    }
    const ERROR_CAUSE& cause = error.causes[index];
    CentreOn(cause);
    // Such a cause has a position but no element, so centring the view is all that can be done.
    if (cause.element.kind == kNoKind) {
        return;
    }
    SelectCauseElement(CurrentJob(), cause);
    std::string text = cause.first != -1 ? CauseText(cause) + ": " : std::string();
    SetStatusBarText(text + CauseElementText(cause));
}

CNetCompareErrors::~CNetCompareErrors() {
    // Saved for the next browser, whose constructor reads it back.
    OuterLayersOnly() = outerOnly_->isChecked();
}

// Not a navigator: closing leaves the navigator as it is.
void CNetCompareErrors::OnUserClose() {}

void InstallNetCompareBrowser(QWidget& view, std::function<void(int)> postCommand) {
    NET_COMPARE_BROWSER& browser = NetCompareBrowser();
    // The view is captured through a QPointer, so opening after the view is gone does nothing. The
    // command callback is copied into each new browser because the hook can be called again.
    browser.open = [view = QPointer<QWidget>(&view), postCommand = std::move(postCommand)] {
        QPointer<CNetCompareErrors>& open = OpenBrowser();
        if (!view) {
            return;
        }
        // An existing browser is brought to the front and keeps the error it shows.
        if (!open) {
            open = new CNetCompareErrors(*view, postCommand);
            open->show();
        }
        open->activateWindow();
        open->raise();
    };
    browser.close = [] {
        // The slot is emptied before Discard, so CurrentNetCompareBrowser already answers null
        // while the dialog is being taken down.
        if (QPointer<CNetCompareErrors> open = std::exchange(OpenBrowser(), nullptr)) {
            open->Discard();
        }
    };
}

// Null while no browser is open.
CNetCompareErrors* CurrentNetCompareBrowser() {
    return OpenBrowser();
}

} // namespace kv
