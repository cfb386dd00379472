/*
 * Moves the four sides of a box between a dialog's edits, their texts and database units. Exchange
 * should succeed before GetBox is called, because GetBox converts the texts without checking them.
 */
#include "foundation/ui/rect_edit_fields.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/ui/field_refusal.hpp"
#include "foundation/ui/number_dialogs.hpp"

#include <QLineEdit>

namespace kv {

bool RECT_EDIT_FIELDS::Exchange(const Edits& edits) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The text is stored before its check, so after a refusal the texts up to and including
        // the refused one are new and the later ones old.
        texts[i] = edits[i]->text().toStdString();
        if (!IsValidCoordinateValue(ParseLengthWithUnits(texts[i]))) {
            RefuseField(*edits[i], CoordinateRefusal(ParseNumberText(texts[i])));
            return false;
        }
    }
    return true;
}

std::array<std::int32_t, 4> RECT_EDIT_FIELDS::GetBox() const {
    std::array<std::int32_t, 4> values{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        values[i] = ParseLengthWithUnits(texts[i]);
    }
    return values;
}

void RECT_EDIT_FIELDS::SetBox(const std::array<std::int32_t, 4>& values, const Edits* edits) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The texts are updated even without edits, so GetBox works on the new values.
        texts[i] = DisplayLengthText(values[i]);
        if (edits != nullptr) {
            (*edits)[i]->setText(QString::fromStdString(texts[i]));
        }
    }
}

} // namespace kv
