/*
 * Fills the selection toolbar from left to right and ties its combo to the job's current criterion
 * in both directions. A user's choice goes to SetSelectionCriterion, and the update pass brings
 * the combo back in line when the criterion changes elsewhere. Item indexes are used as criterion
 * values, so the combo's items must stand in the order of those values.
 */
#include "app/ui/bars/selection_bar.hpp"

#include "app/ui/bars/main_frame_bars.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/controls/criterion_combo.hpp"
#include "board/job.hpp"
#include "view/selection/current_state.hpp"
#include "view/ui/cor_width_combo.hpp"
#include "view/ui/view_window.hpp"

#include <QToolBar>
#include <cstdint>

namespace kv {

namespace {

// The criterion combo's control id.
constexpr int kCriterionCombo = 1120;

struct SELECTION_BUTTON {
    int id;
    const char* text;
};

// Inside, crossing and end points, then the combo, then the selection
// commands.
constexpr SELECTION_BUTTON kModeButtons[] = {
    {1110, "Inside"}, {1331, "Crossing"}, {33609, "Endpoints"}};
constexpr SELECTION_BUTTON kSelectButtons[] = {{1232, "Clear"},         {1106, "Invert"},
                                               {1096, "Global Select"}, {1097, "Global Add"},
                                               {1098, "Global Remove"}, {57642, "Select All"}};

} // namespace

void BuildSelectionBar(MainFrameBars& bars, CommandTable& commands, view::CZorb7View& view) {
    QToolBar& bar = *bars.ToolBar(BarId::kSelection);
    for (const SELECTION_BUTTON& button : kModeButtons) {
        bar.addAction(commands.Action(button.id, QString::fromUtf8(button.text)));
    }
    auto* criteria = new view::CCorWidthComboBox(&bar);
    criteria->setObjectName(QString::number(kCriterionCombo));
    FillCriterionCombo(view::CurrentState(CurrentJob()), *criteria);
    criteria->widthDirty = true;
    bar.addWidget(criteria);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the updater
    // below cannot set the criterion again. Focus goes back to the view so that the next keys
    // reach it and not the combo.
    QObject::connect(criteria, &QComboBox::activated, &view, [&view](int index) {
        view::SetSelectionCriterion(CurrentJob(), static_cast<std::uint8_t>(index), true);
        view.setFocus();
    });
    for (const SELECTION_BUTTON& button : kSelectButtons) {
        bar.addAction(commands.Action(button.id, QString::fromUtf8(button.text)));
    }
    // Holds the bare combo pointer; the combo belongs to the bar, so the bar must outlive the
    // table's update passes.
    commands.AddControlUpdater([criteria] {
        const int index = view::CurrentState(CurrentJob()).criterion;
        if (criteria->currentIndex() != index) {
            criteria->setCurrentIndex(index);
        }
    });
}

} // namespace kv
