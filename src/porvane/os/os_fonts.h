// What the core asks of the platform's fonts: the plain and factory text styles, the
// default font of objects stored without one, the external record by which documents and
// the preferences file name a font, and a font's CSS family for the web export. A font
// number is an index into the platform's font table plus 1; 1 is the default font.
#pragma once

#include <cstdint>

struct MFS_Style;
struct ArchiveVersionInfo;

// What the reader of a font record knows of it: the record's size bounds the face read.
struct OS_FontRecordContext {
  const ArchiveVersionInfo* version;
  uint32_t recordBytes;
};

// Every attribute 1, then the default font (1), size 9 and no script level.
void OS_InitPlainTextStyle(MFS_Style* style);
// The factory style of text type 0..5 (labels, captions, values, buttons, tables, axis
// numbers); any other number gives the plain text style (font 1, size 9).
void OS_GetFactoryTextStyle(int32_t textType, MFS_Style* style);
// The font of an object stored without one: Arial (the default font when it is not
// installed) at size 13.
void OS_SetDefaultTextStyleFont(MFS_Style* style);
// The size in bytes of the font's external record (flags, terminated UTF-8 face, 2 reserved
// bytes), writing it when record is given; 0, with a warning, for a font the platform has
// no record of. Font numbers of 0 or less count as 1. The version is not used.
int32_t OS_ExternalizeFontData_NumBytes(uint8_t* record, int32_t fontNumber, const ArchiveVersionInfo* version);
// The font number of a stored record, found by its face without regard to case ("Geneva"
// is Arial, "Times" Times New Roman); no record, an unknown face and a face that does not
// end inside the context's record size give 1.
void OS_InternalizeFontData(int32_t* fontNumber, const uint8_t* record, const OS_FontRecordContext* context);
// A CSS font-family value for the font ("\"face\", serif" or sans-serif), at most 256
// code units with the terminator.
void OS_GetFontCSSFamily(char16_t* text, int32_t fontNumber);
