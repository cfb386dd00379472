#pragma once

namespace kv {

// The zoom and D-code fields apply on Enter and on losing the focus, and
// applying one moves the focus: one flag for both keeps an entry from being
// applied twice. Entered only when no field is being applied.
class BarFieldApplyScope {
public:
    BarFieldApplyScope();
    ~BarFieldApplyScope();
    BarFieldApplyScope(const BarFieldApplyScope&) = delete;
    BarFieldApplyScope& operator=(const BarFieldApplyScope&) = delete;

    bool Entered() const { return entered_; }

private:
    bool entered_;
};

} // namespace kv
