/*
 * Moves the break-tab and perforation settings between the settings record and the dialog that
 * edits them. AskRoutTabs loads a ROUT_TABS_VALUES, lends it to CRoutTabsDlg by reference and
 * stores it back only after OK. Inside the dialog DoDataExchange serves both directions: it fills
 * the fields when the constructor calls UpdateData(false), and it reads and checks them when the
 * dialog saves. Lengths are kept in database units and shown in display units, with the conversion
 * done in ExchangeDatabaseLength.
 */
#include "rout/ui/rout_tabs_dialog.hpp"

#include "app/ui/controls/picker_helpers.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <limits>
#include <string>

namespace kv {

namespace {

// The upper limit the number field accepts; the lower one is 1.
constexpr int kMostTabs = 10000;
// The least hole count the dialog takes. InsertTabsClick raises a smaller stored count to the same
// 2.
constexpr int kLeastHoles = 2;

// The parent owns the button, so the dialog deletes none of them itself. The ampersand in the text
// marks the shortcut letter.
QRadioButton* Radio(const char* text, const char* name, QWidget* parent) {
    return Named(new QRadioButton(QString::fromUtf8(text), parent), name);
}

// Chooses which DDV check a typed length must pass: kLength serves the tab length and distance,
// kDimension the gap, kCoordinate the offset, whose sign tells the side of the edge.
enum class LengthCheck { kLength, kDimension, kCoordinate };

// A length in database units shown in the display units.
void ExchangeDatabaseLength(DialogExchange& exchange, QLineEdit& field, std::int32_t& value,
                            LengthCheck check) {
    // Loading only writes the field; value is left as it is.
    if (!exchange.Saving()) {
        field.setText(QString::fromStdString(DisplayLengthText(value)));
        return;
    }
    const std::string text = FieldText(field);
    // Names the field before the check runs, so that a refusal is tied to this field.
    exchange.Prepare(&field);
    switch (check) {
    case LengthCheck::kLength:
        DDV_Length(exchange, text);
        break;
    case LengthCheck::kDimension:
        DDV_Dimension(exchange, text);
        break;
    case LengthCheck::kCoordinate:
        DDV_Coordinate(exchange, text);
        break;
    }
    // Parsed after the check, from the same text the check has seen, and units typed with the
    // number are taken into account.
    value = ParseLengthWithUnits(text);
}

} // namespace

// The braces fill both records by position, so the order here must follow the field order of
// TAB_SETTINGS and PERFORATION_SETTINGS. StoreRoutTabsValues writes the same eleven settings; a
// field added to one function belongs in the other as well.
ROUT_TABS_VALUES RoutTabsValues(const CAM_SETTINGS& settings) {
    ROUT_TABS_VALUES values;
    values.tabs = {settings.Get(settings::kRoutTabType), settings.Get(settings::kRoutTabCount),
                   settings.Get(settings::kRoutTabLength), settings.Get(settings::kRoutTabDistance),
                   settings.Get(settings::kRoutTabPlacement)};
    values.perf = {
        settings.Get(settings::kPerforationGenerate), settings.Get(settings::kPerforationTool),
        settings.Get(settings::kPerforationGap),      settings.Get(settings::kPerforationHoles),
        settings.Get(settings::kPerforationByNumber), settings.Get(settings::kPerforationOffset)};
    return values;
}

void StoreRoutTabsValues(const ROUT_TABS_VALUES& values, CAM_SETTINGS& settings) {
    settings.Set(settings::kRoutTabType, values.tabs.type);
    settings.Set(settings::kRoutTabCount, values.tabs.count);
    settings.Set(settings::kRoutTabLength, values.tabs.length);
    settings.Set(settings::kRoutTabDistance, values.tabs.distance);
    settings.Set(settings::kRoutTabPlacement, values.tabs.placement);
    settings.Set(settings::kPerforationGenerate, values.perf.generate);
    settings.Set(settings::kPerforationTool, values.perf.tool);
    settings.Set(settings::kPerforationGap, values.perf.gap);
    settings.Set(settings::kPerforationHoles, values.perf.holes);
    settings.Set(settings::kPerforationByNumber, values.perf.byNumber);
    settings.Set(settings::kPerforationOffset, values.perf.offset);
}

// The order of the buttons in types_, placements_ and spacing_ is data: DDX_Radio exchanges the
// position of the checked button as the stored number. In spacing_, for instance, position 0 is by
// gap and 1 by number of holes, which matches byNumber. Moving a button would change the meaning
// of settings already stored.
CRoutTabsDlg::CRoutTabsDlg(ROUT_TABS_VALUES& values, bool cornerMode, QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)),
      values_(values), types_{Radio("&Single", "single", this),
                              Radio("&Multiple", "multiple", this),
                              Radio("Multiple Re&versed", "reversed", this),
                              Radio("&Distributed by Number", "byNumber", this),
                              Radio("Distributed by Distanc&e", "byDistance", this)},
      count_(Named(new QLineEdit(this), "count")), length_(Named(new QLineEdit(this), "length")),
      distance_(Named(new QLineEdit(this), "distance")),
      placements_{Radio("Same &X", "sameX", this), Radio("Same &Y", "sameY", this),
                  Radio("&Any", "any", this)},
      generate_(Named(new QCheckBox(QStringLiteral("&Generate"), this), "generate")),
      tool_(Named(new QLineEdit(this), "tool")), spacing_{Radio("by Ga&p", "byGap", this),
                                                          Radio("by Number of &Holes", "byHoles",
                                                                this)},
      gap_(Named(new QLineEdit(this), "gap")), holes_(Named(new QLineEdit(this), "holes")),
      offset_(Named(new QLineEdit(this), "offset")) {
    setWindowTitle(QStringLiteral("Rout Tabs (Break Tabs)"));

    // The radio buttons start as children of the dialog, and the layout of each group box takes
    // its buttons over as children of that box. Qt makes buttons of one parent exclusive, so this
    // is what keeps type, placement and spacing three independent choices.
    auto* type = new QGroupBox(QStringLiteral("Type"), this);
    auto* typeColumn = new QVBoxLayout(type);
    for (QRadioButton* radio : types_) {
        typeColumn->addWidget(radio);
    }
    auto* count = new QGroupBox(QStringLiteral("&Number of Tabs"), this);
    (new QVBoxLayout(count))->addWidget(count_);

    auto* sizes = new QGridLayout;
    sizes->addWidget(BuddyLabel("Tab &Length:", length_, this), 0, 0);
    sizes->addWidget(length_, 0, 1);
    sizes->addWidget(BuddyLabel("D&istance between Tabs:", distance_, this), 1, 0);
    sizes->addWidget(distance_, 1, 1);

    auto* placement =
        new QGroupBox(QStringLiteral("Tab Placement: Clostest to Cursor and..."), this);
    auto* placementRow = new QHBoxLayout(placement);
    for (QRadioButton* radio : placements_) {
        placementRow->addWidget(radio);
    }

    auto* perforations =
        new QGroupBox(QStringLiteral("Perforations (mouse bites) - for compensated only"), this);
    auto* perfGrid = new QGridLayout(perforations);
    perfGrid->addWidget(generate_, 0, 0);
    perfGrid->addWidget(BuddyLabel("&Tool", tool_, this), 0, 1);
    perfGrid->addWidget(tool_, 0, 2);
    perfGrid->addWidget(spacing_[0], 1, 0);
    perfGrid->addWidget(gap_, 1, 1, 1, 2);
    perfGrid->addWidget(spacing_[1], 2, 0);
    perfGrid->addWidget(holes_, 2, 1, 1, 2);
    perfGrid->addWidget(BuddyLabel("O&ffset from Edge:", offset_, this), 3, 0);
    perfGrid->addWidget(offset_, 3, 1, 1, 2);
    perfGrid->addWidget(new QLabel(QStringLiteral("(Positive offset is away from board)"), this), 4,
                        0, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(type);
    layout->addWidget(count);
    layout->addLayout(sizes);
    layout->addWidget(placement);
    layout->addWidget(perforations);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Disabling only stops the user from editing. DoDataExchange does not look at cornerMode, so
    // these fields are still filled, read and checked.
    if (cornerMode) {
        for (QWidget* field : {static_cast<QWidget*>(count_), static_cast<QWidget*>(distance_)}) {
            field->setEnabled(false);
        }
        for (QRadioButton* radio : types_) {
            radio->setEnabled(false);
        }
        for (QRadioButton* radio : placements_) {
            radio->setEnabled(false);
        }
    }
    // Comes last because the exchange touches every field, and all of them must exist by then.
    UpdateData(false);
}

// Works on copies of both records; values_ is assigned in the last statement, on a saving pass
// only. On a loading pass the copies are thrown away.
void CRoutTabsDlg::DoDataExchange(DialogExchange& exchange) {
    TAB_SETTINGS tabs = values_.tabs;
    PERFORATION_SETTINGS perf = values_.perf;
    DDX_Radio(exchange, types_, tabs.type);
    int count = tabs.count;
    DDX_IntInRange(exchange, *count_, count, 1, kMostTabs);
    tabs.count = count;
    ExchangeDatabaseLength(exchange, *length_, tabs.length, LengthCheck::kLength);
    ExchangeDatabaseLength(exchange, *distance_, tabs.distance, LengthCheck::kLength);
    DDX_Radio(exchange, placements_, tabs.placement);
    bool generate = perf.generate != 0;
    DDX_Check(exchange, *generate_, generate);
    int tool = perf.tool;
    DDX_IntInRange(exchange, *tool_, tool, 1, 255);
    int byNumber = perf.byNumber != 0 ? 1 : 0;
    DDX_Radio(exchange, spacing_, byNumber);
    ExchangeDatabaseLength(exchange, *gap_, perf.gap, LengthCheck::kDimension);
    // A stored count below zero shows as its size.
    int holes = std::abs(perf.holes);
    DDX_IntInRange(exchange, *holes_, holes, kLeastHoles, std::numeric_limits<int>::max());
    ExchangeDatabaseLength(exchange, *offset_, perf.offset, LengthCheck::kCoordinate);
    if (!exchange.Saving()) {
        return;
    }
    // A single tab has no neighbour, so its distance is not compared. For the other types an equal
    // distance is refused too: with a length of 100, a distance of 100 fails and 101 passes.
    if (tabs.type != kTabSingle &&
        static_cast<std::uint32_t>(tabs.distance) <= static_cast<std::uint32_t>(tabs.length)) {
        DDX_FailWithMessage(exchange, distance_, "Distance must be larger than Tab Length");
    }
    perf.generate = generate ? 1 : 0;
    perf.tool = tool;
    perf.byNumber = byNumber;
    perf.holes = holes;
    values_ = {tabs, perf};
}

bool AskRoutTabs(bool cornerMode, QWidget* parent) {
    // Declared before the dialog, which keeps a reference to it. After Cancel it is simply dropped
    // and the settings stay as they were.
    ROUT_TABS_VALUES values = RoutTabsValues(CamSettings());
    CRoutTabsDlg dialog(values, cornerMode, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    StoreRoutTabsValues(values, CamSettings());
    return true;
}

} // namespace kv
