/*
 * Drives the layer combo, pickers, checklists and attribute dialogs directly as widgets, with no
 * main window. A typical test fills a set of layers or the layer table, builds a control on it,
 * changes its selection or text and clicks the dialog's Ok button, then reads back the set, the
 * layer record or the texts of the message boxes. The dialogs are not executed, so acceptance is
 * read from their result code. What they ask of the rest of the program goes to a recording
 * service that a test installs through a global pointer and takes out again with null.
 */
#include "app/ui/controls/layer_checklists.hpp"
#include "app/ui/controls/layer_picker_services.hpp"
#include "app/ui/controls/layers_select.hpp"
#include "app/ui/dialogs/drill_layer_picker.hpp"
#include "app/ui/dialogs/layer_attribute_dialogs.hpp"
#include "app/ui/dialogs/layer_pickers.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "platform/recording/recording_platform.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

// Notes what the controls ask for. Two answers are fixed, the range 3 to 5 and the path
// /gerber/top.gtl, so that tests can look for the texts they lead to.
class RecordingPickerServices : public LayerPickerServices {
public:
    void MakeLayerCurrent(int layer) override { made.push_back(layer); }
    // Null means that no layers are specified; the insert dialog then starts from InsertLayerRange
    // instead.
    const SET_OF_SMALL_INTS* SpecifiedInsertLayers() override {
        return specified.HasAny() ? &specified : nullptr;
    }
    IntRange InsertLayerRange() override { return {3, 5}; }
    void SetLayersForInsert(const char* text) override {
        // A null text is kept as "<active>", which tells it apart from a typed text and from the
        // empty string left when no call came.
        insertText = text != nullptr ? text : "<active>";
    }
    void RefreshLayersBar() override { ++refreshes; }
    std::optional<std::string> BrowseLayerFile(const std::string& title,
                                               const std::string& initial) override {
        browsed = title + "|" + initial;
        return std::string("/gerber/top.gtl");
    }

    std::vector<int> made;
    SET_OF_SMALL_INTS specified;
    std::string insertText;
    std::string browsed;
    int refreshes = 0;
};

// A fresh board over recording platform implementations.
class LayerPickersTest : public ::testing::Test {
protected:
    LayerPickersTest() { SetMessageLevel(1); }

    static void PressOk(QDialog& dialog) {
        // click() runs the connected slots before it returns, so the result can be read straight
        // after. A dialog that refuses stays usable for another try.
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    // A QDialog starts with the result Rejected, so false covers both a refused Ok and no Ok at
    // all.
    static bool Accepted(const QDialog& dialog) { return dialog.result() == QDialog::Accepted; }
    static SET_OF_SMALL_INTS Layers(std::initializer_list<int> members) {
        SET_OF_SMALL_INTS set;
        for (const int m : members) {
            set.Set(m, true);
        }
        return set;
    }
    // Sets each row either way, so an earlier selection does not survive. Rows are found by the
    // number under Qt::UserRole, because row and layer number differ when a list offers just some
    // layers.
    static void SelectData(QListWidget& list, std::initializer_list<int> members) {
        for (int row = 0; row < list.count(); ++row) {
            QListWidgetItem* item = list.item(row);
            const int data = item->data(Qt::UserRole).toInt();
            item->setSelected(std::find(members.begin(), members.end(), data) != members.end());
        }
    }

    // Declared before the scope, so it is built first and destroyed last, and the job lives wholly
    // within its lifetime.
    kv::platform::RecordingPlatform platform;
    JobScope scope;
};

TEST_F(LayerPickersTest, ComboListsTheCandidatesAndFallsBackToLayerOne) {
    CLayersCombo combo;
    // With no candidates the combo still offers layer 1, so there is always a line to select.
    combo.AddLayers(SET_OF_SMALL_INTS{});
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0).toStdString(), FormatLayerListLine(1, 0));
    EXPECT_EQ(combo.SelectedLayer(), 1);

    // Layer 5 is asked for while the combo holds just layer 1: the wish is kept and met once the
    // refill offers it. The wish for 7 finds no line among 2, 5 and 9 and falls back to the first,
    // 2.
    combo.SetSelectedLayer(5);
    combo.AddLayers(Layers({2, 5, 9}));
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.SelectedLayer(), 5);
    combo.SetSelectedLayer(7);
    combo.AddLayers(Layers({2, 5, 9}));
    EXPECT_EQ(combo.SelectedLayer(), 2);

    // Only the user's choice is made current, and only with the flag.
    RecordingPickerServices services;
    SetLayerPickerServices(&services);
    combo.makeCurrent = true;
    // setCurrentIndex does not emit activated, which Qt keeps for the user's choice. The moves to
    // rows 1 and 2 therefore record nothing, and the signal emitted by hand records the single 9.
    combo.setCurrentIndex(1);
    combo.setCurrentIndex(2);
    emit combo.activated(2);
    // The services are a local object behind a global pointer, so the pointer is cleared before
    // they go out of scope.
    SetLayerPickerServices(nullptr);
    EXPECT_EQ(services.made, std::vector<int>{9});
    EXPECT_EQ(combo.SelectedLayer(), 9);
}

// An entry is one line of its description, left-aligned and centred in the
// height it is given, on the highlight when selected and on the base colour
// otherwise; its height is that of a text line. The closed box draws the
// current entry the same way.
TEST_F(LayerPickersTest, ComboDrawsEachEntryAsOneCentredLine) {
    WritableLayerDesc(2).name = "top copper";
    CLayersCombo combo;
    combo.AddLayers(Layers({2, 7}));
    const QFontMetrics metrics(combo.font());
    const int line = metrics.height();
    const QString text = combo.itemText(0);
    ASSERT_EQ(text.toStdString(), FormatLayerListLine(2, 0));
    // The number is right-aligned in three places: the ink starts after the
    // blanks before it.
    const int indent = metrics.horizontalAdvance(text.left(text.indexOf('2')));

    // The rows and columns whose pixels differ from the background.
    struct Ink {
        // Start values that the first ink pixel replaces. Without any ink the checks of top and
        // bottom would pass, but left stays INT_MAX and fails the comparison with the indent.
        int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    };
    const auto inkOf = [](const QImage& image, const QRect& area, const QColor& background) {
        Ink ink;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                // Any difference counts, smoothed glyph edges included, which is one reason why
                // the comparisons below allow two or three pixels.
                if (image.pixelColor(x, y) != background) {
                    ink = {std::min(ink.top, y), std::max(ink.bottom, y), std::min(ink.left, x),
                           std::max(ink.right, x)};
                }
            }
        }
        return ink;
    };

    QStyleOptionViewItem option;
    option.font = combo.font();
    option.palette = combo.palette();
    // Three text lines high, so that a centred line fills the middle third: with a line of 15
    // pixels its ink must lie in rows 15 to 29.
    option.rect = QRect(0, 0, 400, 3 * line);
    const QModelIndex first = combo.model()->index(0, 0);
    EXPECT_EQ(combo.itemDelegate()->sizeHint(option, first).height(), line);
    for (const bool selected : {false, true}) {
        QImage image(option.rect.size(), QImage::Format_RGB32);
        // Whatever the delegate leaves unfilled stays magenta and counts as ink, which would break
        // the bounds below.
        image.fill(Qt::magenta);
        option.state = selected ? QStyle::State_Selected : QStyle::State_None;
        QPainter painter(&image);
        combo.itemDelegate()->paint(&painter, option, first);
        painter.end();
        const QColor background =
            selected ? option.palette.highlight().color() : option.palette.base().color();
        // The top right corner lies clear of the text, so it tells whether the background reaches
        // across the whole entry.
        EXPECT_EQ(image.pixelColor(399, 0), background) << selected;
        const Ink ink = inkOf(image, image.rect(), background);
        EXPECT_GE(ink.top, line) << "centred, not at the top";
        EXPECT_LT(ink.bottom, 2 * line) << "centred, not at the bottom";
        EXPECT_NEAR(ink.left, indent, 2);
        EXPECT_NEAR(ink.right, metrics.horizontalAdvance(text), 3) << "the whole text on one line";
    }

    combo.resize(400, combo.sizeHint().height());
    QImage closed(combo.size(), QImage::Format_RGB32);
    combo.render(&closed);
    QStyleOptionComboBox box;
    box.initFrom(&combo);
    // The edit field alone is measured; the frame and the arrow of the closed box would otherwise
    // count as ink.
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &box,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    const Ink ink = inkOf(closed, field, combo.palette().base().color());
    EXPECT_NEAR(ink.left - field.left(), indent, 2);
    EXPECT_NEAR(ink.right - field.left(), metrics.horizontalAdvance(text), 3);
}

TEST_F(LayerPickersTest, PickLayerStoresTheChoiceOnlyOnOk) {
    int layer = 4;
    CPickLayerDlg dialog("Pick", "", Layers({3, 4, 8}), &layer);
    EXPECT_EQ(dialog.findChild<QLabel*>("prompt")->text(), "\n\nPick layer below");
    EXPECT_EQ(dialog.Combo().SelectedLayer(), 4);
    // Row 2 is layer 8. Rejecting leaves the caller's variable at 4, and the same dialog, accepted
    // afterwards, writes 8.
    dialog.Combo().setCurrentIndex(2);
    dialog.reject();
    EXPECT_EQ(layer, 4);
    PressOk(dialog);
    EXPECT_EQ(layer, 8);
}

TEST_F(LayerPickersTest, TwoLayerPickerRefusesEqualLayers) {
    CPickTwoLayersDlg dialog("Pick Layers", "Target layer:", "Other layer:", Layers({2, 4, 6}), 4);
    EXPECT_EQ(dialog.FirstCombo().SelectedLayer(), 4);
    EXPECT_EQ(dialog.SecondCombo().SelectedLayer(), 6);
    // Row 1 makes the pair 4 and 4, which Ok refuses. Row 0 makes it 4 and 2, and the same dialog
    // then accepts.
    dialog.SecondCombo().setCurrentIndex(1);
    PressOk(dialog);
    EXPECT_FALSE(Accepted(dialog));
    dialog.SecondCombo().setCurrentIndex(0);
    PressOk(dialog);
    EXPECT_TRUE(Accepted(dialog));
    EXPECT_EQ(dialog.firstLayer, 4);
    EXPECT_EQ(dialog.secondLayer, 2);

    // A single candidate leaves both combos on layer 3, so the pair is equal from the start. The
    // refusal leaves firstLayer at 0 and shows no message box.
    CPickTwoLayersDlg single("Pick Layers", "1:", "2:", Layers({3}));
    PressOk(single);
    EXPECT_FALSE(Accepted(single));
    EXPECT_EQ(single.firstLayer, 0);
    EXPECT_TRUE(platform.BoxTexts().empty());
}

TEST_F(LayerPickersTest, ChecklistYieldsBoardLayerNumbersInBoardLayerMode) {
    // All board layer numbers are cleared first, so that just the two set below add lines of their
    // own.
    for (int layer = 1; layer <= 255; ++layer) {
        WritableLayerDesc(layer).cfg.bnum = 0;
    }
    WritableLayerDesc(5).cfg.bnum = 1;
    WritableLayerDesc(9).cfg.bnum = 3;
    SET_OF_SMALL_INTS result;
    int tested = 0;
    // The function passed last is asked on each Ok and decides whether the dialog closes. One
    // selected line is refused with the result still empty, two are accepted, which makes two
    // calls.
    CLayersListDialog dialog(&result, kListBoardLayers, nullptr, 3, nullptr,
                             [&tested](const SET_OF_SMALL_INTS& set) {
                                 ++tested;
                                 return set.Count() == 2;
                             });
    EXPECT_EQ(dialog.windowTitle(), "Board Layers");
    EXPECT_EQ(dialog.findChild<QLabel*>("prompt"), nullptr);
    // Board layer 0 is carried by every other layer.
    ASSERT_EQ(dialog.List().count(), 3);
    EXPECT_EQ(dialog.List().item(1)->text().toStdString(), "1) " + GetLayerName(5));

    SelectData(dialog.List(), {1});
    PressOk(dialog);
    EXPECT_FALSE(Accepted(dialog));
    EXPECT_FALSE(result.HasAny());
    SelectData(dialog.List(), {1, 3});
    PressOk(dialog);
    EXPECT_TRUE(Accepted(dialog));
    EXPECT_EQ(tested, 2);
    // The result holds the board layer numbers 1 and 3, not the layers 5 and 9 that carry them.
    EXPECT_EQ(result.ToVector(), (std::vector<int>{1, 3}));
}

TEST_F(LayerPickersTest, ChecklistModesListAndPreselect) {
    SET_OF_SMALL_INTS result = Layers({4, 7, 9});
    CLayersListDialog all(&result, kListAllLayers, "Scratch Hole Layers", 0, "Layers:");
    EXPECT_EQ(all.List().count(), 255);
    EXPECT_EQ(all.List().selectedItems().size(), 3);

    // A layer number in place of a mode lists the members of the set and selects that one layer.
    // Ok then replaces the whole set, {4, 7, 9}, with {7}.
    CLayersListDialog one(&result, 7, nullptr, 0, nullptr);
    ASSERT_EQ(one.List().count(), 3);
    ASSERT_EQ(one.List().selectedItems().size(), 1);
    EXPECT_EQ(one.List().selectedItems()[0]->data(Qt::UserRole).toInt(), 7);
    PressOk(one);
    EXPECT_EQ(result.ToVector(), std::vector<int>{7});
}

TEST_F(LayerPickersTest, ChooseDialogParsesTheTypedList) {
    SET_OF_SMALL_INTS result;
    CLayersChooseDialog plain("Convert To Positive", &result, nullptr);
    // Without a flag to store into, the dialog has no check box for board layers.
    EXPECT_EQ(plain.BoardLayerCheck(), nullptr);
    plain.Edit().setText("1-3, 7");
    PressOk(plain);
    EXPECT_EQ(result.ToVector(), (std::vector<int>{1, 2, 3, 7}));

    bool boardLayers = false;
    CLayersChooseDialog board("Convert To Positive", &result, &boardLayers);
    // The start text is made from the set and joins neighbours into a range: {1, 2, 3, 7} reads
    // "1-3, 7".
    EXPECT_EQ(board.Edit().text(), "1-3, 7");
    board.BoardLayerCheck()->setChecked(true);
    // With board layers ticked, 0 is taken as a number like the others.
    board.Edit().setText("0, 2");
    PressOk(board);
    EXPECT_TRUE(boardLayers);
    EXPECT_EQ(result.ToVector(), (std::vector<int>{0, 2}));
}

TEST_F(LayerPickersTest, BoardLayerNumberAbove255IsRefused) {
    WritableLayerDesc(6).cfg.bnum = 2;
    CBoardLayerDlg dialog(6);
    EXPECT_EQ(dialog.Combo().currentText(), "2");
    // 256 is the first number above the range the message names. The refusal keeps the layer's 2
    // and leaves the dialog open, so that 17 can be entered next.
    dialog.Combo().setEditText("256");
    PressOk(dialog);
    EXPECT_FALSE(Accepted(dialog));
    EXPECT_EQ(LayerDesc(6).cfg.bnum, 2);
    EXPECT_EQ(platform.BoxTexts(),
              std::vector<std::string>{
                  "'256' is not a valid board layer number\nEnter a value between 0 and 255"});

    dialog.Combo().setEditText("17");
    PressOk(dialog);
    EXPECT_TRUE(Accepted(dialog));
    EXPECT_EQ(LayerDesc(6).cfg.bnum, 17);
}

TEST_F(LayerPickersTest, NoDrillLayersGiveTheDisabledLineAndAnEmptySet) {
    WritableLayerDesc(2).cfg = LAYER_CFG{kLayerVisible, 1, 2};
    for (const bool single : {true, false}) {
        // The set starts with a member, so the check at the end shows that Ok empties it and does
        // not just leave it alone.
        SET_OF_SMALL_INTS result = Layers({2});
        CPickDrillLayerDlg dialog("Pick Drill Layer", &result, single);
        ASSERT_EQ(dialog.List().count(), 1) << single;
        EXPECT_EQ(dialog.List().item(0)->text(), "There are no available drill layers");
        EXPECT_FALSE(dialog.List().isEnabled());
        PressOk(dialog);
        EXPECT_FALSE(result.HasAny()) << single;
    }
}

TEST_F(LayerPickersTest, LayersSelectOffersTheResultSetAndFollowsTheSelection) {
    WritableLayerDesc(4).cfg.bnum = 2;
    WritableLayerDesc(4).cfg.type = 0;
    WritableLayerDesc(4).name = "top";
    struct Case {
        const char* name;
        int single;
        int excluded;
        std::vector<int> filter;
        std::vector<int> selected;
    };
    // Zero for single lets several lines be selected, and zero for excluded leaves none out. With
    // 4, 6 and 8 on offer, the filter {8, 9} keeps 8, while {9} shares nothing and all three stay
    // selected.
    const Case cases[] = {
        {"several: all but the excluded one", 0, 6, {}, {4, 8}},
        {"a filter sharing layers narrows the choice", 0, 0, {8, 9}, {8}},
        {"a filter sharing none is ignored", 0, 0, {9}, {4, 6, 8}},
        {"single: that layer", 6, 0, {}, {6}},
        {"single: the first line when it is not offered", 7, 0, {}, {4}},
    };
    for (const Case& c : cases) {
        SET_OF_SMALL_INTS result = Layers({4, 6, 8});
        SET_OF_SMALL_INTS filter;
        for (const int m : c.filter) {
            filter.Set(m, true);
        }
        CLayersSelect list(&result, c.single, c.excluded);
        list.FillList(c.filter.empty() ? nullptr : &filter);
        // The exclusion and the filter decide what is selected, not what is listed: all three
        // lines are there in each case.
        ASSERT_EQ(list.count(), 3) << c.name;
        EXPECT_EQ(result.ToVector(), c.selected) << c.name;
    }
    SET_OF_SMALL_INTS result = Layers({4, 6});
    CLayersSelect list(&result, 0, 0);
    list.FillList(nullptr);
    EXPECT_EQ(list.item(0)->text(),
              " 4) B2 (" + QString::fromStdString(LayerTypeAbbreviation(0)) + ") top");
    // There is no Ok here: the list writes its selection into the set as soon as it changes.
    list.item(0)->setSelected(false);
    EXPECT_EQ(result.ToVector(), std::vector<int>{6});
}

TEST_F(LayerPickersTest, LayersTabOffersItsCandidatesAndStoresOnLeaving) {
    for (int layer = 1; layer <= 255; ++layer) {
        WritableLayerDesc(layer).cfg.state = 0;
    }
    WritableLayerDesc(3).cfg.state = kLayerVisible;
    WritableLayerDesc(5).cfg.state = kLayerVisible;
    // Of the preset layers 5 is visible and 7 is not. The first tab lists the visible 3 and 5 with
    // 5 selected, the second lists 5 and 7 whatever their state.
    SET_OF_SMALL_INTS result = Layers({5, 7});
    CLayersListTab shown(&result, {.shownOnly = true});
    EXPECT_EQ(shown.List().count(), 2);
    EXPECT_EQ(shown.List().selectedItems().size(), 1);
    CLayersListTab preselected(&result, {.preselectedOnly = true});
    ASSERT_EQ(preselected.List().count(), 2);
    preselected.List().item(0)->setSelected(false);
    // Row 0 was layer 5, so storing writes the rest, {7}, back into the shared set.
    preselected.StoreSelection();
    EXPECT_EQ(result.ToVector(), std::vector<int>{7});
}

TEST_F(LayerPickersTest, InsertDialogStartsFromTheInsertionLayersAndHandsTheChoiceOn) {
    RecordingPickerServices services;
    SetLayerPickerServices(&services);
    CLayersForInsertDialog range;
    EXPECT_FALSE(range.SpecifiedButton().isChecked());
    // No layers are specified yet, so the text comes from the range 3 to 5, and Ok hands on null,
    // noted as "<active>".
    EXPECT_EQ(range.Edit().text(), "3-5");
    PressOk(range);
    EXPECT_EQ(services.insertText, "<active>");

    WritableLayerDesc(2).cfg.state = kLayerVisible;
    // A set of specified layers makes the next dialog start with that button checked. The typed
    // text is then handed on as it stands, and both Oks together refresh the bar twice.
    services.specified = Layers({2, 9});
    CLayersForInsertDialog specified;
    EXPECT_TRUE(specified.SpecifiedButton().isChecked());
    specified.Edit().setText("1, 4");
    PressOk(specified);
    SetLayerPickerServices(nullptr);
    EXPECT_EQ(services.insertText, "1, 4");
    EXPECT_EQ(services.refreshes, 2);
}

TEST_F(LayerPickersTest, LayerNameDialogBrowsesAndStores) {
    // The chosen path is kept whole unless layer paths are dropped.
    const std::uint8_t dropped = CamSettings().Get(settings::kDropLayerFolder);
    CamSettings().Set(settings::kDropLayerFolder, std::uint8_t{0});
    WritableLayerDesc(3).name = "old.gbr";
    RecordingPickerServices services;
    SetLayerPickerServices(&services);
    CLayerNameDlg dialog(3);
    EXPECT_EQ(dialog.Edit().text(), "old.gbr");
    // Browsing passes the dialog's title and present text to the service and puts the answer into
    // the field, from where Ok stores it as the layer's name.
    dialog.Browse();
    SetLayerPickerServices(nullptr);
    EXPECT_EQ(services.browsed, "Layer 3 Name|old.gbr");
    PressOk(dialog);
    EXPECT_EQ(LayerDesc(3).name, "/gerber/top.gtl");
    CamSettings().Set(settings::kDropLayerFolder, dropped);
}

} // namespace

} // namespace kv
