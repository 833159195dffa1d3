// The font and style tables of a page or tool body. Platform font ids mean nothing outside
// the running program, so a body carries its own font table (a 1201 triple per font, naming
// it) and style table (a 1203 triple per distinct style, its font as a table number); each
// object names its style by index (2008), or, in the oldest formats, carries its size, face
// and font number itself (2006).
//
// Both tables exist only while one body is read or written; they are process-wide and not
// re-entrant.
#pragma once

#include <cstdint>

#include "books/archive_request.h"
#include "gobjdefs/gobj.h"
#include "mfs/mfs_style.h"
#include "porvane/stream.h"

constexpr uint32_t kFontTripleKey = 1201;
constexpr uint32_t kStyleTripleKey = 1203;
constexpr uint32_t kTextStyleTripleKey = 2008;
constexpr uint32_t kOldTextStyleTripleKey = 2006;
constexpr uint16_t kFontNotInTable = 0xFFFF;
constexpr int32_t kFontTableLimit = 0x8000;

// An entry of the style table: the style (its font attribute the platform font id) and the
// font's number in the font table.
struct FontStyleEntry {
  MFS_Style style;
  int16_t fontNumber;
};
static_assert(sizeof(FontStyleEntry) == 24, "a style entry takes 24 bytes");

// One object of a body being written, in writing order: the object and its style index
// (-1 for an object without text).
struct SaveTableEntry {
  GObj object;
  int32_t styleIndex;
};

// Builds both tables from the objects of entries 1 to count (entry 0 is not used) and records
// each object's style index in its entry. 0, or 100 with both tables freed.
int32_t Font_InitializeFontIOForWriting(SaveTableEntry* entries, int32_t count);
// The 1201 triples, and for file versions above 3 the 1203 triples.
int32_t Font_WriteFontAndStyleTables(StreamID stream, const ArchiveVersionInfo* info);
// Key 2008 (fatal for an index outside the table); key 2006 of the oldest formats.
int32_t Font_WriteTextStyleTriple(StreamID stream, GObj object, int32_t styleIndex);
int32_t Font_WriteF1F2TextStyleTriple(StreamID stream, GObj object, int32_t styleIndex);
// Creates both tables for reading; for component version 2 or earlier entry 0 is the
// default font. 0 or 100.
int32_t Font_InitializeFontIOForReading(const ArchiveVersionInfo* info);
// Reads the run of 1201 triples, and the run of 1203 triples. A second run of either in one
// body is damage (37).
int32_t Font_ReadFontTable(StreamID stream, const ArchiveVersionInfo* info);
int32_t Font_ReadStyleTable(StreamID stream);
// Each reads its triple only when it is the next one; otherwise 0 and the style untouched.
// Numbers out of range fall back as logged and never fail the read.
int32_t Font_ReadTextStyleTriple(StreamID stream, const ArchiveVersionInfo* info, MFS_Style* style);
int32_t Font_ReadF1F2TextStyleTriple(StreamID stream, const ArchiveVersionInfo* info, MFS_Style* style);
// Frees both tables (after reading as well).
void Font_TerminateFontIOForWriting();

// The font's number, or kFontNotInTable.
uint16_t Font_FindFontIndex(int32_t platformFont);
// The font's number, the font added when new: 0, or 100 (number 0) when the table is full.
int32_t Font_FindOrAddFontIndex(int32_t platformFont, uint16_t* fontNumber);
// Table lookups for writers and readers of text outside the body writer; without a table
// (or outside it) the value passes through unchanged.
int32_t Font_ExternalizePlatformFontToIndex(int32_t platformFont);
int32_t Font_InternalizeIndexToPlatformFont(int32_t fontNumber);
// Fatal outside the table.
int32_t Font_GetPlatformFontID(int32_t fontNumber);
int32_t Font_GetFontCount();
int32_t Font_GetStyleCount();
// The style table's entry (none outside it).
const FontStyleEntry* Font_GetStyleEntry(int32_t index);
// The object's text style as it is stored: the style kept in its record.
MFS_Style Font_GetGObjTextStyle(GObj object);
// Adds the font to the table while it is built; the first failure is kept for the builder.
int32_t Font_CollectFontCallback(int32_t platformFont);
