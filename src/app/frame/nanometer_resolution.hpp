#pragma once

namespace kv {

// Records NanometerResolution; a change of the database resolution (1 nm when
// on, 10 nm when off) converts the job and the view's state with it.
void SetNanometerResolution(bool on);

} // namespace kv
