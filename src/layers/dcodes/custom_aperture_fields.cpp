/*
 * Carries the kind and name of a custom aperture between a shape and the dialog's fields. The
 * stored kind counts from 1 and the list item from 0, so reading subtracts one and storing adds it
 * back.
 */
#include "layers/dcodes/custom_aperture_fields.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "foundation/text/format.hpp"

namespace kv {

int CustomKindItem(const DC_SHAPE& shape) {
    const CUSTOM_SHAPE_DATA* data = GetCustomShapeData(shape);
    // A stored kind of 2 selects item 1, and a stored 0 gives -1, as if nothing were selected.
    return data != nullptr ? static_cast<int>(data->origin) - 1 : -1;
}

std::string CustomShapeName(const DC_SHAPE& shape) {
    const CUSTOM_SHAPE_DATA* data = GetCustomShapeData(shape);
    return data != nullptr ? data->name : std::string();
}

std::string CustomNameRefusal(const std::string& name) {
    if (name.size() <= kCustomNameLimit) {
        return {};
    }
    return FormatString("A maximum of %d characters are allowed in custom aperture name:\n%s",
                        static_cast<int>(kCustomNameLimit), name);
}

bool StoreCustomApertureFields(DC_SHAPE& shape, int kindItem, const std::string& name) {
    // A shape of another kind counts as success, which leaves false to mean a refused name and
    // nothing else.
    if (shape.kind != kShapeCustom || shape.custom == nullptr) {
        return true;
    }
    // Checked before the first write, so a refusal cannot leave a new kind beside the old name.
    if (!CustomNameRefusal(name).empty()) {
        return false;
    }
    // An item outside the list, such as -1 for no selection, keeps the stored kind while the name
    // is still replaced.
    if (kindItem >= 0 && kindItem < static_cast<int>(kCustomKindNames.size())) {
        shape.custom->origin = static_cast<std::uint8_t>(kindItem + 1);
    }
    shape.custom->name = name;
    return true;
}

} // namespace kv
