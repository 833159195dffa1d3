// The archive of measurements (calculations and parameters begin with it): the text part,
// which carries only a custom name, never the shown text, then the measurement part, the
// whole padded to a multiple of 4 bytes.
//
// Measurement part (little-endian 16-bit fields):
//   internal form, external form of version 3 and later: size 6, name origin, precision;
//   external version 1: name length in the old text, reserved, template flag, precision;
//   external version 2 (read only): size, name length, reserved, template flag, precision.
#pragma once

#include <cstdint>

#include "books/archive_request.h"
#include "gobjdefs/gobj.h"

// Sizes or converts a measurement between its live object (or creation record), internal
// and external forms. 0, or a result code: 37 damaged, 100 memory, or the text part's.
int32_t MeasureKind_NGArchive(ArchiveRequest* request, GObj gobj);
// The name tree a live measurement's archive writes in its text part (versions 3 and later):
// its custom name, or null when it writes an empty text. A save names the fonts of this tree.
MemRef MeasureKind_StoredName(GObj live);
// The offset from the side's address just after its measurement archive (what a
// calculation's archive continues with); 0, or 37 when the archive is damaged or runs past
// the side's size.
int32_t MeasureKind_AdvancePastNGExternalInternalArchive(const ArchiveSpec* side, int32_t* end);
