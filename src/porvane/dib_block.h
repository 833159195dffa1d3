// Picture blocks: the pixels of a picture stored in a document as a " DIB" block, a packed
// device-independent bitmap (the 40-byte BITMAPINFOHEADER with little-endian fields, the
// colour table of 4 bytes an entry, then rows padded to 32-bit words) behind a 12-byte
// big-endian header (tag " DIB", version, byte count n), all of it the data of a triple
// with key 8002. A packed DIB lives in a memory-manager block owned by whoever made it.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "porvane/binary_streams.h"
#include "porvane/memory/gmem.h"

constexpr uint32_t kDIBBlockTag = 0x20444942;  // " DIB" read big-endian
constexpr uint32_t kDIBBlockVersion = 2;
constexpr uint32_t kDIBBlockKey = 8002;
constexpr int32_t kDIBBlockHeaderBytes = 12;
constexpr int32_t kDIBInfoHeaderBytes = 40;

// The BITMAPINFOHEADER, read from and written to its 40 little-endian bytes.
struct vrn_BitmapInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;  // negative: rows top-down
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
vrn_BitmapInfoHeader vrn_ReadBitmapInfoHeader(const uint8_t* bytes);
void vrn_WriteBitmapInfoHeader(const vrn_BitmapInfoHeader& header, uint8_t* bytes);

// Size rules of uncompressed DIBs, in 64 bits so that no stored field can overflow them.
int64_t vrn_DIBBitsPerPixel(const vrn_BitmapInfoHeader& header);  // planes x bit count
int64_t vrn_DIBAbsHeight(const vrn_BitmapInfoHeader& header);
// biClrUsed when set, else 2^depth up to 8 bits, else 0.
int64_t vrn_DIBColorEntries(const vrn_BitmapInfoHeader& header);
int64_t vrn_DIBColorEntriesOfDepth(int64_t depth);
int64_t vrn_DIBRowBytes(int64_t width, int64_t depth);
// n: 40 + 4 x colour entries + |height| x row bytes.
int64_t vrn_DIBSizeOfHeader(const vrn_BitmapInfoHeader& header);
// n of a DIB of that size and depth with a full colour table.
int64_t vrn_DIBSizeOf(int64_t width, int64_t height, int64_t depth);
int64_t vrn_DIBBlockSizeOfHeader(const vrn_BitmapInfoHeader& header);
int64_t vrn_DIBBlockSizeOf(int64_t width, int64_t height, int64_t depth);
// Whether a header read from a document describes an uncompressed DIB of n bytes: a header
// of at least 40 bytes, a positive width, a depth of 1, 4, 8, 16, 24 or 32, and its colour
// table and pixels within n.
bool vrn_DIBHeaderFits(const vrn_BitmapInfoHeader& header, int64_t n);

// Owns one memory block (none when empty); every failure to get memory throws
// std::bad_alloc. Copies duplicate the block.
class vrn_CGlobalBlock {
 public:
  vrn_CGlobalBlock() = default;
  explicit vrn_CGlobalBlock(uint32_t bytes);
  struct AdoptTag {};
  vrn_CGlobalBlock(MemRef block, AdoptTag) : block_(block) {}
  vrn_CGlobalBlock(const vrn_CGlobalBlock& other);
  vrn_CGlobalBlock& operator=(const vrn_CGlobalBlock& other);
  ~vrn_CGlobalBlock() { Free(); }
  void Resize(uint32_t bytes);
  uint32_t GetSize() const { return block_ ? GMem_GetHandleSize(block_) : 0; }
  MemRef Get() const { return block_; }
  // Hands the block over and stops owning it.
  MemRef Release();
  void Free();

 private:
  MemRef block_ = kNullMemRef;
};

// Holds a block locked for its scope. From a bare handle, a null one throws
// vrn_XPlatformError (6, invalid handle).
class vrn_CGlobalLock {
 public:
  explicit vrn_CGlobalLock(const vrn_CGlobalBlock& block);
  explicit vrn_CGlobalLock(MemRef block);
  ~vrn_CGlobalLock();
  vrn_CGlobalLock(const vrn_CGlobalLock&) = delete;
  vrn_CGlobalLock& operator=(const vrn_CGlobalLock&) = delete;
  uint8_t* Get() const { return address_; }

 private:
  MemRef block_;
  int32_t wasLocked_ = 0;
  uint8_t* address_ = nullptr;
};

// Thrown by the reader for a block whose size or header cannot be right.
class vrn_XDamagedDIB : public std::runtime_error {
 public:
  vrn_XDamagedDIB() : std::runtime_error("damaged DIB block") {}
};

// n of the packed DIB (0 for none); vrn_XPlatformError 8 when its block is smaller than n.
uint32_t vrn_GetDIBSize(MemRef dib);
// 12 + n.
uint32_t vrn_GetDIBBlockSize(MemRef dib);
// The block body over typed streams (which must swap bytes); both throw. The writer never
// frees the DIB; the reader gives a new DIB, or none for a block it skips (another tag, a
// version above 2, n 0).
void vrn_WriteDIBBlock(vrn_CWriteStream& stream, MemRef dib);
MemRef vrn_ReadDIBBlock(vrn_CReadStream& stream, vrn_CSink& sink);

// Writes the DIB as a triple with key 8002: 0, the stream's result code, or 101 when the
// block could not be written (the stream is then back where the triple would have begun,
// unless it holds a sticky error). The caller keeps the DIB.
int32_t Porvane_WriteDIBBlock(StreamID stream, MemRef dib);
// Reads the block at the data of a triple with key 8002 (its header already read): 0 with a
// new DIB or none (a block skipped whole), or 4 with none for a block that cannot be read:
// a stream failure, a count past the data (nothing is allocated), or a header that breaks
// the size rules (the block is skipped).
int32_t Porvane_ReadDIBBlock(StreamID stream, MemRef* dib);
