#pragma once

namespace kv {

// Convert full circles to pads (33871): asks "Include D Code width also?"
// (Cancel ends the command), then every selected full-circle arc becomes a
// flash of a round D-code of its diameter (plus its aperture's width when
// asked) at its centre, in its place; the new pads become the selection.
// Every D-code is found or made before anything is committed: when one
// cannot be made the whole step is taken back. "%d circles converted"; the
// number converted, -1 when the command ended without a change.
int ConvertFullCirclesToPads();

// Converts pads of shape O to traces (33835): every selected flash of an
// obround aperture that is not round becomes a straight draw along its
// longer axis (turned by the aperture's rotation) with a round aperture of
// its smaller side, selected. As above, a D-code that cannot be made takes
// the whole step back. "%d pads converted to traces"; the number converted,
// -1 when the command ended without a change.
int ConvertObroundPadsToTraces();

} // namespace kv
