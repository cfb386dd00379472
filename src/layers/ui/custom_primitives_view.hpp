#pragma once

class QWidget;

namespace kv {

struct DIX_DESC;

// View GerberX Primitives: the D-code's shape written as aperture-macro text
// to a temporary file of its own and shown, titled "D%d: " with the custom
// shape's summary (also in the status bar). An engine error is reported by
// its code, a file that cannot be written as a write error; neither shows the
// text. The file is removed however it ends.
void ViewCustomShapePrimitives(const DIX_DESC& record, QWidget* parent);

} // namespace kv
