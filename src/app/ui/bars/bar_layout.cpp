/*
 * Arranges the main frame's bars and keeps their layout in the user's registry store. Restoring
 * builds the default arrangement first and then, if a screen width was saved, lays the saved state
 * over it; saving writes the state, the screen size and the navigation window's values. The screen
 * size goes into the section names, while the navigation window has one key below the root for all
 * sizes. The saved width doubles as the mark that a layout exists, so both directions must agree
 * on it.
 */
#include "app/ui/bars/bar_layout.hpp"

#include "app/frame/bar_layout_keys.hpp"
#include "app/shell/window_placement.hpp"
#include "app/ui/frame/frame_placement.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/ui/navigation_window.hpp"

#include <QByteArray>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace kv {

namespace {

// Why a summary key that opens is still refused.
constexpr const char* kSummaryNotWrittenText = "The key could not be written.";
// A dword the store does not hold reads as this.
constexpr std::uint32_t kMissingDword = 0x7FFFFFFF;

// These are the bars a user without a saved layout sees.
constexpr std::array kCommonBars{BarId::kMain,   BarId::kAddOns, BarId::kCurrent, BarId::kPosition,
                                 BarId::kScreen, BarId::kLayers, BarId::kEditing};
// This list names the exceptions, so a bar missing from it is shown.
constexpr std::array kSavedStartHidden{BarId::kCustomProperties, BarId::kCustomScripts,
                                       BarId::kMacro, BarId::kScripts};
// Bars that may dock on every side; the other toolbars only top and bottom.
constexpr std::array kDockAnywhere{BarId::kMain, BarId::kMacro, BarId::kEditing, BarId::kInsert,
                                   BarId::kRouting};

// A linear search is enough for these short lists.
template <typename Ids>
bool Holds(const Ids& ids, BarId id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool ShownInGroup(BarId id, BarGroup group) {
    switch (group) {
    case BarGroup::kNone:
        return false;
    case BarGroup::kAll:
        return true;
    case BarGroup::kCommon:
        return Holds(kCommonBars, id);
    case BarGroup::kSavedStart:
        return !Holds(kSavedStartHidden, id);
    }
    // Reached only by a value outside the enum, which then shows nothing.
    return false;
}

// Without a screen this is Qt's invalid size, -1 by -1, and the section names are built from those
// numbers.
QSize PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->size() : QSize();
}

std::string Section(const std::string& root, const QSize& screen) {
    return root + "/" + BarLayoutSection(screen.width(), screen.height());
}

std::string SummarySection(const std::string& root, const QSize& screen) {
    return root + "/" + BarLayoutSummarySection(screen.width(), screen.height());
}

std::string NavigationKey(const std::string& root) {
    return root + "/" + std::string(kNavigationViewKey);
}

void AddToolBars(QMainWindow& frame, const MainFrameBars& bars, Qt::ToolBarArea area,
                 std::initializer_list<BarId> row) {
    // The order of the list is the order of the bars in the area, as each one is appended after
    // the last.
    for (const BarId id : row) {
        QToolBar* toolBar = bars.ToolBar(id);
        Qt::ToolBarAreas allowed = Qt::TopToolBarArea | Qt::BottomToolBarArea;
        if (Holds(kDockAnywhere, id)) {
            allowed = Qt::AllToolBarAreas;
        }
        // Set before the bar is added, so that its permitted sides are known from the start.
        toolBar->setAllowedAreas(allowed);
        frame.addToolBar(area, toolBar);
    }
}

void RestoreNavigationWindow(const std::string& root, const NavigationSwitch& showNavigation) {
    const std::string key = NavigationKey(root);
    WindowPlacementValues stored;
    LoadWindowPlacement(stored, key);
    // A showCmd of -1 counts as no stored placement, and the window's present one is then left
    // alone. Otherwise the rectangle is first run through PlaceRestoredWindow with the current
    // screen areas, since the screens may differ from those at saving.
    if (stored.showCmd != -1) {
        const WindowRect placed = PlaceRestoredWindow(stored.normal, ScreenAreas());
        view::SetNavigationWindowPlacement(
            QRect(placed.left, placed.top, placed.Width(), placed.Height()));
    }
    const std::uint32_t on =
        RegReadDword(HKEY_CURRENT_USER, key, std::string(kNavigationViewOnValue));
    // The missing mark is itself not zero, so it has to be ruled out or a store without the value
    // would open the window. This comes after the placement is set, so that the window can open
    // there.
    if (on != 0 && on != kMissingDword) {
        showNavigation(true);
    }
}

void SaveNavigationWindow(const std::string& root) {
    const std::string key = NavigationKey(root);
    const bool open = view::NavigationWindow() != nullptr;
    RegWriteDword(HKEY_CURRENT_USER, key, std::string(kNavigationViewOnValue), open ? 1 : 0);
    // A closed window has no placement to read; the one stored earlier stays in place for the next
    // opening.
    if (open) {
        const QRect rect = view::NavigationWindowPlacement();
        WindowPlacementValues placement;
        placement.flags = 0;
        // Must not be -1, or RestoreNavigationWindow would ignore the rectangle.
        placement.showCmd = 1;
        // The far edges are computed because QRect::right() is one less than left plus width: left
        // 100 and width 300 store 400, where right() would give 399.
        placement.normal = {rect.left(), rect.top(), rect.left() + rect.width(),
                            rect.top() + rect.height()};
        SaveWindowPlacement(placement, key);
    }
}

// Empty when the summary key can be read and written, else the reason. An
// existing key is opened without a change, so its value is written again.
std::string CheckSummaryAccess(const std::string& summary, std::uint32_t savedWidth) {
    // The write is tried only once the key has opened, so the first failure supplies the reason.
    // Writing back the width just read tests the access without changing the stored value.
    std::string problem = OpenOrCreateUserKey(summary);
    if (problem.empty() && !RegWriteDword(HKEY_CURRENT_USER, summary,
                                          std::string(kBarLayoutScreenCXValue), savedWidth)) {
        problem = kSummaryNotWrittenText;
    }
    return problem;
}

} // namespace

// Each bar is set one way or the other, so the result does not depend on what was visible before.
void ShowBarGroup(const MainFrameBars& bars, BarGroup group) {
    for (const BarDescription& bar : MainFrameBarTable()) {
        bars.Bar(bar.id)->setVisible(ShownInGroup(bar.id, group));
    }
}

void ArrangeDefaultBars(QMainWindow& frame, const MainFrameBars& bars) {
    AddToolBars(
        frame, bars, Qt::TopToolBarArea,
        {BarId::kMain, BarId::kCurrent, BarId::kSelection, BarId::kAddOns, BarId::kFavorites});
    AddToolBars(frame, bars, Qt::BottomToolBarArea,
                {BarId::kPosition, BarId::kScreen, BarId::kVisibility});
    // The break ends the row, so the bars added next to this area start a new one. The order of
    // these calls therefore decides the rows and columns.
    frame.addToolBarBreak(Qt::BottomToolBarArea);
    AddToolBars(frame, bars, Qt::BottomToolBarArea,
                {BarId::kCustomScripts, BarId::kMacro, BarId::kScripts});
    AddToolBars(frame, bars, Qt::RightToolBarArea, {BarId::kEditing, BarId::kInsert});
    frame.addToolBarBreak(Qt::RightToolBarArea);
    AddToolBars(frame, bars, Qt::RightToolBarArea, {BarId::kRouting});
    QDockWidget* properties = bars.Dock(BarId::kCustomProperties);
    properties->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    frame.addDockWidget(Qt::TopDockWidgetArea, properties);
    QDockWidget* layers = bars.Dock(BarId::kLayers);
    layers->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    frame.addDockWidget(Qt::LeftDockWidgetArea, layers);
}

// The steps build on each other: arrangement, visibility, then the saved state, which may override
// both.
void RestoreBarLayout(QMainWindow& frame, const MainFrameBars& bars,
                      const std::string& registryRoot, const NavigationSwitch& showNavigation) {
    const QSize screen = PrimaryScreenSize();
    const std::string summary = SummarySection(registryRoot, screen);
    // Needed even when a saved state follows: it puts the bars into the frame and sets their
    // permitted sides, and it is what remains if no state can be read.
    ArrangeDefaultBars(frame, bars);
    const std::uint32_t savedWidth =
        RegReadDword(HKEY_CURRENT_USER, summary, std::string(kBarLayoutScreenCXValue));
    // No usable width means that nothing was saved for this screen size, so the start-up defaults
    // apply and the rest is skipped.
    if (savedWidth == 0 || savedWidth == kMissingDword) {
        ShowBarGroup(bars, BarGroup::kCommon);
        showNavigation(false);
        return;
    }
    RestoreNavigationWindow(registryRoot, showNavigation);
    ShowBarGroup(bars, BarGroup::kSavedStart);
    const std::string problem = CheckSummaryAccess(summary, savedWidth);
    if (!problem.empty()) {
        // Only a report: loading goes on, since a store that refuses writes may still be readable.
        ErrorBox(kRegistryAccessProblemText, problem, UserStoreFile());
    }
    REG_VALUE_BUFFER state;
    // Without a stored state the default arrangement stands, with the visibility just set. The
    // state also carries which bars are visible.
    if (ReadValue(Section(registryRoot, screen), std::string(kBarLayoutStateValue), state,
                  HKEY_CURRENT_USER)) {
        frame.restoreState(QByteArray(state.Bytes().data(), qsizetype(state.Bytes().size())));
    }
}

void SaveBarLayout(const QMainWindow& frame, const std::string& registryRoot) {
    const QSize screen = PrimaryScreenSize();
    const QByteArray state = frame.saveState();
    WriteValue(Section(registryRoot, screen), std::string(kBarLayoutStateValue),
               REG_VALUE_BUFFER(state.constData(), static_cast<std::uint32_t>(state.size())),
               HKEY_CURRENT_USER);
    const std::string summary = SummarySection(registryRoot, screen);
    // RestoreBarLayout reads this width to tell whether a layout exists. Without it, the state
    // written above would never be loaded.
    RegWriteDword(HKEY_CURRENT_USER, summary, std::string(kBarLayoutScreenCXValue),
                  static_cast<std::uint32_t>(screen.width()));
    RegWriteDword(HKEY_CURRENT_USER, summary, std::string(kBarLayoutScreenCYValue),
                  static_cast<std::uint32_t>(screen.height()));
    SaveNavigationWindow(registryRoot);
}

} // namespace kv
