#pragma once

#include "foundation/element_banks.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// What the foundation library needs of the subsystems above it. Each owner
// installs its implementation from its layer's Install...Services(); until
// then the defaults below do nothing (or, for running out of memory, still
// report the error).

// Installed by InstallBoardServices (src/board/engine_services.cpp).
class BoardServices {
public:
    virtual ~BoardServices() = default;
    // Finishes the element group that insertion is filling, so the database is
    // consistent before a message is shown.
    virtual void CloseCurrentRegion() {}
    // Merges the work banks into the board; the number of elements committed.
    virtual int CommitNewElements(bool /*refresh*/, int /*mode*/) { return 0; }
    virtual void ClearBank(int /*bank*/, bool /*recordUndo*/) {}
    // Reports exhausted memory: error 101 with the size when it is known, else
    // error 43 without a message text, else error 142 with the text.
    virtual void HandleOutOfMemory(std::string_view message, std::uint32_t size);
    virtual void ClearDCodeUsageCounts() {}
    // The last active layer.
    virtual int ComputeActiveLayerRange() { return 0; }
    // Deletes the elements of one layer, with undo.
    virtual void DeleteLayerContents(int /*layer*/) {}
    // Zeroes the found and added-elements counters of an operation.
    virtual void ResetOperationCounters() {}
    virtual void SetViewChanged() {}
};

// The Qt shell installs the real one; headless runs keep this default.
class ShellServices {
public:
    virtual ~ShellServices() = default;
    // Posts the main frame's private message; nothing without a main frame.
    virtual void PostAppMessage(int /*subCode*/, long /*argument*/) {}
    // The same with a text that the message owns (sub-code 12); the text is
    // freed whether or not the message is handled.
    virtual void PostAppMessageText(int /*subCode*/, std::string /*text*/) {}
    virtual std::string ResourceString(int /*id*/) { return {}; }
    // The document's path name, or its title when it has no path.
    virtual std::string JobPathName() { return {}; }
};

// The Qt view installs the real one; headless runs keep this default.
class ViewServices {
public:
    virtual ~ViewServices() = default;
    virtual void WaitForRendering() {}
    virtual bool IsRendering() { return false; }
    virtual bool ViewWindowExists() { return false; }
    virtual bool ViewHasFocus() { return false; }
    virtual void SetViewFocusMark(bool /*mark*/) {}
    virtual void RedrawViewIfChanged() {}
    // Invalidates the whole view whatever the view-changed flag says.
    virtual void RedrawView() {}
    // The view drawn afresh and saved as a bitmap file in screen colours;
    // false without a view or when the file could not be written.
    virtual bool CaptureViewToBitmapFile(const std::string& /*path*/) { return false; }
};

// The settings subsystem installs the real one; until it exists this default
// serves.
class SettingsServices {
public:
    virtual ~SettingsServices() = default;
    virtual void SetSelectionInside(bool /*on*/) {}
};

BoardServices& BoardService();
ShellServices& ShellService();
ViewServices& ViewService();
SettingsServices& SettingsService();

// Null puts the default back; fixtures use these to put fakes in place.
void SetBoardServices(BoardServices* services);
void SetShellServices(ShellServices* services);
void SetViewServices(ViewServices* services);
void SetSettingsServices(SettingsServices* services);

// The foundation's layer of the composition root, called at start-up before
// the layers above install theirs. The foundation's own answers are the
// defaults above and the platform starts on its headless and POSIX sets, so
// it has nothing to put in place today. Idempotent.
void InstallFoundationServices();

} // namespace kv
