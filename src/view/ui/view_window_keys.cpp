/*
 * Turns the key events of the view into layer, crosshair, tool and menu actions or into command
 * ids for the main frame. A key passes twice: event() claims it while Qt is still looking for
 * shortcuts, then keyPressEvent asks the same IsViewKey again and hands it to HandleViewKey. Both
 * read the key through KeyOf and ModifiersOf, so a key added to one of them has to be added to the
 * other. Digits may gather in the pending layer, which keyReleaseEvent commits when Shift or Ctrl
 * goes up.
 */
#include "board/job.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/input/crosshair_steps.hpp"
#include "view/input/pending_layer.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/tool_state.hpp"
#include "view/input/view_keys.hpp"
#include "view/navigate/layer_stepping.hpp"
#include "view/navigation/view_pan.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/crosshair_move.hpp"
#include "view/overlays/rubber_frame.hpp"
#include "view/selection/current_state.hpp"
#include "view/ui/view_window.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <optional>
#include <utility>

namespace kv::view {

namespace {

constexpr int kCmdToggleFollowMouse = 32933;
constexpr int kCmdViewZoomUp = 32808;
constexpr int kCmdViewZoomDown = 32809;
constexpr int kCmdDeleteSelection = 32829;
constexpr int kCmdCancelTool = 33011;

// Folds the modifiers into the kKey bits. Others, such as Qt's keypad modifier, are dropped, so a
// plain keypad key still compares equal to 0.
int ModifiersOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers keys = event.modifiers();
    return ((keys & Qt::ShiftModifier) != 0 ? kKeyShift : 0) |
           ((keys & Qt::ControlModifier) != 0 ? kKeyCtrl : 0) |
           ((keys & Qt::AltModifier) != 0 ? kKeyAlt : 0);
}

// Shift+Minus may arrive as Key_Underscore, and plus as either of two keys, so these pairs share a
// row; the modifiers still choose the cell within it.
std::optional<ViewKey> RowKeyOf(int key) {
    switch (key) {
    case Qt::Key_Backspace:
        return ViewKey::kBackspace;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return ViewKey::kPlus;
    case Qt::Key_End:
        return ViewKey::kEnd;
    case Qt::Key_Home:
        return ViewKey::kHome;
    case Qt::Key_0:
        return ViewKey::kZero;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return ViewKey::kMinus;
    default:
        return std::nullopt;
    }
}

// The command each key runs at once, whatever the modifiers.
std::optional<int> SentCommandOf(int key, int modifiers) {
    switch (key) {
    case Qt::Key_Space:
        // Only exactly Ctrl+Space is left out, since it opens the context menu; Ctrl+Shift+Space
        // still toggles.
        return modifiers == kKeyCtrl ? std::nullopt : std::optional<int>(kCmdToggleFollowMouse);
    case Qt::Key_ScrollLock:
        return kCmdToggleFollowMouse;
    case Qt::Key_PageUp:
        // Ctrl+PgUp is the main window's: it moves the focus to the floating
        // navigator.
        return modifiers == kKeyCtrl ? std::nullopt : std::optional<int>(kCmdViewZoomUp);
    case Qt::Key_PageDown:
        return kCmdViewZoomDown;
    case Qt::Key_Delete:
        return kCmdDeleteSelection;
    case Qt::Key_Escape:
        return kCmdCancelTool;
    default:
        return std::nullopt;
    }
}

// 0 stands for "not an arrow", which both callers test for.
int ArrowDirectionOf(int key) {
    switch (key) {
    case Qt::Key_Left:
        return kPanLeft;
    case Qt::Key_Up:
        return kPanUp;
    case Qt::Key_Right:
        return kPanRight;
    case Qt::Key_Down:
        return kPanDown;
    default:
        return 0;
    }
}

// X reports a digit typed with Shift as the sign above it (Shift+4 comes as
// Key_Dollar); the key's place still names the digit. X keycodes 10..19 are
// the digit row's keys 1..9 and 0 whatever the layout.
constexpr quint32 kXKeycodeOfDigit1 = 10;
constexpr quint32 kXKeycodeOfDigit0 = 19;

// The event's key, a key of the digit row taken as its digit.
int KeyOf(const QKeyEvent& event) {
    const quint32 code = event.nativeScanCode();
    // Without Shift, or on a platform other than xcb, Qt's own key is taken, because the scan code
    // range holds for X keycodes only.
    if ((event.modifiers() & Qt::ShiftModifier) == 0 || code < kXKeycodeOfDigit1 ||
        code > kXKeycodeOfDigit0 || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return event.key();
    }
    // Keycode 13 gives Key_1 + 3, which is Key_4. The 0 key needs its own case because it ends the
    // row, while Key_0 comes before Key_1.
    return code == kXKeycodeOfDigit0 ? Qt::Key_0
                                     : Qt::Key_1 + static_cast<int>(code - kXKeycodeOfDigit1);
}

// A cell without an action still counts when it has focusLayers set, so its key is kept from the
// main window's shortcuts.
bool IsCellUsed(const KEY_CELL& cell) {
    return cell.action != KeyAction::kNone || cell.focusLayers;
}

} // namespace

// Either route may be left empty: the key is then still consumed, but no command runs.
void CZorb7View::SetCommandRoutes(std::function<void(int)> post, std::function<void(int)> send) {
    postCommand_ = std::move(post);
    sendCommand_ = std::move(send);
}

bool CZorb7View::IsViewKey(const QKeyEvent& event) const {
    const int key = KeyOf(event);
    const int modifiers = ModifiersOf(event);
    // Combinations with Alt are refused here, so HandleViewKey never gets them from keyPressEvent.
    if ((modifiers & kKeyAlt) != 0) {
        return false;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // Qt's codes for A to Z equal the ASCII capitals, so the cast yields the letter; the range
        // test above is what keeps the dereferenced row valid.
        return IsCellUsed(CellForModifiers(*LetterKeyRow(static_cast<char>(key)), modifiers));
    }
    if (const std::optional<ViewKey> row = RowKeyOf(key)) {
        // An unused cell is not enough to give the key up: plain Backspace and plus step the layer
        // without a cell, and 0 may be the next digit of a pending layer.
        return IsCellUsed(CellForModifiers(ViewKeyRow(*row), modifiers)) || modifiers == 0 ||
               PendingLayer().IsPending();
    }
    // Space is named besides SentCommandOf because that returns nothing for Ctrl+Space. Key_0
    // needs no place here, as RowKeyOf has already caught it.
    return (key >= Qt::Key_1 && key <= Qt::Key_9) || ArrowDirectionOf(key) != 0 ||
           SentCommandOf(key, modifiers).has_value() || key == Qt::Key_Space ||
           key == Qt::Key_Menu || key == Qt::Key_Tab || key == Qt::Key_Return ||
           key == Qt::Key_Enter || key == Qt::Key_Insert || key == Qt::Key_F8;
}

bool CZorb7View::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        IsViewKey(static_cast<const QKeyEvent&>(*event))) {
        // Accepting the override makes Qt deliver the key as an ordinary press instead of
        // triggering a shortcut.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void CZorb7View::keyPressEvent(QKeyEvent* event) {
    // Shift turns a 90-degree pair being inserted the other way round.
    if (event->key() == Qt::Key_Shift && !event->isAutoRepeat() &&
        TheEditOverlay().TogglePairOrder()) {
        event->accept();
        return;
    }
    // The order matters: HandleViewKey acts on the key, so it may run only once drawing is not
    // suspended and the key is known to be the view's.
    if (TheView().drawSuspend > 0 || !IsViewKey(*event) || !HandleViewKey(*event)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CZorb7View::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control) {
        // Releasing either key commits, so with Shift+Ctrl held the first one let go ends the
        // number.
        PendingLayer().Commit(CurrentJob());
        RefreshToolLook();
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

// Runs the first branch that fits and returns false when none does. The order decides between
// overlapping tests: Ctrl+Space comes before the sent commands, and a pending 0 before the row
// keys, where it would be taken as ViewKey::kZero.
bool CZorb7View::HandleViewKey(const QKeyEvent& event) {
    const int key = KeyOf(event);
    const int modifiers = ModifiersOf(event);
    if (key == Qt::Key_Menu || (key == Qt::Key_Space && modifiers == kKeyCtrl)) {
        ShowContextMenuAtCrosshair();
    } else if (const std::optional<int> sent = SentCommandOf(key, modifiers)) {
        if (sendCommand_) {
            sendCommand_(*sent);
        }
    } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        RunKeyCell(CellForModifiers(*LetterKeyRow(static_cast<char>(key)), modifiers));
    } else if (key == Qt::Key_0 && PendingLayer().IsPending()) {
        DigitKey(0, modifiers);
    } else if (const std::optional<ViewKey> row = RowKeyOf(key)) {
        // Unmodified, Backspace steps one layer down and plus one up; with a modifier the same
        // keys run their cell.
        if (modifiers == 0 && (*row == ViewKey::kBackspace || *row == ViewKey::kPlus)) {
            SelectRelativeLayer(CurrentJob(), *row == ViewKey::kPlus ? 1 : -1);
        } else {
            RunKeyCell(CellForModifiers(ViewKeyRow(*row), modifiers));
        }
    } else if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        DigitKey(key - Qt::Key_0, modifiers);
    } else if (const int direction = ArrowDirectionOf(key); direction != 0) {
        MoveCrosshairByStep(TheView(), (modifiers & kKeyShift) != 0,
                            (modifiers & kKeyCtrl) != 0 ? kWindowStepShare : 0.0, direction);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ToolClick(false);
    } else if (key == Qt::Key_Tab) {
        TabKey();
    } else if (key == Qt::Key_Insert) {
        ShowInsertMenu();
    } else if (key == Qt::Key_F8) {
        // The tool chosen is stored and passed in again at the next F8, so the cycle goes on from
        // there.
        lastTraceEditTool_ =
            CycleTraceEditTool(Tools().current.command, lastTraceEditTool_, modifiers);
        RunKeyCell({KeyAction::kPost, lastTraceEditTool_, false});
    } else {
        return false;
    }
    return true;
}

void CZorb7View::RunKeyCell(const KEY_CELL& cell) {
    switch (cell.action) {
    case KeyAction::kPost:
        if (postCommand_) {
            postCommand_(static_cast<int>(cell.value));
        }
        break;
    case KeyAction::kSend:
        if (sendCommand_) {
            sendCommand_(static_cast<int>(cell.value));
        }
        break;
    case KeyAction::kCriterion:
        SetSelectionCriterionByCode(CurrentJob(), static_cast<std::uint8_t>(cell.value), true);
        break;
    case KeyAction::kAlignNextVertex:
        // The crosshair onto the entered vertex nearest to it in the window.
        if (const std::optional<lPOINT> vertex = TheEditOverlay().NearestEnteredVertex(
                TheView().crosshair, TheView().visibleWindow)) {
            MoveCrosshair(TheView(), vertex->x, vertex->y, CrosshairPoint::Database);
        } else {
            // No entered vertex lies in the visible window, so the crosshair stays.
            BeepWarning();
        }
        break;
    default:
        // The outline walk, the bar fields and the kept state byte belong
        // to parts not built yet.
        break;
    }
}

void CZorb7View::DigitKey(int digit, int modifiers) {
    // A 0 gets here from HandleViewKey only while a layer is pending, and then joins it whatever
    // the modifiers. The cases below therefore see 1 to 9: 3 makes layer 3 current, Shift+3
    // switches its visibility, and Ctrl+3 goes to StepVisibleLayer.
    if (modifiers == (kKeyShift | kKeyCtrl) || (digit == 0 && PendingLayer().IsPending())) {
        if (!PendingLayer().AddDigit(digit)) {
            BeepWarning();
        }
        return;
    }
    if (modifiers == 0) {
        SetCurrentLayer(CurrentJob(), digit, true);
    } else if (modifiers == kKeyShift) {
        SwitchLayerVisibility(digit);
    } else if (modifiers == kKeyCtrl) {
        StepVisibleLayer(CurrentJob(), digit, 0);
    }
}

// Works in two strokes during a frame drag: the first Tab shows the frame from the crosshair, the
// next one finishes it with a tool click.
void CZorb7View::TabKey() {
    if (!IsFrameDragActive()) {
        ErrorBox("TAB can be used only while making a frame.\nA tool such as 'Select' must be "
                 "active");
        return;
    }
    VIEW_STATE& view = TheView();
    RUBBER_FRAME& frame = TheRubberFrame();
    if (!frame.shown) {
        RubberBandToMouse(view, true, view.crosshairPixel, false);
        return;
    }
    // The band is brought to the crosshair before the click, keeping the frame's asLine setting.
    RubberBandToMouse(view, false, view.crosshairPixel, frame.asLine);
    ToolClick(false);
}

void CZorb7View::ShowInsertMenu() {
    // Both the finder and the menu it returns may be missing; Insert then does nothing, though the
    // key counts as handled.
    QMenu* insert = contextMenuSource_.findMenu ? contextMenuSource_.findMenu({"Insert"}) : nullptr;
    if (insert != nullptr) {
        insert->exec(QCursor::pos());
    }
}

} // namespace kv::view
