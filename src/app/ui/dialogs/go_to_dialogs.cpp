/*
 * Asks where to move the cursor, as X and Y or as radius and angle, together with the origin the
 * position counts from. Each derived constructor first writes the starting texts into the two
 * shared fields and then calls Build, which lays out the dialog, checks the stored origin kind and
 * selects the starting field. When saving, DoDataExchange reads the origin kind and both fields,
 * then writes the caller's point through the reference and stores the kind. The kind is kept
 * separately by whether the relative origin is in use, so the flag is looked up for both reading
 * and storing.
 */
#include "app/ui/dialogs/go_to_dialogs.hpp"

#include "app/frame/clipboard_text.hpp"
#include "app/frame/coordinate_paste.hpp"
#include "app/frame/go_to_points.hpp"
#include "app/ui/controls/picker_helpers.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "view/navigation/view_state.hpp"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <string>
#include <vector>

namespace kv {

namespace {

bool RelativeInUse() {
    return TheEditOverlay().RelativeOriginInUse();
}

QPushButton* AddButton(QHBoxLayout& row, QWidget& owner, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), &owner);
    button->setObjectName(QString::fromLatin1(name));
    // Leaves Enter to the dialog's OK button.
    button->setAutoDefault(false);
    // A click leaves the focus in the field that Paste fills.
    button->setFocusPolicy(Qt::TabFocus);
    row.addWidget(button);
    return button;
}

} // namespace

CMoveToDlgBase::CMoveToDlgBase(bool focusX, lPOINT& point, QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)), first_(new QLineEdit(this)),
      second_(new QLineEdit(this)), point_(point), origin_(new QButtonGroup(this)),
      relativeOrigin_(new QLabel(this)),
      kind_(FrameCommandSettings().OriginKindFor(RelativeInUse())), focusX_(focusX) {}

// Runs once, from the derived constructor, after the field texts are set. It also creates the
// radio buttons, so ExchangeOriginKind cannot work before it.
void CMoveToDlgBase::Build(const QString& firstLabel, const QString& secondLabel,
                           QWidget* extraButtons) {
    first_->setObjectName(QStringLiteral("x"));
    second_->setObjectName(QStringLiteral("y"));
    auto* fields = new QFormLayout;
    fields->addRow(firstLabel, first_);
    fields->addRow(secondLabel, second_);
    auto* group = new QGroupBox(QStringLiteral("Position Method"), this);
    auto* radios = new QVBoxLayout(group);
    const char* names[] = {"absolute", "relative", "incremental"};
    const char* texts[] = {"&Absolute (from 0, 0)", "&Relative (from Relative Origin)",
                           "&Incremental (from cursor)"};
    for (int kind = 0; kind < 3; ++kind) {
        auto* radio = new QRadioButton(QString::fromUtf8(texts[kind]), group);
        radio->setObjectName(QString::fromLatin1(names[kind]));
        // The id is the loop index: 0 absolute, 1 relative, 2 incremental. ExchangeOriginKind
        // casts between this id and OriginKind, so the order of the names and texts must match the
        // enum's values.
        origin_->addButton(radio, kind);
        radios->addWidget(radio);
    }
    const lPOINT relative = TheEditOverlay().RelativeOrigin();
    relativeOrigin_->setObjectName(QStringLiteral("relativeOrigin"));
    relativeOrigin_->setText(QString::fromStdString(
        FormatString("(%s)", FormatPointInUnits(relative.x, relative.y, ", ", false))));
    radios->addWidget(relativeOrigin_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(group);
    if (extraButtons != nullptr) {
        layout->addWidget(extraButtons);
    }
    layout->addWidget(MakeDialogOkCancel(*this));
    // Reaches the derived DoDataExchange because Build is called from the derived constructor's
    // body.
    UpdateData(false);
    FocusStartField();
}

void CMoveToDlgBase::FocusStartField() {
    // In the polar dialog focusX_ picks the radius, the first field there.
    QLineEdit* field = focusX_ ? first_ : second_;
    field->setFocus();
    field->selectAll();
}

void CMoveToDlgBase::ExchangeOriginKind(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        origin_->button(static_cast<int>(kind_))->setChecked(true);
        return;
    }
    // checkedId() would give -1 with no button checked; loading has checked one, and the exclusive
    // group keeps one checked.
    kind_ = static_cast<OriginKind>(origin_->checkedId());
}

CMoveToDlg::CMoveToDlg(bool focusX, lPOINT& point, QWidget* parent)
    : CMoveToDlgBase(focusX, point, parent) {
    setWindowTitle(QString::fromStdString(
        FormatString("Move Cursor To (%s)", std::string(CurrentUnitsName()))));
    first_->setText(LengthText(point.x));
    second_->setText(LengthText(point.y));
    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    connect(AddButton(*row, *this, "copy", "C&opy"), &QPushButton::clicked, this,
            &CMoveToDlg::Copy);
    connect(AddButton(*row, *this, "paste", "&Paste"), &QPushButton::clicked, this,
            &CMoveToDlg::Paste);
    connect(AddButton(*row, *this, "absOrigin", "Abs Origin"), &QPushButton::clicked, this, [this] {
        JumpTo({0, 0});
    });
    connect(AddButton(*row, *this, "relOrigin", "Rel Origin"), &QPushButton::clicked, this,
            [this] { JumpTo(TheEditOverlay().RelativeOrigin()); });
    Build(QStringLiteral("&X:"), QStringLiteral("&Y:"), buttons);
}

void CMoveToDlg::DoDataExchange(DialogExchange& exchange) {
    ExchangeOriginKind(exchange);
    // Loading covers the origin kind alone, as the constructor has already filled the fields.
    if (!exchange.Saving()) {
        return;
    }
    const std::int32_t x = ExchangeCoordinate(exchange, *first_);
    const std::int32_t y = ExchangeCoordinate(exchange, *second_);
    // Written after both fields are read, so the caller's point never gets a new X with an old Y.
    point_ = {x, y};
    FrameCommandSettings().OriginKindFor(RelativeInUse()) = Kind();
}

void CMoveToDlg::Copy() {
    // Copies the field texts, not parsed values: "1.5" and "2" become "1.5 2".
    const std::string text = FieldText(*first_) + " " + FieldText(*second_);
    if (CopyTextToClipboard(text)) {
        StatusMessage("Copied \"%s\" to clipboard", text);
    } else {
        SetStatusText("Error");
    }
}

void CMoveToDlg::Paste() {
    const PastedCoordinates pasted = ReadPastedCoordinates(GetClipboardText());
    if (pasted.refusal) {
        ErrorMessageBoxText(*pasted.refusal);
        return;
    }
    // A single value replaces just the focused field, or X when neither has the focus. With the
    // cursor in Y, pasting one number leaves X alone.
    if (pasted.values.size() == 1) {
        QLineEdit* focused = second_->hasFocus() ? second_ : first_;
        focused->setText(QString::fromStdString(pasted.values[0]));
        return;
    }
    // Needs at least two values; further ones are not used.
    first_->setText(QString::fromStdString(pasted.values[0]));
    second_->setText(QString::fromStdString(pasted.values[1]));
}

void CMoveToDlg::JumpTo(lPOINT point) {
    // Closing with Cancel comes first, so the caller sees no accepted point and the move below is
    // the one that counts. The chosen origin kind plays no part.
    reject();
    MoveCursorTo(view::TheView(), point);
}

CMoveToPolarDlg::CMoveToPolarDlg(bool focusX, lPOINT& point, QWidget* parent)
    : CMoveToDlgBase(focusX, point, parent) {
    setWindowTitle(QStringLiteral("Move Cursor To (Polar Coordinates)"));
    const POLAR_POINT polar = PolarOfPoint(point);
    first_->setText(LengthText(polar.radius));
    // Up to ten significant digits without trailing zeros: 45.0 shows as "45".
    second_->setText(QString::fromStdString(FormatString("%.10g", polar.angle)));
    Build(QStringLiteral("&Radius:"), QStringLiteral("&Angle:"), nullptr);
    // Build names the fields "x" and "y", so the polar names must be set after it.
    first_->setObjectName(QStringLiteral("radius"));
    second_->setObjectName(QStringLiteral("angle"));
}

void CMoveToPolarDlg::DoDataExchange(DialogExchange& exchange) {
    ExchangeOriginKind(exchange);
    if (!exchange.Saving()) {
        return;
    }
    const std::int32_t radius = ExchangeCoordinate(exchange, *first_);
    const double angle = ParseNumberText(FieldText(*second_));
    // The limits themselves are allowed. The text is tested as well, because the parsed number
    // alone does not tell whether the field held a number.
    DDV_NumberInRange(exchange, second_, angle,
                      std::abs(angle) <= kMaxPolarAngle && IsNumberText(FieldText(*second_)),
                      nullptr, "between -360 and 360");
    // A radius and angle that each pass can still give no point; the radius field then takes the
    // blame. The dereference below relies on this check not returning when there is no point.
    const std::optional<lPOINT> point = PointOfPolar(radius, angle);
    DDV_NumberInRange(exchange, first_, ParseNumberText(FieldText(*first_)), point.has_value(),
                      nullptr, CoordinateRangeText());
    point_ = *point;
    FrameCommandSettings().OriginKindFor(RelativeInUse()) = Kind();
}

} // namespace kv
