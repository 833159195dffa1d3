// The table kind's archive (key 2317): a partitioned archive whose fixed part holds the
// table's position, the rows and columns stored and the live-row flag, and whose variable
// part holds the stored cells row by row, each as one markup element, or the byte "0" for
// an empty cell. Reading gives a TableArchiveData that TableKind_postAllocInit adopts.
#pragma once

#include <cstdint>

#include "books/archive_request.h"
#include "gobjdefs/table_kind.h"
#include "porvane/stream.h"

constexpr uint32_t kTableArchiveTag = 2317;
constexpr int32_t kTableArchiveFixedBytes = 16;
constexpr int32_t kTableArchiveHeadBytes = 12 + kTableArchiveFixedBytes;

// Kind slot 19.
int32_t TableKind_NGArchive(ArchiveRequest* request, GObj gobj);
// Writes the stored cells as markup in the encoding at buffer (or only counts them when the
// buffer is none); *size is the length rounded up to 4. 0, or 9 when a text lost characters.
int32_t Table_WriteCellsMarkup(GObj table, uint8_t* buffer, int32_t encoding, int32_t* size);
// Reads data->rows x data->columns cells from the size bytes into a new cell block stored in
// data->cells. 0, 4 (bytes left over), 9 (lossy text), 37 (damaged), 100 (memory); after a
// fatal result no cells are kept. Short of memory, only the first two rows are kept.
int32_t TableArchiver(TableArchiveData* data, const uint8_t* bytes, int32_t size, int32_t encoding);
// Copies the fixed part between the internal and external forms.
void TableKind_CopyFixedPart(uint8_t* destination, const uint8_t* source);

// Reads a table of the version-3 format from the stream into a new TableArchiveData block
// (*record must be none). 0; 12 when the table is to be skipped (a count or block out of
// range); 100 for memory; or the stream's error. A plain table's values become text cells;
// any other table gets an empty live row.
int32_t Table_ReadV3Table(StreamID stream, MemRef* record, int32_t left, int32_t top, int swapped);
