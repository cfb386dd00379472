/*
 * Lets the user choose what to print and how, and stores the choices when the dialog is accepted.
 * The constructor builds the controls and then loads them through DoDataExchange, which also reads
 * them back on saving. Radio buttons are numbered by position, and those numbers are the stored
 * values. A font picked on the way waits in a working copy, and options and font are written
 * together at the very end.
 */
#include "view/ui/print_dialog.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <initializer_list>

namespace kv::view {

namespace {

// Font sizes are kept in tenths of a point, so 10.5 points is 105.
constexpr double kTenthsPerPoint = 10.0;

// A titled group of radio buttons numbered from 0, the group named by its id.
QButtonGroup* PrintRadioGroup(QWidget& dialog, QBoxLayout& layout, const char* id,
                              const QString& title, std::initializer_list<const char*> texts) {
    auto* box = new QGroupBox(title, &dialog);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(&dialog);
    group->setObjectName(QString::fromLatin1(id));
    // The number is the position in the list, and DoDataExchange stores it as the option's value.
    // Reordering the texts would change what saved options mean.
    int number = 0;
    for (const char* text : texts) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), box);
        group->addButton(radio, number++);
        column->addWidget(radio);
    }
    layout.addWidget(box);
    return group;
}

QCheckBox* PrintCheck(QWidget& dialog, const char* id, const char* text) {
    auto* check = new QCheckBox(QString::fromUtf8(text), &dialog);
    check->setObjectName(QString::fromLatin1(id));
    return check;
}

QLineEdit* PrintEdit(QWidget& dialog, const char* id) {
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QString::fromLatin1(id));
    return edit;
}

QPushButton* PrintButton(QWidget& dialog, const char* id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), &dialog);
    button->setObjectName(QString::fromLatin1(id));
    // Keeps Enter from pressing this button instead of the dialog's default one.
    button->setAutoDefault(false);
    return button;
}

// The operators widen to int, hence the cast back. Clearing 4 in 5 gives 1; setting it in 1 gives
// 5.
void SetBit(std::uint8_t& bits, std::uint8_t bit, bool on) {
    bits = static_cast<std::uint8_t>(on ? bits | bit : bits & ~bit);
}

} // namespace

// The controls are created in the initialiser list with the dialog as parent, and the body only
// places them. The font is copied into chosenFont_ so that changes to it can be dropped.
CFilePrintDialog::CFilePrintDialog(bool preview, bool viewAllowsVector, PRINT_OPTIONS& options,
                                   PRINTER_FONT& font, std::function<void()> pageSetup,
                                   QWidget* parent)
    : ExchangeDialog(parent), options_(options), font_(font), chosenFont_(font),
      viewAllowsVector_(viewAllowsVector), factor_(PrintEdit(*this, "1543")),
      offset_(PrintEdit(*this, "1546")), mirror_(PrintCheck(*this, "2055", "Mirror &X")),
      header_(PrintCheck(*this, "1091", "Add page &header")),
      fullPath_(PrintCheck(*this, "1807", "Full path")),
      layerInfo_(PrintCheck(*this, "1093", "Add layer info line")),
      raster_(PrintCheck(*this, "1094", "&Use Raster method when printing")),
      frame_(PrintCheck(*this, "1092", "Pr&int Frame also")),
      insideFrame_(PrintCheck(*this, "1095", "Print only what is inside Frame")) {
    setWindowTitle(preview ? QStringLiteral("Print Preview") : QStringLiteral("Print"));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    content_ = PrintRadioGroup(*this, *groups, "1538", QStringLiteral("Print"),
                               {"Scr&een", "&All board layers (one per page)",
                                "Current board &layer", "&Visible layers (combined)"});
    colours_ = PrintRadioGroup(*this, *groups, "1536", QStringLiteral("Colors"),
                               {"&Black on white", "&White on black", "Screen &colors on white",
                                "&Screen colors on black"});
    layout->addLayout(groups);
    auto* scale = new QHBoxLayout;
    scaling_ = PrintRadioGroup(*this, *scale, "1541", QStringLiteral("Scale"),
                               {"To fit &page", "By &factor:"});
    scale->addWidget(factor_);
    layout->addLayout(scale);
    auto* checks = new QGridLayout;
    checks->addWidget(mirror_, 0, 0);
    checks->addWidget(header_, 1, 0);
    checks->addWidget(fullPath_, 1, 1);
    auto* offsetLabel = new QLabel(QStringLiteral("Pixels offset from top:"), this);
    offsetLabel->setBuddy(offset_);
    checks->addWidget(offsetLabel, 2, 0);
    checks->addWidget(offset_, 2, 1);
    checks->addWidget(layerInfo_, 3, 0);
    checks->addWidget(raster_, 4, 0, 1, 2);
    checks->addWidget(frame_, 5, 0);
    checks->addWidget(insideFrame_, 6, 0, 1, 2);
    layout->addLayout(checks);
    auto* buttons = new QHBoxLayout;
    QPushButton* setup = PrintButton(*this, "33132", "Se&tup...");
    QPushButton* fontButton = PrintButton(*this, "1227", "Font...");
    buttons->addWidget(setup);
    buttons->addWidget(fontButton);
    buttons->addWidget(MakeDialogOkCancel(*this));
    layout->addLayout(buttons);
    connect(setup, &QPushButton::clicked, this, [pageSetup = std::move(pageSetup)] {
        // Calling an empty std::function throws, so without a page setup handler the button does
        // nothing.
        if (pageSetup) {
            pageSetup();
        }
    });
    connect(fontButton, &QPushButton::clicked, this, [this] { ChooseFont(); });
    // Has to come last, because loading touches the radio groups as well as the other controls,
    // and those are made in the body above.
    UpdateData(false);
}

// Changes only the working copy; font_ keeps its value until the whole dialog is saved. With no
// name stored, the picker starts from the application's default font.
void CFilePrintDialog::ChooseFont() {
    QFont initial;
    if (!chosenFont_.name.empty()) {
        initial.setFamily(QString::fromStdString(chosenFont_.name));
        // Qt rejects point sizes of zero or less, so such a size leaves the default in place.
        if (chosenFont_.size > 0) {
            initial.setPointSizeF(chosenFont_.size / kTenthsPerPoint);
        }
    }
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, this, QStringLiteral("Font"));
    if (ok) {
        // QFontInfo gives the family actually matched on this system, which can differ from the
        // one asked for.
        chosenFont_.name = QFontInfo(font).family().toStdString();
        // Adding 0.5 before the cast rounds to the nearest tenth: 8.25 points becomes 83.0 and is
        // stored as 83.
        chosenFont_.size = static_cast<std::int32_t>(font.pointSizeF() * kTenthsPerPoint + 0.5);
    }
}

// Runs in both directions: it fills the controls when not saving, and otherwise checks the input
// and builds the new options from it.
void CFilePrintDialog::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        // The mask keeps the number within the four buttons, so button() cannot return null here;
        // a stored 6 selects button 2.
        content_->button(options_.content & 3)->setChecked(true);
        colours_->button(options_.Colours())->setChecked(true);
        // Button 0 is fit to page and button 1 is by factor, the same numbering the saving half
        // tests.
        scaling_->button(options_.Has(kPrintFitToPage) ? 0 : 1)->setChecked(true);
        // Up to ten significant digits without trailing zeros, so 0.5 shows as 0.5.
        factor_->setText(QString::fromStdString(FormatString("%.10g", options_.factor)));
        offset_->setText(QString::number(options_.topOffset));
        mirror_->setChecked(options_.mirrorX);
        header_->setChecked(options_.Has(kPrintPageHeader));
        fullPath_->setChecked(options_.Has(kPrintFullPath));
        layerInfo_->setChecked(options_.Has(kPrintLayerInfo));
        // When the view does not allow vector output, the box is ticked and locked. A disabled box
        // still reports its tick, so saving then stores the raster bit as set.
        raster_->setChecked(options_.Has(kPrintRaster) || !viewAllowsVector_);
        raster_->setEnabled(viewAllowsVector_);
        frame_->setChecked(options_.Has(kPrintFrame));
        insideFrame_->setChecked(options_.onlyInsideFrame);
        return;
    }
    const double factor = ParseNumberText(factor_->text().trimmed().toStdString());
    DDV_NumberInRange(exchange, factor_, factor, IsPrintFactorInRange(factor), nullptr,
                      FormatString("between %g and %g", kMinPrintFactor, kMaxPrintFactor));
    // toInt gives 0 for text such as "12a" or an empty field, and 0 lies within the stated range.
    // The separate flag tells a typed 0 from text that is no number.
    bool isNumber = false;
    const int offset = offset_->text().trimmed().toInt(&isNumber);
    DDV_NumberInRange(exchange, offset_, offset, isNumber && IsPrintTopOffsetInRange(offset),
                      nullptr, FormatString("between 0 and %d", kMaxPrintTopOffset));
    // Starting from the present options keeps the fields and bits that no control here shows.
    PRINT_OPTIONS chosen = options_;
    // Loading has checked one button in each group, so checkedId gives a button's number and not
    // the -1 of an empty selection.
    chosen.content = static_cast<std::uint8_t>(content_->checkedId());
    // Clears the old colour bits and puts in the button's number, leaving the other flags alone.
    // The number goes in unshifted, so the colour mask has to cover the lowest two bits for values
    // 0 to 3.
    chosen.bits = static_cast<std::uint8_t>((chosen.bits & ~kPrintColourMask) |
                                            (colours_->checkedId() & kPrintColourMask));
    SetBit(chosen.bits, kPrintFitToPage, scaling_->checkedId() == 0);
    SetBit(chosen.bits, kPrintPageHeader, header_->isChecked());
    SetBit(chosen.bits, kPrintFullPath, fullPath_->isChecked());
    SetBit(chosen.bits, kPrintLayerInfo, layerInfo_->isChecked());
    SetBit(chosen.bits, kPrintRaster, raster_->isChecked());
    SetBit(chosen.bits, kPrintFrame, frame_->isChecked());
    chosen.factor = factor;
    chosen.topOffset = offset;
    chosen.mirrorX = mirror_->isChecked();
    chosen.onlyInsideFrame = insideFrame_->isChecked();
    // Everything is gathered in the copy first, so options_ changes in one step, and the font
    // chosen along the way follows it.
    options_ = chosen;
    font_ = chosenFont_;
}

} // namespace kv::view
