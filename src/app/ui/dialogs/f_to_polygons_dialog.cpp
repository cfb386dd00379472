/*
 * Edits the polygon conversion options through one exchange function that serves both directions.
 * The constructor builds the controls and then fills them from the options; saving reads the
 * controls into locals and writes the options at the end. The options are held by reference and
 * must outlive the dialog.
 */
#include "app/ui/dialogs/f_to_polygons_dialog.hpp"

#include "app/ui/controls/picker_helpers.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "convert/f_to_polygons_options.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kv {

namespace {

// The hole modes of the three overlap choices.
constexpr std::array<std::int32_t, 3> kHoleModes{1, 3, 5};

// The box is a child of the dialog, which deletes it, so the pointer kept by the caller needs no
// cleanup.
QCheckBox* AddCheck(QWidget& dialog, QVBoxLayout& layout, const char* text, const char* name) {
    auto* box = new QCheckBox(QString::fromUtf8(text), &dialog);
    box->setObjectName(QString::fromLatin1(name));
    layout.addWidget(box);
    return box;
}

} // namespace

CFToPolygonsDlg::CFToPolygonsDlg(F_TO_POLYGONS& options, QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)), options_(options), tolerance_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("F To Polygons"));
    tolerance_->setObjectName(QStringLiteral("tolerance"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Tolerance:"), tolerance_);
    layout->addLayout(form);
    nest_ = AddCheck(*this, *layout, "&Nest Polygons (holes in containers)", "nest");
    // Radio buttons with the same parent exclude each other, so a parent of their own makes the
    // three one group.
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("holes"));
    auto* groupLayout = new QVBoxLayout(group);
    // The order must match kHoleModes, because a button's index is what selects the mode.
    constexpr std::array<const char*, 3> kTexts{
        "Holes &cannot overlap", "Overlapping holes  &merged 1", "Overlappin&g holes merged 2"};
    for (std::size_t i = 0; i < holes_.size(); ++i) {
        holes_[i] = new QRadioButton(QString::fromUtf8(kTexts[i]), group);
        groupLayout->addWidget(holes_[i]);
    }
    layout->addWidget(group);
    autoset_ = AddCheck(*this, *layout, "&Autoset Tolerance", "autoset");
    continueAtOverlap_ =
        AddCheck(*this, *layout, "Path can continue at &overlap", "continueAtOverlap");
    layout->addWidget(MakeDialogOkCancel(*this));
    // This comes last because the exchange dereferences the controls created above.
    UpdateData(false);
}

void CFToPolygonsDlg::DoDataExchange(DialogExchange& exchange) {
    // The stored mode becomes a button index: mode 3 gives 1, and a mode not in the table, such as
    // 2, gives 0.
    const auto mode = std::find(kHoleModes.begin(), kHoleModes.end(), options_.holeMode);
    int index = mode == kHoleModes.end() ? 0 : static_cast<int>(mode - kHoleModes.begin());
    bool nest = options_.nest;
    bool autoset = options_.autoset;
    bool continueAtOverlap = options_.continueAtOverlap;
    if (!exchange.Saving()) {
        tolerance_->setText(QString::fromStdString(options_.tolerance.Format()));
    } else {
        exchange.Prepare(tolerance_);
        // The text is checked here but converted only at the end, so if a check leaves by an
        // exception, the options are still as they were.
        DDV_Dimension(exchange, FieldText(*tolerance_));
    }
    DDX_Check(exchange, *nest_, nest);
    DDX_Radio(exchange, std::span<QRadioButton* const>(holes_), index);
    DDX_Check(exchange, *autoset_, autoset);
    DDX_Check(exchange, *continueAtOverlap_, continueAtOverlap);
    if (exchange.Saving()) {
        options_.tolerance = DIM_UNITS(FieldText(*tolerance_));
        options_.nest = nest;
        // A negative index, meaning no button, is raised to 0 and gives mode 1; index 2 gives mode
        // 5.
        options_.holeMode = kHoleModes[static_cast<std::size_t>(std::max(index, 0))];
        options_.autoset = autoset;
        options_.continueAtOverlap = continueAtOverlap;
    }
}

} // namespace kv
