/*
 * Edits the MDA export options, which are kept as bits of a single byte. The constructor unpacks
 * the byte into fields and makes the controls, OnInitDialog copies the fields to the controls, and
 * OnOK copies them back and packs the byte again. Nothing reaches the settings before OnOK, so
 * dropping the page leaves them unchanged.
 */
#include "io/ui/mda_options_page.hpp"

#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/dialog_exchange.hpp"
#include "io/gerber/write/mda_writer.hpp"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

QCheckBox* AddCheckBox(QVBoxLayout& layout, const char* name, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text));
    box->setObjectName(QString::fromUtf8(name));
    layout.addWidget(box);
    return box;
}

QRadioButton* AddRadioButton(QVBoxLayout& layout, const char* name, const char* text) {
    auto* button = new QRadioButton(QString::fromUtf8(text));
    button->setObjectName(QString::fromUtf8(name));
    layout.addWidget(button);
    return button;
}

} // namespace

CMdaOptions::CMdaOptions(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("MDA Options"));
    const std::uint8_t options = MdaOptions();
    // The bit means mils, but mils is the first button and so index 0: a set bit gives 0 and a
    // clear one gives 1. OnOK turns this round again.
    apertureUnits_ = (options & kMdaApertureMils) != 0 ? 0 : 1;
    crLf_ = (options & kMdaCrLf) != 0;
    mergePaintScratch_ = (options & kMdaMergePaintScratch) != 0;
    filmSize_ = (options & kMdaFilmSize) != 0;
    uniqueLayerNames_ = (options & kMdaUniqueLayerNames) != 0;
    cursorOffset_ = (options & kMdaCursorOffset) != 0;
    kqzComments_ = (options & kMdaKqzComments) != 0;

    auto* layout = new QVBoxLayout(this);
    // Qt makes radio buttons exclusive among those with the same parent, so the group box keeps
    // this pair to itself.
    auto* units = new QGroupBox(QStringLiteral("Aperture Units"));
    auto* unitsLayout = new QVBoxLayout(units);
    mils_ = AddRadioButton(*unitsLayout, "mils", "&Mils");
    databaseUnits_ = AddRadioButton(*unitsLayout, "databaseUnits", "&Database units");
    layout->addWidget(units);
    crLfBox_ = AddCheckBox(*layout, "crLf", "Output &Carriage Return/Line Feed");
    mergeBox_ = AddCheckBox(*layout, "mergePaintScratch", "Merge &paint and scratch");
    filmSizeBox_ = AddCheckBox(*layout, "filmSize", "Output &frame dimensions as film size");
    uniqueNamesBox_ = AddCheckBox(*layout, "uniqueLayerNames", "Force &unique layer names");
    cursorOffsetBox_ =
        AddCheckBox(*layout, "cursorOffset", "Output cursor position as &X, Y offset");
    kqzBox_ = AddCheckBox(*layout, "kqzComments",
                          "Output &KQZenv comments (useful for Tessaralon products only)");
    layout->addStretch();
}

// One routine serves both directions, with the exchange deciding which way values go. The order of
// the radio list matters: mils must come first to match index 0.
void CMdaOptions::DoDataExchange(DialogExchange& exchange) {
    DDX_Check(exchange, *cursorOffsetBox_, cursorOffset_);
    DDX_Radio(exchange, {mils_, databaseUnits_}, apertureUnits_);
    DDX_Check(exchange, *filmSizeBox_, filmSize_);
    DDX_Check(exchange, *crLfBox_, crLf_);
    DDX_Check(exchange, *mergeBox_, mergePaintScratch_);
    DDX_Check(exchange, *uniqueNamesBox_, uniqueLayerNames_);
    DDX_Check(exchange, *kqzBox_, kqzComments_);
}

bool CMdaOptions::OnInitDialog() {
    // False means loading, from fields to controls; until this runs, the controls don't show the
    // stored options.
    return DialogExchange::Run(*this, false,
                               [this](DialogExchange& exchange) { DoDataExchange(exchange); });
}

bool CMdaOptions::OnOK() {
    // If the exchange fails, the byte is not written and the caller learns that the page was not
    // taken.
    if (!DialogExchange::Run(*this, true,
                             [this](DialogExchange& exchange) { DoDataExchange(exchange); })) {
        return false;
    }
    // The typed zero keeps the result a byte; a plain 0 would make it an int.
    const auto bit = [](bool on, std::uint8_t mask) { return on ? mask : std::uint8_t{0}; };
    // The byte is built from the fields alone, not merged with its old value, so a new option
    // needs a term here as well as its field, control and exchange line. Mils with only carriage
    // returns on gives kMdaApertureMils | kMdaCrLf. The cast is needed because | works on ints.
    SetMdaOptions(static_cast<std::uint8_t>(
        bit(apertureUnits_ == 0, kMdaApertureMils) | bit(crLf_, kMdaCrLf) |
        bit(mergePaintScratch_, kMdaMergePaintScratch) | bit(filmSize_, kMdaFilmSize) |
        bit(uniqueLayerNames_, kMdaUniqueLayerNames) | bit(cursorOffset_, kMdaCursorOffset) |
        bit(kqzComments_, kMdaKqzComments)));
    return true;
}

} // namespace kv
