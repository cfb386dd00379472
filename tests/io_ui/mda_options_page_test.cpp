/*
 * Checks that the MDA options page and the options byte agree in both directions. A test puts a
 * value in the byte, builds a page, loads it with OnInitDialog, sets controls found by object name
 * and stores them with OnOK. The pages are never shown, so the controls are set directly rather
 * than by mouse or key. The byte goes with the global CAM settings, which the fixture resets
 * before and after every test.
 */
#include "io/gerber/write/mda_writer.hpp"
#include "io/ui/mda_options_page.hpp"
#include "job/settings/cam_settings.hpp"

#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace kv {
namespace {

class MdaOptionsPageTest : public ::testing::Test {
protected:
    MdaOptionsPageTest() { CamSettings() = CAM_SETTINGS{}; }
    ~MdaOptionsPageTest() override { CamSettings() = CAM_SETTINGS{}; }

    template <typename T>
    static T& Control(CMdaOptions& page, const char* name) {
        T* control = page.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }
};

TEST_F(MdaOptionsPageTest, TheFactoryByteShowsDatabaseUnitsWithCrLfAndKqzenv) {
    ASSERT_EQ(MdaOptions(), 0x42);
    CMdaOptions page;
    ASSERT_TRUE(page.OnInitDialog());
    const auto& units = Control<QRadioButton>(page, "databaseUnits");
    EXPECT_EQ(units.text().toStdString(), "&Database units");
    EXPECT_TRUE(units.isChecked());
    EXPECT_FALSE(Control<QRadioButton>(page, "mils").isChecked());
    for (const char* name : {"crLf", "kqzComments", "mergePaintScratch", "filmSize",
                             "uniqueLayerNames", "cursorOffset"}) {
        const bool expected = std::string(name) == "crLf" || std::string(name) == "kqzComments";
        EXPECT_EQ(Control<QCheckBox>(page, name).isChecked(), expected) << name;
    }
    ASSERT_TRUE(page.OnOK());
    EXPECT_EQ(MdaOptions(), 0x42) << "OK without changes keeps the byte";
}

TEST_F(MdaOptionsPageTest, EachControlSetsItsOwnBit) {
    const struct {
        const char* name;
        std::uint8_t bit;
    } cases[] = {
        {"mils", kMdaApertureMils},
        {"crLf", kMdaCrLf},
        {"mergePaintScratch", kMdaMergePaintScratch},
        {"filmSize", kMdaFilmSize},
        {"uniqueLayerNames", kMdaUniqueLayerNames},
        {"cursorOffset", kMdaCursorOffset},
        {"kqzComments", kMdaKqzComments},
    };
    for (const auto& c : cases) {
        // Starting from zero, the byte after OK holds just what the one control added, so a
        // control that also sets a neighbour's bit fails here.
        SetMdaOptions(0);
        CMdaOptions page;
        ASSERT_TRUE(page.OnInitDialog());
        if (c.bit == kMdaApertureMils) {
            Control<QRadioButton>(page, c.name).setChecked(true);
        } else {
            Control<QCheckBox>(page, c.name).setChecked(true);
        }
        ASSERT_TRUE(page.OnOK());
        EXPECT_EQ(MdaOptions(), c.bit) << c.name;
    }
    // The opposite direction: with seven bits set, choosing database units must clear the mils bit
    // and keep the other six, so 0x7F becomes 0x7E.
    SetMdaOptions(0x7F);
    CMdaOptions page;
    ASSERT_TRUE(page.OnInitDialog());
    Control<QRadioButton>(page, "databaseUnits").setChecked(true);
    ASSERT_TRUE(page.OnOK());
    EXPECT_EQ(MdaOptions(), 0x7E);
}

} // namespace
} // namespace kv
