/*
 * Runs a tool bar that edits a list of macro files and starts the selected one. The list object
 * holds the entries, and the drop-down mirrors it row for row, so the current row serves as the
 * list index. Each edit changes the list first and then calls Show, which rebuilds the drop-down
 * and refreshes the buttons. The list is loaded in the constructor and saved in the destructor.
 */
#include "app/ui/bars/script_list_bar.hpp"

#include "app/document/macro_files.hpp"
#include "app/ui/bars/bar_icons.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "app/ui/dialogs/macro_load_dialog.hpp"
#include "macro/macro_recorder.hpp"
#include "script/ui/basic_host.hpp"
#include "view/ui/cor_width_combo.hpp"

#include <QDir>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>
#include <utility>

namespace kv {

namespace {

QString ToolTipOf(const ScriptList& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.Entries().size()) {
        return QStringLiteral("No script is selected");
    }
    return QString::fromStdString(list.Entries()[static_cast<std::size_t>(index)].path);
}

// False without a host, so a caller that got true may use the host pointer without testing it
// again.
bool MayRun() {
    const BasicHost* host = TheBasicHost();
    return host != nullptr && !host->IsEditorVisible() &&
           TheMacroRecorder().State() != MacroRecorderState::Running;
}

} // namespace

ScriptListBar::ScriptListBar(QToolBar& bar, CommandTable& commands, std::string registryRoot)
    : bar_(bar), registryRoot_(std::move(registryRoot)),
      folder_(QDir::currentPath().toStdString()) {
    add_ = AddButton("scriptAdd", "list-add", "+", "Add new script");
    remove_ = AddButton("scriptRemove", "list-remove", "-", "Remove script");
    up_ = AddButton("scriptUp", "go-up", "Up", "Move up in script list");
    down_ = AddButton("scriptDown", "go-down", "Down", "Move down in script list");
    names_ = new view::CCorWidthComboBox(&bar_);
    names_->setObjectName(QStringLiteral("scriptList"));
    names_->setMinimumContentsLength(18);
    names_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    bar_.addWidget(names_);
    run_ = AddButton("scriptRun", "media-playback-start", "Run", "Run script");
    QObject::connect(add_, &QToolButton::clicked, [this] { Add(); });
    QObject::connect(remove_, &QToolButton::clicked, [this] { Remove(); });
    QObject::connect(up_, &QToolButton::clicked, [this] { Move(true); });
    QObject::connect(down_, &QToolButton::clicked, [this] { Move(false); });
    QObject::connect(run_, &QToolButton::clicked, [this] { Run(); });
    QObject::connect(names_, &QComboBox::currentIndexChanged, [this] { UpdateControls(); });
    // Loading comes after the controls are made, because Show fills the drop-down and
    // UpdateControls touches the buttons. An empty list selects -1, no row.
    list_.Load(registryRoot_);
    Show(list_.Entries().empty() ? -1 : 0);
    commands.AddControlUpdater([this] { UpdateControls(); });
}

ScriptListBar::~ScriptListBar() {
    list_.Save(registryRoot_);
}

QToolButton* ScriptListBar::AddButton(const char* name, const char* icon, const char* text,
                                      const char* tip) {
    auto* button = new QToolButton(&bar_);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(BarIcon(icon));
    button->setText(QString::fromLatin1(text));
    button->setToolTip(QString::fromLatin1(tip));
    // Without an icon for the name the button falls back to its text, so it never shows up blank.
    button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly
                                                       : Qt::ToolButtonIconOnly);
    button->setFocusPolicy(Qt::NoFocus);
    bar_.addWidget(button);
    return button;
}

void ScriptListBar::Add() {
    CCustomFileDialog dialog(MacroFileDialogSetup("Add Script", &folder_), bar_.window());
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return;
    }
    // Just the first chosen path is added. When the list returns false the drop-down and its
    // selection stay as they are.
    if (list_.Add(dialog.Paths().front())) {
        Show(0);
    }
}

void ScriptListBar::Remove() {
    const int index = names_->currentIndex();
    if (index >= 0) {
        // The list returns the index to select after the removal, and Show takes it as it is.
        Show(list_.Remove(index));
    }
}

void ScriptListBar::Move(bool up) {
    const int index = names_->currentIndex();
    if (index < 0) {
        return;
    }
    const int moved = up ? list_.MoveUp(index) : list_.MoveDown(index);
    // A negative result leaves the drop-down alone; otherwise the selection follows the entry to
    // its new row.
    if (moved >= 0) {
        Show(moved);
    }
}

void ScriptListBar::Run() {
    const SCRIPT_ENTRY* entry = list_.At(names_->currentIndex());
    // The state is tested again here, since the button's enabling dates from the last update and a
    // macro may have started since.
    if (entry == nullptr || !MayRun()) {
        return;
    }
    // A floating tool bar is its own window, so the cast gives null and the focus stays where it
    // is.
    if (auto* frame = qobject_cast<QMainWindow*>(bar_.window());
        frame != nullptr && frame->centralWidget() != nullptr) {
        frame->centralWidget()->setFocus();
    }
    // The path is copied so that loading doesn't depend on the list's entry staying in place.
    const std::string path = entry->path;
    if (LoadMacroFile(path)) {
        TheBasicHost()->StartOrStopMacro(TheMacroRecorder(), true);
    }
}

void ScriptListBar::Show(int selected) {
    // Clearing and refilling change the current row several times; with the signals blocked,
    // UpdateControls runs once, at the end, on the finished list.
    const QSignalBlocker quiet(names_);
    names_->clear();
    for (const SCRIPT_ENTRY& entry : list_.Entries()) {
        view::ComboAddStringMarked(*names_, QString::fromStdString(entry.name));
    }
    names_->setCurrentIndex(selected);
    UpdateControls();
}

// With three scripts, row 0 can move down but not up, row 1 both ways, and row 2 up but not down.
// A single script can do neither, and with no row selected all four buttons are off.
void ScriptListBar::UpdateControls() {
    const int index = names_->currentIndex();
    const int count = names_->count();
    const bool selected = index >= 0;
    remove_->setEnabled(selected);
    up_->setEnabled(selected && index > 0);
    down_->setEnabled(selected && index < count - 1);
    run_->setEnabled(selected && MayRun());
    const QString tip = ToolTipOf(list_, index);
    // This runs in every update pass, so the tip is set just when it changes.
    if (names_->toolTip() != tip) {
        names_->setToolTip(tip);
    }
}

} // namespace kv
