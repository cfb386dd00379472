#pragma once

#include "board/elements/element_properties.hpp"

namespace kv {

struct JOB_FILE;
struct JOB_RECORD_READERS;
struct SET_OF_SMALL_INTS;

// Tag 24 (the property names and the Text values) and tag 25 (one record per
// property of each written element, numbered as the element section holds
// them), from version 8 when the registry holds names.
void WriteJobProperties(JOB_FILE& job, const SET_OF_SMALL_INTS& layers);
// Tags 24 and 25.
void AddJobPropertyReaders(JOB_RECORD_READERS& readers);
// After job.elementCount was increased for an element: appends the
// element's properties to the list (null: the element was dropped and its
// records are passed over). Error 95 for an unknown name index.
void ReadJobElementProperties(JOB_FILE& job, EL_PROP_LIST* list);

} // namespace kv
