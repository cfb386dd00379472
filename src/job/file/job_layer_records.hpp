#pragma once

#include <cstdint>

namespace kv {

struct JOB_FILE;
struct JOB_RECORD_READERS;
struct LYDESC;
struct SET_OF_SMALL_INTS;

// Holds data in a bank, or differs from its default descriptor.
bool LayerNeedsSaving(int layer);
// Tags 0 and 17 below version 6, one tag 23 (6 to 11) or 29 (12 and later)
// per layer that holds data or whose record reads back other than its
// default descriptor.
void WriteJobLayers(JOB_FILE& job, const SET_OF_SMALL_INTS& layers);
// Applies one layer record, every field of it (layer 0's too): on import
// layer 0 is dropped, the layer offset added, and a layer outside 1 to 255 or
// holding data keeps its descriptor.
void SetJobLayerDescriptor(const JOB_FILE& job, int layer, const LYDESC& desc);
// Tags 0, 17, 23 and 29.
void AddJobLayerReaders(JOB_RECORD_READERS& readers);

} // namespace kv
