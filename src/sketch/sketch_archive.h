// The sketch header's archive: the first fields of the record (object count, window, the
// preferences, page ID, snap flag) and their 36-byte external form, the same for pages and
// custom tools. Little-endian:
//   0, 2   0 (ignored on reading)
//   4, 6   window left and top (signed 16-bit)
//   8, 10  version 1: window right and bottom; later: page ID, and bit 0 the snap-to-grid flag
//   12     0 (ignored)
//   16     angle unit code;  18 distance unit code (unsigned 16-bit)
//   20     trace fade speed on reading, written as 0;  22 0
//   24     object count at last save (32-bit);  28..35 0
// Later versions store no right and bottom: they are rebuilt from the book's window size.
#pragma once

#include <cstdint>

#include "books/archive_request.h"

constexpr int32_t kSketchHeaderExternalBytes = 36;

// The archive procedure of the sketch header (an intrinsic side names the sketch's handle,
// type 1, offset 0).
int32_t Sketch_ArchiveHeader(ArchiveRequest* request);
// Converts one header: to the external form (fromExternal 0) or from it (1). Reading a
// header shorter than 36 bytes converts nothing and answers 37; a longer one answers 4.
// Writing a unit code the format cannot hold writes the default and answers 5.
int32_t SketchArchConvert(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec* external);
