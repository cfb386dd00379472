#pragma once

#include "platform/message_boxes.hpp"

#include <QPointer>
#include <QWidget>

namespace kv::platform {

// Message boxes as QMessageBox, the choice as a QInputDialog list.
class QtMessageBoxes final : public IMessageBoxes {
public:
    BoxAnswer Show(const BoxRequest& request) override;
    void Beep(BoxIcon kind) override;
    std::string Choose(const std::string& caption, const std::vector<std::string>& choices,
                       std::size_t preset) override;

    void SetMainWindow(QWidget* window) { mainWindow_ = window; }

private:
    QWidget* OwnerOf(BoxOwner owner) const;

    QPointer<QWidget> mainWindow_;
};

} // namespace kv::platform
