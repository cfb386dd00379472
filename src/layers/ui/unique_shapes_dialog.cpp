/*
 * Asks for a tolerance and three filter flags, then runs the shape consolidation on a D-code
 * table. The options live in a static object that the dialog edits by reference, so what was
 * accepted once is shown again the next time. After Cancel the command returns without running
 * anything.
 */
#include "layers/ui/unique_shapes_dialog.hpp"

#include "app/ui/dialogs/coordinate_fields.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "layers/dcodes/unique_shapes.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv {

namespace {

QCheckBox* FlagBox(QWidget& owner, const char* text, const char* id) {
    auto* box = new QCheckBox(QString::fromLatin1(text), &owner);
    box->setObjectName(QString::fromLatin1(id));
    return box;
}

// Moves one bit between a box and the shared flag byte, leaving the other bits as they are. With
// flags 3 and bit 1, clearing the box gives 2 and ticking it again gives 3.
void ExchangeFlag(DialogExchange& exchange, QCheckBox& box, std::uint8_t& flags, std::uint8_t bit) {
    if (exchange.Saving()) {
        flags = static_cast<std::uint8_t>(box.isChecked() ? flags | bit : flags & ~bit);
    } else {
        box.setChecked((flags & bit) != 0);
    }
}

} // namespace

UNIQUE_SHAPES_OPTIONS& SessionUniqueShapesOptions() {
    static UNIQUE_SHAPES_OPTIONS options;
    return options;
}

CUniqueShapesDlg::CUniqueShapesDlg(UNIQUE_SHAPES_OPTIONS& options, QWidget* parent)
    : ExchangeDialog(parent), options_(options), tolerance_(new QLineEdit(this)),
      toolKinds_(FlagBox(*this, "&N type", "1951")),
      otherKinds_(FlagBox(*this, "&Other (non-N type)", "1952")),
      visibleOnly_(FlagBox(*this, "In &Visible Layers Only", "1953")) {
    setWindowTitle(QStringLiteral("Similar Shapes Consolidation"));
    tolerance_->setObjectName(QStringLiteral("1493"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Tolerance:"), tolerance_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(toolKinds_);
    layout->addWidget(otherKinds_);
    layout->addWidget(visibleOnly_);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Loads the fields, so it follows the creation of all four controls.
    UpdateData(false);
}

void CUniqueShapesDlg::DoDataExchange(DialogExchange& exchange) {
    exchange.Prepare(tolerance_);
    if (exchange.Saving()) {
        const std::string text = FieldText(*tolerance_);
        DDV_Dimension(exchange, text);
        // Stored as a value with its units rather than as a database length, so the dialog can
        // show it again through Format().
        options_.tolerance = DIM_UNITS(text);
    } else {
        tolerance_->setText(QString::fromStdString(options_.tolerance.Format()));
    }
    // The three calls share one byte; each changes just its own bit, so their order does not
    // matter.
    ExchangeFlag(exchange, *toolKinds_, options_.flags, kUniqueToolKinds);
    ExchangeFlag(exchange, *otherKinds_, options_.flags, kUniqueOtherKinds);
    ExchangeFlag(exchange, *visibleOnly_, options_.flags, kUniqueVisibleLayersOnly);
}

void UniqueShapesCommand(DCODE_TABLE& table, QWidget* parent) {
    // A reference to the session's object, not a copy: the values accepted in the dialog are read
    // back from it below.
    UNIQUE_SHAPES_OPTIONS& options = SessionUniqueShapesOptions();
    CUniqueShapesDlg dialog(options, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const std::int32_t tolerance = options.tolerance.ToDatabaseSize();
    // A negative tolerance counts as zero: -5 is passed on as 0, while 5 stays 5.
    RunUniqueShapes(table, tolerance < 0 ? 0 : tolerance, options.flags);
}

} // namespace kv
