#pragma once

namespace kv {

// The size of a database unit follows two process-wide settings: the unit
// system and the resolution factor (1000 or 100).

// True for a metric database (1 nm or 10 nm units), false for an inch-based
// one (0.1 or 1 microinch units).
bool MetricDatabase();
void SetMetricDatabase(bool metric);

// 1000 or 100; 100 until a job or a command sets it.
int ResolutionFactor();
void SetResolutionFactor(int factor);

} // namespace kv
