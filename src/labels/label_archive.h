// The archive of an object's label data in its three forms: intrinsic (the LabelData inside
// an object), internal (the 48-byte record with the text after it, 2 length + 50 bytes) and
// external, the file form (little-endian):
//   0 state, 2 shown, 4 aux, 6 offsetX, 8 offsetY (16-bit each), 10 and 12 zero,
//   14 position (double), 22 n (text bytes), 24 the text in the side's 8-bit encoding,
//   a 0 byte and padding to an even size: (n + 26) rounded down to even bytes in all.
#pragma once

#include <cstdint>

struct ArchiveRequest;

// Result codes besides the shared ones.
constexpr int32_t kLabelArchive_SkipObject = 12;    // a state above 8: the reader skips the object
constexpr int32_t kLabelArchive_CannotSave = 13;    // not representable in archive version 1
constexpr int32_t kLabelArchive_UnknownRequest = 28;
constexpr int32_t kLabelArchive_Lossy = 9;          // characters the encoding could not hold

// Converts (operation 0) or sizes the destination (1). An intrinsic side names the object's
// handle (types 0 and 8) or the address of a LabelData (types 2 and 7). Reading into an
// object replaces its whole label data, and only once the new text is in place. An external
// record too short for its header or its text length gives 37; a longer one is read as far
// as its text goes. Swapping and advancing are not offered (fatal).
int32_t Label_Archive(ArchiveRequest* request);
