/*
 * Edits values that belong to the caller, held by reference, so the shape or the two integers must
 * outlive the dialog. Each constructor builds its fields, stacks them above OK and Cancel, then
 * calls UpdateData(false) to fill them through DoDataExchange. The same DoDataExchange handles the
 * way back: when Saving() is true it reads the fields, checks them, and then writes the caller's
 * values.
 */
#include "layers/ui/shape_small_dialogs.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <array>
#include <string>

namespace kv {

namespace {

// The position in this list is the stored type number: CTargetDialog selects item shape_.y and
// saves the chosen index back. Reordering or inserting entries would change what existing shapes
// mean; the leading digits in the texts are only for the reader.
constexpr std::array<const char*, 15> kTargetTypes{
    "0    RPG cross (negative)",
    "1    RPG cross (positive)",
    "2    RPG butterfly",
    "3    RPG butterfly",
    "4    Butterfly",
    "5    Butterfly",
    "6    Crosshair",
    "7    Square with square hole",
    "8    Diamond with diamond hole",
    "9    Drill symbol",
    "10  Diagonal cross",
    "11  Right arrow",
    "12  Up arrow",
    "13  Left arrow",
    "14  Down arrow",
};

// The new field is a child of the owner, which deletes it. The letter after '&' in the label
// becomes a shortcut that moves the focus to the field.
template <typename Field>
Field* AddField(QFormLayout& fields, QWidget& owner, const char* name, const char* label) {
    auto* field = new Field(&owner);
    field->setObjectName(QString::fromLatin1(name));
    fields.addRow(QString::fromUtf8(label), field);
    return field;
}

// The fields above OK and Cancel.
void LayOut(ExchangeDialog& dialog, QFormLayout* fields) {
    auto* buttons = MakeDialogOkCancel(dialog);
    auto* layout = new QVBoxLayout(&dialog);
    // The form layout was made without a parent; adding it here hands its ownership to the
    // dialog's layout.
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

std::string Text(const QLineEdit& field) {
    return field.text().toStdString();
}

// The field's text checked as a dimension.
std::string CheckedDimension(DialogExchange& exchange, QLineEdit& field) {
    // Tells the exchange which field the following check is about, so it has to come before
    // DDV_Dimension.
    exchange.Prepare(&field);
    std::string text = Text(field);
    DDV_Dimension(exchange, text);
    return text;
}

} // namespace

CRRDialog::CRRDialog(DC_SHAPE& shape, QWidget* parent) : ExchangeDialog(parent), shape_(shape) {
    setWindowTitle(QStringLiteral("Rounded Rectangle"));
    auto* fields = new QFormLayout;
    x_ = AddField<QLineEdit>(*fields, *this, "x", "&X dimension:");
    y_ = AddField<QLineEdit>(*fields, *this, "y", "&Y dimension:");
    radius_ = AddField<QLineEdit>(*fields, *this, "radius", "Corner &radius:");
    LayOut(*this, fields);
    // Has to come last, because loading writes through x_, y_ and radius_, which are unset until
    // the AddField calls.
    UpdateData(false);
}

void CRRDialog::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        std::string radius;
        std::string x;
        std::string y;
        FormatLengthsToStrings(
            {{&radius, static_cast<std::int32_t>(shape_.data)}, {&x, shape_.x}, {&y, shape_.y}});
        radius_->setText(QString::fromStdString(radius));
        x_->setText(QString::fromStdString(x));
        y_->setText(QString::fromStdString(y));
        return;
    }
    // All three texts are checked before the first is parsed into the shape.
    const std::string radius = CheckedDimension(exchange, *radius_);
    const std::string x = CheckedDimension(exchange, *x_);
    const std::string y = CheckedDimension(exchange, *y_);
    // Lengths parse into signed 32-bit values but the data word is unsigned, so the radius takes a
    // detour through a local and a cast.
    std::int32_t radiusValue = 0;
    ParseLengthsWithUnits({{&shape_.x, x}, {&shape_.y, y}, {&radiusValue, radius}});
    shape_.data = static_cast<std::uint32_t>(radiusValue);
}

CTargetDialog::CTargetDialog(DC_SHAPE& shape, QWidget* parent)
    : ExchangeDialog(parent), shape_(shape) {
    setWindowTitle(QStringLiteral("Target"));
    auto* fields = new QFormLayout;
    diameter_ = AddField<QLineEdit>(*fields, *this, "diameter", "&Diameter:");
    type_ = AddField<QComboBox>(*fields, *this, "type", "&Type:");
    for (const char* type : kTargetTypes) {
        type_->addItem(QString::fromLatin1(type));
    }
    LayOut(*this, fields);
    UpdateData(false);
}

void CTargetDialog::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        diameter_->setText(QString::fromStdString(FormatLengthDouble(shape_.x)));
        // A stored type of 8 selects the ninth item, while 15 or -3 gives index -1, which leaves
        // the box empty.
        const bool known = shape_.y >= 0 && shape_.y < static_cast<int>(kTargetTypes.size());
        type_->setCurrentIndex(known ? shape_.y : -1);
        return;
    }
    if (type_->currentIndex() < 0) {
        DDX_FailWithMessage(exchange, type_, "Choose the target type");
    }
    const std::string diameter = CheckedDimension(exchange, *diameter_);
    shape_.y = type_->currentIndex();
    shape_.x = ParseLengthWithUnits(diameter);
}

CFShapeDlg::CFShapeDlg(std::int32_t& polygonId, std::int32_t& polarity, QWidget* parent)
    : ExchangeDialog(parent), polygonId_(polygonId), polarity_(polarity) {
    setWindowTitle(QStringLiteral("Polygon Outline (F)"));
    auto* fields = new QFormLayout;
    id_ = AddField<QLineEdit>(*fields, *this, "id", "Polygon &ID:");
    polarityBox_ = AddField<QComboBox>(*fields, *this, "polarity", "&Fill polarity:");
    polarityBox_->addItems(
        {QStringLiteral("Auto"), QStringLiteral("POEX"), QStringLiteral("POIN")});
    LayOut(*this, fields);
    UpdateData(false);
}

void CFShapeDlg::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        id_->setText(QString::number(polygonId_));
        polarityBox_->setCurrentIndex(polarity_);
        return;
    }
    bool isInteger = false;
    const int id = id_->text().trimmed().toInt(&isInteger);
    // Blank text, "12a" and numbers beyond the int range fail here. Surrounding spaces are dropped
    // first, and negative integers pass.
    if (!isInteger) {
        DDX_FailWithMessage(exchange, id_, "Please enter an integer.");
    }
    polygonId_ = id;
    // The polarity is stored as the item index: 0 Auto, 1 POEX, 2 POIN.
    polarity_ = polarityBox_->currentIndex();
}

} // namespace kv
