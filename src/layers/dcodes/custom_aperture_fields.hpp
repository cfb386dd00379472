#pragma once

#include <array>
#include <string>

namespace kv {

struct DC_SHAPE;

// The custom kinds as the Custom Aperture dialog lists them: item i is kind
// i + 1.
inline constexpr std::array<const char*, 3> kCustomKindNames = {"MDA", "GerberX", "Subfigure"};

// The list item that shows the shape's custom kind (-1 for none) and its
// name; an empty name for a shape that is not custom.
int CustomKindItem(const DC_SHAPE& shape);
std::string CustomShapeName(const DC_SHAPE& shape);

// Empty for a name a custom shape keeps whole. A name longer than its 30
// characters is refused with "A maximum of %d characters are allowed in
// custom aperture name:\n%s" rather than cut, which would name another file.
std::string CustomNameRefusal(const std::string& name);
// The dialog's fields into an M shape (other shapes keep theirs): the kind
// of the list item and the name; false, the shape unchanged, for a refused
// name.
bool StoreCustomApertureFields(DC_SHAPE& shape, int kindItem, const std::string& name);

} // namespace kv
