#pragma once

// v rounded half away from zero: v + 0.5 truncated toward zero when v >= 0,
// v - 0.5 truncated otherwise.
int RoundToInt(double v);
