/*
 * Builds the step and repeat dialog and moves its values between the controls and the caller's
 * SR_DIALOG_VALUES. The constructor creates the controls and then loads them through UpdateData;
 * on saving, DoDataExchange checks the counts, their product, the step texts and finally the whole
 * grid through the caller's fits function. The caller's values are written after these checks, so
 * the order of the steps in the exchange matters.
 */
#include "generate/ui/step_repeat_dialog.hpp"

#include "edit/edit_overlay.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "generate/step/step_repeat_memory.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <utility>

namespace kv {

namespace {

// The position of a text is also the number of its StepMode: the exchange casts between button
// index and mode, so both orders must change together.
constexpr std::array<const char*, 3> kModeTexts = {
    "&To corresponding elements", "To &edges of images", "To &centers of edge elements"};

QLineEdit* NamedEdit(QWidget& owner, const char* name) {
    auto* edit = new QLineEdit(&owner);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

std::string TrimmedText(const QLineEdit& edit) {
    return edit.text().trimmed().toStdString();
}

// Parsing goes through 64 bits, so a number too large for the result type is still compared with
// the limit instead of being cut. Text, an empty field, 0 and negative counts are refused alike.
// The cast at the end counts on the failure call not coming back.
std::int32_t ImagesIn(DialogExchange& exchange, QLineEdit* field) {
    bool isInteger = false;
    const qlonglong count = field->text().trimmed().toLongLong(&isInteger);
    if (!isInteger || count < 1 || count > kMaxStepRepeatImages) {
        DDX_FailWithFormat(exchange, field, "Please enter an integer between %d and %d.", 1,
                           static_cast<int>(kMaxStepRepeatImages));
    }
    return static_cast<std::int32_t>(count);
}

} // namespace

// The values are held by reference, so the caller's object must outlive the dialog.
CDialogSR::CDialogSR(SR_DIALOG_VALUES& values, bool changeMode, StepRepeatFits fits,
                     QWidget* parent)
    : ExchangeDialog(parent), values_(values), fits_(std::move(fits)) {
    setWindowTitle(changeMode ? QStringLiteral("Change Step And Repeat Parameters")
                              : QStringLiteral("Step And Repeat Selected Elements"));
    auto* images = new QGroupBox(QStringLiteral("Number of Images"), this);
    auto* imageFields = new QFormLayout(images);
    kx_ = NamedEdit(*this, "kx");
    imageFields->addRow(QStringLiteral("&X:"), kx_);
    ky_ = NamedEdit(*this, "ky");
    imageFields->addRow(QStringLiteral("&Y:"), ky_);

    auto* steps = new QGroupBox(QStringLiteral("Step Distance"), this);
    auto* stepLayout = new QVBoxLayout(steps);
    for (std::size_t i = 0; i < modes_.size(); ++i) {
        modes_[i] = new QRadioButton(QString::fromUtf8(kModeTexts[i]), steps);
        modes_[i]->setObjectName(QStringLiteral("stepMode%1").arg(i));
        stepLayout->addWidget(modes_[i]);
    }
    auto* stepFields = new QFormLayout;
    dx_ = NamedEdit(*this, "dx");
    stepFields->addRow(QStringLiteral("X:"), dx_);
    dy_ = NamedEdit(*this, "dy");
    stepFields->addRow(QStringLiteral("Y:"), dy_);
    measured_ = new QPushButton(QStringLiteral("<"), steps);
    measured_->setObjectName(QStringLiteral("measured"));
    // Without this, Enter could press the measurement button instead of OK.
    measured_->setAutoDefault(false);
    // The state is taken once, when the dialog is built; a measurement must already be held at
    // that moment for the button to work.
    measured_->setEnabled(TheEditOverlay().MeasurementHeld());
    connect(measured_, &QPushButton::clicked, this, [this] { TakeMeasurement(); });
    auto* stepRow = new QHBoxLayout;
    stepRow->addLayout(stepFields);
    stepRow->addWidget(measured_);
    stepLayout->addLayout(stepRow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(images);
    layout->addWidget(steps);
    // In change mode useBlocks_ stays null, which is why the exchange tests it in both directions.
    if (!changeMode) {
        useBlocks_ = new QCheckBox(QStringLiteral("Use step and repeat &blocks"), this);
        useBlocks_->setObjectName(QStringLiteral("useBlocks"));
        layout->addWidget(useBlocks_);
    }
    layout->addWidget(MakeDialogOkCancel(*this));
    // Loading comes last because the exchange dereferences the controls created above.
    UpdateData(false);
}

// Direction is dropped: a vector of (-300, 200) fills in the lengths of 300 and 200. The
// conversion to double comes before abs, so even the lowest integer has a valid absolute value.
void CDialogSR::TakeMeasurement() {
    const lPOINT v = TheEditOverlay().CurrentVector({0, 0});
    dx_->setText(QString::fromStdString(FormatLengthDouble(std::abs(double(v.x)))));
    dy_->setText(QString::fromStdString(FormatLengthDouble(std::abs(double(v.y)))));
}

void CDialogSR::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        modes_[static_cast<std::size_t>(values_.stepMode)]->setChecked(true);
        kx_->setText(QString::number(values_.kx));
        ky_->setText(QString::number(values_.ky));
        dx_->setText(QString::fromStdString(values_.dxText));
        dy_->setText(QString::fromStdString(values_.dyText));
        if (useBlocks_ != nullptr) {
            useBlocks_->setChecked(values_.useBlocks);
        }
        return;
    }
    const std::int32_t kx = ImagesIn(exchange, kx_);
    const std::int32_t ky = ImagesIn(exchange, ky_);
    // Each count has passed its own check, but the product can still exceed the limit. It is
    // formed in 64 bits so that it cannot wrap round before the comparison.
    if (std::int64_t{kx} * ky > kMaxStepRepeatImages) {
        DDX_FailWithFormat(exchange, ky_, "Please enter at most %d images in all.",
                           static_cast<int>(kMaxStepRepeatImages));
    }
    for (QLineEdit* field : {dx_, dy_}) {
        // The coordinate check receives only the text, so the exchange is told beforehand which
        // field it belongs to.
        exchange.Prepare(field);
        DDV_Coordinate(exchange, TrimmedText(*field));
    }
    StepMode mode = StepMode::Corresponding;
    for (std::size_t i = 0; i < modes_.size(); ++i) {
        if (modes_[i]->isChecked()) {
            mode = static_cast<StepMode>(i);
        }
    }
    // The parameters are assembled only after both texts have passed as coordinates, and they
    // carry id 0 because no group exists for them yet.
    const SR_PARAMS params{kx, ky, ParseLengthWithUnits(TrimmedText(*dx_)),
                           ParseLengthWithUnits(TrimmedText(*dy_)), 0};
    // An empty function skips this check. The refusal is placed on the X step even if Y is the
    // cause, since the test covers the grid as a whole.
    if (fits_ && !fits_(params, mode)) {
        DDX_FailWithMessage(exchange, dx_, "The images would reach beyond the coordinate range.");
    }
    // Nothing is stored before this point, so a refused save leaves the caller's values as they
    // were.
    values_.stepMode = mode;
    values_.kx = kx;
    values_.ky = ky;
    values_.dxText = TrimmedText(*dx_);
    values_.dyText = TrimmedText(*dy_);
    if (useBlocks_ != nullptr) {
        values_.useBlocks = useBlocks_->isChecked();
    }
}

} // namespace kv
