#include "geometry/primitives/point_transforms.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

// Fails the test that leaves a point transform installed: later tests would
// silently compute through it.
class TransformLeakCheck : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& test) override {
        if (!IsCurrentTransformIdentity()) {
            SetCurrentTransform(nullptr);
            ADD_FAILURE() << test.test_suite_name() << "." << test.name()
                          << " left a point transform installed";
        }
    }
};

const bool kInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new TransformLeakCheck);
    return true;
}();

} // namespace

} // namespace kv
