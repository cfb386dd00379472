/*
 * Checks how an editable combo box resolves to an entry index and how Qt keyboard modifiers map to
 * a small bit mask.
 */
#include "geometry/ui/combo_and_keys.hpp"

#include <QComboBox>
#include <gtest/gtest.h>

namespace kv {

namespace {

TEST(ComboAndKeys, SelectionElseTheExactEntryOfTheTrimmedText) {
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"Top", "Bottom", "Bottom mask"});
    combo.setCurrentIndex(2);
    EXPECT_EQ(ComboSelectionOrText(combo), 2);

    // Clearing the selection makes the typed text decide. Surrounding spaces are ignored, but a
    // partial name or different case gives -1.
    combo.setCurrentIndex(-1);
    const struct {
        const char* typed;
        int index;
    } cases[] = {{"  Bottom ", 1}, {"Bott", -1}, {"bottom", -1}, {"", -1}};
    for (const auto& c : cases) {
        combo.setEditText(c.typed);
        EXPECT_EQ(ComboSelectionOrText(combo), c.index) << c.typed;
    }
}

TEST(ComboAndKeys, ModifierBits) {
    EXPECT_EQ(ModifierBits(Qt::ShiftModifier | Qt::AltModifier), 5);
    EXPECT_EQ(ModifierBits(Qt::ControlModifier | Qt::MetaModifier), 2);
    EXPECT_EQ(ModifierBits(Qt::NoModifier), 0);
}

} // namespace

} // namespace kv
