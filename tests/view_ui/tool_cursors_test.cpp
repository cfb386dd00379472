#include "view/input/tool_looks.hpp"
#include "view/ui/tool_cursors.hpp"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>
#include <set>

namespace kv::view {
namespace {

// Every pointer a tool can show, in every look it takes, is a picture of our
// own; the two the tools' table uses beyond the listed ones included.
TEST(ToolCursorsTest, EveryToolPointerIsAPictureOfItsOwn) {
    std::set<std::uint16_t> ids = {543, 567, 568};
    for (const std::uint32_t tool : ToolCommandIds()) {
        for (const bool shift : {false, true}) {
            for (const bool ctrl : {false, true}) {
                for (const std::int32_t step : {0, 1, 2, 3}) {
                    TOOL_LOOK_CONTEXT context;
                    context.step = step;
                    context.shift = shift;
                    context.ctrl = ctrl;
                    context.pivotAtCursor = true;
                    ids.insert(LookupToolLook(tool, context).cursor);
                }
            }
        }
    }
    ids.erase(kArrowCursor);
    for (const std::uint16_t id : ids) {
        const QCursor cursor = MakeToolCursor(id);
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor) << id;
        const QImage image = cursor.pixmap().toImage();
        EXPECT_EQ(image.size(), QSize(32, 32)) << id;
    }
    EXPECT_EQ(MakeToolCursor(kArrowCursor).shape(), Qt::ArrowCursor);
    EXPECT_EQ(MakeToolCursor(9999).shape(), Qt::ArrowCursor);
}

} // namespace
} // namespace kv::view
