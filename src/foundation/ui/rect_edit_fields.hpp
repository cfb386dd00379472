#pragma once

#include <array>
#include <cstdint>
#include <string>

class QLineEdit;

namespace kv {

// The four sides of a box as coordinate texts in a dialog's four edits, in
// the order the dialog lays them out.
struct RECT_EDIT_FIELDS {
    using Edits = std::array<QLineEdit*, 4>;

    std::array<std::string, 4> texts;

    // Reads the edits into the texts and checks each as a coordinate; the
    // first that is not one is refused in its edit and gives false.
    bool Exchange(const Edits& edits);
    // The texts as lengths in database units (a unit word selects the unit).
    std::array<std::int32_t, 4> GetBox() const;
    // The values in the display units; with edits, shown in them too.
    void SetBox(const std::array<std::int32_t, 4>& values, const Edits* edits = nullptr);
};

} // namespace kv
