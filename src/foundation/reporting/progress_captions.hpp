#pragma once

#include <string>

namespace kv {

// Phases of a long operation swap the caption (the prefix) of the current
// progress reporter and put the previous one back when they end.
std::string SwapProgressCaption(const std::string& caption);
// As SwapProgressCaption, and shows the caption with the count at once.
std::string SwapProgressCaptionAndShow(const std::string& caption, int count);
void SetProgressCaption(const std::string& caption);

// The caption for the scope's life; the previous one comes back however the
// scope ends.
class ProgressCaptionScope {
public:
    explicit ProgressCaptionScope(const std::string& caption)
        : previous_(SwapProgressCaption(caption)) {}
    ~ProgressCaptionScope() { SetProgressCaption(previous_); }
    ProgressCaptionScope(const ProgressCaptionScope&) = delete;
    ProgressCaptionScope& operator=(const ProgressCaptionScope&) = delete;

private:
    std::string previous_;
};

} // namespace kv
