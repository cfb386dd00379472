#pragma once

#include "board/edit/undo.hpp"
#include "foundation/containers/small_int_set.hpp"

namespace kv {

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

} // namespace kv
