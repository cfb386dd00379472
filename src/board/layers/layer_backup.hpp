#pragma once

#include "board/edit/undo.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <functional>

namespace kv {

class EditCommandScope;

// Copies of the elements of some layers, banks 0 and 1, made before a long
// command changes them, so that a cancel can put the layers back however
// much of the command's undo step the undo memory limit kept. Making the
// copies reads the user's abort between groups.
class LayerBackup {
public:
    explicit LayerBackup(const SET_OF_SMALL_INTS& layers);

    // The layers' elements replaced by the copies, the work banks emptied,
    // the banks' top layers and every element counter recounted. Once only;
    // allocates nothing.
    void Restore();

private:
    LAYER_DATA_LIST unselected_;
    LAYER_DATA_LIST selected_;
};

// Runs the change of the layers in the command's open step, a backup of them
// made first. On a cancel or failure, an exception or false, the layers are
// put back from the backup, since the undo memory limit may have ended the
// step's record, and the step is dropped without replaying it; the exception
// goes on. The change's answer.
bool ChangeLayersWithBackup(EditCommandScope& step, const SET_OF_SMALL_INTS& layers,
                            const std::function<bool()>& change);

} // namespace kv
