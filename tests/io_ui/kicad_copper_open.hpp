#pragma once

#include "../app_ui/user_input.hpp"
#include "board/layers/layer_sets.hpp"
#include "sample_folder.hpp"

#include <QDir>
#include <QMenu>
#include <gtest/gtest.h>

namespace kv {

// kicad-older's two copper layers opened through File ▸ Open, the way a user
// opens files; the current folder is put back.
inline void OpenOlderKicadCopperLayers(const QMenu* fileMenu) {
    const QString current = QDir::currentPath();
    const QString boardFolder =
        QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older")));
    UserSteps open;
    AddFileOpenSteps(open, fileMenu, boardFolder,
                     QStringLiteral("\"chibi_2024-F.Cu.gbr\" \"chibi_2024-B.Cu.gbr\""));
    open.Then("the board read", [] { return TopWindow() == nullptr && HighestUsedLayer() == 2; },
              {});
    ASSERT_EQ(open.Run(), "");
    QDir::setCurrent(current);
}

} // namespace kv
