/*
 * Keeps the one current source of later answers, which a scope installs and its destructor puts
 * back, so a nested call's end restores the outer call's source.
 */
#include "script/automation/later_answer.hpp"

#include <utility>

namespace kv {

namespace {

std::function<LaterAnswer()>& CurrentTake() {
    static std::function<LaterAnswer()> take;
    return take;
}

} // namespace

LaterAnswer TakeAnswerForLater() {
    const std::function<LaterAnswer()>& take = CurrentTake();
    // Calling an empty std::function would throw, so outside a scope the result is an empty answer
    // instead.
    return take ? take() : LaterAnswer();
}

LaterAnswerScope::LaterAnswerScope(std::function<LaterAnswer()> take)
    : previous_(std::exchange(CurrentTake(), std::move(take))) {}

LaterAnswerScope::~LaterAnswerScope() {
    CurrentTake() = std::move(previous_);
}

} // namespace kv
