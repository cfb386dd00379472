/*
 * Lets the user sort the used D-codes into visible and blank ones. The dialog works on its own
 * pair of number lists, taken from the table when it opens, and each list widget mirrors one of
 * them row for row. Moves change the number lists first and then refill both widgets from them.
 * The table itself is written when the dialog is accepted, and the command announces the job
 * change after the dialog has closed.
 */
#include "layers/ui/blank_dcodes_dialog.hpp"

#include "app/document/job_change.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace kv {

namespace {

constexpr int kCmdBlankDCodes = 32807;

QListWidget* MakeList(const std::vector<std::int32_t>& numbers, const char* name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const std::int32_t number : numbers) {
        list->addItem(QString::fromStdString(BlankListItemText(number)));
    }
    return list;
}

// Rebuilds the widget from the numbers, so its earlier items and their selection are gone
// afterwards. Updates are held back meanwhile to avoid painting the half-filled list.
void Refill(QListWidget& list, const std::vector<std::int32_t>& numbers) {
    list.setUpdatesEnabled(false);
    list.clear();
    for (const std::int32_t number : numbers) {
        list.addItem(QString::fromStdString(BlankListItemText(number)));
    }
    list.setUpdatesEnabled(true);
}

} // namespace

// The list widgets are filled from lists_ in the initialisers, so lists_ must stay declared before
// visible_ and blank_ in the class.
BlankDCodesDialog::BlankDCodesDialog(DCODE_TABLE& table, QWidget* parent)
    : QDialog(parent), table_(table), lists_(UsedDCodesByBlankState(table)),
      visible_(MakeList(lists_.visible, "visible", this)),
      blank_(MakeList(lists_.blank, "blank", this)) {
    setWindowTitle(QStringLiteral("Blank D Codes"));
    auto* toVisible = new QPushButton(QStringLiteral("<-----"), this);
    auto* toBlank = new QPushButton(QStringLiteral("----->"), this);
    toVisible->setObjectName(QStringLiteral("toVisible"));
    toBlank->setObjectName(QStringLiteral("toBlank"));
    // Keeps Enter from pressing an arrow in place of the dialog's default button.
    toVisible->setAutoDefault(false);
    toBlank->setAutoDefault(false);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Visible D Codes:"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Blank D Codes:"), this), 0, 2);
    layout->addWidget(visible_, 1, 0, 2, 1);
    layout->addWidget(toVisible, 1, 1, Qt::AlignBottom);
    layout->addWidget(toBlank, 2, 1, Qt::AlignTop);
    layout->addWidget(blank_, 1, 2, 2, 1);
    layout->addWidget(MakeDialogOkCancel(*this), 3, 0, 1, 3);

    const auto toBlankMove = [this] { Move(*visible_, lists_.visible, *blank_, lists_.blank); };
    const auto toVisibleMove = [this] { Move(*blank_, lists_.blank, *visible_, lists_.visible); };
    connect(toBlank, &QPushButton::clicked, this, toBlankMove);
    connect(toVisible, &QPushButton::clicked, this, toVisibleMove);
    connect(visible_, &QListWidget::itemDoubleClicked, this, toBlankMove);
    connect(blank_, &QListWidget::itemDoubleClicked, this, toVisibleMove);
}

// A widget row doubles as the index into the matching number list, which holds as long as both are
// filled in the same order. Selected items come in no promised order, so rows 3 and 1 are sorted
// to the positions 1 and 3 before the move.
void BlankDCodesDialog::Move(QListWidget& fromList, std::vector<std::int32_t>& from,
                             QListWidget& toList, std::vector<std::int32_t>& to) {
    std::vector<std::size_t> positions;
    for (const QListWidgetItem* item : fromList.selectedItems()) {
        positions.push_back(static_cast<std::size_t>(fromList.row(item)));
    }
    std::sort(positions.begin(), positions.end());
    // A false result skips the refill, which leaves the items and their selection standing.
    if (!MoveBlankListItems(from, to, positions)) {
        return;
    }
    Refill(fromList, from);
    Refill(toList, to);
}

// Cancel bypasses this, and the moves made in lists_ are dropped with the dialog.
void BlankDCodesDialog::accept() {
    ApplyBlankDCodeLists(table_, lists_);
    QDialog::accept();
}

void AddBlankDCodesCommand(CommandTable& commands, QWidget* parent) {
    // Shift+H reaches it through the view's key map.
    commands.Action(kCmdBlankDCodes, QStringLiteral("Blank D Codes"));
    commands.SetHooks(kCmdBlankDCodes, {[parent] {
                                            {
                                                // The table is looked up when the command runs, so
                                                // it belongs to the job current at that time. The
                                                // inner block destroys the dialog, which holds a
                                                // reference to that table, before the job change is
                                                // announced.
                                                BlankDCodesDialog dialog(*CurrentJob().board.dcodes,
                                                                         parent);
                                                dialog.exec();
                                            }
                                            JobDataChangedRedraw();
                                        },
                                        {},
                                        {}});
}

} // namespace kv
