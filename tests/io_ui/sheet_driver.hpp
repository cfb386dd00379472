#pragma once

#include "../app_ui/user_input.hpp"
#include "foundation/files/file_services.hpp"
#include "job/settings/cam_settings.hpp"
#include "platform/recording/recording_platform.hpp"
#include "recorded_statements.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kv {

// An option sheet or dialog over a test's own settings record, driven as the user
// drives it: clicks and keys go to its window through QTest.
class SheetTest : public ::testing::Test {
protected:
    using Statement = RecordedMacroStatements::Statement;

    SheetTest() { SetFileServices(&statements); }
    ~SheetTest() override { SetFileServices(nullptr); }

    template <typename Sheet>
    void Open() {
        sheet = std::make_unique<Sheet>(record);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }
    void ShowTab(int index) {
        QTabBar* bar = sheet->findChild<QTabWidget*>()->tabBar();
        Click(*bar, bar->tabRect(index).center());
        ASSERT_EQ(bar->currentIndex(), index);
    }
    template <typename T>
    T& Control(const char* name) {
        T* control = sheet->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }
    // A check box or radio button takes clicks on its indicator and text
    // only, not on the rest of its row.
    void Toggle(const char* name) {
        const QWidget& button = Control<QWidget>(name);
        ScrollDownTo(button);
        Click(button, QPoint(button.height() / 2, button.height() / 2));
    }
    // A page taller than the sheet scrolls: the scroll bar's lower end
    // clicked, a step at a time, until the control shows whole.
    void ScrollDownTo(const QWidget& control) {
        const auto* tabs = sheet->findChild<QTabWidget*>();
        const auto* scroller =
            tabs != nullptr ? qobject_cast<const QScrollArea*>(tabs->currentWidget()) : nullptr;
        if (scroller == nullptr) {
            return;
        }
        const QWidget& viewport = *scroller->viewport();
        const QScrollBar& bar = *scroller->verticalScrollBar();
        const QPoint lowerEnd(bar.width() / 2, bar.height() - bar.width() / 2);
        for (int step = 0; step < 100; ++step) {
            const QRect shown(control.mapTo(&viewport, QPoint(0, 0)), control.size());
            if (viewport.rect().contains(shown)) {
                return;
            }
            Click(bar, lowerEnd);
        }
        ADD_FAILURE() << "scrolling never showed " << control.objectName().toStdString();
    }
    void ChooseNextEntry(const char* combo) {
        ClickOn(Control<QComboBox>(combo));
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Return);
    }
    // Replaces an edit's text by typing.
    void TypeInto(const char* edit, const char* text) {
        QLineEdit& field = Control<QLineEdit>(edit);
        ClickOn(field);
        PressKey(Qt::Key_A, Qt::ControlModifier);
        Type(QString::fromUtf8(text));
    }
    void Press(QDialogButtonBox::StandardButton which) {
        ClickOn(*sheet->findChild<QDialogButtonBox*>()->button(which));
    }

    static std::string DifferingBytes(const CAM_SETTINGS& a, const CAM_SETTINGS& b) {
        std::string text;
        for (std::size_t i = 0; i < kSettingsSize; ++i) {
            if (a.Image()[i] != b.Image()[i]) {
                text += " 0x" + QString::number(i, 16).toStdString() + ": " +
                        std::to_string(a.Image()[i]) + " not " + std::to_string(b.Image()[i]);
            }
        }
        return text;
    }

    // Boxes go here, answered at once.
    kv::platform::RecordingPlatform platform;
    CAM_SETTINGS record;
    RecordedMacroStatements statements;
    std::unique_ptr<QDialog> sheet;
};

} // namespace kv
