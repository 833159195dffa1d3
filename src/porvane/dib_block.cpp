// Picture blocks. The writer and reader catch everything the typed streams throw and turn
// it into a result code; in between, sizes from a document are checked in 64 bits before a
// byte is allocated.
#include "porvane/dib_block.h"

#include <cstring>
#include <new>

#include "porvane/byte_order.h"

namespace {

// Carries packed bitmaps between memory blocks and document streams. The writer measures the
// bitmap, puts out a triple header of that size, then the block header and the bytes; the reader
// starts after the triple header and checks the count and bitmap header before it allocates. Both
// directions share one set of size rules, fed by a header decoded from raw bytes. Owner and lock
// objects release memory and locks when an exception leaves a function, which the two stream-level
// entry points rely on.
constexpr int32_t kInvalidHandle = 6;
constexpr int32_t kNotEnoughStorage = 8;
constexpr int32_t kWriteFailed = 101;
constexpr int32_t kReadFailed = 4;

// Turns a refused allocation into an exception, so code after it can use the handle without a null
// test.
MemRef NewBlock(uint32_t bytes) {
  const MemRef block = GMem_NewHandle(bytes, 0, "vrn_CGlobalBlock", 0);
  if (!block) throw std::bad_alloc();
  return block;
}

}  // namespace

// Decodes each field at its byte offset instead of copying the struct, so host byte order and
// alignment don't matter. The caller must have 40 readable bytes.
vrn_BitmapInfoHeader vrn_ReadBitmapInfoHeader(const uint8_t* b) {
  vrn_BitmapInfoHeader h;
  h.biSize = LE_Get32(b);
  h.biWidth = static_cast<int32_t>(LE_Get32(b + 4));
  h.biHeight = static_cast<int32_t>(LE_Get32(b + 8));
  h.biPlanes = LE_Get16(b + 12);
  h.biBitCount = LE_Get16(b + 14);
  h.biCompression = LE_Get32(b + 16);
  h.biSizeImage = LE_Get32(b + 20);
  h.biXPelsPerMeter = static_cast<int32_t>(LE_Get32(b + 24));
  h.biYPelsPerMeter = static_cast<int32_t>(LE_Get32(b + 28));
  h.biClrUsed = LE_Get32(b + 32);
  h.biClrImportant = LE_Get32(b + 36);
  return h;
}

void vrn_WriteBitmapInfoHeader(const vrn_BitmapInfoHeader& h, uint8_t* b) {
  LE_Put32(b, h.biSize);
  LE_Put32(b + 4, static_cast<uint32_t>(h.biWidth));
  LE_Put32(b + 8, static_cast<uint32_t>(h.biHeight));
  LE_Put16(b + 12, h.biPlanes);
  LE_Put16(b + 14, h.biBitCount);
  LE_Put32(b + 16, h.biCompression);
  LE_Put32(b + 20, h.biSizeImage);
  LE_Put32(b + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
  LE_Put32(b + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
  LE_Put32(b + 32, h.biClrUsed);
  LE_Put32(b + 36, h.biClrImportant);
}

// The cast comes before the multiplication because 65535 x 65535 = 4294836225 doesn't fit the int
// that two 16-bit operands would be promoted to.
int64_t vrn_DIBBitsPerPixel(const vrn_BitmapInfoHeader& h) { return static_cast<int64_t>(h.biPlanes) * h.biBitCount; }

// Widens before negating: -2147483648 has no positive 32-bit counterpart, but becomes 2147483648
// here.
int64_t vrn_DIBAbsHeight(const vrn_BitmapInfoHeader& h) {
  return h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
}

int64_t vrn_DIBColorEntriesOfDepth(int64_t depth) { return depth >= 0 && depth <= 8 ? int64_t{1} << depth : 0; }

// A nonzero biClrUsed counts at any depth: a 24-bit bitmap with biClrUsed 16 has 64 bytes of
// colour table, and with 0 it has none.
int64_t vrn_DIBColorEntries(const vrn_BitmapInfoHeader& h) {
  return h.biClrUsed ? h.biClrUsed : vrn_DIBColorEntriesOfDepth(vrn_DIBBitsPerPixel(h));
}

// Rounds the bits up to whole 32-bit words. Five pixels of 24 bits are 120 bits: (120 + 31) / 32 =
// 4 words, or 16 bytes. A negative width can give a negative result, which callers must refuse.
int64_t vrn_DIBRowBytes(int64_t width, int64_t depth) { return (width * depth + 31) / 32 * 4; }

namespace {

// Rows times row bytes of stored fields reach 2^64; held at a bound that no block reaches and
// that leaves room for the header and colour table added to it.
int64_t PixelBytes(int64_t rows, int64_t rowBytes) {
  constexpr int64_t kBound = INT64_C(1) << 60;
  int64_t product = 0;
  // Overflow in either direction gives the positive bound, so the callers' upper limits refuse it.
  if (__builtin_mul_overflow(rows, rowBytes, &product) || product > kBound) return kBound;
  return product < -kBound ? -kBound : product;
}

}  // namespace

// For width 10, height -3, 24 bits and no colour table, a row takes 32 bytes and the total is 40 +
// 0 + 3 x 32 = 136.
int64_t vrn_DIBSizeOfHeader(const vrn_BitmapInfoHeader& h) {
  return kDIBInfoHeaderBytes + 4 * vrn_DIBColorEntries(h) +
         PixelBytes(vrn_DIBAbsHeight(h), vrn_DIBRowBytes(h.biWidth, vrn_DIBBitsPerPixel(h)));
}

int64_t vrn_DIBSizeOf(int64_t width, int64_t height, int64_t depth) {
  const int64_t rows = height < 0 ? -height : height;
  return kDIBInfoHeaderBytes + 4 * vrn_DIBColorEntriesOfDepth(depth) + PixelBytes(rows, vrn_DIBRowBytes(width, depth));
}

int64_t vrn_DIBBlockSizeOfHeader(const vrn_BitmapInfoHeader& h) { return kDIBBlockHeaderBytes + vrn_DIBSizeOfHeader(h); }

int64_t vrn_DIBBlockSizeOf(int64_t width, int64_t height, int64_t depth) {
  return kDIBBlockHeaderBytes + vrn_DIBSizeOf(width, height, depth);
}

bool vrn_DIBHeaderFits(const vrn_BitmapInfoHeader& h, int64_t n) {
  const int64_t depth = vrn_DIBBitsPerPixel(h);
  // A positive width is settled first, so the row size below can't go negative and shrink the
  // total.
  if (h.biSize < kDIBInfoHeaderBytes || h.biWidth <= 0) return false;
  // The depth is planes times bit count, so three planes of 8 bits pass as 24.
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
  const int64_t needed = static_cast<int64_t>(h.biSize) + 4 * vrn_DIBColorEntries(h) +
                         PixelBytes(vrn_DIBAbsHeight(h), vrn_DIBRowBytes(h.biWidth, depth));
  // Bytes beyond the computed size are allowed, and the reader keeps them in the new block.
  return needed <= n;
}

// ---- Owners.

vrn_CGlobalBlock::vrn_CGlobalBlock(uint32_t bytes) : block_(NewBlock(bytes)) {}

vrn_CGlobalBlock::vrn_CGlobalBlock(const vrn_CGlobalBlock& other) {
  if (!other.block_) return;
  const uint32_t size = other.GetSize();
  block_ = NewBlock(size);
  std::memcpy(GMem_Deref(block_), GMem_Deref(other.block_), size);
}

vrn_CGlobalBlock& vrn_CGlobalBlock::operator=(const vrn_CGlobalBlock& other) {
  if (this == &other) return *this;
  // The copy is made before the old block is freed, so a failed allocation leaves this object as
  // it was.
  vrn_CGlobalBlock copy(other);
  Free();
  block_ = copy.Release();
  return *this;
}

void vrn_CGlobalBlock::Resize(uint32_t bytes) {
  if (!block_) {
    block_ = NewBlock(bytes);
    return;
  }
  if (!GMem_SetHandleSize(&block_, bytes, 0)) throw std::bad_alloc();
}

MemRef vrn_CGlobalBlock::Release() {
  const MemRef block = block_;
  // Without this the destructor would free the block just handed over.
  block_ = kNullMemRef;
  return block;
}

void vrn_CGlobalBlock::Free() {
  if (block_) GMem_DisposeHandle(block_);
  block_ = kNullMemRef;
}

vrn_CGlobalLock::vrn_CGlobalLock(const vrn_CGlobalBlock& block) : block_(block.Get()) {
  // The address is taken only once the block is locked, and the earlier lock state is kept so that
  // the destructor restores it instead of simply unlocking.
  GMem_Lock(block_, &wasLocked_);
  address_ = GMem_Ptr<uint8_t>(block_);
}

vrn_CGlobalLock::vrn_CGlobalLock(MemRef block) : block_(block) {
  // A throw here skips the destructor, so nothing is unlocked that was never locked.
  if (!block_) vrn_ThrowPlatformError(kInvalidHandle);
  GMem_Lock(block_, &wasLocked_);
  address_ = GMem_Ptr<uint8_t>(block_);
}

vrn_CGlobalLock::~vrn_CGlobalLock() {
  if (block_) GMem_Unlock(block_, wasLocked_);
}

// ---- The block.

uint32_t vrn_GetDIBSize(MemRef dib) {
  // No picture counts as size 0 here, whereas vrn_GetDIBBlockSize throws for a null handle through
  // its lock.
  if (!dib) return 0;
  vrn_CGlobalLock lock(dib);
  const uint32_t available = GMem_GetHandleSize(dib);
  if (available < static_cast<uint32_t>(kDIBInfoHeaderBytes)) vrn_ThrowPlatformError(kNotEnoughStorage);
  const int64_t n = vrn_DIBSizeOfHeader(vrn_ReadBitmapInfoHeader(lock.Get()));
  // A negative width makes n smaller than the header itself.
  if (n < kDIBInfoHeaderBytes || n > available) vrn_ThrowPlatformError(kNotEnoughStorage);
  // The cast loses nothing: n is at most the handle's 32-bit size. Spare bytes at the end of the
  // handle aren't counted, so they aren't written.
  return static_cast<uint32_t>(n);
}

uint32_t vrn_GetDIBBlockSize(MemRef dib) {
  vrn_CGlobalLock lock(dib);
  if (GMem_GetHandleSize(dib) < static_cast<uint32_t>(kDIBInfoHeaderBytes)) vrn_ThrowPlatformError(kNotEnoughStorage);
  // Only the header is consulted here. Whether the handle really holds that many bytes is checked
  // by vrn_GetDIBSize when the body is written.
  const int64_t size = vrn_DIBBlockSizeOfHeader(vrn_ReadBitmapInfoHeader(lock.Get()));
  if (size < kDIBBlockHeaderBytes + kDIBInfoHeaderBytes || size > 0x7FFFFFFF) vrn_ThrowPlatformError(kNotEnoughStorage);
  return static_cast<uint32_t>(size);
}

void vrn_WriteDIBBlock(vrn_CWriteStream& stream, MemRef dib) {
  stream.WriteU32(kDIBBlockTag);
  stream.WriteU32(kDIBBlockVersion);
  const uint32_t n = vrn_GetDIBSize(dib);
  stream.WriteU32(n);
  // A null DIB ends as a bare 12-byte block; the lock below would throw for it.
  if (n == 0) return;
  vrn_CGlobalLock lock(dib);
  stream.WriteBytes(lock.Get(), n);
}

MemRef vrn_ReadDIBBlock(vrn_CReadStream& stream, vrn_CSink& sink) {
  const uint32_t tag = stream.ReadU32();
  const uint32_t version = stream.ReadU32();
  const uint32_t n = stream.ReadU32();
  // The count comes from the document: it must be there before anything is made for it.
  if (static_cast<int64_t>(n) > sink.GetReadableCount()) throw vrn_XDamagedDIB();
  // A foreign tag, a newer version or an empty block isn't an error: its bytes are passed over and
  // the caller gets no DIB.
  if (tag != kDIBBlockTag || version > kDIBBlockVersion || n == 0) {
    stream.Skip(static_cast<int32_t>(n));
    return kNullMemRef;
  }
  if (n < static_cast<uint32_t>(kDIBInfoHeaderBytes)) {
    stream.Skip(static_cast<int32_t>(n));
    throw vrn_XDamagedDIB();
  }
  // The header goes to the stack first, so its size rules are tested before n bytes are allocated.
  uint8_t header[kDIBInfoHeaderBytes];
  stream.ReadBytes(header, kDIBInfoHeaderBytes);
  if (!vrn_DIBHeaderFits(vrn_ReadBitmapInfoHeader(header), n)) {
    // 40 bytes are already consumed, so a block of 100 has 60 left to skip.
    stream.Skip(static_cast<int32_t>(n) - kDIBInfoHeaderBytes);
    throw vrn_XDamagedDIB();
  }
  vrn_CGlobalBlock block(n);
  {
    // The inner scope unlocks the block before it is released to the caller. If the read throws,
    // the lock goes first and then the owner frees the block.
    vrn_CGlobalLock lock(block);
    std::memcpy(lock.Get(), header, kDIBInfoHeaderBytes);
    stream.ReadBytes(lock.Get() + kDIBInfoHeaderBytes, static_cast<int32_t>(n) - kDIBInfoHeaderBytes);
  }
  return block.Release();
}

int32_t Porvane_WriteDIBBlock(StreamID stream, MemRef dib) {
  uint32_t start = 0;
  if (const int32_t result = StreamGetPosition(stream, &start)) return result;
  try {
    // Measured before anything is written, because the triple header carries the size and a bad
    // DIB then leaves the stream untouched.
    const uint32_t size = vrn_GetDIBBlockSize(dib);
    uint32_t padded = 0;
    if (const int32_t result = StreamWriteTripleHeader(stream, size, &padded, kDIBBlockKey)) return result;
    vrn_porvane_CSink sink(stream);
    vrn_CWriteStream out(&sink, 1);
    vrn_WriteDIBBlock(out, dib);
    return 0;
  } catch (...) {
    // The body can throw after the triple header or part of the block is out, so the position goes
    // back to the start.
    StreamSeekByte(stream, start, 0);
    return kWriteFailed;
  }
}

int32_t Porvane_ReadDIBBlock(StreamID stream, MemRef* dib) {
  *dib = kNullMemRef;
  try {
    vrn_porvane_CSink sink(stream);
    vrn_CReadStream in(&sink, 1);
    *dib = vrn_ReadDIBBlock(in, sink);
    // Success may still mean a null *dib, for a skipped block, so callers must test both.
    return 0;
  } catch (...) {
    *dib = kNullMemRef;
    return kReadFailed;
  }
}
