/*
 * Edits the margins for framing data, the frame's corners and the fill method for correcting
 * polygons. The dialogs work through DoDataExchange, which runs in two directions: loading fills
 * the widgets and saving writes the values back. The margin and method dialogs load by calling
 * UpdateData(false) at the end of their constructors. The corners dialog fills its fields through
 * ShowBox instead, because its buttons also put other boxes there, and its exchange acts just when
 * saving. The margins stored by the first dialog also widen the box that the second one offers
 * around the data.
 */
#include "app/ui/dialogs/frame_dialogs.hpp"

#include "app/frame/frame_corners.hpp"
#include "app/frame/frame_macro_codes.hpp"
#include "app/frame/frame_settings.hpp"
#include "app/frame/well_formed_method.hpp"
#include "app/ui/controls/picker_helpers.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_extents.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/overlays/view_frame.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

QLineEdit* NamedEdit(QWidget& owner, const char* name) {
    auto* edit = new QLineEdit(&owner);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// A margin field, in the units its text names or the display units.
std::int32_t ExchangeMargin(DialogExchange& exchange, QLineEdit& field) {
    exchange.Prepare(&field);
    const std::string text = FieldText(field);
    // The text is checked before it is parsed, and both steps use the same copy of it.
    DDV_Coordinate(exchange, text);
    return ParseLengthWithUnits(text);
}

bool BoardHoldsData() {
    const BOARD_DATABASE& board = Board();
    // One bank with a used layer is enough; a highestUsedLayer of 0 counts as an empty bank.
    // Values of 0, 0 and 3 give true.
    for (const ELEMENT_BANK& bank : board.banks) {
        if (bank.highestUsedLayer != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

CFrameDataDlg::CFrameDataDlg(QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)), marginX_(NamedEdit(*this, "marginX")),
      marginY_(NamedEdit(*this, "marginY")),
      scratch_(new QCheckBox(QStringLiteral("Consider &scratch elements also"), this)) {
    setWindowTitle(QStringLiteral("Frame Around Active Data"));
    scratch_->setObjectName(QStringLiteral("scratch"));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Margin &X:"), marginX_);
    layout->addRow(QStringLiteral("Margin &Y:"), marginY_);
    layout->addRow(scratch_);
    layout->addRow(MakeDialogOkCancel(*this));
    // Comes last because it fills the widgets made above. The virtual DoDataExchange already
    // resolves to this class here, which it would not do from the base constructor.
    UpdateData(false);
}

void CFrameDataDlg::DoDataExchange(DialogExchange& exchange) {
    FRAME_COMMAND_SETTINGS& settings = FrameCommandSettings();
    if (!exchange.Saving()) {
        marginX_->setText(LengthText(settings.marginX));
        marginY_->setText(LengthText(settings.marginY));
        scratch_->setChecked(settings.considerScratch);
        return;
    }
    const std::int32_t x = ExchangeMargin(exchange, *marginX_);
    const std::int32_t y = ExchangeMargin(exchange, *marginY_);
    // Both margins are read before either is stored, so leaving at the second field cannot store X
    // alone.
    settings.marginX = x;
    settings.marginY = y;
    settings.considerScratch = scratch_->isChecked();
}

CSetupFrameCorners::CSetupFrameCorners(QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)), fields_{NamedEdit(*this, "firstX"),
                                                   NamedEdit(*this, "firstY"),
                                                   NamedEdit(*this, "secondX"),
                                                   NamedEdit(*this, "secondY")},
      aroundData_(new QPushButton(QStringLiteral("Around All &Data"), this)) {
    setWindowTitle(QStringLiteral("Frame"));
    auto* layout = new QVBoxLayout(this);
    const char* titles[] = {"First Corner", "Second Corner"};
    for (int corner = 0; corner < 2; ++corner) {
        auto* group = new QGroupBox(QString::fromLatin1(titles[corner]), this);
        auto* rows = new QFormLayout(group);
        // The four fields lie in the order X, Y, X, Y, so corner 0 uses fields 0 and 1 and corner
        // 1 uses 2 and 3. ShowBox and DoDataExchange rely on the same order.
        rows->addRow(QStringLiteral("X:"), fields_[corner * 2]);
        rows->addRow(QStringLiteral("Y:"), fields_[corner * 2 + 1]);
        layout->addWidget(group);
    }
    auto* toDefault = new QPushButton(QStringLiteral("To De&fault"), this);
    aroundData_->setObjectName(QStringLiteral("aroundData"));
    toDefault->setObjectName(QStringLiteral("toDefault"));
    for (QPushButton* button : {aroundData_, toDefault}) {
        // Keeps Enter in a corner field from pressing one of these two buttons.
        button->setAutoDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(aroundData_);
    buttons->addWidget(toDefault);
    layout->addLayout(buttons);
    layout->addWidget(MakeDialogOkCancel(*this));
    connect(aroundData_, &QPushButton::clicked, this, [this] {
        const FRAME_COMMAND_SETTINGS& settings = FrameCommandSettings();
        lRECT box = GetAllLayersExtent();
        // The margins are added first and the box clamped afterwards, since widening can push an
        // edge past the coordinate range. This just fills the fields; the frame changes when the
        // dialog saves.
        box.InflateXY(settings.marginX, settings.marginY);
        view::ClampRectToRange(box);
        ShowBox(box);
    });
    connect(toDefault, &QPushButton::clicked, this,
            [this] { ShowBox(CamSettings().Get(settings::kFrameCornersBox)); });
    // Checked once, as the dialog opens: an empty board has no extent to offer.
    aroundData_->setEnabled(BoardHoldsData());
    // Shows the current frame directly, as the loading direction of DoDataExchange does nothing.
    ShowBox(view::TheFrame().rect);
}

void CSetupFrameCorners::ShowBox(const lRECT& box) {
    const std::int32_t values[] = {box.minx, box.miny, box.maxx, box.maxy};
    for (int i = 0; i < 4; ++i) {
        fields_[i]->setText(LengthText(values[i]));
    }
}

void CSetupFrameCorners::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        return;
    }
    std::int32_t values[4];
    // The four values are read before the frame is touched, so it is never set from a partly read
    // set of fields.
    for (int i = 0; i < 4; ++i) {
        values[i] = ExchangeCoordinate(exchange, *fields_[i]);
    }
    // The corners go on as typed, with no sorting into lower and upper here.
    SetFrameOrWorkspace(true, {values[0], values[1]}, {values[2], values[3]});
}

CPolyWFMethodDlg::CPolyWFMethodDlg(QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)),
      evenOdd_(new QRadioButton(QStringLiteral("Even-odd method (this is the most common method)"),
                                this)),
      nonZero_(new QRadioButton(QStringLiteral("Non-zero fill method"), this)) {
    setWindowTitle(QStringLiteral("Method for correcting self-intersecting polygons"));
    evenOdd_->setObjectName(QStringLiteral("evenOdd"));
    nonZero_->setObjectName(QStringLiteral("nonZero"));
    auto* layout = new QVBoxLayout(this);
    // The two radio buttons share this dialog as parent, so Qt makes them exclusive without a
    // button group.
    layout->addWidget(evenOdd_);
    layout->addWidget(nonZero_);
    layout->addWidget(MakeDialogOkCancel(*this));
    UpdateData(false);
}

void CPolyWFMethodDlg::DoDataExchange(DialogExchange& exchange) {
    // A stored method other than NonZeroFill shows as even-odd, and saving follows the same rule:
    // unless nonZero_ is checked, EvenOdd is stored.
    if (!exchange.Saving()) {
        (GetWellFormedMethod() == WellFormedMethod::NonZeroFill ? nonZero_ : evenOdd_)
            ->setChecked(true);
        return;
    }
    SetWellFormedMethod(nonZero_->isChecked() ? WellFormedMethod::NonZeroFill
                                              : WellFormedMethod::EvenOdd);
}

} // namespace kv
