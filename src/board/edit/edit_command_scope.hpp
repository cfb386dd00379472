#pragma once

#include <functional>

namespace kv {

// The frame of an editing command: one edit step (one undo step) from
// construction to destruction, and a command that fails or is cancelled
// leaves the board as it found it. With the undo history off (a memory limit
// of 0) the step records all the same and a command that succeeds forgets
// it.
class EditCommandScope {
public:
    EditCommandScope();
    ~EditCommandScope();
    EditCommandScope(const EditCommandScope&) = delete;
    EditCommandScope& operator=(const EditCommandScope&) = delete;

    // Runs the command's work. When it throws, the command is abandoned and
    // the exception shown by the standard handler ("Aborted" for a cancel);
    // when it answers false (its failure already reported), the command is
    // abandoned. True when the work succeeded.
    bool Run(const std::function<bool()>& work);

    // Discards the new elements still waiting in the work banks, closes the
    // step and takes back what it recorded: consumed elements return, and
    // what was committed during the step goes again. A step that was already
    // open when the command began is left to whoever opened it.
    void Abandon();
    // The same, but what the step recorded is forgotten, not taken back: for
    // a command that has put the board back itself, where replaying the
    // record would undo that.
    void Drop();

private:
    void Close(bool takeBack);

    bool ownsStep_;
    bool undoOff_;
    bool open_ = true;
};

} // namespace kv
