/*
 * Edits the palette and one layer's colour in a dialog, and redraws the view when OK changed
 * either. The list holds the working palette and gray_ stands beside it; the Redefine and Choose
 * methods change these two, then refresh what depends on them. accept() merges both into the
 * current palette and gives the layer the selected colour. FactoryDefaults is the exception, as it
 * writes to the settings and the current palette at once, before OK.
 */
#include "layers/ui/layer_colour_dialog.hpp"

#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/ui/colour_swatch.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_palette.hpp"
#include "layers/table/layer_setters.hpp"
#include "script/ui/fifteen_colour_list.hpp"
#include "view/colours/layer_colors.hpp"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <vector>

namespace kv {

namespace {

// The system colour dialog on the colour, the given entries as its custom
// colours; the chosen colour when OK changed it.
std::optional<std::uint32_t> AskColour(QWidget* parent, std::uint32_t colour,
                                       const std::vector<std::uint32_t>& customs) {
    // The custom colour slots are shared by all QColorDialogs in the program, so they are filled
    // again for each call, up to the shorter of the slots and the list.
    for (int i = 0; i < QColorDialog::customCount() && i < static_cast<int>(customs.size()); ++i) {
        QColorDialog::setCustomColor(i, ColorFromColorRef(customs[static_cast<std::size_t>(i)]));
    }
    QColorDialog dialog(ColorFromColorRef(colour), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // Only the low 24 bits are kept, as anything in the high byte would make an equal colour look
    // changed.
    const std::uint32_t chosen = ColorRefFromColor(dialog.selectedColor()) & 0xFFFFFFU;
    return chosen == colour ? std::nullopt : std::optional<std::uint32_t>(chosen);
}

// Without auto-fill the label would not paint its own background, and the Window colour set here
// would not show.
void PaintSample(QLabel& sample, std::uint32_t colour) {
    sample.setAutoFillBackground(true);
    QPalette palette = sample.palette();
    palette.setColor(QPalette::Window, ColorFromColorRef(colour));
    sample.setPalette(palette);
}

// The button starts without a parent and gets the dialog as one when the column joins the dialog's
// layout; AddSample relies on the same.
QPushButton* AddButton(QVBoxLayout& column, const char* text, const char* name) {
    auto* button = new QPushButton(QObject::tr(text));
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    column.addWidget(button);
    return button;
}

QLabel* AddSample(QVBoxLayout& column, const char* name) {
    auto* sample = new QLabel;
    sample->setObjectName(QString::fromLatin1(name));
    sample->setMinimumSize(48, 16);
    sample->setFrameShape(QFrame::Box);
    column.addWidget(sample);
    return sample;
}

} // namespace

// The grey is the palette's last entry, and accept() puts it back there.
CLayerColor::CLayerColor(int layer, bool record, QWidget* parent)
    : QDialog(parent), layer_(layer), record_(record),
      gray_(view::CurrentPalette()[kPaletteSize - 1]) {
    setWindowTitle(QString::fromStdString(FormatString("Set Layer %d Color", layer)));
    list_ = new script::C15Colors;
    list_->setObjectName(QStringLiteral("colorList"));
    // Room for fifteen rows of 16 pixels and 4 more, 244 in all.
    list_->setMinimumHeight(15 * 16 + 4);
    auto* column = new QVBoxLayout;
    connect(AddButton(*column, "Redefine &Color", "redefineColor"), &QPushButton::clicked, this,
            &CLayerColor::Redefine);
    factory_ = AddButton(*column, "&Factory Defaults", "factoryDefaults");
    connect(factory_, &QPushButton::clicked, this, &CLayerColor::FactoryDefaults);
    connect(AddButton(*column, "&Unselected Gray", "unselectedGray"), &QPushButton::clicked, this,
            &CLayerColor::ChooseGray);
    graySample_ = AddSample(*column, "graySample");
    connect(AddButton(*column, "&Background", "background"), &QPushButton::clicked, this,
            &CLayerColor::ChooseBackground);
    backgroundSample_ = AddSample(*column, "backgroundSample");
    column->addStretch();
    QDialogButtonBox* buttons = MakeDialogOkCancel(*this);
    column->addWidget(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(column);
    connect(list_, &QListWidget::itemDoubleClicked, this, &CLayerColor::Redefine);
    // The list's client height decides its items' height.
    adjustSize();
    list_->Fill(layer_);
    // The samples and the button state are worked out from the list's palette, so both calls
    // follow Fill.
    ShowSamples();
    UpdateFactoryButton();
}

void CLayerColor::Redefine() {
    const int item = list_->SelectedItem();
    if (item < 0) {
        ErrorBox("Select color to redefine in list at left");
        return;
    }
    const std::vector<std::uint32_t> customs(list_->Palette().begin(), list_->Palette().end());
    // Palette entry 0 is the background, so list item 0 edits entry 1 and item 14 edits entry 15.
    if (const auto colour = AskColour(this, customs[static_cast<std::size_t>(item) + 1], customs)) {
        list_->SetPaletteEntry(item + 1, *colour);
    }
    UpdateFactoryButton();
}

void CLayerColor::ChooseBackground() {
    const std::vector<std::uint32_t> customs(list_->Palette().begin(), list_->Palette().end());
    if (const auto colour = AskColour(this, customs[0], customs)) {
        list_->SetPaletteEntry(0, *colour);
        ShowSamples();
    }
    UpdateFactoryButton();
}

void CLayerColor::ChooseGray() {
    // The grey first, then the layer colours.
    std::vector<std::uint32_t> customs{gray_};
    // Entry 0 is skipped, which leaves the background out of the custom colours offered here.
    customs.insert(customs.end(), list_->Palette().begin() + 1, list_->Palette().end());
    if (const auto colour = AskColour(this, gray_, customs)) {
        gray_ = *colour;
        ShowSamples();
    }
    UpdateFactoryButton();
}

// Since the current palette is replaced right away, a later accept() compares the working copy
// with the factory colours and not with those the dialog opened on.
void CLayerColor::FactoryDefaults() {
    view::COLOR_SETUP setup;
    setup.Load(view::kPaletteFactory);
    setup.Apply(view::kPaletteToSettings);
    setup.Apply(view::kPaletteToCurrent);
    CamSettings().ResetLayerTypeColors();
    DocumentService().NotifyJobChanged(true, true);
    // The grey is kept apart from the list, so refilling the list would not reset it.
    gray_ = kFactoryPalette[kPaletteSize - 1];
    list_->Fill(0);
    ShowSamples();
    update();
    UpdateFactoryButton();
}

void CLayerColor::ShowSamples() {
    PaintSample(*backgroundSample_, list_->Palette()[0]);
    PaintSample(*graySample_, gray_);
}

// The button is off only when the list's colours and the grey all match the factory palette. The
// grey needs its own test because its working value is in gray_, so each edit method calls this
// after its change.
void CLayerColor::UpdateFactoryButton() {
    const auto& working = list_->Palette();
    factory_->setEnabled(!std::equal(working.begin(), working.end(), kFactoryPalette.begin()) ||
                         gray_ != kFactoryPalette[kPaletteSize - 1]);
}

void CLayerColor::accept() {
    PALETTE updated;
    std::copy(list_->Palette().begin(), list_->Palette().end(), updated.begin());
    // Written after the copy, so that gray_ decides the last entry whatever the list put there.
    updated[kPaletteSize - 1] = gray_;
    // An untouched palette is not assigned, and the job is not reported as changed on its account.
    if (updated != view::CurrentPalette()) {
        view::CurrentPalette() = updated;
        DocumentService().NotifyJobChanged(true, true);
    }
    const int item = list_->SelectedItem();
    if (item >= 0) {
        // Items count from 0 and layer colours from 1: selecting item 3 gives the layer colour 4.
        chosen_ = item + 1;
        SetLayerColorRecorded(layer_, chosen_, record_);
    }
    QDialog::accept();
}

bool RunSetupLayerColorDialog(QWidget* parent) {
    // The statement is recorded before the dialog opens, so it is there even if the user cancels.
    FileService().RecordMacroStatementCode(kMacroSetupLayerColorDialog, {});
    return RunLayerColorDialog(CurrentLayer(), parent);
}

bool RunLayerColorDialog(int layer, QWidget* parent) {
    // These are copies on purpose: accept() writes through CurrentPalette(), and a reference would
    // end up compared with itself.
    const PALETTE palette = view::CurrentPalette();
    const std::uint8_t colour = LayerDesc(layer).color;
    CLayerColor dialog(layer, true, parent);
    // Comparing with the values from before the dialog also counts what FactoryDefaults applied
    // while it was open, provided that OK closed it.
    if (dialog.exec() != QDialog::Accepted ||
        (palette == view::CurrentPalette() && colour == LayerDesc(layer).color)) {
        return false;
    }
    ViewService().RedrawView();
    return true;
}

} // namespace kv
