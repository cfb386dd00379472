/*
 * Lets the user edit the properties of the selected routing paths and the diameter of their tool.
 * The paths are summarised, the dialog shows the summary and writes the accepted values back into
 * it with change bits, and the caller applies it to the paths. The diameter belongs to the tool
 * table rather than to a path, so it travels separately and is defined when the dialog has been
 * accepted. The dialog remembers which tool its diameter was shown for and ignores the field once
 * another tool is typed.
 */
#include "rout/ui/rout_properties_dialog.hpp"

#include "app/ui/controls/picker_helpers.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <set>
#include <string>

namespace kv {

namespace {

// Entries are added in the order of their choice numbers, so a list's current index can be stored
// in the summary as it is.
QComboBox* ChoiceList(std::string_view (*name)(int), int choices, const char* objectName,
                      QWidget* parent) {
    auto* list = Named(new QComboBox(parent), objectName);
    for (int choice = 0; choice < choices; ++choice) {
        list->addItem(QString::fromUtf8(std::string(name(choice))));
    }
    return list;
}

// A list's choice against the summary's: a choice the filter accepts that
// differs is taken with its change bit.
void TakeChoice(const QComboBox& list, int& current, std::uint32_t& changes, std::uint32_t bit,
                bool (*wanted)(int)) {
    // The index is -1 when nothing is selected. A choice equal to the present one sets no bit, so
    // an untouched list does not mark its property as changed.
    const int chosen = list.currentIndex();
    if (chosen >= 0 && wanted(chosen) && chosen != current) {
        current = chosen;
        changes |= bit;
    }
}

} // namespace

CRoutPropDlg::CRoutPropDlg(ROUT_PROPERTIES& summary, const std::string& caption, QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)), summary_(summary),
      tool_(Named(new QLineEdit(this), "tool")), diameter_(Named(new QLineEdit(this), "diameter")),
      precedence_(Named(new QLineEdit(this), "precedence")),
      orientation_(ChoiceList(OrientationChoiceName, 4, "orientation", this)),
      compensation_(ChoiceList(CompensationChoiceName, 4, "compensation", this)),
      connectorArcs_(ChoiceList(ConnectorArcsChoiceName, 3, "connectorArcs", this)) {
    setWindowTitle(QString::fromStdString("Routing Path Properties" + caption));
    auto* grid = new QGridLayout;
    grid->addWidget(BuddyLabel("&Tool Number(s)", tool_, this), 0, 0);
    grid->addWidget(tool_, 0, 1);
    grid->addWidget(BuddyLabel("Tool &Diameter", diameter_, this), 1, 0);
    grid->addWidget(diameter_, 1, 1);
    grid->addWidget(BuddyLabel("&Precedence:", precedence_, this), 2, 0);
    grid->addWidget(precedence_, 2, 1);
    grid->addWidget(
        new QLabel(QStringLiteral("Smaller numbers mean higher precedence\n0 means \"don't care\""),
                   this),
        3, 1);
    grid->addWidget(BuddyLabel("&Orientation:", orientation_, this), 4, 0);
    grid->addWidget(orientation_, 4, 1);
    grid->addWidget(BuddyLabel("&Compensation:", compensation_, this), 5, 0);
    grid->addWidget(compensation_, 5, 1);
    grid->addWidget(BuddyLabel("Connector &Arcs:", connectorArcs_, this), 6, 0);
    grid->addWidget(connectorArcs_, 6, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Orientation cannot be edited when the summary is marked as all open.
    orientation_->setEnabled(!summary_.allOpen);
    tool_->installEventFilter(this);
    // The fields are filled last, because the exchange reaches into all the widgets created above.
    UpdateData(false);
}

// Leaving the tool field refreshes the diameter. The event is still passed to the base class, so
// the field handles its loss of focus as usual.
bool CRoutPropDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tool_ && event->type() == QEvent::FocusOut) {
        ShowDiameter();
    }
    return ExchangeDialog::eventFilter(watched, event);
}

// Exactly one valid tool gives a diameter: "3" shows that of tool 3, while "3, 5", an empty field
// or unreadable text clears it.
void CRoutPropDlg::ShowDiameter() {
    std::set<std::int32_t> tools;
    MACRO_ARGS list(", ");
    list.text = FieldText(*tool_);
    // Forgotten first, so that every other outcome leaves the diameter without an owner and it is
    // not read on saving.
    shownTool_.reset();
    if (ParseIntegerSet(tools, list) && tools.size() == 1 && IsToolIndex(*tools.begin())) {
        shownTool_ = *tools.begin();
        diameter_->setText(QString::fromStdString(
            DisplayLengthText(BoardTools().diameter[static_cast<std::size_t>(*shownTool_)])));
    } else {
        diameter_->clear();
    }
}

void CRoutPropDlg::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        tool_->setText(QString::fromStdString(MACRO_ARGS(", ", summary_.tools).text));
        precedence_->setText(QString::fromStdString(MACRO_ARGS(", ", summary_.precedences).text));
        orientation_->setCurrentIndex(summary_.orientation);
        compensation_->setCurrentIndex(summary_.compensation);
        connectorArcs_->setCurrentIndex(summary_.connectorArcs);
        // Setting the text from code causes no loss of focus, so the diameter has to be filled by
        // hand here.
        ShowDiameter();
        return;
    }
    // The fields are read into a copy, and the summary and the new diameter are replaced together
    // only at the end, after the fields have been checked.
    ROUT_PROPERTIES typed = summary_;
    if (!TakeToolText(typed, FieldText(*tool_))) {
        exchange.Fail(tool_, "You need to enter a valid tool number");
    }
    // The diameter field belongs to the tool it was last filled for.
    std::optional<TOOL_DIAMETER> diameter;
    // Pressing Enter can accept the dialog while the tool field still has the focus. If 3 was
    // changed to 5 that way, the shown diameter is still that of tool 3; the two numbers differ
    // and the field is skipped.
    if (shownTool_ && typed.tools.size() == 1 && *typed.tools.begin() == *shownTool_) {
        const std::string text = FieldText(*diameter_);
        exchange.Prepare(diameter_);
        DDV_Length(exchange, text);
        const std::int32_t value = ParseLengthWithUnits(text);
        // A diameter equal to the table's leaves the optional empty, so accepting the dialog does
        // not redefine the tool.
        if (value != BoardTools().diameter[static_cast<std::size_t>(*shownTool_)]) {
            diameter = TOOL_DIAMETER{*shownTool_, value};
        }
    }
    if (!TakePrecedenceText(typed, FieldText(*precedence_))) {
        exchange.Fail(precedence_, "You need to enter a valid precedence number");
    }
    // Only the two directions are taken from this list; any other entry leaves the orientation and
    // its change bit alone. The two lists below accept every entry but the first.
    TakeChoice(*orientation_, typed.orientation, typed.changes, kChangeOrientation, [](int choice) {
        return choice == kRoutClockwise || choice == kRoutCounterClockwise;
    });
    TakeChoice(*compensation_, typed.compensation, typed.changes, kChangeCompensation,
               [](int choice) { return choice != 0; });
    TakeChoice(*connectorArcs_, typed.connectorArcs, typed.changes, kChangeConnectorArcs,
               [](int choice) { return choice != 0; });
    summary_ = typed;
    newDiameter_ = diameter;
}

// The dialog holds the summary by reference, so when this returns true the accepted values are
// already in the caller's object; applying them to the paths is left to the caller.
bool AskRoutProperties(ROUT_PROPERTIES& summary, const std::string& caption, QWidget* parent) {
    CRoutPropDlg dialog(summary, caption, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    if (const std::optional<TOOL_DIAMETER>& typed = dialog.NewDiameter()) {
        // A typed diameter also makes the tool a rout tool, whatever type it had before. This
        // happens before the caller applies the properties, so the paths then meet the new
        // diameter.
        DefineNCTool(
            BoardTools(), BoardDCodes(),
            NC_TOOL_DEF{static_cast<std::uint32_t>(typed->tool), typed->diameter, kToolRout, {}});
        DocumentService().NotifyJobChanged(false, true);
    }
    return true;
}

void SelectionPropertiesCommand(QWidget* parent) {
    ROUT_PROPERTIES summary = SummariseSelectedPaths();
    if (summary.count == 0) {
        InfoBox("There are no routing paths in selection");
        return;
    }
    if (AskRoutProperties(summary,
                          " (" + CountTextLower(summary.count, "path", false, false) + " selected)",
                          parent)) {
        // The text form is made from the same edited summary that is applied, so both describe the
        // same changes. A cancelled dialog does not get here.
        ApplyRoutProperties(summary, FormatRoutProperties(summary, ", "));
    }
}

} // namespace kv
