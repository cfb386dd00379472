/*
 * Keeps a toolbar whose buttons the user adds, changes and removes through a right-click menu. The
 * constructor makes one command action for every button the list can hold, and a refresh puts as
 * many of them on the bar as the list has buttons, so a position in actions_ is also the index in
 * the list. A right click stores the button under it, the chosen menu entry acts on that button,
 * and the bar is then rebuilt. The list is read at the first refresh and saved in the destructor
 * if it is marked as modified.
 */
#include "app/ui/bars/custom_tool_bar.hpp"

#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/text_dialogs.hpp"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace kv {

namespace {

constexpr QSize kImageButtonSize(50, 32);
constexpr const char* kFreeIconsLine =
    "\nThe Tango Desktop Project's icon library offers free images of that size.";

// The file replaced whole or not at all.
bool CopyThroughTemporary(const std::string& from, const std::string& to) {
    std::error_code error;
    const std::filesystem::path target(to);
    // The result is not tested here: if the directory could not be made, the copy into it fails
    // next and ends the function.
    std::filesystem::create_directories(target.parent_path(), error);
    // The temporary lies beside the target, so the rename stays within one directory and need not
    // copy data across file systems. For "a.bmp" it is "a.bmp.tmp".
    const std::filesystem::path temporary = target.string() + ".tmp";
    if (!std::filesystem::copy_file(from, temporary,
                                    std::filesystem::copy_options::overwrite_existing, error)) {
        return false;
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        // This overwrites the rename's error, which is no longer needed because the caller gets
        // just true or false.
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace

QPixmap LoadButtonBitmap(const std::string& path) {
    const QImage image(QString::fromStdString(path));
    // The limit itself is allowed: 26 by 26 loads, 27 by 10 gives a null pixmap.
    if (image.isNull() || image.width() > kCustomImageSize || image.height() > kCustomImageSize) {
        return {};
    }
    return QPixmap::fromImage(image);
}

CustomToolBar::CustomToolBar(QToolBar& bar, CommandTable& commands, std::string name, int firstId,
                             int lastId, std::string registryRoot)
    : bar_(bar), buttons_(std::move(name), firstId, lastId),
      registryRoot_(std::move(registryRoot)) {
    // Actions and hooks are set up for the full capacity at once, so adding a button later needs
    // no new command. The hooks read the list when they are called and so follow its present
    // length.
    for (int i = 0; i < buttons_.Capacity(); ++i) {
        const int id = firstId + i;
        QAction* action = commands.Action(id, QString::number(i + 1));
        action->setStatusTip({});
        actions_.push_back(action);
        commands.SetHooks(
            id, {[this, id] { RunButton(id); }, [this, i] { return i < buttons_.Count(); }, {}});
    }
    // With this policy the bar emits a signal for a right click, and the main window's own toolbar
    // menu does not open.
    bar_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&bar_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowMenu(at); });
}

CustomToolBar::~CustomToolBar() {
    if (buttons_.modified) {
        buttons_.Save(registryRoot_);
    }
}

void CustomToolBar::Refresh() {
    if (!created_) {
        buttons_.Load(registryRoot_);
        // Runs once, at the first load. A list that becomes empty later is not refilled here,
        // which is why kRemoveAll adds the defaults itself.
        if (buttons_.Count() == 0) {
            AddDefaultButtons();
        }
        created_ = true;
    }
    // Clearing takes the actions off the bar without deleting them, so the same ones are added
    // again below. Their tool buttons are made anew each time.
    bar_.clear();
    bar_.setIconSize(QSize(kCustomImageSize, kCustomImageSize));
    for (int i = 0; i < buttons_.Count(); ++i) {
        ShowButton(i);
    }
}

void CustomToolBar::ShowButton(int index) {
    QAction* action = actions_[static_cast<std::size_t>(index)];
    const QPixmap image = LoadButtonBitmap(BitmapPath(index));
    action->setIcon(image.isNull() ? QIcon() : QIcon(image));
    action->setText(QString::fromStdString(buttons_.ButtonText(index)));
    action->setToolTip(QString::fromStdString(Tip(index)));
    bar_.addAction(action);
    // The bar makes the widget while adding the action, so the lookup has to come after addAction.
    auto* button = qobject_cast<QToolButton*>(bar_.widgetForAction(action));
    if (button == nullptr) {
        return;
    }
    // A missing or oversized image falls back to the text. The width is left open here so that a
    // long text fits, while an image button has a fixed size.
    if (image.isNull()) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMinimumHeight(kImageButtonSize.height());
    } else {
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setFixedSize(kImageButtonSize);
    }
    // The button is new after each rebuild, so the filter that drives ShowHint has to be installed
    // again.
    button->installEventFilter(this);
}

void CustomToolBar::RunButton(int id) {
    const int index = buttons_.IndexOfCommand(id);
    if (index >= 0) {
        Run(index);
    }
}

void CustomToolBar::ShowHint(int /*index*/) {
    SetStatusPane0Text("Right click to customize toolbar");
}

bool CustomToolBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        if (auto* button = qobject_cast<QToolButton*>(watched)) {
            // The place of the button's action in actions_ is the button index.
            const auto at = std::find(actions_.begin(), actions_.end(), button->defaultAction());
            if (at != actions_.end()) {
                ShowHint(static_cast<int>(at - actions_.begin()));
            }
        }
    }
    // The hint is a side effect; the event goes on to the button as usual.
    return QObject::eventFilter(watched, event);
}

void CustomToolBar::ShowMenu(const QPoint& at) {
    // Reset first, so that a click beside the buttons does not act on the one clicked before.
    clicked_ = -1;
    if (auto* button = qobject_cast<QToolButton*>(bar_.childAt(at))) {
        const auto found = std::find(actions_.begin(), actions_.end(), button->defaultAction());
        if (found != actions_.end()) {
            clicked_ = static_cast<int>(found - actions_.begin());
        }
    }
    QMenu menu(&bar_);
    for (const CUSTOM_MENU_ENTRY& entry :
         CustomBarMenu(buttons_.Count(), buttons_.Capacity(), clicked_)) {
        // The command travels as an integer in the action's data and is cast back once the menu
        // returns.
        menu.addAction(QString::fromStdString(entry.text))
            ->setData(static_cast<int>(entry.command));
    }
    // exec blocks until the menu closes and gives null when nothing was chosen. clicked_ then
    // still names the button that the menu was built for.
    if (const QAction* chosen = menu.exec(bar_.mapToGlobal(at))) {
        Customise(static_cast<CustomBarCommand>(chosen->data().toInt()));
    }
}

void CustomToolBar::Customise(CustomBarCommand command) {
    switch (command) {
    case CustomBarCommand::kAdd:
        // PickAction runs its dialog first; the bar is rebuilt only if the list reports that it
        // took the action.
        if (buttons_.AddAction(PickAction(command))) {
            Refresh();
        }
        break;
    case CustomBarCommand::kChange:
        if (buttons_.ChangeAction(clicked_, PickAction(command))) {
            Refresh();
        }
        break;
    case CustomBarCommand::kChangeText:
        ChangeText();
        break;
    case CustomBarCommand::kChangeImage:
        ChangeImage();
        break;
    case CustomBarCommand::kRemove:
        // The index is tested before the question because the question's text already reads the
        // button; -1 cast to size_t would point far past the end.
        if (clicked_ >= 0 &&
            AskYesNo("Remove \"" + buttons_.Buttons()[static_cast<std::size_t>(clicked_)].action +
                         "\"?",
                     true, false) == 1) {
            buttons_.Remove(clicked_);
            Refresh();
        }
        break;
    case CustomBarCommand::kRemoveAll:
        if (AskYesNo("Remove all buttons.\nAre you sure?", true, false) == 1) {
            buttons_.Clear();
            // The list is in use already, so Refresh would not add the defaults; they go in before
            // it rebuilds the bar.
            AddDefaultButtons();
            Refresh();
        }
        break;
    case CustomBarCommand::kInfo:
        ShowTextModeless("Custom Toolbar", buttons_.InfoText());
        break;
    case CustomBarCommand::kClose:
        bar_.hide();
        break;
    }
}

void CustomToolBar::ChangeText() {
    if (clicked_ < 0 || clicked_ >= buttons_.Count()) {
        return;
    }
    // The present text is the dialog's starting value, and the same string receives the answer.
    std::string text = buttons_.ButtonText(clicked_);
    if (!AskText("Enter the text you want on the button", text)) {
        return;
    }
    buttons_.SetText(clicked_, text);
    // The text shows only while the button has no image.
    std::error_code ignored;
    std::filesystem::remove(BitmapPath(clicked_), ignored);
    SetStatusBarText("Text changed");
    Refresh();
}

void CustomToolBar::ChangeImage() {
    if (clicked_ < 0 || clicked_ >= buttons_.Count()) {
        return;
    }
    // Static, so it outlasts the call and is shared by all bars of this class. The dialog works
    // through a pointer to it, starting from the current directory the first time.
    static std::string folder = QDir::currentPath().toStdString();
    CustomFileDialogSetup setup;
    setup.folder = &folder;
    setup.title = "Pick a bitmap image";
    setup.okText = "Pick";
    setup.defaultExtension = "bmp";
    setup.filter = BuildFileDialogFilter(kAllFilesLast, {{"Bitmap Files", "bmp;png"}});
    CCustomFileDialog dialog(setup, bar_.window());
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return;
    }
    const std::string chosen = dialog.Paths().front();
    const std::string target = BitmapPath(clicked_);
    // Copying the file onto itself is pointless, so this case is reported before any image is
    // loaded.
    if (chosen == target) {
        ErrorBoxText("This bitmap is already mapped to the button");
        return;
    }
    // Tested before the copy, so that an unusable file does not replace an image that works.
    if (LoadButtonBitmap(chosen).isNull()) {
        ErrorBoxText(
            FormatString("%s is not a valid bitmap file.\nLargest supported bitmap is %d by %d "
                         "pixels.",
                         "\"" + chosen + "\"", kCustomImageSize, kCustomImageSize) +
            kFreeIconsLine);
        return;
    }
    if (CopyThroughTemporary(chosen, target)) {
        SetStatusBarText("Image changed");
        // Copying a file does not touch the button list, so it is marked here by hand for the
        // destructor to save.
        buttons_.modified = true;
        Refresh();
    }
}

} // namespace kv
