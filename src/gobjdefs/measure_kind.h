// The measurement kind (row 7 of the kind table): creation from a creation record (or the
// defaults of its relation), disposal, the clone for worker threads and the debug
// description. Its record is ValueKindData (calc/value_kinds.h); its relations are in
// gobjcons/measure_constraints.h, its text in gobjdefs/measure_appearance.h and its
// archive in gobjdefs/measure_archive.h.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Initialises a new measurement from the MeasureAllocData (or the defaults of its
// relation's row without one), taking over its text and custom name; with no object
// releases what the record holds. 1, or 0 to refuse the object. The notation is built by
// the first refresh.
int MeasureKind_postAllocInit(GObj gobj, void* data);
// Frees the custom name, then the text part.
void MeasureKind_preDispose(GObj gobj);
// A copy for evaluation on a worker thread: no name, no notation. None when memory is
// refused.
GObj MeasureKind_Clone(GObj gobj);
// "Measurement " in the log, with "[" and "] " when the measurement is defined.
void MeasureKind_DebugPrint(int32_t logFile, GObj gobj);
