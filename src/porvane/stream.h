// Streams: one byte-stream abstraction, addressed by small ids, over an open file, internal
// memory in chained blocks, a caller's fixed buffer or a null sink that only counts; keyed
// triples (u32 size, u32 key, data, little-endian; data padded to an even length on padded
// streams) and text lines on top. Every document, preference and clipboard byte passes here.
//
// Every operation first looks at the stream's sticky error and returns it without doing
// anything while it is set; a successful seek from the start or the end clears an end of
// data (22). Results are 0 or a code: 3/4 a triple shorter/longer than the destination,
// 19-29 file errors, 22 end of data, 31 closed, 32 caller buffer full, 33 buffer too small,
// 37 start key missing, 100 no memory or no free id, 101 unknown storage kind.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

using StreamID = int16_t;  // 0 is no stream; live ids are 1..32767

constexpr int32_t kStreamTripleShort = 3;
constexpr int32_t kStreamTripleLong = 4;
constexpr int32_t kStreamEndOfData = 22;
constexpr int32_t kStreamClosed = 31;
constexpr int32_t kStreamCallerFull = 32;
constexpr int32_t kStreamBufferTooSmall = 33;
constexpr int32_t kStreamNoStartKey = 37;
constexpr int32_t kStreamNoMemory = 100;
constexpr int32_t kStreamUnknownKind = 101;
constexpr uint32_t kStreamDefaultFirstBlock = 2048;

struct StreamStatistics {
  int32_t error;
  uint32_t size;
  uint32_t largestTriple;
};

// Creates the stream table; non-zero when it exists.
int StreamInit();
// Warns once for each stream still open, releases it, and disposes the table.
void StreamTerminate();
bool Stream_IsInitialized();

// Creators return 0 or a code and write the new id (0 on failure) to *id. File streams
// are always padded.
int32_t StreamCreateFile(const char16_t* path, StreamID* id);
int32_t StreamCreateTempFile(StreamID* id);
// Opens an existing file for reading; its size is the file's length.
int32_t StreamOpenFile(const char16_t* path, StreamID* id);
// A file stream on a new private file beside the target, whose path (kOSMaxPath units)
// goes to temporaryPath; the caller later replaces the target with it or deletes it.
int32_t StreamCreateReplacementFile(const char16_t* path, char16_t* temporaryPath, StreamID* id);
int32_t StreamCreateStdout(StreamID* id);
// Internal memory with a first block of firstBlockSize bytes (0: 2,048); purgeable must be 0.
int32_t StreamCreateMemInternal(int32_t purgeable, int32_t unused, uint32_t firstBlockSize, int32_t padFlag,
                                StreamID* id);
// Internal memory over the caller's block, which the stream takes over; its data are the
// first size bytes (at most the block's size).
int32_t StreamCreateMemFromMemRef(MemRef block, uint32_t size, int32_t padFlag, StreamID* id);
// Internal memory over a copy of size bytes.
int32_t PtrCopyToStream(const void* data, uint32_t size, int32_t padFlag, StreamID* id);
// The caller's buffer of capacity bytes; writes past it fail with 32.
int32_t StreamCreateMemExternal(void* buffer, uint32_t capacity, int32_t padFlag, StreamID* id);
int32_t StreamCreateNull(StreamID* id);

// Frees the scratch, fills the statistics and returns the sticky error (22 counted as 0).
// A file stream ends here; any other stream stays, closed (31), for StreamToMemRef or
// StreamDispose.
int32_t StreamClose(StreamID id, StreamStatistics* statistics);
// Frees a memory stream's storage and scratch and the stream itself (files end with StreamClose).
int32_t StreamDispose(StreamID id);
// Hands bytes 0 to size over as one block (*byteCount bytes), or null (count 0) on an
// error. An internal memory stream gives its own block when it can and is disposed.
MemRef StreamToMemRef(StreamID id, uint32_t* byteCount);
int32_t StreamDeleteFile(const char16_t* path);

int32_t StreamWriteBytes(StreamID id, const void* data, uint32_t count);
int32_t StreamReadBytes(StreamID id, void* data, uint32_t count);
// The next count bytes in a new block, or null with the error.
int32_t StreamReadBytesNewBuffer(StreamID id, MemRef* block, uint32_t count, uint16_t allocFlags);
// The next count bytes in the stream's scratch (valid until the next scratch read or the
// close); count 0 gives no block.
int32_t StreamReadBytesToScratch(StreamID id, uint32_t count, MemRef* scratch);
// As above, but refuses (22) a read that passes the data; the scratch is at least 256 bytes.
int32_t StreamReadBytesToScratchChecked(StreamID id, MemRef* scratch, uint32_t count);
// Copies bytes 0 to size into the buffer (33 when it is smaller) and keeps the position.
int32_t StreamCopyToBuffer(StreamID id, void* buffer, uint32_t bufferSize, uint32_t* byteCount);

// Mode 0 from the start, 1 from the position (offset wraps: 0xFFFFFFFF is one byte back),
// 2 from the end. Past a non-zero size: a warning and 22.
int32_t StreamSeekByte(StreamID id, uint32_t offset, int32_t mode);
int32_t StreamGetPosition(StreamID id, uint32_t* position);
int32_t StreamGetLength(StreamID id, uint32_t* length);
// The sticky error; the closed mark is cleared and reported as 0.
int32_t StreamGetError(StreamID id);
int32_t StreamGetStatistics(StreamID id, StreamStatistics* statistics);

int32_t StreamWriteTriple(StreamID id, uint32_t size, uint32_t key, const void* data);
// Writes only the header; the caller writes the data and, when *paddedSize exceeds size, a 0 byte.
int32_t StreamWriteTripleHeader(StreamID id, uint32_t size, uint32_t* paddedSize, uint32_t key);
// Reads a header and gives what it says (key and size may be null); the caller then reads
// *paddedSize bytes, a read that fails when the size runs past the data.
int32_t StreamReadTripleHeader(StreamID id, uint32_t* key, uint32_t* size, uint32_t* paddedSize);
// Header and padded data into the scratch (null for size 0). Data that run past the end give
// 22 before anything is allocated; above 65,535 bytes that 22 does not stick, and the stream
// is left at its end.
int32_t StreamReadTripleToScratch(StreamID id, uint32_t* key, uint32_t* size, MemRef* scratch);
// Header and padded data into a new block (null for size 0); 22 before anything is allocated
// when the data run past the end.
int32_t StreamReadTripleNewBuffer(StreamID id, uint32_t* key, uint32_t* size, MemRef* block, uint16_t allocFlags);
// Header and padded data into the destination: 0, or 3/4 when the padded data are shorter/
// longer than it (then, as on every failure, the stream is back at the triple's start and
// key and size are not given).
int32_t StreamReadTripleExisting(StreamID id, uint32_t* key, uint32_t* size, void* destination,
                                 uint32_t destinationSize);
// The next triple's key or size, 0 when there is none; the position is unchanged.
uint32_t StreamPeekTripleKey(StreamID id);
uint32_t StreamPeekTripleSize(StreamID id);
// Skips count triples, from the start unless fromCurrent is set.
int32_t StreamSkipTriples(StreamID id, int32_t count, int32_t fromCurrent);
// A new block with the block's bytes from its start through the first triple with end key
// A or B; the first triple must carry start key A or B. 37 when a key is missing.
int32_t CopyTripledMemRef(MemRef block, MemRef* copy, uint32_t startKeyA, uint32_t startKeyB, uint32_t endKeyA,
                          uint32_t endKeyB);
// Prints the triples from the current position to standard output, then seeks back.
void Stream_DEBUG_DumpTripledStreamTriples(StreamID id);

// One line of 8-bit text (ended by LF, CR or CR LF, or by the end of the data) as a new
// block of terminated UTF-16; 22 and no block at the end of the data.
int32_t StreamReadTextLine(StreamID id, MemRef* line, int32_t sourceEncoding, int32_t* lossy);
// Appends a byte to a block that grows by 1,024 bytes; 0 or 100.
int32_t StreamTextPushChar(MemRef* block, uint8_t byte, uint32_t* count, uint32_t* capacity);

// Exercises file and memory streams; 1 when every check passed, else *failedCheck is the
// first failing check's number.
int Streams_DEBUG_RunSelfTest(int32_t* failedCheck);
