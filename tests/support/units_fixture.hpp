#pragma once

#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"

#include <cstdint>
#include <gtest/gtest.h>

namespace kv {

// Display units and resolution chosen for a scope, put back at its end.
class DisplayUnitsScope {
public:
    DisplayUnitsScope() { BindDisplayUnits(&code_); }
    // Display unit code at the resolution factor (1000: 1 nm or 0.1 microinch).
    DisplayUnitsScope(int code, int resolution) : DisplayUnitsScope() { Use(code, resolution); }
    ~DisplayUnitsScope() {
        BindDisplayUnits(nullptr);
        SetResolutionFactor(savedResolution_);
        SetDisplayUnits(kUnitsInch);
        SetMetricDatabase(savedMetric_);
    }
    DisplayUnitsScope(const DisplayUnitsScope&) = delete;
    DisplayUnitsScope& operator=(const DisplayUnitsScope&) = delete;

    void Use(int code, int resolution) {
        code_ = static_cast<std::int8_t>(code);
        SetResolutionFactor(resolution);
        SetDisplayUnits(code);
    }

private:
    std::int8_t code_ = kUnitsInch;
    int savedResolution_ = ResolutionFactor();
    bool savedMetric_ = MetricDatabase();
};

// Display units and resolution chosen by the test, put back afterwards.
class UnitsTest : public ::testing::Test {
protected:
    void Use(int code, int resolution) { units_.Use(code, resolution); }

private:
    DisplayUnitsScope units_;
};

} // namespace kv
