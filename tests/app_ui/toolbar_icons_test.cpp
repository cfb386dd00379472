#include "app/menus/command_ids.hpp"
#include "app/ui/bars/bar_buttons.hpp"
#include "app/ui/bars/bar_commands.hpp"
#include "app/ui/bars/bar_contents.hpp"
#include "shell_fixture.hpp"

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

// The bars whose buttons come from the button tables; the AddOns plates show
// their modules' names.
constexpr BarId kIconBars[] = {BarId::kMain,  BarId::kEditing, BarId::kInsert,    BarId::kRouting,
                               BarId::kMacro, BarId::kScreen,  BarId::kVisibility};

// The commands whose icons come from the desktop's theme, by their standard
// names; every other button has a drawing of its own.
const std::set<int> kThemeIconCommands{57600, 57601, 57603, 57607, 57635, 57634, 57637, 57643,
                                       32829, 32892, 32893, 32863, 32836, 33116, 33136, 33118,
                                       33117, 1336,  32811, 32894, 32896, 32898, 32899};

struct ShownButton {
    int id;
    QToolButton* button;
};

class ToolbarIconsTest : public ShellTest {
protected:
    ToolbarIconsTest()
        : searchPaths_(QIcon::themeSearchPaths()), theme_(QIcon::themeName()),
          fallback_(QIcon::fallbackThemeName()) {}
    ~ToolbarIconsTest() override {
        QIcon::setThemeSearchPaths(searchPaths_);
        QIcon::setFallbackThemeName(fallback_);
        QIcon::setThemeName(theme_);
    }

    // The desktop's icon theme is the named one of tests/data/icons, with
    // nothing to fall back on.
    static void UseTheme(const QString& name) {
        QIcon::setThemeSearchPaths({QStringLiteral(KV_TEST_DATA_DIR "/icons")});
        QIcon::setFallbackThemeName(name);
        QIcon::setThemeName(name);
    }

    // The program on the screen with every bar on, as View > Toolbars > All
    // On leaves it.
    void StartWithEveryBar() {
        ASSERT_TRUE(Start());
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([this] { return Frame().isActiveWindow(); }));
        Choose(kCmdBarsAllOn);
    }

    std::vector<ShownButton> Buttons() {
        std::vector<ShownButton> buttons;
        for (const BarId bar : kIconBars) {
            QToolBar* toolBar = Frame().Bars().ToolBar(bar);
            for (const BarButton& entry : BarButtons(bar)) {
                QWidget* widget = entry.id == kGridSpacingButton
                                      ? toolBar->findChild<QToolButton*>(QString::number(entry.id))
                                      : toolBar->widgetForAction(Frame().Commands().Find(entry.id));
                buttons.push_back({entry.id, qobject_cast<QToolButton*>(widget)});
            }
        }
        return buttons;
    }

    QToolButton* Button(int id) {
        for (const ShownButton& shown : Buttons()) {
            if (shown.id == id) {
                return shown.button;
            }
        }
        return nullptr;
    }

private:
    QStringList searchPaths_;
    QString theme_;
    QString fallback_;
};

// Whether the button as drawn on the screen shows more than its background.
bool ShowsSomething(QToolButton& button) {
    const QImage image = button.grab().toImage();
    const QRgb background = image.pixel(0, 0);
    int marked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            marked += image.pixel(x, y) != background ? 1 : 0;
        }
    }
    return marked > 10;
}

TEST_F(ToolbarIconsTest, WithoutAThemeEachButtonShowsItsOwnDrawingOrItsCommandsName) {
    UseTheme(QStringLiteral("kv-absent"));
    StartWithEveryBar();
    for (const auto& [id, button] : Buttons()) {
        ASSERT_NE(button, nullptr) << id;
        const std::string tip = button->toolTip().toStdString();
        EXPECT_FALSE(tip.empty()) << id;
        if (id == kGridSpacingButton) {
            // It shows the grid spacing, its tip the command.
            EXPECT_EQ(tip, "Units");
        } else if (kThemeIconCommands.contains(id)) {
            EXPECT_TRUE(button->icon().isNull()) << tip;
            EXPECT_EQ(button->text().toStdString(), tip);
        } else {
            EXPECT_FALSE(button->icon().isNull()) << tip;
            EXPECT_TRUE(button->icon().name().isEmpty()) << tip;
        }
        // Those the bar has no room for too, as its extension shows them.
        EXPECT_TRUE(ShowsSomething(*button)) << tip;
    }

    // The tip is the command's name, an ampersand in it too.
    const std::map<int, std::string> names{
        {kCmdFileOpen, "Open"},         {32831, "Move"},
        {32825, "Chord & Tangent Arc"}, {32827, "Center & Chord Arc"},
        {32826, "Chord & Point Arc"},   {1336, "Zoom Tool"}};
    for (const auto& [id, name] : names) {
        QToolButton* button = Button(id);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->toolTip().toStdString(), name);
    }
}

TEST_F(ToolbarIconsTest, TheThemesIconShowsWhereTheThemeHasOne) {
    UseTheme(QStringLiteral("kv-test"));
    StartWithEveryBar();
    for (const auto& [id, name] :
         std::map<int, QString>{{kCmdFileOpen, "document-open"}, {kCmdUndo, "edit-undo"}}) {
        QToolButton* button = Button(id);
        ASSERT_NE(button, nullptr) << name.toStdString();
        EXPECT_EQ(button->icon().pixmap(24).toImage(), QIcon::fromTheme(name).pixmap(24).toImage());
        EXPECT_TRUE(ShowsSomething(*button)) << name.toStdString();
    }
    // A standard name the theme lacks leaves the command's name on the button.
    QToolButton* save = Button(kCmdFileSave);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->icon().isNull());
    EXPECT_EQ(save->text().toStdString(), "Save");
    // Our own drawings do not depend on the theme.
    QToolButton* move = Button(32831);
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(move->icon().isNull());
    EXPECT_TRUE(move->icon().name().isEmpty());
}

// The icon bars' buttons are (size + 11) x (size + 6) pixels. A button with
// a disabled image of its own shows it when disabled; one without shows its
// normal image, not a look Qt derives.
TEST_F(ToolbarIconsTest, IconBarButtonsTakeTheirSizeAndTheirOwnStateImages) {
    UseTheme(QStringLiteral("kv-test"));
    StartWithEveryBar();
    Frame().Commands().UpdateEnablers();
    QToolButton* undo = Button(kCmdUndo);
    QToolButton* chamfer = Button(33459);
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(chamfer, nullptr);
    ASSERT_FALSE(undo->isEnabled()) << "nothing to undo in an empty job";
    ASSERT_FALSE(chamfer->isEnabled()) << "no job loaded";
    const auto image = [](QToolButton* button, QIcon::Mode mode) {
        return button->icon().pixmap(24, mode).toImage();
    };
    EXPECT_NE(image(undo, QIcon::Disabled), image(undo, QIcon::Normal));
    EXPECT_NE(image(undo, QIcon::Disabled),
              QIcon::fromTheme(QStringLiteral("edit-undo")).pixmap(24, QIcon::Disabled).toImage())
        << "our own greyed image, not Qt's";
    EXPECT_EQ(image(chamfer, QIcon::Disabled), image(chamfer, QIcon::Normal));
    EXPECT_NE(image(chamfer, QIcon::Active), image(chamfer, QIcon::Normal)) << "its hot image";
    EXPECT_EQ(image(undo, QIcon::Active), image(undo, QIcon::Normal));
    for (const int size : {24, 16}) {
        SCOPED_TRACE(size);
        if (size == 16) {
            Choose(kCmdIconSize16);
            Exit();
            StartWithEveryBar();
        }
        for (const BarButton& entry : BarButtons(BarId::kEditing)) {
            QWidget* shown = Frame()
                                 .Bars()
                                 .ToolBar(BarId::kEditing)
                                 ->widgetForAction(Frame().Commands().Find(entry.id));
            ASSERT_NE(shown, nullptr) << entry.id;
            EXPECT_EQ(shown->size(), QSize(size + 11, size + 6)) << entry.id;
        }
    }
    Choose(kCmdIconSize24);
}

// A table whose first row has command 0 gives a bar without buttons.
TEST_F(ToolbarIconsTest, ATableStartingWithCommandZeroGivesAnEmptyBar) {
    ASSERT_TRUE(Start());
    QToolBar bar;
    const BarButton table[] = {{0, "", ""}, {57600, "document-new", "New", kOwnDisabledImage}};
    LoadIcons(bar, table, Frame().Commands(), 16);
    EXPECT_TRUE(bar.actions().isEmpty());
    EXPECT_EQ(bar.iconSize(), QSize(16, 16));
}

} // namespace

} // namespace kv
