#pragma once

class QWidget;

namespace kv {

struct DC_SHAPE;

// Opens the parameter dialog of the shape's kind on the shape and checks the
// result: true when the dialog was confirmed and the dimensions are valid,
// and then the board's view is marked changed. Kinds with nothing to set
// count as confirmed (with messages, after "Nothing to set for this shape
// type"); a bullet narrower than it is high fails (with messages, in an error
// box). Custom (M) and NC-tool (N) shapes have no dialog here yet and fail.
// Modal dialogs, UI thread only.
bool EditShapeParameters(bool showMessages, DC_SHAPE& shape, QWidget* parent = nullptr);

} // namespace kv
