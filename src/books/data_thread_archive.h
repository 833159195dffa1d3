// Archiving an object's data thread: a 4-byte header, then the thread's cells. The header
// holds the object's relation and, for kinds that ask, the genus of its first parent: two
// u16 (local ids in the internal form, universal ids in the external form), or, in the
// oldest component version, four bytes (relation, cell byte count up to 255, genus, 0).
// A thread is only ever read into a new thread whose offset the request's intrinsic
// destination (kIntrinsic_DataThread) receives; the object's live thread is never touched.
#pragma once

#include <cstdint>

struct ArchiveRequest;

constexpr int32_t kDataThreadHeaderBytes = 4;
// An external data thread is smaller than this, header included.
constexpr int32_t kExternalDataThreadLimit = 0xFFFF;

// Converts byteCount bytes of cells between the form in memory and the external form:
// towards memory when toInternal is set.
using DataThreadConverter = void (*)(uint8_t* destination, const uint8_t* source, int32_t byteCount,
                                     int32_t toInternal);

// Sizes or converts a data thread whose cells are intrinsicSize bytes in memory and
// externalSize bytes in a document; dataThreadFlag 1 puts the first parent's genus in the
// header. The converter runs when exactly one side is external; otherwise cells are copied.
// 0, 3 when an external source holds fewer cell bytes than it should, 4 when more arrive
// than the thread holds (the rest is dropped), 37 for a source shorter than its header, 100
// when the thread cannot be made, 101 for an object without a data thread. No swap.
int32_t DataThreadArchiveUtil(ArchiveRequest* request, int32_t intrinsicSize, int32_t externalSize,
                              int32_t dataThreadFlag, DataThreadConverter converter);
// The byte count of the source's cells: an object's thread length times 4 (0 when it has
// no thread), or an image's size less its header. -1 for an external image that cannot be a
// data thread (shorter than its header, or 0xFFFF bytes or more).
int32_t DataThreadSize(const ArchiveRequest* request);
// A thread of 4-byte cell contents (action buttons); 37 for an image whose cells are not a
// whole number of cells.
int32_t DataThreadArchiveUtil_Cells(ArchiveRequest* request);
// A thread of 8-byte reals, the header carrying the first parent's genus (points on paths).
int32_t DataThreadArchiveUtil_Reals(ArchiveRequest* request);
// The converters of those two: whole 4-byte cells, and whole 8-byte reals (byteCount / 8).
void ArchiveConvertCellContentDataThread(uint8_t* destination, const uint8_t* source, int32_t byteCount,
                                         int32_t toInternal);
void ArchiveConvertRealsDataThread(uint8_t* destination, const uint8_t* source, int32_t byteCount,
                                   int32_t toInternal);
