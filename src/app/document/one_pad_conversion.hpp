#pragma once

#include <cstdint>

namespace kv {

// All selected data will be replaced with a flashed pad (33877): the selected
// elements of the lowest layer holding any become one flash of a fitted or
// custom shape at the centre of their outlines' box, committed into the
// selection as one edit step, "One pad generated: D%d". Refused with "Nothing
// selected", "Selection is a pad already" or "Conversion failed". The D-code
// number made, or 0.
std::int32_t ConvertSelectionToOnePad();

} // namespace kv
