/*
 * Fills the position tool bar and keeps it in step with the units, the crosshair and the zoom.
 * BuildPositionBar makes one state object for the bar and registers its Update with the command
 * table. Update pulls the current values from the view and the edit overlay, while the units combo
 * and the zoom field push the user's choice the other way and then hand the focus to the view.
 */
#include "app/ui/bars/position_bar.hpp"

#include "app/frame/clipboard_text.hpp"
#include "app/frame/cursor_relative.hpp"
#include "app/frame/position_labels.hpp"
#include "app/frame/zoom_level.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/bars/bar_controls.hpp"
#include "app/ui/bars/bar_field_guard.hpp"
#include "app/ui/bars/main_frame_bars.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/view_state_commands.hpp"
#include "app/ui/dialogs/units_resolution_dialog.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

namespace {

// The bar's control ids.
enum PositionBarControl : int {
    kUnitsCombo = 32934,
    kXField = 1272,
    kYField = 1273,
    kZoomField = 1739,
};

// A coordinate field: read-only, and gaining the focus copies its text.
class CoordinateField final : public QLineEdit {
public:
    explicit CoordinateField(QWidget* parent) : QLineEdit(parent) { setReadOnly(true); }

protected:
    void focusInEvent(QFocusEvent* event) override {
        // The base class handles the focus first; the copy then takes the text the field shows at
        // that moment, which is what the last Update wrote.
        QLineEdit::focusInEvent(event);
        const std::string text = this->text().toStdString();
        if (CopyTextToClipboard(text)) {
            StatusMessage("Copied \"%s\" to clipboard", text);
        } else {
            SetStatusText("Error");
        }
    }
};

class PositionBar {
public:
    PositionBar(QToolBar& bar, CommandTable& commands, QWidget& view);

    void Update();

private:
    QToolButton* AddButton(int id, const char* text);
    void SetPositionBarLabels();
    void UnitsChosen(int index);
    void ApplyZoomField();

    QWidget& view_;
    std::vector<std::string_view> unitNames_;
    QComboBox* units_;
    QAction* goToX_ = nullptr;
    QAction* goToY_ = nullptr;
    CoordinateField* x_ = nullptr;
    CoordinateField* y_ = nullptr;
    QLineEdit* zoom_ = nullptr;
    CommandTable& commands_;
    QToolBar& bar_;
    double shownZoom_ = 0;
};

PositionBar::PositionBar(QToolBar& bar, CommandTable& commands, QWidget& view)
    : view_(view), units_(new QComboBox(&bar)), commands_(commands), bar_(bar) {
    // A combo row is used directly as a unit code, in UnitsChosen and in Update, so the names must
    // stay in code order without gaps.
    for (int code = kUnitsInch; code <= kUnitsMicron; ++code) {
        unitNames_.push_back(UnitsName(code));
    }
    units_->setObjectName(QString::number(kUnitsCombo));
    bar.addWidget(units_);
    // The activated signal comes from a choice by the user and not from setting the index in code,
    // so refilling the combo in Update doesn't switch the units again.
    QObject::connect(units_, &QComboBox::activated, units_,
                     [this](int index) { UnitsChosen(index); });
    goToX_ = AddButton(kCmdPositionBarGoToX, "X:")->defaultAction();
    x_ = new CoordinateField(&bar);
    x_->setObjectName(QString::number(kXField));
    bar.addWidget(x_);
    goToY_ = AddButton(kCmdPositionBarGoToY, "Y:")->defaultAction();
    y_ = new CoordinateField(&bar);
    y_->setObjectName(QString::number(kYField));
    bar.addWidget(y_);
    AddButton(kCmdTogglePolar, "Polar");
    AddButton(kCmdToggleRelative, "Relative");
    AddButton(static_cast<int>(view::kToolRelativeOrigin), "Rel. Origin");
    bar.addWidget(new QLabel(QStringLiteral("Zoom:"), &bar));
    zoom_ = new QLineEdit(&bar);
    zoom_->setObjectName(QString::number(kZoomField));
    bar.addWidget(zoom_);
    QObject::connect(zoom_, &QLineEdit::editingFinished, zoom_, [this] { ApplyZoomField(); });
    SetPositionBarLabels();
}

// The action must be on the bar before widgetForAction can find its button. The cast relies on
// QToolBar making a QToolButton for a plain action, with that action as the button's default
// action.
QToolButton* PositionBar::AddButton(int id, const char* text) {
    QAction* action = commands_.Action(id, QString::fromUtf8(text));
    bar_.addAction(action);
    auto* button = static_cast<QToolButton*>(bar_.widgetForAction(action));
    button->setObjectName(QString::number(id));
    return button;
}

// The labels are set on the actions, and the buttons take their text from them.
void PositionBar::SetPositionBarLabels() {
    const EDIT_OVERLAY& overlay = TheEditOverlay();
    const POSITION_LABELS labels = PositionLabels(
        DeltaDisplayOn(), (overlay.Flags() & kOverlayPolar) != 0, overlay.RelativeOriginInUse());
    SetTextIfDifferent(*goToX_, QString::fromUtf8(labels.x.data(), qsizetype(labels.x.size())));
    SetTextIfDifferent(*goToY_, QString::fromUtf8(labels.y.data(), qsizetype(labels.y.size())));
}

// If the units are still the old ones after the call, Update sees that the combo's row differs
// from the display units and refills it, which puts the old choice back.
void PositionBar::UnitsChosen(int index) {
    SwitchUnitsAsking(index);
    view_.setFocus();
    Update();
}

void PositionBar::ApplyZoomField() {
    // Enter ends the editing, and the setFocus below takes the focus from the field, which can end
    // it again while this call still runs. A nested call doesn't enter the scope and returns, so
    // one edit is applied once.
    const BarFieldApplyScope scope;
    if (!scope.Entered()) {
        return;
    }
    const std::optional<double> zoom = ParseZoomText(zoom_->text().toStdString());
    if (!zoom) {
        BeepWarning();
        // Forgetting the shown zoom makes the next Update differ from it and write the real zoom
        // over the text that couldn't be read.
        shownZoom_ = 0;
        return;
    }
    ApplyZoomLevel(view::TheView(), *zoom);
    view_.setFocus();
}

void PositionBar::Update() {
    if (units_->count() == 0 || units_->currentIndex() != DisplayUnits()) {
        FillUnitsCombo(*units_, unitNames_, DisplayUnits());
    }
    const lPOINT cross = view::TheView().crosshair;
    const EDIT_OVERLAY& overlay = TheEditOverlay();
    SetTextIfDifferent(*x_, QString::fromStdString(overlay.PositionText(0, cross)));
    SetTextIfDifferent(*y_, QString::fromStdString(overlay.PositionText(1, cross)));
    SetPositionBarLabels();
    const double zoom = view::TheView().zoom;
    // The zoom is compared with the last one written, not with the field's text, so a half-typed
    // entry survives the update passes until the view's zoom changes. With shownZoom_ at 1.5 and
    // the view at 1.5 the field is left alone; at 2 it is rewritten.
    if (zoom != shownZoom_) {
        shownZoom_ = zoom;
        zoom_->setText(QString::fromStdString(ZoomText(zoom)));
    }
}

} // namespace

void BuildPositionBar(MainFrameBars& bars, CommandTable& commands, QWidget& view) {
    // The position bar has to be a tool bar in the bar table, since the pointer is used without a
    // null test.
    QToolBar* bar = bars.ToolBar(BarId::kPosition);
    // The bar owns its contents' state for as long as it lives.
    auto* contents = new PositionBar(*bar, commands, view);
    // Deleting the state object deletes no widgets; the bar destroys those as its Qt children.
    QObject::connect(bar, &QObject::destroyed, [contents] { delete contents; });
    commands.AddControlUpdater([contents] { contents->Update(); });
    contents->Update();
}

} // namespace kv
