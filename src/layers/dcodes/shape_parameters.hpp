#pragma once

#include <string>

namespace kv {

struct DC_SHAPE;
struct DIX_DESC;

// How the two-value dialog shows the lengths of a kind.
struct SHAPE_DIMENSIONS_LOOK {
    std::string title;
    std::string labelX;
    std::string labelY;
};
// "Circle Dimensions" with "Size:" and "Hole:" for round, square, diamond and
// octagon; rectangles, obrounds and bullets keep "&X:" and "&Y:".
SHAPE_DIMENSIONS_LOOK ShapeDimensionsLook(int kind);

// The parameter dialogs of the shape kinds; each edits the shape in place
// and answers false on Cancel. The D-code editor's UI installs the real
// ones; headless runs keep this default, which cancels every dialog.
class ShapeDialogs {
public:
    virtual ~ShapeDialogs() = default;
    virtual bool EditDimensions(DC_SHAPE& /*shape*/, const SHAPE_DIMENSIONS_LOOK& /*look*/) {
        return false;
    }
    virtual bool EditRoundedRectangle(DC_SHAPE& /*shape*/) { return false; }
    virtual bool EditTarget(DC_SHAPE& /*shape*/) { return false; }
    virtual bool EditThermal(DC_SHAPE& /*shape*/) { return false; }
    virtual bool EditPolygonOutline(DC_SHAPE& /*shape*/) { return false; }
    // X a length, Y the D-code the cross is drawn with.
    virtual bool EditDrawnCross(DC_SHAPE& /*shape*/) { return false; }
    virtual bool EditCustom(DC_SHAPE& /*shape*/, DIX_DESC& /*record*/) { return false; }
    virtual bool EditTool(DC_SHAPE& /*shape*/, DIX_DESC& /*record*/) { return false; }
};

ShapeDialogs& ShapeDialogService();
// Null puts the default back; fixtures use it to put fakes in place.
void SetShapeDialogs(ShapeDialogs* dialogs);

// The dialog of the shape's kind on the working shape of the record's
// D-code, then the checks: a bullet narrower than high is refused ("X
// dimension must be equal or larger than the Y dimension" with messages),
// and the dimensions must be valid (not strict). Kinds without parameters
// are accepted ("Nothing to set for this shape type" with messages). True
// when confirmed and valid; the view then redraws the shapes.
bool EditShapeParameters(DC_SHAPE& working, bool showMessages, DIX_DESC& record);

} // namespace kv
