#pragma once

#include "view/render/renderer.hpp"

namespace kv::view {

// The renderer draws into the rasters only, not onto its target, while this
// lives; the target comes back however the scope ends.
class DetachedTargetScope {
public:
    DetachedTargetScope() : renderer_(TheRenderer()), saved_(renderer_.Target()) {
        renderer_.AttachTarget(nullptr);
    }
    ~DetachedTargetScope() { renderer_.AttachTarget(saved_); }
    DetachedTargetScope(const DetachedTargetScope&) = delete;
    DetachedTargetScope& operator=(const DetachedTargetScope&) = delete;

private:
    RENDERER& renderer_;
    RENDER_TARGET* saved_;
};

} // namespace kv::view
