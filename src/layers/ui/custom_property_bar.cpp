/*
 * Provides the body of the Custom Properties bar and registers it to be placed in the bar's dock.
 * The check box and the property box act on the view's current state, which is shared with the
 * rest of the program. Choosing a line or pressing Enter does not store the text directly: both
 * move the focus to the view, and the resulting focus loss commits it. The editor button stores
 * its result by itself.
 */
#include "layers/ui/custom_property_bar.hpp"

#include "app/ui/bars/bar_ids.hpp"
#include "app/ui/bars/main_frame_bars.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/frame/main_frame.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "layers/ui/custom_property_dialogs.hpp"
#include "view/selection/current_state.hpp"
#include "view/ui/view_window.hpp"

#include <QCheckBox>
#include <QDockWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <string>

namespace kv {

namespace {

// Extensions receive a plain widget as parent, and one that is not a main frame gets no bar body.
// The dock is the parent of the new body and so deletes it.
void AddCustomPropertyBar(CommandTable& /*commands*/, QWidget* parent) {
    auto* frame = dynamic_cast<CMainFrame*>(parent);
    if (frame == nullptr) {
        return;
    }
    QDockWidget* dock = frame->Bars().Dock(BarId::kCustomProperties);
    dock->setWidget(new CCustomPropDlg(frame->View(), dock));
}

} // namespace

// Clearing the box also empties its edit text, so the text is saved first and put back before the
// list opens. Refilling on each drop-down keeps the lines in step with the current element.
void CustomPropertyCombo::showPopup() {
    const QString text = currentText();
    clear();
    for (const EL_PROP& property : view::CurrentState().properties) {
        addItem(QString::fromStdString(property.ToText(false)));
    }
    if (count() == 0) {
        addItem(text);
    }
    setEditText(text);
    QComboBox::showPopup();
}

CCustomPropDlg::CCustomPropDlg(QWidget& view, QWidget* parent)
    : QWidget(parent), view_(view), only_(new QCheckBox(tr("Only"), this)),
      combo_(new CustomPropertyCombo(this)) {
    only_->setObjectName(QStringLiteral("only"));
    only_->setStatusTip(tr("Limit selection to this custom property"));
    only_->setToolTip(tr("Only this custom"));
    // The state holds the opposite flag, "any property", so it is inverted here and again in the
    // toggle handler. Setting the check before the handler is connected keeps the construction
    // from writing to the state.
    only_->setChecked(!view::CurrentState().anyCustomProperty);
    combo_->setObjectName(QStringLiteral("property"));
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    const view::CURRENT_CUSTOM_PROPERTY& current = view::CurrentState().customProperty;
    combo_->setEditText(current.set ? QString::fromStdString(current.property.ToText(false))
                                    : QString());
    auto* add = new QPushButton(QStringLiteral("<"), this);
    add->setObjectName(QStringLiteral("new"));
    add->setStatusTip(tr("Enter a new custom property"));
    add->setToolTip(tr("New custom"));
    connect(only_, &QCheckBox::toggled, this, [this](bool only) {
        view::SetAnyCustomProperty(CurrentJob(), !only);
        view_.setFocus();
    });
    // The chosen line is taken as the box loses the focus to the view.
    connect(combo_, &QComboBox::activated, this, [this] {
        // The box needs the focus first, because giving the view the focus commits the text only
        // if the box loses it by that step.
        combo_->setFocus();
        view_.setFocus();
    });
    connect(combo_->lineEdit(), &QLineEdit::returnPressed, this, [this] { view_.setFocus(); });
    // The box keeps the focus for its line edit, so its own focus loss counts.
    combo_->installEventFilter(this);
    connect(add, &QPushButton::clicked, this, &CCustomPropDlg::NewProperty);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(only_);
    row->addWidget(combo_, 1);
    row->addWidget(add);
}

// Opening the drop-down list also takes the focus from the box. That loss is told apart by its
// popup reason and skipped, or the old text would be committed before a line was chosen. The event
// is passed on in either case, so the box still handles it.
bool CCustomPropDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == combo_ && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        CommitText();
    }
    return QWidget::eventFilter(watched, event);
}

// Only the name part has to be known: "width=5" is looked up as "width". With an unknown name the
// current property stays, and the typed text is left in the box.
void CCustomPropDlg::CommitText() {
    const std::string text = combo_->currentText().trimmed().toStdString();
    if (Board().properties.FindNamedPropertyDef(KeyOfKeyValue(text)) != nullptr) {
        view::SetCurrentCustomProperty(CurrentJob(), text);
    }
}

// A lone "?" is not taken over as a name, and the editor then starts empty. An accepted text goes
// to the view without the lookup that CommitText makes. The view gets the focus back after Cancel
// as well.
void CCustomPropDlg::NewProperty() {
    const std::string text = combo_->currentText().trimmed().toStdString();
    CCustPropDlg editor(text == "?" ? std::string() : text,
                        CCustPropDlg::kDeleteUnused | CCustPropDlg::kPatternValue, this);
    if (editor.exec() == QDialog::Accepted && !editor.PropertyText().empty()) {
        combo_->setEditText(QString::fromStdString(editor.PropertyText()));
        view::SetCurrentCustomProperty(CurrentJob(), editor.PropertyText());
    }
    view_.setFocus();
}

void InstallCustomPropertyBar() {
    AddCommandExtension(AddCustomPropertyBar);
}

} // namespace kv
