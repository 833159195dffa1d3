// The font and style tables of one body. Numbers read from a document are checked against
// the tables before they are used; a number out of range falls back as the reader expects
// and never fails the read.
#include "books/font_io.h"

#include <cstring>

#include "books/file_util.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_methods.h"
#include "gobjutil/text_size_style.h"
#include "porvane/debug/porv_assert.h"
#include "mfs/mfs_stream.h"
#include "porvane/dynarray.h"
#include "porvane/os/os_fonts.h"
#include "porvane/os/os_text.h"
#include "sketch/sketch.h"

namespace {

// Builds, writes, reads and looks up the font and style tables of one body. For writing, the
// tables are built from the objects first, then written as triples, and after that each object's
// style is written as an index into them. For reading, the tables are created, the fonts read
// before the styles that refer to them, and the objects' style triples resolved last. Both
// directions share the two process-wide arrays below, so one body must be finished and its tables
// freed before another starts. Functions report failure through a result code, where 0 means
// success.
constexpr int32_t kFontAttribute = 0;
constexpr int32_t kSizeAttribute = 1;
constexpr int32_t kScriptAttribute = 10;
// Attributes 0 to 9 go into a style triple as 16-bit values, 20 bytes in all. Attribute 10 is
// therefore never stored, and the readers set it to 0.
constexpr int32_t kStoredAttributes = 10;
constexpr int32_t kDefaultPlatformFont = 1;
constexpr uint32_t kOldStyleBytes = 6;
constexpr uint32_t kSmallFontRecord = 512;

DynArray gFontTable = kNullMemRef;
DynArray gStyleTable = kNullMemRef;
// The first failure met while fonts are collected from inside texts. The callback can only return
// a font number, so the error waits here until the builder looks at it after its loop.
int32_t gCollectError = 0;

// A missing table counts as empty, so the range checks built on this also hold when no body is
// being read or written.
int32_t Count(DynArray table) { return table ? DynArray_GetMaxIndex(table) + 1 : 0; }

// The functions that add a font ask for the cell at index Count, one past the last, and the array
// grows by that cell. Lookups must check the range first, or they would lengthen the table.
// StyleCell works the same way.
uint16_t* FontCell(int32_t index) { return static_cast<uint16_t*>(DynArray_GetCellPtr(gFontTable, index)); }
FontStyleEntry* StyleCell(int32_t index) {
  return static_cast<FontStyleEntry*>(DynArray_GetCellPtr(gStyleTable, index));
}

// Low byte first, whatever the machine's byte order: 0x1234 is stored as 34 12. Negative
// attributes come through as their 16-bit pattern, so -1 is FF FF and reads back as -1 once cast
// to int16_t.
void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The handles go back to null because the rest of the code takes a null table to mean that no body
// is in progress.
void FreeTables() {
  DisposeDynArray(gFontTable);
  DisposeDynArray(gStyleTable);
  gFontTable = kNullMemRef;
  gStyleTable = kNullMemRef;
}

// Leaves either both tables or neither, so a caller that gets false has nothing to free.
bool CreateTables() {
  gFontTable = NewDynArray(2, 10, 8, 0);
  gStyleTable = NewDynArray(sizeof(FontStyleEntry), 20, 16, 0);
  if (gFontTable && gStyleTable) return true;
  FreeTables();
  return false;
}

// In these two cases text is handled without a font table and font values pass through unchanged,
// so the lookups below do not report the missing table.
bool NoTableExpected() {
  return gSketch && (gSketch->newGObjSource == kGObjSource_RecordingCopy || gSketch->newGObjSource == kGObjSource_Pasting);
}

bool CarriesText(GObj object) {
  const int32_t textType = GObjKind_Row(GObj_Deref(object)->kind).textType;
  return textType < 6;
}

// Gives the collecting callback the signature the text streamer wants. The narrowing loses
// nothing, as kFontTableLimit keeps font numbers at 32767 or below.
int16_t CollectFont(int16_t platformFont, const void*) {
  return static_cast<int16_t>(Font_CollectFontCallback(platformFont));
}

}  // namespace

// A kind's own getTextStyle hook takes precedence. The style in the object's record is used when
// there is no hook or the hook returns null.
MFS_Style Font_GetGObjTextStyle(GObj object) {
  const MetaTextMethods* text = GObjKind_Row(GObj_Deref(object)->kind).textMethods;
  if (text && text->getTextStyle)
    if (const MFS_Style* style = text->getTextStyle(object)) return *style;
  return GObj_Deref(object)->textStyle;
}

// Compares the low 16 bits, which is all a cell holds. The limit of 0x8000 fonts keeps 0xFFFF free
// to mean that the font is absent.
uint16_t Font_FindFontIndex(int32_t platformFont) {
  const int32_t count = Count(gFontTable);
  for (int32_t i = 0; i < count; ++i)
    if (*FontCell(i) == static_cast<uint16_t>(platformFont)) return static_cast<uint16_t>(i);
  return kFontNotInTable;
}

int32_t Font_FindOrAddFontIndex(int32_t platformFont, uint16_t* fontNumber) {
  const uint16_t found = Font_FindFontIndex(platformFont);
  if (found != kFontNotInTable) {
    *fontNumber = found;
    return 0;
  }
  // A new font takes the next number, so numbers follow the order in which fonts are first met and
  // never change while the table lives.
  const int32_t next = Count(gFontTable);
  uint16_t* cell = next < kFontTableLimit ? FontCell(next) : nullptr;
  if (!cell) {
    *fontNumber = 0;
    return kFileErr_Memory;
  }
  *cell = static_cast<uint16_t>(platformFont);
  *fontNumber = static_cast<uint16_t>(next);
  return 0;
}

// On failure the number is 0 and the text goes on streaming; only the first error is kept.
int32_t Font_CollectFontCallback(int32_t platformFont) {
  uint16_t number = 0;
  const int32_t result = Font_FindOrAddFontIndex(platformFont, &number);
  if (result && !gCollectError) gCollectError = result;
  return number;
}

int32_t Font_InitializeFontIOForWriting(SaveTableEntry* entries, int32_t count) {
  Porvane_Assert(!gFontTable && !gStyleTable, 2, "Font_InitializeFontIOForWriting found the array already allocated.");
  if (!CreateTables()) return kFileErr_Memory;
  gCollectError = 0;
  // Equal styles share one entry: objects with styles A, B, A get indices 0, 1, 0 and the table
  // ends with two entries.
  for (int32_t i = 1; i <= count; ++i) {
    // Set before the filter, so that entries without an object or without text keep -1.
    entries[i].styleIndex = -1;
    if (!entries[i].object || !CarriesText(entries[i].object)) continue;
    const MFS_Style style = Font_GetGObjTextStyle(entries[i].object);
    const int32_t styles = Count(gStyleTable);
    int32_t index = -1;
    for (int32_t s = 0; s < styles && index < 0; ++s)
      if (MFS_Style_Equal(&StyleCell(s)->style, &style)) index = s;
    if (index < 0) {
      uint16_t fontNumber = 0;
      FontStyleEntry* entry = nullptr;
      // The font is entered first, because the style entry needs its number. StyleCell(styles)
      // then appends the new entry, whose index is the old count.
      if (Font_FindOrAddFontIndex(style.attr[kFontAttribute], &fontNumber) || !(entry = StyleCell(styles))) {
        FreeTables();
        return kFileErr_Memory;
      }
      entry->style = style;
      entry->fontNumber = static_cast<int16_t>(fontNumber);
      index = styles;
    }
    entries[i].styleIndex = index;
    // Fonts chosen inside the text (a word set in another face) are named in the table too,
    // so that the text's markup can refer to them by number.
    const MetaTextMethods* text = GObjKind_Row(GObj_Deref(entries[i].object)->kind).textMethods;
    // This pass is run for its calls to CollectFont. It has to happen while the tables are being
    // built, since the font triples are written before any text that refers to them.
    if (text && text->streamOutText) {
      MFS_StreamOutOptions options{CollectFont, nullptr, 0, kTextEncoding_UTF8};
      text->streamOutText(entries[i].object, nullptr, &options);
    }
  }
  if (gCollectError) {
    FreeTables();
    return gCollectError;
  }
  return 0;
}

// Triples are written in table order, because a reader numbers the fonts and styles by their
// position in the run.
int32_t Font_WriteFontAndStyleTables(StreamID stream, const ArchiveVersionInfo* info) {
  int32_t result = 0;
  const int32_t fonts = Count(gFontTable);
  // Records of ordinary faces fit the stack; only a longer one takes a block.
  uint8_t small[kSmallFontRecord];
  MemRef scratch = kNullMemRef;
  uint32_t scratchBytes = sizeof small;
  for (int32_t i = 0; i < fonts && !result; ++i) {
    const int32_t platformFont = *FontCell(i);
    // The call without a buffer only measures the record; the second call below fills it.
    int32_t bytes = OS_ExternalizeFontData_NumBytes(nullptr, platformFont, info);
    if (bytes <= 0) {
      Porvane_Assert(fonts <= 1, 1, "Font_InitializeFontIOForWriting can't write a required font triple.");
      break;
    }
    // Rounded up to an even length, so 45 bytes become 46. The buffer is cleared before each
    // record, which makes the added byte zero instead of a leftover from the previous font.
    bytes = (bytes + 1) & ~1;
    // With the 10 spare bytes, a record of up to 502 bytes stays on the stack and one of 504 takes
    // a block. The block is kept for later fonts and replaced only when a still longer record
    // comes.
    if (static_cast<uint32_t>(bytes) + 10 > scratchBytes) {
      if (scratch) GMem_DisposeHandle(scratch);
      scratchBytes = static_cast<uint32_t>(bytes) + 10;
      scratch = GMem_NewHandle(scratchBytes, kGMemFlag_Clear, "Font_WriteFontAndStyleTables", 0);
      if (!scratch) return kFileErr_Memory;
    }
    uint8_t* record = scratch ? GMem_Ptr<uint8_t>(scratch) : small;
    std::memset(record, 0, scratchBytes);
    OS_ExternalizeFontData_NumBytes(record, platformFont, info);
    result = StreamWriteTriple(stream, static_cast<uint32_t>(bytes), kFontTripleKey, record);
  }
  if (scratch) GMem_DisposeHandle(scratch);
  // File versions up to 3 have no style triples.
  if (result || info->fileVersion <= 3) return result;
  const int32_t styles = Count(gStyleTable);
  for (int32_t i = 0; i < styles && !result; ++i) {
    const FontStyleEntry* entry = StyleCell(i);
    // The platform font id in attribute 0 is replaced by the font's table number, as the id has no
    // meaning in another run of the program.
    uint8_t data[2 * kStoredAttributes];
    for (int32_t a = 0; a < kStoredAttributes; ++a)
      PutU16(data + 2 * a, static_cast<uint16_t>(a == kFontAttribute ? entry->fontNumber : entry->style.attr[a]));
    result = StreamWriteTriple(stream, sizeof data, kStyleTripleKey, data);
  }
  return result;
}

int32_t Font_WriteTextStyleTriple(StreamID stream, GObj, int32_t styleIndex) {
  Porvane_Assert(styleIndex >= 0 && styleIndex < Count(gStyleTable), 2,
                 "Font_WriteTextStyleTriple is about to write an illegal style index.");
  uint8_t data[2];
  PutU16(data, static_cast<uint32_t>(styleIndex));
  return StreamWriteTriple(stream, sizeof data, kTextStyleTripleKey, data);
}

int32_t Font_WriteF1F2TextStyleTriple(StreamID stream, GObj, int32_t styleIndex) {
  // Stays all zero if the index is outside the table, so a triple of the right size is written in
  // any case.
  uint8_t data[kOldStyleBytes] = {};
  const bool inTable = styleIndex >= 0 && styleIndex < Count(gStyleTable);
  Porvane_Assert(inTable, 1, "Font_WriteF1F2TextStyleTriple passed an illegal index into the style table.");
  if (inTable) {
    const FontStyleEntry* entry = StyleCell(styleIndex);
    Porvane_Assert(entry->fontNumber >= 0 && entry->fontNumber < Count(gFontTable), 1,
                   "Font_WriteF1F2TextStyleTriple is writing a font index which is too large.");
    ExternalizeTextSizeAndStyle(&entry->style, data);
    // Old readers put the default font at entry 0 ahead of the fonts in the file, so the stored
    // number is one higher: the first font of this table, number 0, is written as 1.
    PutU16(data + 4, static_cast<uint32_t>(entry->fontNumber + 1));
  }
  return StreamWriteTriple(stream, sizeof data, kOldTextStyleTripleKey, data);
}

int32_t Font_InitializeFontIOForReading(const ArchiveVersionInfo* info) {
  // Tables left from an earlier body are dropped here, whereas the start of writing treats them as
  // an error.
  FreeTables();
  if (!CreateTables()) return kFileErr_Memory;
  // The default font takes entry 0 before any font triple is read, which moves the file's own
  // fonts up by one to match the numbers in the old style triples.
  if (info->componentVersion <= 2) {
    int32_t platformFont = kDefaultPlatformFont;
    OS_FontRecordContext context{info, 0};
    OS_InternalizeFontData(&platformFont, nullptr, &context);
    uint16_t* cell = FontCell(0);
    if (!cell) {
      FreeTables();
      return kFileErr_Memory;
    }
    *cell = static_cast<uint16_t>(platformFont);
  }
  return 0;
}

int32_t Font_ReadFontTable(StreamID stream, const ArchiveVersionInfo* info) {
  // One run per body: a table past its default entry was read already.
  if (!gFontTable || Count(gFontTable) > (info->componentVersion <= 2 ? 1 : 0)) return kFileErr_Malformed;
  // The run ends at the first triple with another key, which is only peeked at and stays for the
  // next reader.
  while (StreamPeekTripleKey(stream) == kFontTripleKey) {
    uint8_t record[kSmallFontRecord];
    uint32_t key = 0, size = 0;
    const int32_t result = File_ReadTripleInto(stream, &key, &size, record, sizeof record);
    if (result) return result;
    int32_t platformFont = kDefaultPlatformFont;
    // The decoder is told how many bytes are really in the buffer: a record of 600 bytes counts as
    // 512, the rest having been skipped.
    OS_FontRecordContext context{info, size < sizeof record ? size : static_cast<uint32_t>(sizeof record)};
    OS_InternalizeFontData(&platformFont, size ? record : nullptr, &context);
    const int32_t next = Count(gFontTable);
    uint16_t* cell = next < kFontTableLimit ? FontCell(next) : nullptr;
    // A full table means a damaged document (37); a cell that could not be made means lack of
    // memory (100).
    if (!cell) return next < kFontTableLimit ? kFileErr_Memory : kFileErr_Malformed;
    *cell = static_cast<uint16_t>(platformFont);
  }
  return 0;
}

// The font table must be complete by now, because each style's font number is turned into a
// platform font id as it is read.
int32_t Font_ReadStyleTable(StreamID stream) {
  if (!gFontTable || !gStyleTable || Count(gStyleTable) > 0) return kFileErr_Malformed;
  const int32_t fonts = Count(gFontTable);
  Porvane_Assert(fonts > 0, 1, "Font_ReadStyleTable found an empty font table.");
  while (StreamPeekTripleKey(stream) == kStyleTripleKey) {
    uint8_t data[2 * kStoredAttributes] = {};
    const int32_t result = File_ReadTripleInto(stream, nullptr, nullptr, data, sizeof data);
    if (result) return result;
    FontStyleEntry* entry = StyleCell(Count(gStyleTable));
    if (!entry) return kFileErr_Memory;
    for (int32_t a = 0; a < kStoredAttributes; ++a) entry->style.attr[a] = static_cast<int16_t>(GetU16(data + 2 * a));
    int32_t number = static_cast<int16_t>(GetU16(data));
    // A font number past the table reads as the first font.
    if (number < 0 || number >= fonts) {
      Porvane_Assert(0, 1, "Font_ReadStyleTable read a font that's out of range.");
      number = 0;
    }
    entry->fontNumber = static_cast<int16_t>(number);
    // In memory, attribute 0 holds the platform id again and fontNumber keeps the number from the
    // file, the reverse of what the writer did.
    entry->style.attr[kFontAttribute] = static_cast<int16_t>(fonts ? *FontCell(number) : kDefaultPlatformFont);
    entry->style.attr[kScriptAttribute] = 0;
  }
  return 0;
}

int32_t Font_ReadTextStyleTriple(StreamID stream, const ArchiveVersionInfo*, MFS_Style* style) {
  if (StreamPeekTripleKey(stream) != kTextStyleTripleKey) return 0;
  uint8_t data[2] = {};
  const int32_t result = File_ReadTripleInto(stream, nullptr, nullptr, data, sizeof data);
  if (result) return result;
  int32_t index = GetU16(data);
  if (index >= Count(gStyleTable)) {
    // A style the table lacks reads as one that inherits everything.
    Porvane_Assert(0, 1, "Font_ReadTextStyleTriple read an illegal styleIndex.");
    // Asking for the cell just past the end appends it: index 7 in a table of 3 yields a new entry
    // 3, and the table then has 4.
    index = Count(gStyleTable);
  }
  const FontStyleEntry* entry = StyleCell(index);
  if (!entry) return kFileErr_Memory;
  *style = entry->style;
  return 0;
}

int32_t Font_ReadF1F2TextStyleTriple(StreamID stream, const ArchiveVersionInfo* info, MFS_Style* style) {
  if (StreamPeekTripleKey(stream) != kOldTextStyleTripleKey) return 0;
  uint8_t data[kOldStyleBytes];
  // Values for whatever a shorter triple does not supply. Font number 1 is the first font after
  // the default at entry 0.
  PutU16(data, 0);
  PutU16(data + 2, 12);
  PutU16(data + 4, 1);
  const int32_t result = File_ReadTripleInto(stream, nullptr, nullptr, data, sizeof data);
  if (result) return result;
  const int32_t number = GetU16(data + 4);
  int32_t platformFont = kDefaultPlatformFont;
  if (number < Count(gFontTable)) {
    platformFont = *FontCell(number);
  } else {
    Porvane_Assert(info->componentVersion <= 1, 1, "Font_ReadTextStyleTriple found a font # out of range.");
  }
  MFS_Style_SetAllAttributes(style, 1);
  style->attr[kFontAttribute] = static_cast<int16_t>(platformFont);
  style->attr[kSizeAttribute] = 12;
  style->attr[kScriptAttribute] = 0;
  // Comes last, so that what it takes from the triple is not overwritten by the presets above.
  InternalizeTextSizeAndStyle(data, style);
  return 0;
}

void Font_TerminateFontIOForWriting() {
  Porvane_Assert(!gFontTable == !gStyleTable, 1,
                 "Font_TerminateFontIOForWriting: both arrays should be allocated or deallocated together.");
  FreeTables();
}

// Turns a platform font id into its number in the current table. A font the table lacks is
// reported and its id returned, so the caller cannot tell the two cases apart by the result.
int32_t Font_ExternalizePlatformFontToIndex(int32_t platformFont) {
  if (!gFontTable) {
    Porvane_Assert(NoTableExpected(), 1,
                   "Font_ExternalizePlatformFontToIndex() being asked to externalize a font when there's no font table.");
    return platformFont;
  }
  const uint16_t number = Font_FindFontIndex(platformFont);
  Porvane_Assert(number != kFontNotInTable, 1,
                 "Font_ExternalizePlatformFontToIndex() being asked to externalize a font that's not in the font table.");
  return number == kFontNotInTable ? platformFont : number;
}

// The inverse of the function above: with platform fonts 7 and 12 in the table, 12 becomes 1 on
// the way out and 1 becomes 12 on the way in.
int32_t Font_InternalizeIndexToPlatformFont(int32_t fontNumber) {
  if (!gFontTable || fontNumber < 0 || fontNumber >= Count(gFontTable)) {
    Porvane_Assert(NoTableExpected(), 0,
                   "Font_InternalizeIndexToPlatformFont() called on a font not in the table or when no table is present.");
    return fontNumber;
  }
  return *FontCell(fontNumber);
}

int32_t Font_GetPlatformFontID(int32_t fontNumber) {
  Porvane_Assert(fontNumber >= 0 && fontNumber < Count(gFontTable), 2,
                 "Font_GetPlatformFontID() passed out of range iIndex");
  return *FontCell(fontNumber);
}

int32_t Font_GetFontCount() { return Count(gFontTable); }
int32_t Font_GetStyleCount() { return Count(gStyleTable); }

// The pointer leads into the table itself, so copy whatever must outlast the body.
const FontStyleEntry* Font_GetStyleEntry(int32_t index) {
  return index >= 0 && index < Count(gStyleTable) ? StyleCell(index) : nullptr;
}
