/*
 * Lets the user choose two layers, a set of tests and a margin, then runs the selection by
 * intersection on the current job. The single IntersectionSelectionChoice() object links the
 * parts: the constructor and the loading half of DoDataExchange() show it, the saving half
 * overwrites it, and RunSelectByIntersectionDialog() reads it once OK has closed the dialog. The
 * check boxes are driven by one table, whose order is also the order of checks_.
 */
#include "app/ui/dialogs/select_by_intersection_dialog.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/controls/layers_combo.hpp"
#include "app/ui/controls/picker_helpers.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "layers/table/select_by_intersection.hpp"
#include "view/selection/job_selection_limits.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <array>

namespace kv {

namespace {

// One check box: its object name, its label and the bit it contributes to the flags. A new entry
// also needs a larger checks_ array in the class, whose size is written there as a number.
struct IntersectionCheck {
    const char* id;
    const char* text;
    std::uint32_t flag;
};

// The four tests, then the same-polarity check.
constexpr std::array<IntersectionCheck, 5> kIntersectionChecks{{
    {"1820", "Completely &cover an element in R", 0x001},
    {"1821", "Are completely co&vered by an element in R", 0x002},
    {"1822", "&Intersect an element in R (partially)", 0x004},
    {"1111", "Are &outside all elements in R", 0x008},
    {"1959", "Check only elements at the same &polarity level (paint/scratch)", 0x100},
}};

// Builds one of the two layer combos. Both go through the same filter, so they offer the same
// layers and differ only in name and starting layer.
CLayersCombo* IntersectionLayersCombo(QWidget& owner, const char* name, int selected) {
    auto* combo = new CLayersCombo(&owner);
    combo->setObjectName(QString::fromLatin1(name));
    combo->SetSelectedLayer(selected);
    combo->AddLayers(SET_OF_SMALL_INTS({[](int layer) {
        // A shown layer is offered only if its list in the selected bank has a first element; a
        // null first means nothing on it is selected.
        return IsLayerShown(layer) &&
               Board().banks[kSelectedBank].entries[static_cast<std::size_t>(layer)].first !=
                   nullptr;
    }}));
    return combo;
}

void RunSelectByIntersectionDialog(QWidget* parent) {
    CSelByIntDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const INTERSECTION_SELECTION_CHOICE& choice = IntersectionSelectionChoice();
    // The limits are built after the dialog has closed, from the job that is current then.
    view::JobSelectionLimits limits(CurrentJob());
    RunSelectByIntersection(limits, choice.reference, choice.destination, choice.margin,
                            choice.flags);
}

} // namespace

// The object is created at the first call and lives until the program ends, so the dialog reopens
// with the last accepted values. The first time these are layers 1 and 1, margin 0 and no flags.
INTERSECTION_SELECTION_CHOICE& IntersectionSelectionChoice() {
    static INTERSECTION_SELECTION_CHOICE choice;
    return choice;
}

CSelByIntDlg::CSelByIntDlg(QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)),
      reference_(
          IntersectionLayersCombo(*this, "reference", IntersectionSelectionChoice().reference)),
      destination_(
          IntersectionLayersCombo(*this, "destination", IntersectionSelectionChoice().destination)),
      checks_{}, margin_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Select By Intersection"));
    margin_->setObjectName(QStringLiteral("margin"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Intersection between elements that are both "
                                                "selected and visible in chosen layers is "
                                                "computed."),
                                 this));
    auto* layers = new QFormLayout;
    layers->addRow(QStringLiteral("&Reference Layer (R):"), reference_);
    layers->addRow(QStringLiteral("&Destination Layer (D):"), destination_);
    layout->addLayout(layers);
    auto* tests = new QGroupBox(
        QStringLiteral("Include in new selection only Destination Layer elements that..."), this);
    auto* testColumn = new QVBoxLayout(tests);
    for (std::size_t i = 0; i < kIntersectionChecks.size(); ++i) {
        checks_[i] = new QCheckBox(QString::fromLatin1(kIntersectionChecks[i].text), this);
        checks_[i]->setObjectName(QString::fromLatin1(kIntersectionChecks[i].id));
        // The last entry, the polarity check, isn't one of the tests: it is created here but
        // placed below the group box. Anything appended after it in the table would take over that
        // place.
        if (i + 1 < kIntersectionChecks.size()) {
            testColumn->addWidget(checks_[i]);
        }
    }
    layout->addWidget(tests);
    layout->addWidget(checks_[kIntersectionChecks.size() - 1]);
    auto* marginRow = new QHBoxLayout;
    auto* marginLabel = new QLabel(QStringLiteral("&Margin:"), this);
    marginLabel->setBuddy(margin_);
    marginRow->addWidget(marginLabel);
    marginRow->addWidget(margin_);
    marginRow->addWidget(new QLabel(QStringLiteral("(swells D for computation)"), this));
    layout->addLayout(marginRow);
    layout->addWidget(MakeDialogOkCancel(*this));
    // This has to follow the loop above, because loading uses the pointers in checks_, which are
    // null until then.
    UpdateData(false);
}

// Runs in both directions. Loading fills only the check boxes and the margin, since the layer
// combos got their values when they were built.
void CSelByIntDlg::DoDataExchange(DialogExchange& exchange) {
    INTERSECTION_SELECTION_CHOICE& choice = IntersectionSelectionChoice();
    if (!exchange.Saving()) {
        for (std::size_t i = 0; i < kIntersectionChecks.size(); ++i) {
            checks_[i]->setChecked((choice.flags & kIntersectionChecks[i].flag) != 0);
        }
        margin_->setText(QString::fromStdString(FormatLengthDouble(choice.margin)));
        return;
    }
    exchange.Prepare(margin_);
    const std::string margin = FieldText(*margin_);
    // The margin text is checked before the first write to the choice, so a refusal that leaves
    // the function here keeps the old values whole.
    DDV_Dimension(exchange, margin);
    choice.margin = ParseLengthWithUnits(margin);
    choice.reference = reference_->SelectedLayer();
    choice.destination = destination_->SelectedLayer();
    // The flags are rebuilt from zero so that cleared boxes lose their bits. For example, the
    // first and third tests with the polarity check give 0x001 | 0x004 | 0x100 = 0x105.
    choice.flags = 0;
    for (std::size_t i = 0; i < kIntersectionChecks.size(); ++i) {
        choice.flags |= checks_[i]->isChecked() ? kIntersectionChecks[i].flag : 0U;
    }
}

void AddSelectByIntersectionCommand(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdSelectByIntersection,
                      {[parent] { RunSelectByIntersectionDialog(parent); }, {}, {}});
}

} // namespace kv
