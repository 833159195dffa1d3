// TextConvert: runs of characters and whole memory blocks between UTF-16 (encoding 8, the
// core's own text) and the 8-bit encodings, which the platform converts; and line breaks
// in their native form (CR LF).
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

// Converts count units of the source (units of its encoding) and returns the number of
// destination units; with a null destination it only counts. One side must be UTF-16.
int32_t TextConvert_ConvertCharacterRun(void* destination, int32_t destinationEncoding, const void* source,
                                        int32_t count, int32_t sourceEncoding, int32_t* lossy);
// Replaces *block (count source units) by a new block of the converted text, with a 0 unit
// after it when terminate is set; *newCount is the converted count (terminator included).
// 0 when memory fails: the block stays and *newCount is the source count.
int TextConvert_ConvertMemRefConversion(MemRef* block, int32_t count, int terminate, int32_t* newCount,
                                        int32_t sourceEncoding, int32_t destinationEncoding, uint16_t allocFlags,
                                        int32_t* lossy);
// A new terminated copy (Porv_malloc; the caller frees it with Porv_free) in which every
// CR LF, lone CR and lone LF is CR LF; null when memory fails. A null text is fatal.
char16_t* TextConvert_ConvertToNativeLinebreaks(const char16_t* text);
