// What the core asks of the platform's fonts: the factory text styles, and the external
// record by which documents and the preferences file name a font. A font number is an
// index into the platform's font table plus 1; 1 is the default font.
#pragma once

#include <cstdint>

struct MFS_Style;
struct ArchiveVersionInfo;

// The factory style of text type 0..5 (labels, captions, values, buttons, tables, axis
// numbers); any other number gives the plain text style (font 1, size 9).
void OS_GetFactoryTextStyle(int32_t textType, MFS_Style* style);
// The size in bytes of the font's external record (flags, terminated UTF-8 face, 2 reserved
// bytes), writing it when record is given; 0, with a warning, for a font the platform has
// no record of. Font numbers of 0 or less count as 1. The version is not used.
int32_t OS_ExternalizeFontData_NumBytes(uint8_t* record, int32_t fontNumber, const ArchiveVersionInfo* version);
// The font number of a stored record, found by its face without regard to case; no record
// and an unknown face give 1. The record must hold a terminated face.
void OS_InternalizeFontData(int32_t* fontNumber, const uint8_t* record, const ArchiveVersionInfo* version);
