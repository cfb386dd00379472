/*
 * Keeps one installed hooks pointer that is never null, because installing null puts the default
 * object back.
 */
#include "view/view_hooks.hpp"

namespace kv::view {

namespace {

ViewHooks defaultViewHooks;
ViewHooks* installedViewHooks = &defaultViewHooks;

} // namespace

ViewHooks& TheViewHooks() {
    return *installedViewHooks;
}

void SetViewHooks(ViewHooks* hooks) {
    installedViewHooks = hooks != nullptr ? hooks : &defaultViewHooks;
}

} // namespace kv::view
