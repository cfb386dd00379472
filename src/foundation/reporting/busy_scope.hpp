#pragma once

namespace kv {

// Marks a long operation. Level 1 suspends view drawing; 2 also disables the
// main window and the modeless windows; 3 also minimises the main frame. A
// level raised by an inner scope stays in force until the outermost ends.
class CBusyScope {
public:
    explicit CBusyScope(int level);
    ~CBusyScope();
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;
};

// A level-1 busy scope showing "Working"; at its end the working text is
// cleared and both work banks are emptied.
class CBusyWorkingScope {
public:
    CBusyWorkingScope();
    ~CBusyWorkingScope();
    CBusyWorkingScope(const CBusyWorkingScope&) = delete;
    CBusyWorkingScope& operator=(const CBusyWorkingScope&) = delete;

private:
    CBusyScope busy_;
};

void SuspendViewDrawing(bool on);
void SuspendDrawingCount(bool on);
bool ViewDrawingSuspended();

bool IsBusy();
int BusyLevel();
unsigned BusyNesting();
// Automation's DisableApplication: true keeps a level-2 scope open between
// calls, false ends it.
void DisableApplication(bool disable);

// Minimises the main frame (keeping its placement) or restores it. The state
// is 0 until start-up has finished, 1 and 2 while minimised by this, 3 normal.
void SaveOrRestoreMainPlacement(bool minimise, bool mark);
int MainPlacementState();
void SetMainPlacementState(int state);

} // namespace kv
