// The stream table and the streams' kinds, bytes, triples and text lines.
//
// Invariants: a stream's size is the end of its data, and no reader returns a byte at or
// beyond it; bytes already written into internal memory never move, because the storage
// grows by chaining new blocks; the triple framing is little-endian and written field by
// field. The record of a stream lives in a DynArray cell, whose address stays valid; the
// cell is held locked while an operation that keeps the address allocates.
//
// A file stream (standard output aside) keeps its position itself and moves the file's own
// position only when bytes go to or come from the file, and it reads through a window of the
// file's bytes: reading a book peeks at every triple's key and steps back, and a seek on the
// file would drop the library's buffer every time. Any write empties the window.
#include "porvane/stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "porvane/debug/porv_assert.h"
#include "porvane/dynarray.h"
#include "porvane/os_services.h"
#include "porvane/text/text_convert.h"

namespace {

// Free is 0 so that clearing a record with StreamRecord{} also frees its cell.
enum StreamKind : uint32_t { kKindFree = 0, kKindFile = 1, kKindMemInternal = 2, kKindMemCaller = 3, kKindNull = 4 };

// Returned for an id without a live record; it is never stored, as there is no record to hold it.
constexpr int32_t kBadStream = 23;
constexpr int32_t kMaxStreamId = 32767;
// Scratch reads above this count that run past the data are refused without a sticky error;
// shorter ones set it.
constexpr uint32_t kLargeScratchRead = 65535;
constexpr uint32_t kCheckedScratchMinimum = 256;
constexpr uint32_t kTextLineStep = 1024;
constexpr uint32_t kChainHeader = 8;  // u32 capacity, u32 next
// Reads of half this size or more that miss the window bypass it, so the window serves the many
// small reads of headers and short triples.
constexpr uint32_t kFileWindow = 32768;
constexpr char kTag[] = "streams.c";

// One stream's whole state; all zero means a free cell. The error is sticky: once it is set, Write
// and Read return it without touching any data. An absolute seek clears an end of data, and
// StreamGetError clears the closed mark.
struct StreamRecord {
  uint32_t kind;
  uint32_t padFlag;
  std::FILE* file;        // kind 1
  MemRef firstBlock;      // kind 2; 0 once handed over
  uint8_t* callerBuffer;  // kind 3
  uint32_t callerCapacity;
  MemRef scratch;
  uint32_t scratchCapacity;
  uint32_t position;
  uint32_t largestTriple;
  uint32_t size;
  int32_t error;
  MemRef moreStorage;  // kind 2: the chain of further blocks
  uint32_t firstBlockCapacity;
  // Where the last walk of the chain ended, so that sequential access does not walk from
  // the first block every time: a chained block (0 none) and the offset of its first byte.
  MemRef cursorBlock;
  uint32_t cursorStart;
  // kind 1 but standard output: the file's own position (when fileAtKnown), the last
  // transfer (a read must not follow a write, nor a write a read, without a seek between),
  // and the window: windowLength bytes of the file from windowStart.
  uint32_t deferSeeks;
  uint32_t fileAt;
  uint32_t fileAtKnown;
  uint32_t lastTransfer;
  MemRef window;
  uint32_t windowStart;
  uint32_t windowLength;
};

enum FileTransfer : uint32_t { kTransferNone = 0, kTransferRead = 1, kTransferWrite = 2 };

DynArray gStreamTable = kNullMemRef;
// No cell below this id is free: AllocateId moves it past the id it gives out, and FreeId moves it
// back when a lower id is released.
int32_t gStreamFreeHint = 1;

// Assembled byte by byte, so neither the machine's byte order nor the alignment of p matters.
uint32_t ReadLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void WriteLE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// The header of a chained block is memory-only, so it is kept in the machine's order.
uint32_t ChainField(MemRef block, uint32_t offset) {
  uint32_t v;
  std::memcpy(&v, GMem_Ptr<uint8_t>(block) + offset, sizeof v);
  return v;
}
void SetChainField(MemRef block, uint32_t offset, uint32_t v) {
  std::memcpy(GMem_Ptr<uint8_t>(block) + offset, &v, sizeof v);
}
uint32_t ChainCapacity(MemRef block) { return ChainField(block, 0); }
MemRef ChainNext(MemRef block) { return ChainField(block, 4); }

// Computed in 64 bits because the padding can carry out of 32: a size of 5 becomes 6, and
// 0xFFFFFFFF becomes 0x100000000. Without the pad flag the size comes back unchanged.
uint64_t PaddedSize(const StreamRecord* r, uint32_t size) {
  return (r->padFlag && (size & 1)) ? uint64_t{size} + 1 : size;
}

// Whether n bytes from the position run past the data. A damaged size field must not make
// a reader allocate, or seek, for data that is not there. A null stream holds no data.
bool RunsPastData(const StreamRecord* r, uint64_t n) {
  // The 64-bit sum cannot wrap. With position 10 and size 20, 10 bytes still fit and 11 run past.
  return r->kind != kKindNull && uint64_t{r->position} + n > r->size;
}

// Returns null, after an assertion, for an id that is out of range or free; the public functions
// turn that into their own failure result. A closed memory stream still has its record here.
StreamRecord* RecordOf(StreamID id) {
  StreamRecord* r = nullptr;
  if (gStreamTable && id > 0) r = static_cast<StreamRecord*>(DynArray_GetCellPtr(gStreamTable, id));
  if (!r || r->kind == kKindFree) {
    Porvane_Assert(0, 1, "Streams.c using a non-existent stream.");
    return nullptr;
  }
  return r;
}

// Holds a stream's cell locked while the operation allocates.
class CellLock {
 public:
  // Keeps the previous lock state and restores it at the end, so locks may nest: StreamToMemRef
  // holds one while its read may reach FillWindow, which takes another.
  explicit CellLock(StreamID id) : id_(id) { DynArray_LockCell(gStreamTable, id_, &was_); }
  ~CellLock() { DynArray_UnlockCell(gStreamTable, id_, was_); }
  CellLock(const CellLock&) = delete;
  CellLock& operator=(const CellLock&) = delete;

 private:
  StreamID id_;
  int32_t was_ = 0;
};

// A free id whose cell is cleared, or 0 when the table cannot give one.
StreamID AllocateId(StreamRecord** record) {
  *record = nullptr;
  if (!gStreamTable) return 0;
  // Starting at the hint skips only cells in use. A null cell means the table cannot supply one,
  // and the search ends.
  for (int32_t id = gStreamFreeHint; id <= kMaxStreamId; ++id) {
    auto* r = static_cast<StreamRecord*>(DynArray_GetCellPtr(gStreamTable, id));
    if (!r) return 0;
    if (r->kind == kKindFree) {
      *r = StreamRecord{};
      gStreamFreeHint = id + 1;
      *record = r;
      return static_cast<StreamID>(id);
    }
  }
  return 0;
}

void FreeFileWindow(StreamRecord* r) {
  if (r->window) GMem_DisposeHandle(r->window);
  r->window = kNullMemRef;
  // A zero length makes every window test in ReadFile miss, so the disposed block is not looked at
  // again.
  r->windowLength = 0;
}

// Clearing the record forgets its handles, so scratch and memory storage must have been freed
// before; only the file window is released here.
void FreeId(StreamID id, StreamRecord* r) {
  FreeFileWindow(r);
  *r = StreamRecord{};
  if (id < gStreamFreeHint) gStreamFreeHint = id;
}

// The start of every creator but the file opener and standard output: a warning when the
// table is missing, then a fresh cell.
StreamID NewStream(const char* uninitializedWarning, StreamRecord** record) {
  Porvane_Assert(gStreamTable != kNullMemRef, 1, uninitializedWarning);
  return AllocateId(record);
}

void FreeScratch(StreamRecord* r) {
  if (r->scratch) GMem_DisposeHandle(r->scratch);
  r->scratch = kNullMemRef;
  r->scratchCapacity = 0;
}

void FreeMemoryStorage(StreamRecord* r) {
  if (r->firstBlock) GMem_DisposeHandle(r->firstBlock);
  r->firstBlock = kNullMemRef;
  // The link lives inside the block, so it has to be read before the block is disposed.
  for (MemRef block = r->moreStorage; block;) {
    const MemRef next = ChainNext(block);
    GMem_DisposeHandle(block);
    block = next;
  }
  r->moreStorage = kNullMemRef;
  // The cursor pointed into the chain just freed, and Locate would follow it.
  r->cursorBlock = kNullMemRef;
}

// ---- internal memory: a first block and a chain of further blocks ----

struct Segment {
  MemRef block;  // 0 for the first block
  uint32_t start;
  uint32_t capacity;
};

// The data of a chained block begin after its 8-byte header, while the first block has none.
uint8_t* SegmentData(const StreamRecord* r, const Segment& s) {
  return s.block ? GMem_Ptr<uint8_t>(s.block) + kChainHeader : GMem_Ptr<uint8_t>(r->firstBlock);
}

// Steps to the following block, whose first byte continues the stream where this one ends: after a
// first block of 1024 bytes, a chained block of 2048 gives start 1024 and capacity 2048. At the
// end of the chain *s stays as it was, so the caller can append after it.
bool NextSegment(const StreamRecord* r, Segment* s) {
  const MemRef next = s->block ? ChainNext(s->block) : r->moreStorage;
  if (!next) return false;
  *s = {next, s->start + s->capacity, ChainCapacity(next)};
  return true;
}

// The segment holding stream offset at; false when at lies at or past the end of the
// storage, with *s the last segment.
bool Locate(const StreamRecord* r, uint32_t at, Segment* s) {
  // The links run forward only, so the cursor helps only for offsets at or past its start;
  // anything earlier walks from the first block.
  if (r->cursorBlock && at >= r->cursorStart)
    *s = {r->cursorBlock, r->cursorStart, ChainCapacity(r->cursorBlock)};
  else
    *s = {kNullMemRef, 0, r->firstBlockCapacity};
  while (uint64_t{at} >= uint64_t{s->start} + s->capacity)
    if (!NextSegment(r, s)) return false;
  return true;
}

// Capacity of a new chained block: a fraction of the stream's size that shrinks as the
// stream grows (half below 4,096 bytes, a quarter below 16,384, ...), at least what remains.
uint64_t NewBlockCapacity(uint32_t size, uint64_t remaining) {
  // For a size of 10,000 the quotient is 9, one round makes it 2 and the divisor 4, so the block
  // gets 2,500 bytes. If 5,000 bytes remain to be written, it gets 5,000.
  uint32_t quotient = size / 1024, divisor = 2;
  while (quotient >= 4) {
    quotient /= 4;
    divisor *= 2;
  }
  return std::max<uint64_t>(size / divisor, remaining);
}

// Appends a zero-filled block after last; 0 when memory is refused.
MemRef AddStorage(StreamID id, StreamRecord* r, const Segment& last, uint64_t capacity) {
  // The header must fit into the 32-bit size as well. A capacity that is too large becomes 0 and
  // takes the same path as a refused allocation.
  if (capacity > UINT32_MAX - kChainHeader) capacity = 0;
  MemRef block = kNullMemRef;
  if (capacity > 0) {
    // The caller goes on using r after this allocation, so the cell may not move meanwhile.
    CellLock hold(id);
    block = GMem_NewHandle(static_cast<uint32_t>(capacity) + kChainHeader, kGMemFlag_Clear, kTag, 2);
  }
  if (!block) {
    Porvane_Assert(0, 1, "Streams:AddStorage memory allocation failed.");
    return kNullMemRef;
  }
  SetChainField(block, 0, static_cast<uint32_t>(capacity));
  SetChainField(block, 4, kNullMemRef);
  // The block is linked only after its own header is filled in, so the chain always ends in a null
  // link.
  if (last.block)
    SetChainField(last.block, 4, block);
  else
    r->moreStorage = block;
  return block;
}

// Copies the data segment by segment and appends one block when the storage runs out. Position and
// size are left to Write, so after a failure the stream's size does not count the bytes already
// copied.
int32_t WriteMemInternal(StreamID id, StreamRecord* r, const uint8_t* data, uint32_t count) {
  uint32_t at = r->position;
  uint32_t left = count;
  Segment s{};
  bool inside = Locate(r, at, &s);
  while (left > 0) {
    if (!inside) {
      const uint64_t end = uint64_t{s.start} + s.capacity;
      // An empty stream may be positioned beyond its storage. With a first block of 1024 bytes,
      // position 3000 and 10 bytes to write, the gap is 1976; the new block gets 1986 bytes from
      // offset 1024 and the data land at its offset 1976.
      const uint64_t gap = at > end ? at - end : 0;
      const MemRef block = AddStorage(id, r, s, NewBlockCapacity(r->size, gap + left));
      if (!block) return kStreamNoMemory;
      s = {block, static_cast<uint32_t>(end), ChainCapacity(block)};
      inside = true;
    }
    const uint32_t offset = at - s.start;
    const uint32_t n = std::min(s.capacity - offset, left);
    std::memcpy(SegmentData(r, s) + offset, data, n);
    data += n;
    at += n;
    left -= n;
    // When there is no next segment, s still names the last one, and the next round appends after
    // it.
    if (left > 0) inside = NextSegment(r, &s);
  }
  // Only a chained block can be the cursor. A write that stays in the first block leaves the old
  // cursor, which is still valid because blocks do not move along the chain.
  if (s.block) r->cursorBlock = s.block, r->cursorStart = s.start;
  return 0;
}

// Copies the bytes between the position and the size; 22 when count runs past the size.
int32_t ReadMemInternal(StreamRecord* r, uint8_t* data, uint32_t count) {
  Porvane_Assert(r->kind == kKindMemInternal, 2, "streams.StreamReadBytesMemInternal called for wrong kind of stream.");
  // The position of an empty stream can lie past its size; the test keeps the subtraction from
  // wrapping.
  const uint32_t available = r->size > r->position ? r->size - r->position : 0;
  uint32_t left = std::min(count, available);
  uint32_t at = r->position;
  Segment s{};
  bool inside = left > 0 && Locate(r, at, &s);
  while (left > 0 && inside) {
    const uint32_t offset = at - s.start;
    const uint32_t n = std::min(s.capacity - offset, left);
    std::memcpy(data, SegmentData(r, s) + offset, n);
    data += n;
    at += n;
    left -= n;
    if (left > 0) inside = NextSegment(r, &s);
  }
  if (at != r->position && s.block) r->cursorBlock = s.block, r->cursorStart = s.start;
  // A read that is too long has already copied the available bytes into data, yet it reports the
  // end of data and Read does not advance the position.
  return (left > 0 || count > available) ? kStreamEndOfData : 0;
}

int32_t ReadMemCaller(const StreamRecord* r, uint8_t* data, uint32_t count) {
  Porvane_Assert(r->kind == kKindMemCaller, 2, "streams.StreamReadBytesMemCaller called for wrong kind of stream.");
  // A count that runs past the data is refused whole and nothing is copied, unlike in
  // ReadMemInternal.
  if (uint64_t{r->position} + count > r->size) return kStreamEndOfData;
  std::memcpy(data, r->callerBuffer + r->position, count);
  return 0;
}

// ---- the file's own position and the read window ----

// Brings the file's position to the stream's before a transfer of the given direction.
int32_t SyncFile(StreamRecord* r, uint32_t transfer) {
  // The seek is skipped only when the file is known to stand at the right byte and the last
  // transfer went the same way. The C library requires a repositioning between reading and
  // writing, so a change of direction seeks even at the same offset.
  if (r->fileAtKnown && r->fileAt == r->position && (r->lastTransfer == kTransferNone || r->lastTransfer == transfer))
    return 0;
  if (const int32_t result = OS_FileSeek(r->file, static_cast<int32_t>(r->position), 0)) {
    // After a failed seek the file may stand anywhere, so the next transfer has to seek again.
    r->fileAtKnown = 0;
    return result;
  }
  r->fileAt = r->position;
  r->fileAtKnown = 1;
  r->lastTransfer = kTransferNone;
  return 0;
}

// After a transfer of count bytes from the stream's position: where the file stands.
void NoteTransfer(StreamRecord* r, uint32_t transfer, uint32_t count, int32_t result) {
  r->lastTransfer = transfer;
  r->fileAt = r->position + count;
  r->fileAtKnown = result == 0;  // a failed transfer may have moved the file any distance
}

int32_t WriteFile(StreamRecord* r, const void* data, uint32_t count) {
  // The window is dropped before anything is written, since the write may change bytes it holds,
  // even if it fails halfway.
  r->windowLength = 0;
  if (!r->deferSeeks) return OS_FileWrite(r->file, data, count);
  if (const int32_t result = SyncFile(r, kTransferWrite)) return result;
  const int32_t result = OS_FileWrite(r->file, data, count);
  NoteTransfer(r, kTransferWrite, count, result);
  return result;
}

// Reads past the window, straight into the caller's memory. The window keeps its contents, as they
// still match the file.
int32_t ReadFileDirect(StreamRecord* r, void* data, uint32_t count) {
  if (const int32_t result = SyncFile(r, kTransferRead)) return result;
  const int32_t result = OS_FileRead(r->file, data, count);
  NoteTransfer(r, kTransferRead, count, result);
  return result;
}

// Fills the window from the stream's position with as much of the data as it holds; false
// when it cannot (no memory, or the file gives less than the stream's size promised).
bool FillWindow(StreamID id, StreamRecord* r) {
  // Emptied first and given its length only after a successful read, so a failure at any step
  // leaves a window that holds nothing.
  r->windowLength = 0;
  if (!r->window) {
    CellLock hold(id);
    r->window = GMem_NewHandle(kFileWindow, 0, kTag, 9);
    if (!r->window) return false;
  }
  // The caller has checked that the position lies within the data, so the difference cannot wrap.
  // With 100,000 bytes of data and position 90,000, the window receives 10,000.
  const uint32_t n = std::min(kFileWindow, r->size - r->position);
  if (ReadFileDirect(r, GMem_Deref(r->window), n) != 0) return false;
  r->windowStart = r->position;
  r->windowLength = n;
  return true;
}

// Serves small reads from the window, refilling it from the current position when the request is
// not wholly inside. After a window of bytes 0 to 32767, a read of 8 bytes at 32764 refills from
// 32764. The position is advanced by Read, not here.
int32_t ReadFile(StreamID id, StreamRecord* r, void* data, uint32_t count) {
  if (!r->deferSeeks) return OS_FileRead(r->file, data, count);
  if (count == 0) return 0;
  const uint64_t end = uint64_t{r->position} + count;
  const bool inWindow = r->windowLength > 0 && r->position >= r->windowStart &&
                        end <= uint64_t{r->windowStart} + r->windowLength;
  // What the window cannot hold, or what lies past the data, goes to the file as asked, so
  // that the file reports its own end and errors.
  if (!inWindow && (count >= kFileWindow / 2 || end > r->size || !FillWindow(id, r)))
    return ReadFileDirect(r, data, count);
  std::memcpy(data, GMem_Ptr<uint8_t>(r->window) + (r->position - r->windowStart), count);
  return 0;
}

// ---- bytes and seeks on a record ----

int32_t Write(StreamID id, StreamRecord* r, const void* data, uint32_t count) {
  if (r->error) return r->error;
  const uint32_t start = r->position;
  int32_t result = 0;
  switch (r->kind) {
    case kKindFile: result = WriteFile(r, data, count); break;
    case kKindMemInternal: result = WriteMemInternal(id, r, static_cast<const uint8_t*>(data), count); break;
    case kKindMemCaller:
      // A write that does not fit is refused whole, so the caller's buffer is not partly
      // overwritten by it.
      if (uint64_t{r->position} + count > r->callerCapacity)
        result = kStreamCallerFull;
      else if (count > 0)
        std::memcpy(r->callerBuffer + r->position, data, count);
      break;
    // The bytes are dropped, but position and size still advance below, so a null stream can
    // measure what would be written.
    case kKindNull: break;
    default:
      Porvane_Assert(0, 1, "StreamWriteBytesMem found an unknown storage type");
      result = kStreamUnknownKind;
      break;
  }
  if (result == 0) {
    r->position += count;
    // Overwriting earlier bytes leaves the size alone; only a write that passes the old end
    // extends it.
    if (r->position > r->size) r->size = r->position;
    return 0;
  }
  r->position = start;
  if (r->kind == kKindFile && !r->deferSeeks) OS_FileSeek(r->file, static_cast<int32_t>(start), 0);
  r->error = result;
  return result;
}

// Advances the position only on success, and stores the result as the sticky error. After an end
// of data, further reads keep failing until an absolute seek.
int32_t Read(StreamID id, StreamRecord* r, void* data, uint32_t count) {
  if (r->error) return r->error;
  int32_t result = 0;
  switch (r->kind) {
    case kKindFile: result = ReadFile(id, r, data, count); break;
    case kKindMemInternal: result = ReadMemInternal(r, static_cast<uint8_t*>(data), count); break;
    case kKindMemCaller: result = ReadMemCaller(r, static_cast<uint8_t*>(data), count); break;
    // The caller's memory is left as it was while the position still advances, so callers that use
    // the bytes must clear them first, as ReadHeader does.
    default: break;  // a null stream reads nothing
  }
  if (result == 0) r->position += count;
  r->error = result;
  return result;
}

int32_t Seek(StreamRecord* r, uint32_t offset, int32_t mode) {
  // An end of data is forgiven for seeks from the start (0) or the end (2), but not for a relative
  // seek (1). Every other error stays in place.
  if (r->error && (r->error != kStreamEndOfData || mode == 1)) return r->error;
  const uint32_t base = mode == 0 ? 0 : mode == 1 ? r->position : r->size;
  r->position = base + offset;  // wraps: 0xFFFFFFFF steps back one byte
  int32_t result = 0;
  // A stream of size 0 accepts any position, which lets an empty stream be positioned before its
  // first write.
  if (r->size != 0 && r->position > r->size) {
    Porvane_Assert(0, 1, "Streams:StreamSeekByte called with byte # beyond end of file.");
    result = kStreamEndOfData;
  } else if (r->kind == kKindFile && !r->deferSeeks) {
    result = OS_FileSeek(r->file, static_cast<int32_t>(offset), mode);
  }
  r->error = result;
  return result;
}

// A sticky 22 for a read that the data cannot satisfy.
int32_t RefuseRead(StreamRecord* r) {
  r->error = kStreamEndOfData;
  return kStreamEndOfData;
}

// Reads the 8-byte header and reports what it says; the readers of the data judge the size.
int32_t ReadHeader(StreamID id, StreamRecord* r, uint32_t* key, uint32_t* size, uint64_t* padded) {
  uint8_t header[8] = {};  // a null stream reads nothing
  if (const int32_t result = Read(id, r, header, sizeof header)) return result;
  *size = ReadLE32(header);
  *key = ReadLE32(header + 4);
  *padded = PaddedSize(r, *size);
  return 0;
}

// Reads count bytes into the scratch, growing it to at least minimum bytes.
int32_t FillScratch(StreamID id, StreamRecord* r, uint32_t count, uint32_t minimum, int32_t tagIndex, MemRef* scratch) {
  // The present capacity is compared with count, not with wanted. With a minimum of 256, a first
  // read of 10 bytes allocates 256, later ones up to 256 reuse it, and one of 300 grows it to 300.
  const uint32_t wanted = std::max(count, minimum);
  if (!r->scratch || r->scratchCapacity < count) {
    CellLock hold(id);
    bool ok;
    if (!r->scratch) {
      r->scratch = GMem_NewHandle(wanted, 0, kTag, tagIndex);
      ok = r->scratch != kNullMemRef;
    } else {
      // The resize works on the handle field inside the record, so the cell must stay where it is
      // until the call returns.
      ok = GMem_SetHandleSize(&r->scratch, wanted, 1) != 0;
    }
    if (!ok) {
      r->error = kStreamNoMemory;
      return kStreamNoMemory;
    }
    r->scratchCapacity = wanted;
  }
  // The block handed out belongs to the stream. The next scratch read overwrites it, and
  // StreamClose or StreamDispose frees it, so callers must copy what they want to keep.
  if (const int32_t result = Read(id, r, GMem_Deref(r->scratch), count)) return result;
  *scratch = r->scratch;
  return 0;
}

int32_t ScratchRead(StreamID id, StreamRecord* r, uint64_t count, MemRef* scratch) {
  *scratch = kNullMemRef;
  if (r->error) return r->error;
  // No block is handed out for an empty read, so success may come with a null scratch.
  if (count == 0) return 0;
  if (count > kLargeScratchRead && r->kind != kKindNull) {
    // A guard against a damaged size field: refused without setting the error, so that the
    // caller may still step over the triple.
    if (uint64_t{r->position} + count > r->size) {
      r->position = r->size;
      if (r->kind == kKindFile && !r->deferSeeks) OS_FileSeek(r->file, 0, 2);
      return kStreamEndOfData;
    }
  } else if (RunsPastData(r, count) || count > UINT32_MAX) {
    // The count has 64 bits because a padded size can reach 0x100000000; it is refused here,
    // before the cast below would turn it into 0.
    return RefuseRead(r);
  }
  return FillScratch(id, r, static_cast<uint32_t>(count), 0, 3, scratch);
}

// Bytes 0 to size into out (size bytes); restores nothing.
int32_t ReadAll(StreamID id, StreamRecord* r, void* out) {
  // Seeking absolutely from the start also clears an earlier end of data. The buffer must hold the
  // stream's whole size.
  if (const int32_t result = Seek(r, 0, 0)) return result;
  return Read(id, r, out, r->size);
}

// The file stands at its start. Standard output may be a pipe, which cannot seek: its seeks
// and position stay the file's own.
void FinishFileStream(StreamRecord* r, std::FILE* file, uint32_t size) {
  r->kind = kKindFile;
  // Every file stream pads its triples to even length; only memory streams let the caller choose.
  r->padFlag = 1;
  r->file = file;
  r->size = size;
  r->deferSeeks = file != stdout;
  r->fileAt = 0;
  // Holds because a newly made file is at its start; StreamOpenFile, which has moved the file,
  // corrects this afterwards.
  r->fileAtKnown = 1;
  r->lastTransfer = kTransferNone;
}

// A file stream over the file that open makes once the stream has its id.
template <typename Open>
int32_t NewFileStream(const char* uninitializedWarning, StreamID* id, Open open) {
  *id = 0;
  StreamRecord* r;
  // The id is reserved before the file is made, so a full table leaves no new file behind, and a
  // failing open only has to give the id back.
  const StreamID newId = NewStream(uninitializedWarning, &r);
  if (!newId) return kStreamNoMemory;
  std::FILE* file = nullptr;
  if (const int32_t result = open(&file)) {
    FreeId(newId, r);
    return result;
  }
  FinishFileStream(r, file, 0);
  *id = newId;
  return 0;
}

int32_t WriteHeader(StreamID id, StreamRecord* r, uint32_t size, uint32_t key, uint32_t* paddedSize) {
  // The header carries the unpadded size; readers work out the padding again from their own
  // stream's pad flag, so writer and reader must agree on it.
  if (r->error) return r->error;
  const uint64_t padded = PaddedSize(r, size);
  // Nothing has been written yet, so this result does not become the stream's sticky error.
  if (padded > UINT32_MAX) return 27;  // no triple of 4 GB fits a stream
  uint8_t header[8];
  WriteLE32(header, size);
  WriteLE32(header + 4, key);
  if (const int32_t result = Write(id, r, header, sizeof header)) return result;
  *paddedSize = static_cast<uint32_t>(padded);
  return 0;
}

}  // namespace

int StreamInit() {
  // A second call is reported but succeeds and keeps the existing table, so open streams survive
  // it.
  if (gStreamTable) {
    Porvane_Assert(0, 1, "Streams:StreamInit called twice.");
    return 1;
  }
  gStreamTable = NewDynArray(sizeof(StreamRecord), 24, 8, 0);
  gStreamFreeHint = 1;
  return gStreamTable != kNullMemRef;
}

// Streams still open are reported one by one and then released with their scratch, window, file or
// blocks. The handles have to be freed before the table goes, because its records are the only
// place that holds them.
void StreamTerminate() {
  if (!gStreamTable) return;
  const int32_t highest = DynArray_GetMaxIndex(gStreamTable);
  for (int32_t id = 1; id <= highest; ++id) {
    auto* r = static_cast<StreamRecord*>(DynArray_GetCellPtr(gStreamTable, id));
    if (!r || r->kind == kKindFree) continue;
    Porvane_Assert(0, 1, "Streams:StreamTerminate found streams in use.");
    FreeScratch(r);
    FreeFileWindow(r);
    if (r->kind == kKindFile) OS_FileClose(r->file);
    if (r->kind == kKindMemInternal) FreeMemoryStorage(r);
    *r = StreamRecord{};
  }
  DisposeDynArray(gStreamTable);
  gStreamTable = kNullMemRef;
  gStreamFreeHint = 1;
}

bool Stream_IsInitialized() { return gStreamTable != kNullMemRef; }

int32_t StreamCreateFile(const char16_t* path, StreamID* id) {
  return NewFileStream("Streams:StreamCreateFile called without initializing Streams.", id,
                       [&](std::FILE** file) { return OS_FileCreate(path, file); });
}

int32_t StreamCreateTempFile(StreamID* id) {
  return NewFileStream("Streams:StreamCreateTempFile called without initializing Streams.", id,
                       [](std::FILE** file) { return OS_FileCreateTemp(file); });
}

int32_t StreamOpenFile(const char16_t* path, StreamID* id) {
  *id = 0;
  std::FILE* file = nullptr;
  // Here the file is opened before an id is taken, so the path without a free id must close it
  // again.
  if (const int32_t result = OS_FileOpenForRead(path, &file)) return result;
  StreamRecord* r;
  const StreamID newId = AllocateId(&r);
  if (!newId) {
    OS_FileClose(file);
    return kStreamNoMemory;
  }
  uint32_t length = 0;
  // The size comes from the position at the file's end. If that fails, the stream counts as empty
  // and no read goes through the window.
  int32_t result = OS_FileSeek(file, 0, 2);
  if (result == 0) result = OS_FileGetPosition(file, &length);
  if (result != 0) length = 0;
  FinishFileStream(r, file, length);
  if (result == 0) result = OS_FileSeek(file, 0, 0);
  // Only a successful return to the start makes the recorded position true; otherwise the first
  // transfer seeks. The id is handed out even with an error result, so the caller then still has a
  // stream to close.
  r->fileAtKnown = result == 0;
  *id = newId;
  return result;
}

int32_t StreamCreateReplacementFile(const char16_t* path, char16_t* temporaryPath, StreamID* id) {
  return NewFileStream("Streams:StreamCreateReplacementFile called without initializing Streams.", id,
                       [&](std::FILE** file) { return OS_GetTemporaryReplacementFile(path, temporaryPath, file); });
}

int32_t StreamCreateStdout(StreamID* id) {
  *id = 0;
  StreamRecord* r;
  const StreamID newId = AllocateId(&r);
  if (!newId) return kStreamNoMemory;
  // The size starts at 0 and counts only what is written through this stream.
  FinishFileStream(r, stdout, 0);
  *id = newId;
  return 0;
}

// The second argument is ignored, and a first block size of 0 selects the default.
int32_t StreamCreateMemInternal(int32_t purgeable, int32_t, uint32_t firstBlockSize, int32_t padFlag, StreamID* id) {
  *id = 0;
  Porvane_Assert(purgeable == 0, 1, "Streams:StreamCreateMemInternal doesn't do purgeable streams yet.");
  StreamRecord* r;
  const StreamID newId = NewStream("Streams:StreamCreateMemInternal called without initializing Streams.", &r);
  if (!newId) return kStreamNoMemory;
  const uint32_t capacity = firstBlockSize ? firstBlockSize : kStreamDefaultFirstBlock;
  MemRef block;
  {
    // r is used again after the allocation, so its cell is held in place.
    CellLock hold(newId);
    block = GMem_NewHandle(capacity, 0, kTag, 1);
  }
  if (!block) {
    // Gives back the id reserved above, or the cell would be lost to later creators.
    FreeId(newId, r);
    Porvane_Assert(0, 1, "Streams:StreamCreateMemInternal memory allocation failed.");
    return kStreamNoMemory;
  }
  r->kind = kKindMemInternal;
  r->padFlag = padFlag ? 1 : 0;
  r->firstBlock = block;
  r->firstBlockCapacity = capacity;
  *id = newId;
  return 0;
}

// On success the stream takes over the block: StreamDispose frees it or StreamToMemRef hands it
// back. On failure the caller still owns it.
int32_t StreamCreateMemFromMemRef(MemRef block, uint32_t size, int32_t padFlag, StreamID* id) {
  *id = 0;
  StreamRecord* r;
  const StreamID newId = NewStream("Streams:StreamCreateMemInternal called without initializing Streams.", &r);
  if (!newId) return kStreamNoMemory;
  // The data cannot reach past the block, whatever size the caller names.
  const uint32_t available = std::min(size, GMem_GetHandleSize(block));
  r->kind = kKindMemInternal;
  r->padFlag = padFlag ? 1 : 0;
  r->firstBlock = block;
  // The capacity ends with the data, so a write beyond them goes into a chained block and does not
  // use spare bytes of the original one.
  r->firstBlockCapacity = available;
  r->size = available;
  *id = newId;
  return 0;
}

// Copies the data, so the caller keeps its own memory and may change or free it at once. The
// position starts at 0, ready for reading.
int32_t PtrCopyToStream(const void* data, uint32_t size, int32_t padFlag, StreamID* id) {
  *id = 0;
  StreamRecord* r;
  const StreamID newId = NewStream("Streams:PtrCopyToStream called without initializing Streams.", &r);
  if (!newId) return kStreamNoMemory;
  MemRef block;
  {
    CellLock hold(newId);
    // An empty stream still gets a real block of one byte, while its recorded capacity stays 0;
    // the first write therefore chains a new block.
    block = GMem_NewHandle(size ? size : 1, 0, kTag, 8);
  }
  if (!block) {
    FreeId(newId, r);
    Porvane_Assert(0, 1, "Streams:PtrToStream memory allocation failed.");
    return kStreamNoMemory;
  }
  if (size) std::memcpy(GMem_Deref(block), data, size);
  r->kind = kKindMemInternal;
  r->padFlag = padFlag ? 1 : 0;
  r->firstBlock = block;
  r->firstBlockCapacity = size;
  r->size = size;
  *id = newId;
  return 0;
}

// The buffer stays the caller's: it must outlive the stream and is not freed by it. The size
// starts at 0, so bytes already in the buffer cannot be read until they have been written through
// the stream.
int32_t StreamCreateMemExternal(void* buffer, uint32_t capacity, int32_t padFlag, StreamID* id) {
  *id = 0;
  StreamRecord* r;
  const StreamID newId = NewStream("Streams:StreamCreateMemExternal called without initializing Streams.", &r);
  if (!newId) return kStreamNoMemory;
  r->kind = kKindMemCaller;
  r->padFlag = padFlag ? 1 : 0;
  r->callerBuffer = static_cast<uint8_t*>(buffer);
  r->callerCapacity = capacity;
  *id = newId;
  return 0;
}

int32_t StreamCreateNull(StreamID* id) {
  *id = 0;
  StreamRecord* r;
  const StreamID newId = NewStream("Streams:StreamCreateNull called without initializing Streams.", &r);
  if (!newId) return kStreamNoMemory;
  r->kind = kKindNull;
  *id = newId;
  return 0;
}

// A file stream ends here and its id becomes free. Other streams are only marked closed: the id
// stays in use until StreamDispose, or until StreamToMemRef takes the data of an internal stream.
int32_t StreamClose(StreamID id, StreamStatistics* statistics) {
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  int32_t result;
  {
    CellLock hold(id);
    FreeScratch(r);
    if (statistics) *statistics = {r->error, r->size, r->largestTriple};
    // Running into the end of the data is normal for a reader, and closing twice is allowed;
    // neither counts as a failure.
    result = (r->error == kStreamEndOfData || r->error == kStreamClosed) ? 0 : r->error;
    if (r->kind != kKindFile) {
      r->error = kStreamClosed;  // the data stay for StreamToMemRef
      return result;
    }
    const int32_t closed = OS_FileClose(r->file);
    Porvane_Assert(closed == 0, 1, "streams.c: StreamClose failed.");
    // An earlier error of the stream takes precedence over one from closing the file.
    if (result == 0) result = closed;
  }
  // Done outside the block, so that the cell's lock has been restored before the cell is cleared.
  FreeId(id, r);
  return result;
}

// Frees the scratch and the blocks of an internal stream and releases the id. A caller's buffer is
// left alone.
int32_t StreamDispose(StreamID id) {
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  {
    CellLock hold(id);
    FreeScratch(r);
    if (r->kind == kKindMemInternal) FreeMemoryStorage(r);
  }
  FreeId(id, r);
  return 0;
}

// Gives the whole contents as one block that the caller owns. Data in a single first block are
// handed over without copying; chained data and other kinds are read from the start into a new
// block. Null means failure, and the stream then still exists.
MemRef StreamToMemRef(StreamID id, uint32_t* byteCount) {
  *byteCount = 0;
  StreamRecord* r = RecordOf(id);
  if (!r) return kNullMemRef;
  // A closed stream is still readable here, but any other error makes the call fail.
  const int32_t closedMark = r->error == kStreamClosed ? kStreamClosed : 0;
  if (r->error && !closedMark) return kNullMemRef;
  MemRef block = kNullMemRef;
  int32_t result = 0;
  if (r->kind == kKindMemInternal && !r->moreStorage && r->firstBlock) {
    block = r->firstBlock;
    {
      CellLock hold(id);
      // Gives back the unused end of the first block, so its size matches the data.
      if (GMem_GetHandleSize(block) > r->size) GMem_SetHandleSize(&block, r->size, 1);
    }
    // The stream must forget the block, or StreamDispose below would free what the caller
    // receives.
    r->firstBlock = kNullMemRef;
  } else {
    CellLock hold(id);
    // An empty stream yields a block of one byte with a byte count of 0, so that null can still
    // mean failure.
    block = GMem_NewHandle(r->size ? r->size : 1, 0, kTag, 7);
    if (!block) {
      result = kStreamNoMemory;
    } else {
      // Seek and Read would refuse to work while the closed mark is set.
      r->error = 0;
      int32_t locked = 0;
      // The read uses a plain pointer into the block and may allocate a file window on the way, so
      // the block has to stay in place.
      GMem_Lock(block, &locked);
      result = ReadAll(id, r, GMem_Deref(block));
      GMem_Unlock(block, locked);
      if (result) {
        GMem_DisposeHandle(block);
        block = kNullMemRef;
      } else {
        // The stream goes back to closed if it was closed before.
        r->error = closedMark;
      }
    }
  }
  Porvane_Assert((block != kNullMemRef) == (result == 0), 1, "Incompatible results in streams.StreamToMemRef.");
  if (!block) return kNullMemRef;
  *byteCount = r->size;
  // An internal stream is used up by a successful call and its id must not be used again. Other
  // kinds stay open with the position at the end of the data.
  if (r->kind == kKindMemInternal) StreamDispose(id);
  return block;
}

int32_t StreamDeleteFile(const char16_t* path) { return OS_FileDelete(path); }

int32_t StreamWriteBytes(StreamID id, const void* data, uint32_t count) {
  StreamRecord* r = RecordOf(id);
  return r ? Write(id, r, data, count) : kBadStream;
}

int32_t StreamReadBytes(StreamID id, void* data, uint32_t count) {
  StreamRecord* r = RecordOf(id);
  return r ? Read(id, r, data, count) : kBadStream;
}

// On success the caller owns the block. A count of 0 succeeds without one, and a count past the
// data is refused before any memory is asked for.
int32_t StreamReadBytesNewBuffer(StreamID id, MemRef* block, uint32_t count, uint16_t allocFlags) {
  *block = kNullMemRef;
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  if (r->error) return r->error;
  if (count == 0) return 0;
  if (RunsPastData(r, count)) return RefuseRead(r);
  MemRef fresh;
  {
    CellLock hold(id);
    fresh = GMem_NewHandle(count, allocFlags, kTag, 4);
  }
  if (!fresh) {
    Porvane_Assert(0, 1, "Streams:StreamReadBytesNewBuffer memory allocation failed.");
    // Unlike in FillScratch, the lack of memory does not become sticky and the position has not
    // moved, so the read can be tried again.
    return kStreamNoMemory;
  }
  if (const int32_t result = Read(id, r, GMem_Deref(fresh), count)) {
    GMem_DisposeHandle(fresh);
    return result;
  }
  *block = fresh;
  return 0;
}

int32_t StreamReadBytesToScratch(StreamID id, uint32_t count, MemRef* scratch) {
  *scratch = kNullMemRef;
  StreamRecord* r = RecordOf(id);
  return r ? ScratchRead(id, r, count, scratch) : kBadStream;
}

// Differs from StreamReadBytesToScratch in that a count past the data sets the sticky error
// whatever its size, and that a count of 0 still yields a block, of at least 256 bytes when it is
// new.
int32_t StreamReadBytesToScratchChecked(StreamID id, MemRef* scratch, uint32_t count) {
  *scratch = kNullMemRef;
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  if (r->error) return r->error;
  if (RunsPastData(r, count)) return RefuseRead(r);
  return FillScratch(id, r, count, kCheckedScratchMinimum, 5, scratch);
}

int32_t StreamCopyToBuffer(StreamID id, void* buffer, uint32_t bufferSize, uint32_t* byteCount) {
  *byteCount = 0;
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  if (r->error) return r->error;
  if (bufferSize < r->size) return kStreamBufferTooSmall;
  // Remembered because ReadAll leaves the position at the end; the final seek returns to it, so a
  // successful copy does not disturb a reader.
  const uint32_t position = r->position;
  if (const int32_t result = ReadAll(id, r, buffer)) return result;
  *byteCount = r->size;
  return Seek(r, position, 0);
}

int32_t StreamSeekByte(StreamID id, uint32_t offset, int32_t mode) {
  StreamRecord* r = RecordOf(id);
  return r ? Seek(r, offset, mode) : kBadStream;
}

int32_t StreamGetPosition(StreamID id, uint32_t* position) {
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  if (r->error) return r->error;
  // Standard output keeps no deferred position, so the file is asked. For other files the record
  // is right, as the file itself may lag behind or, after filling the window, be ahead.
  if (r->kind == kKindFile && !r->deferSeeks) return OS_FileGetPosition(r->file, position);
  *position = r->position;
  return 0;
}

int32_t StreamGetLength(StreamID id, uint32_t* length) {
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  if (r->error) return r->error;
  if (r->kind == kKindFile) return OS_FileGetLength(r->file, length);
  *length = r->size;
  return 0;
}

// Asking about a closed stream clears the mark, after which the stream accepts reads and writes
// again.
int32_t StreamGetError(StreamID id) {
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  if (r->error == kStreamClosed) r->error = 0;
  return r->error;
}

int32_t StreamGetStatistics(StreamID id, StreamStatistics* statistics) {
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  *statistics = {r->error, r->size, r->largestTriple};
  return 0;
}

// Writes only the 8-byte header. The caller must follow it with exactly paddedSize bytes, or the
// next triple's header will be looked for in the wrong place.
int32_t StreamWriteTripleHeader(StreamID id, uint32_t size, uint32_t* paddedSize, uint32_t key) {
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  uint32_t padded = 0;
  if (const int32_t result = WriteHeader(id, r, size, key, &padded)) return result;
  if (paddedSize) *paddedSize = padded;
  return 0;
}

// A triple is size, key, data and, in a padding stream, a zero byte after data of odd length. Five
// bytes under key 7 take 8 + 5 + 1 = 14 bytes. A triple of size 0 is its header alone, and data
// may then be null.
int32_t StreamWriteTriple(StreamID id, uint32_t size, uint32_t key, const void* data) {
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  uint32_t padded = 0;
  if (const int32_t result = WriteHeader(id, r, size, key, &padded)) return result;
  if (size > 0) {
    if (const int32_t result = Write(id, r, data, size)) return result;
    if (padded > size) {
      const uint8_t zero = 0;
      if (const int32_t result = Write(id, r, &zero, 1)) return result;
    }
  }
  if (size > r->largestTriple) r->largestTriple = padded;
  return 0;
}

// Leaves the position at the first data byte. The caller has to consume paddedSize bytes, not
// size, to reach the next triple. Each output may be null.
int32_t StreamReadTripleHeader(StreamID id, uint32_t* key, uint32_t* size, uint32_t* paddedSize) {
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  uint32_t k = 0, s = 0;
  uint64_t padded = 0;
  if (const int32_t result = ReadHeader(id, r, &k, &s, &padded)) return result;
  if (key) *key = k;
  if (size) *size = s;
  // The padded size of a size of 2^32 - 1 is one more than 32 bits hold; no stream has it.
  if (paddedSize) *paddedSize = static_cast<uint32_t>(std::min<uint64_t>(padded, UINT32_MAX));
  return 0;
}

int32_t StreamReadTripleToScratch(StreamID id, uint32_t* key, uint32_t* size, MemRef* scratch) {
  *scratch = kNullMemRef;
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  uint32_t k = 0, s = 0;
  uint64_t padded = 0;
  if (const int32_t result = ReadHeader(id, r, &k, &s, &padded)) return result;
  // Reads the padded count, so the pad byte is consumed and the stream stands at the next header,
  // while the size reported below is the unpadded one. An empty triple gives a null scratch.
  if (const int32_t result = ScratchRead(id, r, padded, scratch)) return result;
  if (key) *key = k;
  if (size) *size = s;
  return 0;
}

// The caller owns the block, which holds the padded data; an empty triple succeeds with a null
// block. Key and size are filled in only on success.
int32_t StreamReadTripleNewBuffer(StreamID id, uint32_t* key, uint32_t* size, MemRef* block, uint16_t allocFlags) {
  *block = kNullMemRef;
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  uint32_t k = 0, s = 0;
  uint64_t padded = 0;
  if (const int32_t result = ReadHeader(id, r, &k, &s, &padded)) return result;
  if (padded > 0) {
    // A damaged size is refused here, before memory is allocated for data that are not there.
    if (RunsPastData(r, padded)) return RefuseRead(r);
    MemRef fresh;
    {
      CellLock hold(id);
      fresh = GMem_NewHandle(static_cast<uint32_t>(padded), allocFlags, kTag, 6);
    }
    if (!fresh) {
      Porvane_Assert(0, 1, "Streams:StreamReadTripleNewBuffer memory allocation failed.");
      // The header has already been read, so the position stands at the triple's data and not at
      // its start.
      return kStreamNoMemory;
    }
    if (const int32_t result = Read(id, r, GMem_Deref(fresh), static_cast<uint32_t>(padded))) {
      GMem_DisposeHandle(fresh);
      return result;
    }
    *block = fresh;
  }
  if (key) *key = k;
  if (size) *size = s;
  return 0;
}

// The destination must have exactly the padded size. For a triple of 5 padded to 6, a size of 6
// gives 0, 10 gives kStreamTripleShort and 4 gives kStreamTripleLong. An empty triple succeeds
// with any size. After a mismatch the destination has been written to, but key and size are not
// set and the position is back at the header.
int32_t StreamReadTripleExisting(StreamID id, uint32_t* key, uint32_t* size, void* destination,
                                 uint32_t destinationSize) {
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  if (r->error) return r->error;
  const uint32_t start = r->position;
  uint32_t k = 0, s = 0;
  uint64_t padded = 0;
  int32_t result = ReadHeader(id, r, &k, &s, &padded);
  if (result == 0 && padded > 0 && RunsPastData(r, padded)) result = RefuseRead(r);
  if (result == 0 && padded > 0) {
    Porvane_Assert(destination != nullptr, 2, "streams: StreamReadTripleExisting found a NULL destPtr.");
    if (destinationSize < padded) {
      Porvane_Assert(0, 1, "streams: StreamReadTripleExisting found destSize too small.");
      result = Read(id, r, destination, destinationSize);
      if (result == 0) result = Seek(r, static_cast<uint32_t>(padded) - destinationSize, 1);
      if (result == 0) result = kStreamTripleLong;
    } else {
      result = Read(id, r, destination, static_cast<uint32_t>(padded));
      if (result == 0 && padded < destinationSize) result = kStreamTripleShort;
    }
  }
  if (result != 0) {
    Seek(r, start, 0);  // back at the triple's start; this also clears an end of data
    return result;
  }
  if (key) *key = k;
  if (size) *size = s;
  // Only triples read successfully count, with their padding included.
  if (padded > r->largestTriple) r->largestTriple = static_cast<uint32_t>(padded);
  return 0;
}

// Reads the header and steps back. The absolute seek also clears the end of data that a short read
// sets, so peeking at the end leaves the stream usable. The result 0 stands for "no triple" too,
// so a triple with key 0 cannot be told from the end.
uint32_t StreamPeekTripleKey(StreamID id) {
  StreamRecord* r = RecordOf(id);
  if (!r || r->error) return 0;
  const uint32_t start = r->position;
  uint8_t header[8];
  const bool read = Read(id, r, header, sizeof header) == 0;
  Seek(r, start, 0);
  return read ? ReadLE32(header + 4) : 0;
}

// Reads just the size field and steps back. It returns the unpadded size, and 0 both for an empty
// triple and for the end of the data.
uint32_t StreamPeekTripleSize(StreamID id) {
  StreamRecord* r = RecordOf(id);
  if (!r || r->error) return 0;
  const uint32_t start = r->position;
  uint8_t bytes[4];
  const bool read = Read(id, r, bytes, sizeof bytes) == 0;
  Seek(r, start, 0);
  if (!read) return 0;
  const uint32_t size = ReadLE32(bytes);
  if (size > r->largestTriple) r->largestTriple = size;
  return size;
}

int32_t StreamSkipTriples(StreamID id, int32_t count, int32_t fromCurrent) {
  StreamRecord* r = RecordOf(id);
  if (!r) return kBadStream;
  // With fromCurrent 0 the count starts at the first triple of the stream, otherwise at the
  // position, which must be at a header.
  if (!fromCurrent)
    if (const int32_t result = Seek(r, 0, 0)) return result;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t bytes[4];
    if (const int32_t result = Read(id, r, bytes, sizeof bytes)) return result;
    // The 4 extra bytes are the key, which has not been read yet. For a size of 5 in a padding
    // stream, 4 bytes are read and 6 + 4 = 10 skipped, 14 in all.
    const uint64_t skip = PaddedSize(r, ReadLE32(bytes)) + 4;
    // Checked in 64 bits before the cast, because a huge size would wrap the 32-bit position back
    // into the data and the walk would go on from a wrong place.
    if (RunsPastData(r, skip)) return RefuseRead(r);
    if (const int32_t result = Seek(r, static_cast<uint32_t>(skip), 1)) return result;
  }
  return 0;
}

// Copies the triples from the start of the block through the first one whose key is either end
// key; bytes after that are left out. The first triple must carry one of the start keys. The
// source block stays the caller's, and the copy is a new block.
int32_t CopyTripledMemRef(MemRef block, MemRef* copy, uint32_t startKeyA, uint32_t startKeyB, uint32_t endKeyA,
                          uint32_t endKeyB) {
  *copy = kNullMemRef;
  const uint64_t total = GMem_GetHandleSize(block);
  const uint8_t* data = GMem_Ptr<uint8_t>(block);
  // The length is tested first, so the key at offset 4 is read only when a whole header is there.
  if (total < 8 || (ReadLE32(data + 4) != startKeyA && ReadLE32(data + 4) != startKeyB)) return kStreamNoStartKey;
  // The walk steps by 8 + size and never leaves the block: clipboard data come from outside.
  uint64_t offset = 0, end = 0;
  while (end == 0) {
    if (offset + 8 > total) return kStreamNoStartKey;
    const uint32_t key = ReadLE32(data + offset + 4);
    // The 64-bit sum cannot wrap, and each step moves at least 8 bytes, so the walk ends. With
    // sizes 0 and 4, the triples start at 0 and 8 and the end is 20.
    const uint64_t next = offset + 8 + ReadLE32(data + offset);
    if (next > total) return kStreamNoStartKey;
    // An end found here is at least 8, so 0 can stand for "not found yet".
    if (key == endKeyA || key == endKeyB) end = next;
    offset = next;
  }
  const MemRef fresh = GMem_NewHandle(static_cast<uint32_t>(end), 0, "CopyTripledMemRef", 0);
  if (!fresh) return kStreamNoMemory;
  // Both addresses are taken anew from the handles, as the allocation may have moved the source
  // block that data points into.
  std::memcpy(GMem_Deref(fresh), GMem_Deref(block), static_cast<size_t>(end));
  *copy = fresh;
  return 0;
}

void Stream_DEBUG_DumpTripledStreamTriples(StreamID id) {
  uint32_t start = 0;
  if (StreamGetPosition(id, &start) != 0) {
    Porvane_Assert(0, 1, "Stream_DEBUG_DumpTripledStreamTriples() cannot read streamPos; aborting.");
    return;
  }
  int32_t result = 0;
  for (int32_t n = 1;; ++n) {
    uint32_t key = 0, size = 0, position = 0;
    MemRef scratch;
    result = StreamReadTripleToScratch(id, &key, &size, &scratch);
    // The only way out of the loop; running out of data is the expected one.
    if (result) break;
    // This is the position after the triple, so the printed offset is where the next one begins.
    StreamGetPosition(id, &position);
    std::printf("%x: ", position);
    std::printf("%i. Key: %i Size: %i\n", n, static_cast<int>(key), static_cast<int>(size));
  }
  if (result == kStreamEndOfData)
    std::printf("SUCCESS: end of file reached\n");
  else
    std::printf("Failed on error %i\n", static_cast<int>(result));
  // An absolute seek, because that clears the end of data on which the loop stopped.
  StreamSeekByte(id, start, 0);
}

// Appends one byte; a null block starts a new line of 1024 bytes, and a full one grows by another
// 1024. After a failure an existing block still belongs to the caller, who has to free it.
int32_t StreamTextPushChar(MemRef* block, uint8_t byte, uint32_t* count, uint32_t* capacity) {
  if (!*block) {
    *block = GMem_NewHandle(kTextLineStep, 0, "StreamTextPushChar", 0);
    if (!*block) return kStreamNoMemory;
    *capacity = kTextLineStep;
    *count = 0;
  } else if (*count >= *capacity) {
    if (!GMem_SetHandleSize(block, *capacity + kTextLineStep, 1)) return kStreamNoMemory;
    *capacity += kTextLineStep;
  }
  GMem_Ptr<uint8_t>(*block)[(*count)++] = byte;
  return 0;
}

// Reads up to a line feed, a carriage return or the pair of both, none of which is included, and
// converts the line to UTF-16. The caller owns the result. The end of data is returned only when
// no byte was left to read, which ends a caller's loop.
int32_t StreamReadTextLine(StreamID id, MemRef* line, int32_t sourceEncoding, int32_t* lossy) {
  *line = kNullMemRef;
  MemRef block = kNullMemRef;
  uint32_t count = 0, capacity = 0;
  bool began = false;
  const auto fail = [&](int32_t result) {
    if (block) GMem_DisposeHandle(block);
    return result;
  };
  for (;;) {
    uint8_t byte = 0;
    const int32_t result = StreamReadBytes(id, &byte, 1);
    // The last line may end with the data instead of a line break: it is still a line.
    if (result == kStreamEndOfData && began) break;
    if (result) return fail(result);
    began = true;
    if (byte == '\n') break;
    if (byte == '\r') {
      uint8_t next = 0;
      const int32_t after = StreamReadBytes(id, &next, 1);
      // A lone carriage return ends the line, so the byte after it belongs to the next one: the
      // offset wraps the position back by one. In "a\rb" the b is read, stepped back over and read
      // again by the next call.
      if (after == 0 && next != '\n') StreamSeekByte(id, 0xFFFFFFFFu, 1);
      // An end of data right after the carriage return still gives this line; the error stays on
      // the stream and the next call reports it.
      if (after != 0 && after != kStreamEndOfData) return fail(after);
      break;
    }
    if (StreamTextPushChar(&block, byte, &count, &capacity)) return fail(kStreamNoMemory);
  }
  // Taken before the terminator is added, so the conversion is given the line's text alone.
  const uint32_t length = count;
  // Also creates the block for an empty line, which has had no byte pushed so far.
  if (StreamTextPushChar(&block, 0, &count, &capacity)) return fail(kStreamNoMemory);
  int32_t converted = 0;
  if (!TextConvert_ConvertMemRefConversion(&block, static_cast<int32_t>(length), 1, &converted, sourceEncoding,
                                           kTextEncoding_UTF16, 0, lossy))
    return fail(kStreamNoMemory);
  *line = block;
  return 0;
}

int Streams_DEBUG_RunSelfTest(int32_t* failedCheck) {
  int32_t failed = 0;
  const auto check = [&](int32_t number, bool passed) {
    // Only the first failure is kept; later checks still run, because the streams they use have to
    // be released.
    if (passed || failed) return;
    failed = number;
    Porvane_AssertFormatted(0, 1, number, "streams.c test %ld failed.");
  };
  const uint8_t five[5] = {'h', 'e', 'l', 'l', 'o'};
  uint8_t buffer[16] = {};
  uint32_t key = 0, size = 0, value = 0;

  StreamID file = 0;
  check(1, StreamCreateTempFile(&file) == 0);
  if (file) {
    // 8 bytes of header, 5 of data and 1 of padding make 14; the empty triple that follows adds 8
    // and brings the length to 22.
    check(2, StreamWriteTriple(file, 5, 7, five) == 0 && StreamGetPosition(file, &value) == 0 && value == 14);
    check(3, StreamWriteTriple(file, 0, 8, nullptr) == 0 && StreamGetLength(file, &value) == 0 && value == 22);
    check(4, StreamSeekByte(file, 0, 0) == 0 && StreamReadTripleExisting(file, &key, &size, buffer, 6) == 0 &&
                 key == 7 && size == 5 && std::memcmp(buffer, five, 5) == 0 && buffer[5] == 0);
    check(5, StreamSeekByte(file, 0, 0) == 0 &&
                 StreamReadTripleExisting(file, &key, &size, buffer, 10) == kStreamTripleShort &&
                 StreamGetPosition(file, &value) == 0 && value == 0);
    Porvane_Assert(0, 1,
                   "streams.c test: the warning \"streams: StreamReadTripleExisting found destSize too small.\" "
                   "that follows is expected.");
    check(6, StreamReadTripleExisting(file, &key, &size, buffer, 4) == kStreamTripleLong &&
                 StreamGetPosition(file, &value) == 0 && value == 0);
    check(7, StreamClose(file, nullptr) == 0);
  }

  StreamID memory = 0;
  uint8_t bulk[2048];
  for (uint32_t i = 0; i < sizeof bulk; ++i) bulk[i] = static_cast<uint8_t>(i * 7);
  // The first block is too small on purpose. The two triples take 28 bytes, so 996 of the 2048
  // bulk bytes fit and the other 1052 go into a chained block, which exercises the chain for
  // writing, reading and conversion.
  check(8, StreamCreateMemInternal(0, 0, 1024, 1, &memory) == 0);
  if (memory) {
    check(9, StreamWriteTriple(memory, 6, 1, "abcdef") == 0 && StreamWriteTriple(memory, 6, 2, "ghijkl") == 0 &&
                 StreamWriteBytes(memory, bulk, sizeof bulk) == 0);
    uint8_t back[sizeof bulk];
    check(10, StreamSeekByte(memory, 0, 0) == 0 && StreamReadTripleExisting(memory, &key, &size, buffer, 6) == 0 &&
                  key == 1 && StreamReadTripleExisting(memory, &key, &size, buffer, 6) == 0 && key == 2 &&
                  StreamReadBytes(memory, back, sizeof back) == 0 && std::memcmp(back, bulk, sizeof bulk) == 0);
    uint32_t count = 0;
    // The data are chained, so this takes the copying path and disposes the stream, which is why
    // memory is not disposed below.
    const MemRef block = StreamToMemRef(memory, &count);
    // The second triple starts at 14, so its key is at offset 18.
    check(11, block && count == 28 + sizeof bulk && ReadLE32(GMem_Ptr<uint8_t>(block)) == 6 &&
                  ReadLE32(GMem_Ptr<uint8_t>(block) + 4) == 1 && ReadLE32(GMem_Ptr<uint8_t>(block) + 18) == 2);
    if (block) {
      StreamID again = 0;
      check(12, StreamCreateMemFromMemRef(block, count, 1, &again) == 0);
      if (again) {
        check(13, StreamSkipTriples(again, 1, 0) == 0 && StreamPeekTripleKey(again) == 2);
        // The stream took over the block and frees it here; only when no stream was made does the
        // test free it itself.
        StreamDispose(again);
      } else {
        GMem_DisposeHandle(block);
      }
    }
  }

  StreamID copy = 0;
  check(14, PtrCopyToStream(five, 5, 0, &copy) == 0);
  if (copy) {
    uint32_t copied = 0;
    // Four bytes cannot hold the five of the stream. The refusal sets no error, so the next copy
    // from the same stream succeeds.
    check(15, StreamCopyToBuffer(copy, buffer, 4, &copied) == kStreamBufferTooSmall);
    check(16, StreamCopyToBuffer(copy, buffer, sizeof buffer, &copied) == 0 && copied == 5 &&
                  std::memcmp(buffer, five, 5) == 0);
    StreamDispose(copy);
  }
  if (failedCheck) *failedCheck = failed;
  return failed == 0;
}
