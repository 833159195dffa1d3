// The archive of the text part that captions, measurements and calculations begin with: the
// text's position and its notation, as markup (archive versions 3 and later) or as plain
// 8-bit text (versions 1 and 2).
//
// Layouts (little-endian):
//   partitioned (internal form; external form of version 2 and later): 32-bit tag 2300,
//     32-bit total size, 32-bit fixed size 4, the fixed partition (16-bit left, 16-bit top),
//     the variable partition (16-bit byte count n, n bytes, a NUL, a pad byte when n + 3 is
//     odd); it occupies its total rounded up to a multiple of 4.
//   compact (external form of version 1): 16-bit left, 16-bit top, 16-bit n, n bytes, a
//     NUL; it occupies n + 7 rounded up to a multiple of 4.
// Every size and count read from an archive is checked against the bytes the side holds: a
// damaged archive is answered with 37, never read past its end.
#pragma once

#include <cstdint>

#include "books/archive_request.h"
#include "gobjdefs/gobj.h"

constexpr int32_t kTextArchiveTag = 2300;

// Sizes or converts the text part of the request (the start of every text kind's archive;
// a caller whose archive continues after the text finds its end with
// TextKind_AdvancePastNGExternalArchive). 0 or a result code: 9 lossy text, 12 notation
// that cannot be read (the intrinsic then holds an empty text), 37 damaged, 100 memory.
int32_t TextKind_NGArchive(ArchiveRequest* request, GObj gobj);
// The offset, from the side's address, of what follows its text part; 0, or 37 when the
// text part is damaged or runs past the side's size.
int32_t TextKind_AdvancePastNGExternalArchive(const ArchiveSpec* side, int32_t* next);
// Cuts the text of a partitioned archive of size bytes to *length bytes, dropping the
// blanks and "=" that end it (*length becomes what remains). A length of 0 changes
// nothing; 0 is answered, and nothing changes, when the length is not below the stored
// count or the archive is damaged.
int TextArchive_TruncateName(uint8_t* archive, int32_t size, uint16_t* length);
// The variable partition of a live text (the source, an intrinsic object side) in *size:
// its notation as markup, or as plain text in the encoding, with its count and NUL written
// to dest when given. 0, 9 lossy, 5 a text too long for the format (stored empty), 100
// memory.
int32_t IntrinsicTextGObjRef_ExternalizeString(uint8_t* dest, const ArchiveSpec* source, int plain, int32_t encoding,
                                               int32_t* size);
