/*
 * Runs a window of tabbed macro sheets with a BASIC engine and debugger of its own. Menu actions
 * are built from a table and hand their id to Serve, which calls the method for it. Run gives the
 * current sheet's text to the engine and remembers the sheet until the end is reported; reports
 * from the engine and debugger are posted to the UI thread before they touch the window. The
 * recorder is shared with the program: opening reads the macro from it, saving can replace that
 * macro, and changing sheets can reset it.
 */
#include "script/ui/script_editor.hpp"

#include "foundation/text/keywords.hpp"
#include "macro/macro_recorder.hpp"
#include "platform/message_boxes.hpp"
#include "platform/platform.hpp"
#include "platform/ui/event_gate.hpp"
#include "script/basic/basic_error_text.hpp"
#include "script/ui/code_sheet.hpp"
#include "script/ui/script_editor_commands.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace kv {

namespace {

constexpr const char* kCaption = "Kelvarine Script Editor";

// Posted to the UI thread; dropped when the editor has gone.
template <typename F>
void PostTo(platform::EventGate& gate, ScriptEditor* editor, F call) {
    // The call captures the editor as a plain pointer, so it may run only while the QPointer still
    // holds; a call left in the gate after the editor's destruction does nothing.
    gate.Post([editor = QPointer<ScriptEditor>(editor), call = std::move(call)] {
        if (editor) {
            call();
        }
    });
}

// Read in binary, so line ends arrive as they are in the file. ok tells whether the file could be
// opened; an empty file gives an empty text with ok true.
std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Converted by length, because a string_view need not end in a null character.
QString MenuText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ScriptEditor::ScriptEditor(platform::EventGate& gate, BasicRunServices services,
                           CMacroRecorder& recorder)
    : gate_(gate), recorder_(recorder),
      debugger_([this](int line) { PostTo(gate_, this, [this, line] { Held(line); }); }),
      tabs_(new QTabWidget), debugPane_(new QPlainTextEdit) {
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(tabs_);
    split->addWidget(debugPane_);
    split->setStretchFactor(0, 4);
    debugPane_->setReadOnly(true);
    setCentralWidget(split);
    for (const char* pane : {"", "CAP", "NUM", "SCRL"}) {
        panes_.push_back(new QLabel(QString::fromLatin1(pane)));
        // The first pane takes the spare width, as it shows the state of the run; the others keep
        // their own size.
        statusBar()->addPermanentWidget(panes_.back(), panes_.size() == 1 ? 1 : 0);
    }
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { SheetChanged(); });

    BasicEngineEvents events;
    events.services = std::move(services);
    // Only the printing is replaced, by the pane below the sheets. Object creation and message
    // boxes stay as the host supplied them.
    events.services.debugPrint = [this](const std::string& text) {
        PostTo(gate_, this,
               [this, text] { debugPane_->appendPlainText(QString::fromStdString(text)); });
    };
    // The engine gets a pointer to a member of this window, so it must be gone before that member
    // is.
    events.services.debugger = &debugger_;
    events.end = [this](BasicRunStatus) { PostTo(gate_, this, [this] { Ended(); }); };
    events.error = [this](const BasicErrorAlert& alert) {
        PostTo(gate_, this, [this, alert] { ShowAlert(alert); });
    };
    engine_ = std::make_unique<BasicEngine>(std::move(events));
    BuildMenus();
    resize(720, 520);
}

// The engine is released here by hand, while the window, the debugger and the gate reference its
// callbacks use are still whole.
ScriptEditor::~ScriptEditor() {
    Shut();
    engine_.reset();
}

void ScriptEditor::Shut() {
    // Keeps Run from starting anything more and lets closeEvent through without waiting for the
    // end of a run.
    shut_ = true;
    engine_->Stop();
}

void ScriptEditor::BuildMenus() {
    std::map<std::string_view, QMenu*> popups;
    for (const ScriptEditorItem& item : ScriptEditorItems()) {
        // A popup name seen for the first time gives a null entry, which is filled through the
        // reference. The menus therefore stand in the order in which the table first names them.
        QMenu*& popup = popups[item.popup];
        if (popup == nullptr) {
            popup = menuBar()->addMenu(MenuText(item.popup));
            // The states, recent files and sheet list are brought up to date as the popup opens,
            // so code that changes them need not touch the menus.
            connect(popup, &QMenu::aboutToShow, this, [this, popup, name = item.popup] {
                UpdateItems();
                if (name == "&File") {
                    FillFilePopup(*popup);
                } else if (name == "&Sheet") {
                    FillSheetPopup(*popup);
                }
            });
        }
        if (item.id == 0) {
            popup->addSeparator();
            continue;
        }
        const QString text = MenuText(item.text);
        // The item's text holds label and keys with a tab between them: "&Find", a tab and
        // "Ctrl+F" give the label "&Find" and the shortcut Ctrl+F.
        QAction* action = popup->addAction(text.section(QLatin1Char('\t'), 0, 0));
        const QString keys = text.section(QLatin1Char('\t'), 1);
        if (!keys.isEmpty()) {
            action->setShortcut(QKeySequence(keys));
        }
        action->setEnabled(item.served);
        // Kept with the action so that UpdateItems can leave an item alone that is not served;
        // enabled alone would not tell it from one that is off for the moment.
        action->setData(item.served);
        if (item.id >= kEdTabWidthFirst && item.id < kEdTabWidthFirst + kEdTabWidths) {
            action->setCheckable(true);
        }
        connect(action, &QAction::triggered, this, [this, id = item.id] { Serve(id); });
        actions_[item.id] = action;
    }
    for (int n = 1; n <= kEdRecentSlots; ++n) {
        // These actions belong to the window and not to a menu, so the keys work before the sheet
        // popup was ever filled. The count is checked when the key is pressed: with two sheets
        // open, Ctrl+3 does nothing.
        auto* slot = new QAction(this);
        slot->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(n)));
        connect(slot, &QAction::triggered, this, [this, n] {
            if (n <= tabs_->count()) {
                tabs_->setCurrentIndex(n - 1);
            }
        });
        addAction(slot);
    }
    // The ids of the tab widths follow one another from width 1, so width 4 is the first id plus
    // 3. The item must be in the table, as the entry is used without a check.
    actions_[kEdTabWidthFirst + tabWidth_ - 1]->setChecked(true);
}

QAction* ScriptEditor::Action(int id) const {
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

// The cast holds because AddSheet is the one place that adds tabs and it takes only a CodeSheet.
// The result is null when no sheet is open.
CodeSheet* ScriptEditor::CurrentSheet() const {
    return static_cast<CodeSheet*>(tabs_->currentWidget());
}

int ScriptEditor::SheetCount() const {
    return tabs_->count();
}

CodeSheet* ScriptEditor::Sheet(int index) const {
    return static_cast<CodeSheet*>(tabs_->widget(index));
}

// Tells the state as the UI thread knows it: a run whose end notification is still in the gate
// counts as running.
bool ScriptEditor::IsRunning() const {
    return runSheet_ != nullptr;
}

void ScriptEditor::UpdateItems() {
    const bool sheet = CurrentSheet() != nullptr;
    const bool running = IsRunning();
    const bool held = debugger_.HeldLine() != 0;
    for (const auto& [id, action] : actions_) {
        // An item that is not served stays disabled whatever the state.
        if (!action->data().toBool()) {
            continue;
        }
        bool enabled = true;
        switch (id) {
        case kEdFileNew:
        case kEdFileOpen:
        case kEdFont:
        case kEdAbout:
        case kEdBackToApp:
        case kEdExit:
            break;
        case kEdRun:
        case kEdStepInto:
        case kEdStepOver:
            // While a macro is held these items carry it on, and with no run they start one; they
            // are off only while it runs freely or no sheet is open.
            enabled = sheet && (!running || held);
            break;
        case kEdStepOut:
            enabled = held;
            break;
        case kEdPause:
            enabled = running && !held;
            break;
        case kEdEnd:
            enabled = running;
            break;
        case kEdShowNextStatement:
            enabled = held;
            break;
        default:
            // What is not named above works on the current sheet and needs one.
            enabled = sheet;
            break;
        }
        if (id >= kEdTabWidthFirst && id < kEdTabWidthFirst + kEdTabWidths) {
            // Exactly the item of the current width gets the check mark.
            action->setChecked(id - kEdTabWidthFirst + 1 == tabWidth_);
        }
        action->setEnabled(enabled);
    }
}

// The recent files under Save All, numbered by the ones there are.
void ScriptEditor::FillFilePopup(QMenu& file) {
    QAction* anchor = actions_[kEdFileSaveAll];
    // The entries of the last opening are marked by a property and go first, or they would pile
    // up. actions() returns a copy, so removing from the menu does not disturb the loop.
    for (QAction* action : file.actions()) {
        if (action->property("recent").toBool()) {
            file.removeAction(action);
            action->deleteLater();
        }
    }
    if (recentFiles_.empty()) {
        return;
    }
    const QList<QAction*> items = file.actions();
    // The item after Save All, taken once the old entries are out. If Save All is the last one,
    // value() gives null and the new entries go to the end.
    QAction* before = items.value(static_cast<int>(items.indexOf(anchor)) + 1);
    // The separator is marked too, so that the next opening removes it with the files.
    file.insertSeparator(before)->setProperty("recent", true);
    int count = 0;
    for (const std::string& path : recentFiles_) {
        ++count;
        const QString name =
            QString::fromStdString(std::filesystem::path(path).filename().string());
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(count).arg(name), &file);
        action->setProperty("recent", true);
        connect(action, &QAction::triggered, this, [this, path] { OpenSheet(path); });
        file.insertAction(before, action);
    }
}

void ScriptEditor::FillSheetPopup(QMenu& sheets) {
    for (QAction* action : sheets.actions()) {
        if (action->property("sheet").toBool()) {
            sheets.removeAction(action);
            action->deleteLater();
        }
    }
    QAction* separator = sheets.addSeparator();
    separator->setProperty("sheet", true);
    // The list stops at the number of sheets that have a Ctrl key.
    for (int n = 1; n <= std::min(tabs_->count(), kEdRecentSlots); ++n) {
        CodeSheet* sheet = Sheet(n - 1);
        QString text =
            QStringLiteral("&%1 %2").arg(n).arg(QString::fromStdString(sheet->DisplayName()));
        if (sheet->document()->isModified()) {
            text += QStringLiteral(" *");
        }
        // The part after the tab is only shown in the menu; the key itself is served by the
        // window's own actions from BuildMenus.
        QAction* action = sheets.addAction(text + QStringLiteral("\tCtrl+%1").arg(n));
        action->setProperty("sheet", true);
        connect(action, &QAction::triggered, this, [this, n] { tabs_->setCurrentIndex(n - 1); });
    }
}

void ScriptEditor::ShowWithMacro() {
    if (!recorder_.macroName.empty()) {
        OpenSheet(recorder_.macroName);
    }
    show();
    raise();
    activateWindow();
}

void ScriptEditor::OpenSheet(const std::string& path) {
    // A path that is already open, compared without regard to case, only comes to the front. It is
    // not read again, so edits in that sheet stay.
    for (int i = 0; i < tabs_->count(); ++i) {
        if (EqualNoCase(Sheet(i)->Path(), path)) {
            tabs_->setCurrentIndex(i);
            return;
        }
    }
    std::string text;
    // The recorded macro has no file; its name stands for the text in the recorder, and it does
    // not join the recent files.
    if (path == kRecordedMacroName) {
        text = recorder_.text;
    } else {
        bool ok = false;
        text = ReadFile(path, ok);
        if (!ok) {
            platform::Boxes().Show({platform::BoxIcon::Error, platform::BoxButtons::Ok,
                                    platform::BoxAnswer::Ok, platform::BoxOwner::ActiveWindow,
                                    kCaption, "Can't read file '" + path + "'"});
            return;
        }
        RememberFile(path);
    }
    AddSheet(new CodeSheet(path, tabs_), QString::fromStdString(text));
}

void ScriptEditor::AddSheet(CodeSheet* sheet, const QString& text) {
    sheet->setPlainText(text);
    // Filling the sheet does not count as an edit, so a fresh one shows no star in the sheet list.
    sheet->document()->setModified(false);
    // Qt wants the tab stop in pixels: with a space 7 pixels wide, a width of 4 gives 28.
    sheet->setTabStopDistance(sheet->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * tabWidth_);
    tabs_->setCurrentIndex(tabs_->addTab(sheet, QString::fromStdString(sheet->DisplayName())));
    sheet->setFocus();
}

// A file sheet other than the kept macro's file ends a kept file macro; a
// kept recorded macro stays.
void ScriptEditor::SheetChanged() {
    CodeSheet* sheet = CurrentSheet();
    setWindowTitle(sheet == nullptr ? QString::fromLatin1(kCaption)
                                    : QStringLiteral("%1 - %2").arg(
                                          QString::fromLatin1(kCaption),
                                          QString::fromStdString(sheet->DisplayName())));
    // The recorder is reset only in state Kept, so a macro that is running or being recorded is
    // not disturbed by a change of tabs. An untitled sheet has no path to compare and changes
    // nothing either.
    if (sheet == nullptr || sheet->Path().empty() ||
        recorder_.State() != MacroRecorderState::Kept ||
        recorder_.macroName == kRecordedMacroName ||
        EqualNoCase(sheet->Path(), recorder_.macroName)) {
        return;
    }
    recorder_.Reset();
}

// "*Recorded" saves into the recorder; a file sheet saved while a macro is
// kept becomes that macro. The recorder changes in no other state.
bool ScriptEditor::SaveSheet(CodeSheet& sheet, bool askName) {
    std::string path = sheet.Path();
    // A sheet without a path asks for one even on a plain save. Cancelling returns false with the
    // sheet and the recorder as they were.
    if (askName || path.empty()) {
        const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Save As"),
                                                            QString::fromStdString(path),
                                                            QStringLiteral("Macro files (*.bas)"));
        if (chosen.isEmpty()) {
            return false;
        }
        path = chosen.toStdString();
    }
    const std::string text = sheet.toPlainText().toStdString();
    const bool kept = recorder_.State() == MacroRecorderState::Kept;
    if (path == kRecordedMacroName) {
        if (kept) {
            recorder_.text = text;
        }
    } else {
        std::ofstream out(path, std::ios::binary);
        out << text;
        // A file that could not be opened shows here as well, since writing to it fails. The sheet
        // then keeps its path and its modified mark.
        if (!out) {
            platform::Boxes().Show({platform::BoxIcon::Error, platform::BoxButtons::Ok,
                                    platform::BoxAnswer::Ok, platform::BoxOwner::ActiveWindow,
                                    kCaption, "Can't write file '" + path + "'"});
            return false;
        }
        // The text is stored along with the path, because the host runs the recorder's text, when
        // there is one, in place of the file.
        if (kept) {
            recorder_.macroName = path;
            recorder_.text = text;
        }
        RememberFile(path);
    }
    sheet.SetPath(path);
    sheet.document()->setModified(false);
    tabs_->setTabText(tabs_->indexOf(&sheet), QString::fromStdString(sheet.DisplayName()));
    // Called after the recorder has taken the new path. The other way round, the path would differ
    // from the kept macro's and the macro would be reset.
    SheetChanged();
    return true;
}

void ScriptEditor::CloseSheet(int index) {
    CodeSheet* sheet = Sheet(index);
    // The sheet of a run stays open, as Held and Ended still reach it through runSheet_. An index
    // without a tab gives null and is ignored.
    if (sheet == nullptr || sheet == runSheet_) {
        return;
    }
    tabs_->removeTab(index);
    // removeTab only takes the page out of the tabs; it does not delete it.
    delete sheet;
}

void ScriptEditor::RememberFile(const std::string& path) {
    // A path is moved to the front instead of listed twice: opening a, b and a again leaves a, b.
    // One path comes in per call, so dropping one at the end is enough to keep the limit.
    std::erase(recentFiles_, path);
    recentFiles_.insert(recentFiles_.begin(), path);
    if (recentFiles_.size() > static_cast<std::size_t>(kEdRecentSlots)) {
        recentFiles_.pop_back();
    }
}

void ScriptEditor::Run() {
    // While a macro is held, the run command carries it on and does not start another.
    if (debugger_.HeldLine() != 0) {
        debugger_.Continue();
        return;
    }
    CodeSheet* sheet = CurrentSheet();
    if (sheet == nullptr || shut_ || IsRunning()) {
        return;
    }
    // Handed over before the start, so that a breakpoint on an early line is already known when
    // the script thread gets there.
    debugger_.SetBreaks(sheet->Breaks());
    const std::string name = sheet->Path().empty() ? sheet->DisplayName() : sheet->Path();
    // The engine ends one run before it takes the next: its end notification
    // may still be on its way.
    engine_->WaitUntilIdle();
    if (engine_->RunText(name, sheet->toPlainText().toStdString())) {
        // Set only when the engine has taken the text. A hold reported at once by the script
        // thread still finds it, since Held is posted and cannot run on the UI thread before this
        // method returns.
        runSheet_ = sheet;
        panes_[0]->setText(QStringLiteral("Running"));
    }
}

void ScriptEditor::Step(void (BasicDebugger::*step)()) {
    // A held macro makes the requested kind of step. Without one, the pause is asked for ahead of
    // the start, so that the new run holds instead of running through.
    if (debugger_.HeldLine() != 0) {
        (debugger_.*step)();
        return;
    }
    debugger_.Pause();
    Run();
}

void ScriptEditor::Held(int line) {
    // Without a run there is no sheet to mark, and the report is dropped.
    if (runSheet_ == nullptr) {
        return;
    }
    runSheet_->SetHeldLine(line);
    // The sheet of the run comes to the front even if another one was being read, so that the held
    // line can be seen.
    tabs_->setCurrentWidget(runSheet_);
    runSheet_->GoToLine(line);
    panes_[0]->setText(QStringLiteral("Held at line %1").arg(line));
}

void ScriptEditor::Ended() {
    if (runSheet_ != nullptr) {
        runSheet_->SetHeldLine(0);
    }
    // From here on IsRunning is false. The close below depends on it: with the sheet still set,
    // closeEvent would put the close off once more.
    runSheet_ = nullptr;
    debugger_.Continue();
    panes_[0]->clear();
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        close();
    }
}

void ScriptEditor::ShowAlert(const BasicErrorAlert& alert) {
    // The caption is the window's title, which names the current sheet.
    platform::Boxes().Show({platform::BoxIcon::Error, platform::BoxButtons::Ok,
                            platform::BoxAnswer::Ok, platform::BoxOwner::ActiveWindow,
                            windowTitle().toStdString(),
                            FormatBasicError(alert.description, alert.additional)});
}

// Serve calls this only with a sheet open. ask brings up the input box with the last text; without
// it the last text is searched for again, and a cancelled or empty input changes nothing.
void ScriptEditor::Find(bool ask) {
    CodeSheet* sheet = CurrentSheet();
    if (ask) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, QStringLiteral("Find"), QStringLiteral("Find what:"),
                                  QLineEdit::Normal, findText_, &ok);
        if (!ok || text.isEmpty()) {
            return;
        }
        findText_ = text;
    }
    // The search runs from the cursor to the end and then once more from the start, so a match
    // above the cursor is found too.
    if (!findText_.isEmpty() && !sheet->find(findText_)) {
        sheet->moveCursor(QTextCursor::Start);
        sheet->find(findText_);
    }
}

// Replaces every match in the sheet, wherever the cursor stands. An empty replacement deletes the
// matches, while cancelling either input leaves text and last search as they were.
void ScriptEditor::Replace() {
    CodeSheet* sheet = CurrentSheet();
    bool ok = false;
    const QString what =
        QInputDialog::getText(this, QStringLiteral("Replace"), QStringLiteral("Find what:"),
                              QLineEdit::Normal, findText_, &ok);
    if (!ok || what.isEmpty()) {
        return;
    }
    const QString with =
        QInputDialog::getText(this, QStringLiteral("Replace"), QStringLiteral("Replace with:"),
                              QLineEdit::Normal, QString(), &ok);
    if (!ok) {
        return;
    }
    findText_ = what;
    QTextCursor edit(sheet->document());
    // One edit block around all replacements, so a single undo takes them back together.
    edit.beginEditBlock();
    // After insertText the cursor stands behind the new text, and the next search goes on from
    // there. Replacing "a" by "aa" therefore ends, as the inserted letters are not searched again.
    for (QTextCursor found = sheet->document()->find(what); !found.isNull();
         found = sheet->document()->find(what, found)) {
        found.insertText(with);
    }
    edit.endEditBlock();
}

void ScriptEditor::Indent(bool in) {
    CodeSheet* sheet = CurrentSheet();
    QTextCursor cursor = sheet->textCursor();
    // The lines are found from the ends of the selection. Without a selection both ends are the
    // cursor, and just its line is changed.
    QTextBlock block = sheet->document()->findBlock(cursor.selectionStart());
    QTextBlock last = sheet->document()->findBlock(cursor.selectionEnd());
    // A selection that ends at a line's start leaves that line out.
    if (last != block && cursor.selectionEnd() == last.position()) {
        last = last.previous();
    }
    cursor.beginEditBlock();
    // The test for the last line comes after the work, so a single line is handled once and the
    // last one is included.
    for (;; block = block.next()) {
        QTextCursor line(block);
        if (in) {
            line.insertText(QStringLiteral("\t"));
        } else if (block.text().startsWith(QLatin1Char('\t'))) {
            line.deleteChar();
        }
        if (block == last) {
            break;
        }
    }
    cursor.endEditBlock();
}

void ScriptEditor::SetTabWidth(int width) {
    // Kept for the sheets opened later, which AddSheet sets up with it.
    tabWidth_ = width;
    for (int i = 0; i < tabs_->count(); ++i) {
        Sheet(i)->setTabStopDistance(Sheet(i)->fontMetrics().horizontalAdvance(QLatin1Char(' ')) *
                                     width);
    }
}

// Commands that work without a sheet are served in the first switch. Those in the second use the
// sheet unchecked, so a new command that needs one belongs after the null test.
void ScriptEditor::Serve(int id) {
    CodeSheet* sheet = CurrentSheet();
    if (id >= kEdTabWidthFirst && id < kEdTabWidthFirst + kEdTabWidths) {
        // The first id plus 3 sets a width of 4, the reverse of the sum in BuildMenus.
        SetTabWidth(id - kEdTabWidthFirst + 1);
        return;
    }
    switch (id) {
    case kEdFileNew:
        AddSheet(new CodeSheet({}, tabs_), QStringLiteral("Sub Main\n\nEnd Sub\n"));
        return;
    case kEdFileOpen: {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(),
                                                          QStringLiteral("Macro files (*.bas)"));
        if (!path.isEmpty()) {
            OpenSheet(path.toStdString());
        }
        return;
    }
    case kEdBackToApp:
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // The first other visible main window is taken; dialogs and plain windows do not
            // count.
            if (window != this && window->isVisible() && qobject_cast<QMainWindow*>(window)) {
                window->activateWindow();
                window->raise();
                return;
            }
        }
        return;
    case kEdExit:
        close();
        return;
    case kEdAbout:
        platform::Boxes().Show({platform::BoxIcon::Information, platform::BoxButtons::Ok,
                                platform::BoxAnswer::Ok, platform::BoxOwner::ActiveWindow, kCaption,
                                "Kelvarine Script Editor\nRuns Kelvarine BASIC, the program's own "
                                "BASIC interpreter."});
        return;
    case kEdFont: {
        bool ok = false;
        const QFont chosen =
            QFontDialog::getFont(&ok, sheet != nullptr ? sheet->font() : font(), this);
        if (ok) {
            for (int i = 0; i < tabs_->count(); ++i) {
                Sheet(i)->setFont(chosen);
            }
            // The tab stops were measured in pixels with the old font and have to be worked out
            // again.
            SetTabWidth(tabWidth_);
        }
        return;
    }
    case kEdRun:
        Run();
        return;
    case kEdPause:
        debugger_.Pause();
        return;
    case kEdEnd:
        engine_->Stop();
        return;
    case kEdStepInto:
        Step(&BasicDebugger::StepInto);
        return;
    case kEdStepOver:
        Step(&BasicDebugger::StepOver);
        return;
    case kEdStepOut:
        debugger_.StepOut();
        return;
    default:
        break;
    }
    if (sheet == nullptr) {
        return;
    }
    switch (id) {
    case kEdFileClose:
    case kEdSheetClose:
        CloseSheet(tabs_->currentIndex());
        break;
    case kEdSheetCloseAll:
        // Counted down, because closing a tab moves the ones after it. The sheet of a run is
        // passed over and stays.
        for (int i = tabs_->count(); i-- > 0;) {
            CloseSheet(i);
        }
        break;
    case kEdFileSave:
        SaveSheet(*sheet, false);
        break;
    case kEdFileSaveAs:
        SaveSheet(*sheet, true);
        break;
    case kEdFileSaveAll:
        for (int i = 0; i < tabs_->count(); ++i) {
            // Unchanged sheets are not written. A failed or cancelled save does not keep the
            // remaining sheets from being saved.
            if (Sheet(i)->document()->isModified()) {
                SaveSheet(*Sheet(i), false);
            }
        }
        break;
    case kEdUndo:
        sheet->undo();
        break;
    case kEdRedo:
        sheet->redo();
        break;
    case kEdCut:
        sheet->cut();
        break;
    case kEdCopy:
        sheet->copy();
        break;
    case kEdPaste:
        sheet->paste();
        break;
    case kEdDelete:
        sheet->textCursor().removeSelectedText();
        break;
    case kEdSelectAll:
        sheet->selectAll();
        break;
    case kEdIndent:
    case kEdOutdent:
        Indent(id == kEdIndent);
        break;
    case kEdFind:
    case kEdAgain:
        // Searching again before anything was searched for asks for the text, as Find does.
        Find(id == kEdFind || findText_.isEmpty());
        break;
    case kEdReplace:
        Replace();
        break;
    case kEdToggleBreak:
        sheet->ToggleBreak(sheet->CursorLine());
        // The debugger was given the breakpoints when the run began, so a change in the running
        // sheet is passed on to it. Another sheet's breakpoints wait for that sheet's own run.
        if (sheet == runSheet_) {
            debugger_.SetBreaks(sheet->Breaks());
        }
        break;
    case kEdClearAllBreaks:
        sheet->ClearBreaks();
        if (sheet == runSheet_) {
            debugger_.ClearBreaks();
        }
        break;
    case kEdShowNextStatement:
        // Brings the held line back into view after the user has moved to another place or sheet.
        if (runSheet_ != nullptr && debugger_.HeldLine() != 0) {
            tabs_->setCurrentWidget(runSheet_);
            runSheet_->GoToLine(debugger_.HeldLine());
        }
        break;
    default:
        break;
    }
}

// A running macro ends first; the window closes once it has.
void ScriptEditor::closeEvent(QCloseEvent* event) {
    if (IsRunning() && !shut_) {
        // Tells Ended to call close again; this first event is refused, as the run still needs the
        // window.
        closeAfterRun_ = true;
        engine_->Stop();
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace kv
