/*
 * Lets the user recolour the violation groups and choose which categories are shown. Two constant
 * tables describe the rows, and one page class turns either table into buttons, swatches, check
 * boxes and counts. Both pages edit the same DRC_ERROR_TYPES: colours change as soon as they are
 * picked, check boxes through the data exchange. The caller has to drop its copy when the sheet
 * returns false, because picked colours are not undone here.
 */
#include "checks/ui/drc_error_types_sheet.hpp"

#include "foundation/text/format.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/colour_swatch.hpp"
#include "foundation/ui/property_sheet.hpp"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <span>
#include <vector>

namespace kv {

namespace {

// Marks a missing category or group. It has to be tested before the cast to std::size_t, which
// would turn -1 into a huge index.
constexpr int kNone = -1;

// A row of a page: its label, the category its check box shows (none for
// the annular ring's colour row) and the colour group its button and swatch
// edit (none for the ring's kinds, which share the ring's colour).
struct ERROR_TYPE_ROW {
    const char* label;
    int category;
    int group;
};

// Category and group numbers part after the soldermask row: the ring's colour takes group 4, so
// Outline is category 4 with group 5 and Silkscreen category 5 with group 6. The numbers index the
// arrays of DRC_ERROR_TYPES and have to stay within them.
constexpr ERROR_TYPE_ROW kViolationRows[] = {
    {"&Trace to trace", 0, 0},   {"Trace to pa&d", 1, 1}, {"&Pad to pad", 2, 2},
    {"&Soldermask", 3, 3},       {"&Outline", 4, 5},      {"Sil&kscreen", 5, 6},
    {"&Annular ring", kNone, 4}, {"O&uter", 6, kNone},    {"Plan&e", 7, kNone},
    {"T&hermal", 8, kNone},      {"&No pad", 9, kNone},   {"Othe&r", 10, kNone},
};
constexpr ERROR_TYPE_ROW kMoreViolationRows[] = {
    {"PP &Contact", 11, 7},
    {"&Disconnection", 12, 8},
    {"&Unterminated", 13, 9},
    {"&Intersection", 14, 10},
};

void PaintSwatch(QLabel& swatch, std::uint32_t colour) {
    swatch.setStyleSheet(
        QStringLiteral("background-color: %1").arg(ColorFromColorRef(colour).name()));
}

// One page of rows: name buttons that pick a group's colour, its swatch,
// the category's check box and its count.
class CDRCErrorsPickDlg final : public CPropertyPage {
public:
    // A row with a group gets a button and a swatch, one with a category a check box and a count.
    // "Annular ring" thus has only the first pair and "Outer" only the second.
    CDRCErrorsPickDlg(const char* title, std::span<const ERROR_TYPE_ROW> rows,
                      DRC_ERROR_TYPES& types)
        : CPropertyPage(title), types_(types) {
        auto* grid = new QGridLayout(this);
        int line = 0;
        for (const ERROR_TYPE_ROW& row : rows) {
            if (row.group != kNone) {
                auto* button = new QPushButton(QString::fromUtf8(row.label), this);
                auto* swatch = new QLabel(this);
                swatch->setMinimumWidth(24);
                PaintSwatch(*swatch, types_.colours[static_cast<std::size_t>(row.group)]);
                const auto group = static_cast<std::size_t>(row.group);
                connect(button, &QPushButton::clicked, this,
                        [this, swatch, group] { PickColour(*swatch, group); });
                grid->addWidget(button, line, 0);
                grid->addWidget(swatch, line, 1);
            }
            if (row.category != kNone) {
                const auto category = static_cast<std::size_t>(row.category);
                // The label goes on the check box only when no button carries it already, so it
                // appears once per row.
                auto* box = new QCheckBox(
                    row.group == kNone ? QString::fromUtf8(row.label) : QString(), this);
                boxes_.push_back({box, category});
                grid->addWidget(box, line, 2);
                grid->addWidget(new QLabel(QString::number(types_.counts[category]), this), line,
                                3);
            }
            ++line;
        }
        // The empty row after the last one takes the spare height and keeps the rows together at
        // the top.
        grid->setRowStretch(line, 1);
    }

protected:
    void DoDataExchange(DialogExchange& exchange) override {
        for (auto& [box, category] : boxes_) {
            DDX_Check(exchange, *box, types_.shown[category]);
        }
    }

private:
    void PickColour(QLabel& swatch, std::size_t group) {
        const QColor chosen =
            QColorDialog::getColor(ColorFromColorRef(types_.colours[group]), this);
        // A cancelled colour dialog returns an invalid colour, which leaves group and swatch
        // unchanged.
        if (chosen.isValid()) {
            types_.colours[group] = ColorRefFromColor(chosen);
            PaintSwatch(swatch, types_.colours[group]);
        }
    }

    DRC_ERROR_TYPES& types_;
    std::vector<std::pair<QCheckBox*, std::size_t>> boxes_;
};

} // namespace

bool ShowDrcErrorTypesSheet(DRC_ERROR_TYPES& types, QWidget* parent) {
    // The title counts the violations of all categories, including those whose check box is off.
    int total = 0;
    for (const int count : types.counts) {
        total += count;
    }
    const std::string title = FormatString("%d DRC Violations", total);
    CPropertySheet sheet(title.c_str(), parent);
    sheet.AddPage(new CDRCErrorsPickDlg("Violations", kViolationRows, types));
    sheet.AddPage(new CDRCErrorsPickDlg("More Violations", kMoreViolationRows, types));
    return sheet.exec() == QDialog::Accepted;
}

} // namespace kv
