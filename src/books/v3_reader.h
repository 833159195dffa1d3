// Reading documents of the third major version: big-endian files of the older desktop
// platform (file versions 10-12) and little-endian single-sketch "FGXk" files. Each holds one
// page: a header, then object records, each followed by its kind's data and its parents.
// Big-endian records are rearranged into the internal layout by conversion tables and then
// byte-swapped by flip codes; "FGXk" records are already in that layout.
#pragma once

#include <cstdint>
#include <vector>

#include "books/book.h"
#include "porvane/stream.h"
#include "gobjdefs/gobj.h"
#include "mfs/mfs_style.h"

struct ArchiveVersionInfo;
struct Sketch;

constexpr int32_t kV3HeaderFileBytes = 356;
constexpr int32_t kV3HeaderBytes = 322;
constexpr int32_t kV3RecordFileBytes = 136;
constexpr int32_t kV3RecordBytes = 116;
constexpr uint32_t kV3MaxObjects = 0x3FFF;
constexpr uint8_t kV3EndOfListKind = 255;

// One step of a conversion table: source offset, destination offset, byte count. A negative
// count n is a counted string of at most -n - 1 characters; a negative destination is the
// temporary slot (at most 4 bytes). A count of 0 ends the table.
struct ConvertCode {
  int16_t source;
  int16_t destination;
  int16_t count;
};

extern const ConvertCode kV3HeaderConvert[];
extern const ConvertCode kV3RecordConvert[];
// Flip codes: pairs (n, width) ended by n = 0; width 1 skips n bytes, any other reverses n
// consecutive fields of that width.
extern const int8_t kV3HeaderFlip[];
extern const int8_t kV3RecordFlip[];

// Rearranges a source record of sourceSize bytes into the zero-filled destination of
// destinationSize bytes; *temporary receives the bytes sent to the temporary slot.
void V3_ConvertRecord(const uint8_t* source, int32_t sourceSize, uint8_t* destination, int32_t destinationSize,
                      const ConvertCode* table, uint8_t temporary[4]);
// Reads a record of fileSize bytes and converts it (the temporary slot may be null).
int32_t V3ReadConvert(StreamID stream, int32_t fileSize, uint8_t* record, const ConvertCode* table, int32_t size,
                      uint8_t temporary[4]);
// Swaps the record's fields by the flip codes, never beyond size bytes. An odd width is fatal.
void V3FlipInternal(const int8_t* codes, uint8_t* record, int32_t size);

// The maps from version-3 ids to local ones; -1 (or kV3NoGenus) for an id outside them.
constexpr int32_t kV3NoGenus = 91;
constexpr int32_t kV3UnreadableRelation = 123;
int32_t V3_MapKind(int32_t kind);
int32_t V3_MapGenus(int32_t genus);
// The local relation and its parent rule; false for an id above 67.
bool V3_MapRelation(int32_t relation, int32_t* local, int32_t* rule);
// The palette colour of an index; 0 above 28.
OS_Color V3_PaletteColor(int32_t index);
// The colour index the local kind keeps (texts and values black, systems grey, polygons as
// stored, others the darkest of their family).
int32_t V3_ColorIndexForKind(int32_t kind, int32_t index);

// Orders parents by the rule (0-6); false when the count does not fit the rule.
bool V3_ApplyParentRule(int32_t rule, std::vector<GObj>* parents);

// Text styles of the record (its face bits, font number and size at offset 22). The size in
// pixels: big-endian files kept pixels, "FGXk" files points; a size outside 8-127 is 12.
int16_t V3_TextSize(uint16_t stored, bool bigEndian);
// The label's style takes the size and the bold, italic and underline faces; its font stays.
void V3_ConvertLabelStyle(uint16_t face, uint16_t size, bool bigEndian, MFS_Style* style);
// The whole style of a caption's or measurement's text: the faces and size, and in "FGXk"
// files the stored font number (mapped to a platform font once the file's font list is read).
void V3_ConvertTextStyle(uint16_t face, uint16_t font, uint16_t size, bool bigEndian, MFS_Style* style);

// The header read into the sketch and the book. 36 for a header this reader refuses.
int32_t V3_ReadHeader(Book* book, StreamID stream, Sketch* sketch, uint8_t header[kV3HeaderBytes]);
// "FGXk" files: the font list after the objects gives the platform font of each stored font
// number in the texts' styles (the default font when the list lacks it or cannot be read);
// then every text is measured again. 0, or the stream's code when the list could not be read.
int32_t FixWindowsFonts(StreamID stream, Sketch* sketch, const ArchiveVersionInfo* info);
// Checks every object's threads; each bad one is a warning. The number of bad threads.
int32_t ValidateSketch();
