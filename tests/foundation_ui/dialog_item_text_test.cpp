/*
 * Checks that replacing text in a dialog control, found by object name, changes each occurrence
 * and returns how many were replaced.
 */
#include "foundation/ui/dialog_item_text.hpp"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kv {

namespace {

TEST(DialogItemTextTest, EveryOccurrenceIsReplacedInTheNamedControl) {
    QDialog dialog;
    auto* label = new QLabel("Delete %s from %s?", &dialog);
    label->setObjectName("prompt");
    auto* button = new QPushButton("Keep %s", &dialog);
    button->setObjectName("keep");

    EXPECT_EQ(ReplaceInDlgItemText(dialog, "prompt", "%s", "layer 3"), 2);
    EXPECT_EQ(label->text(), "Delete layer 3 from layer 3?");
    // The inserted text contains the pattern itself, yet the count is 1: replaced text is not
    // searched again.
    EXPECT_EQ(ReplaceInDlgItemText(dialog, "keep", "%s", "%s%s"), 1);
    EXPECT_EQ(button->text(), "Keep %s%s");
    EXPECT_EQ(ReplaceInDlgItemText(dialog, "keep", "absent", "x"), 0);
    // An unknown control name gives 0, just like an absent pattern.
    EXPECT_EQ(ReplaceInDlgItemText(dialog, "missing", "%s", "x"), 0);
    EXPECT_EQ(button->text(), "Keep %s%s");
}

} // namespace

} // namespace kv
