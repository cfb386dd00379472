#include "board/elements/element_descriptor.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace kv {

namespace {

TEST(ElementDescriptorTest, ZeroSuppressionModes) {
    struct Case {
        int before;
        int mode;
        int read;
        int byte2Bit;
    };
    const Case cases[] = {{0, 1, 1, 1}, {1, 3, 3, 1}, {3, 2, 2, 1},
                          {2, 3, 3, 1}, {0, 3, 3, 0}, {1, 0, 0, 0}};
    for (const Case& c : cases) {
        NUMBER_FORMAT_BYTES format;
        SetZeroSuppressionMode(format, c.before);
        SetZeroSuppressionMode(format, c.mode);
        EXPECT_EQ(GetZeroSuppressionMode(format), c.read) << c.before << " then " << c.mode;
        EXPECT_EQ(format.byte2 & 0x01, c.byte2Bit) << c.before << " then " << c.mode;
    }
}

TEST(ElementDescriptorTest, DestroyingADescriptorKeepsSharedComponentData) {
    auto data = std::make_shared<QXT::ComponentInfo>();
    ELEMENT_REC first;
    first.kind = kComponent;
    first.component = std::make_unique<COMPONENT_RECORD>();
    first.component->component = data;
    ELEMENT_REC second;
    second.component = std::make_unique<COMPONENT_RECORD>();
    second.component->component = data;
    DestroyElementRecord(first);
    EXPECT_EQ(first.kind, kNoKind);
    EXPECT_EQ(first.component, nullptr);
    EXPECT_EQ(data.use_count(), 2);
    ELEMENT_REC empty;
    DestroyElementRecord(empty);
    EXPECT_EQ(empty.kind, kNoKind);
}

} // namespace

} // namespace kv
