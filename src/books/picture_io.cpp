// The picture table. Positions are looked up through an index beside the array, so storing
// a book's pictures stays linear in their number.
#include "books/picture_io.h"

#include <unordered_map>

#include "books/file_util.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "gobjutil/picture_blob.h"
#include "porvane/blob_library.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/long_array.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_pictures.h"
#include "porvane/porv_init.h"
#include "sketch/sketch.h"

namespace {

// blobs and positions change together: Append fills both and PictureIO_Close empties both. Each
// entry of blobs owns one counted reference, while positions is only an index and owns nothing.
struct PictureTable {
  LongArray blobs{0, nullptr, 0};
  std::unordered_map<int32_t, int32_t> positions;  // blob index -> first position
  bool open = false;
};

PictureTable& Table() {
  static PictureTable table;
  return table;
}

// Assembles the value low byte first whatever the host's byte order: 2C 01 00 00 gives 300.
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Appends the blob, whose reference the table now holds. false when memory is refused.
bool Append(int32_t blobIndex) {
  PictureTable& table = Table();
  // The push comes first, so count - 1 below is the new entry's position. When it fails nothing
  // has changed and the reference is still the caller's to release. emplace keeps an existing key,
  // so a blob entered twice is still found at its lower position.
  if (!LongArray_Push(&table.blobs, blobIndex)) return false;
  table.positions.emplace(blobIndex, static_cast<int32_t>(table.blobs.count - 1));
  return true;
}

// The picture object's own image, or 0 when it shows none or shows another picture's image.
int32_t OwnImage(GObj g) {
  const GObjRecord* rec = GObj_Deref(g);
  // The kind must be settled before Picture_Data interprets the object's data as a picture's.
  Porvane_Assert(rec->kind == PictureKind, 2, "PictureIO_WriteBookTripleIfNeeded() can't handle this GObjKind.");
  if (Picture_IsTransformImage(rec->relation)) return 0;
  return Picture_Data(g)->image;
}

// Reads a triple's header and works out where the triple ends: its start, 8 header bytes and the
// padded data. The sum is 64 bits wide because a damaged size could wrap: start 100 with padded
// size 0xFFFFFFF0 would come to 92 in 32 bits and pass the check. On success the end lies within
// the stream, so callers may narrow it to 32 bits.
int32_t ReadTripleEnd(StreamID stream, uint32_t* key, uint32_t* size, uint64_t* end) {
  uint32_t position = 0, length = 0, padded = 0;
  int32_t result = StreamGetPosition(stream, &position);
  if (!result) result = StreamGetLength(stream, &length);
  if (!result) result = StreamReadTripleHeader(stream, key, size, &padded);
  if (result) return result;
  *end = static_cast<uint64_t>(position) + 8u + padded;
  return *end > length ? kFileErr_Malformed : 0;
}

}  // namespace

void PictureIO_Open() {
  // Closing first gives back the references of an earlier use that was never closed, so the new
  // table starts at position 0.
  PictureIO_Close();
  Table().open = true;
}

void PictureIO_Close() {
  PictureTable& table = Table();
  // The references go back before the array that lists them is disposed of.
  for (uint32_t i = 0; i < table.blobs.count; ++i) BlobMgr_ReleaseBlob(gGlobalBlobLibrary, table.blobs.data[i]);
  LongArray_Dispose(&table.blobs);
  table.positions.clear();
  table.open = false;
}

bool PictureIO_IsOpen() { return Table().open; }

int32_t PictureIO_Count() { return static_cast<int32_t>(Table().blobs.count); }

int32_t PictureIO_GetBlobAt(int32_t position) {
  const PictureTable& table = Table();
  // 0 doubles as "no blob", which is how PictureIO_ReadPictureIOTableIndex recognises a position
  // outside the table.
  if (position < 0 || static_cast<uint32_t>(position) >= table.blobs.count) return 0;
  return table.blobs.data[position];
}

int32_t PictureIO_FindBlob(int32_t blobIndex) {
  const auto found = Table().positions.find(blobIndex);
  return found == Table().positions.end() ? -1 : found->second;
}

int32_t PictureIO_WriteBookTripleIfNeeded(StreamID stream, GObj pictureObject) {
  const int32_t blobIndex = OwnImage(pictureObject);
  if (!blobIndex || PictureIO_FindBlob(blobIndex) >= 0) return 0;
  const auto* blob = static_cast<const PictureBlob*>(BlobMgr_GetBlobData(gGlobalBlobLibrary, blobIndex));
  // Tested before Append, so a blob without data never takes a position for which no triple is
  // written.
  if (!blob) return 0;
  // A picture the table cannot take is stored in its object instead.
  if (!Append(BlobMgr_CopyBlob(gGlobalBlobLibrary, blobIndex))) {
    // The copy made for the table has no owner now and is released. Returning 0 lets the save go
    // on: PictureIO_WriteTableIndex will not find the blob and answers 0.
    BlobMgr_ReleaseBlob(gGlobalBlobLibrary, blobIndex);
    return 0;
  }
  // One triple is written per new entry, in table order, so reading them back in sequence rebuilds
  // the same positions. Objects showing A, B, A write two triples, and the third object refers to
  // position 0.
  return PictureGObj_WritePictureData(stream, blob, kPictureTableEntryKey, 1);
}

int32_t Book_WritePagePictures(StreamID stream, Sketch* sketch) {
  int32_t result = 0;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (GObj_Deref(g)->kind != PictureKind) continue;
    if (File_AccumulateError(&result, PictureIO_WriteBookTripleIfNeeded(stream, g))) break;
  }
  return result;
}

int32_t PictureIO_WriteTableIndex(StreamID stream, int32_t blobIndex, const ArchiveVersionInfo* info,
                                  int32_t* outResult) {
  if (info->fileVersion <= 4) return 0;
  const int32_t position = PictureIO_FindBlob(blobIndex);
  // The reference has 16 bits, so 65535 is the last position it can name. A picture beyond that
  // goes into its object, even though it also has an entry in the table.
  if (position < 0 || position > 0xFFFF) return 0;
  // Low byte first, as the reader expects: position 300 is stored as 2C 01.
  const uint8_t bytes[2] = {static_cast<uint8_t>(position & 0xFF), static_cast<uint8_t>(position >> 8)};
  *outResult = StreamWriteTriple(stream, sizeof bytes, kPictureTableIndexKey, bytes);
  return 1;
}

int32_t Book_ReadPictureComponent(StreamID stream, Book*) {
  uint32_t key = 0, size = 0;
  uint64_t end = 0;
  int32_t result = ReadTripleEnd(stream, &key, &size, &end);
  if (result) return result;
  if (key != kPictureTableStartKey) return kFileErr_Malformed;
  // Only the key of the start triple matters; its data, if there is any, is passed over.
  if ((result = StreamSeekByte(stream, static_cast<uint32_t>(end), 0))) return result;
  for (;;) {
    if ((result = ReadTripleEnd(stream, &key, &size, &end))) return result;
    // Each entry triple must add exactly one picture or end the read. Passing over a bad one would
    // shift every later position and make objects show the wrong picture.
    if (key == kPictureTableEntryKey && File_AccumulateError(&result, ReadBookTriplesComponent(stream, size)))
      return result;
    // Unknown triples and whatever a picture's reader left unread are passed over.
    if (File_AccumulateError(&result, StreamSeekByte(stream, static_cast<uint32_t>(end), 0))) return result;
    // Tested after the seek, so the stream is left behind the whole end triple.
    if (key == kPictureTableEndKey) return result;
  }
}

int32_t ReadBookTriplesComponent(StreamID stream, uint32_t dataSize) {
  // Two 32-bit words precede the image, which needs at least one byte. The test also keeps
  // dataSize - 8 below from wrapping to a huge size.
  if (dataSize <= 8) return kFileErr_Malformed;
  PictureTable& table = Table();
  // Room for the entry is made before anything is read, growing 4, 8, 16 and so on, so a refusal
  // here costs no decoded picture.
  if (table.blobs.count == table.blobs.capacity &&
      !LongArray_Reserve(&table.blobs, table.blobs.capacity ? table.blobs.capacity * 2 : 4))
    return kFileErr_Memory;
  uint8_t words[8];
  int32_t result = StreamReadBytes(stream, words, sizeof words);
  if (result) return result;
  void* block = Porv_malloc(sizeof(PictureBlob), "ReadBookTriplesComponent():theBlob");
  if (!block) return kFileErr_Memory;
  auto* blob = static_cast<PictureBlob*>(block);
  *blob = PictureBlob{static_cast<int32_t>(GetU32(words)), static_cast<int32_t>(GetU32(words + 4)), nullptr};
  result = OS_Picture_ReadFromStream(stream, blob, dataSize - 8);
  if (result) {
    PictureGObj_DisposePlatformPicture(blob);
    return result;
  }
  // Until this succeeds the blob belongs to this function, and a failure disposes of it directly.
  // Afterwards the library manages it, and a failure may only release the reference. Otherwise
  // that reference passes to the table.
  const int32_t blobIndex = BlobMgr_AddBlob(gGlobalBlobLibrary, blob, 0);
  if (!blobIndex) {
    PictureGObj_DisposePlatformPicture(blob);
    return kFileErr_Memory;
  }
  if (!Append(blobIndex)) {
    BlobMgr_ReleaseBlob(gGlobalBlobLibrary, blobIndex);
    return kFileErr_Memory;
  }
  return 0;
}

int32_t PictureIO_ReadPictureIOTableIndex(StreamID stream, int32_t* outBlobIndex) {
  *outBlobIndex = 0;
  // The key is only peeked at, so a triple of another key is left unread.
  if (StreamPeekTripleKey(stream) != kPictureTableIndexKey) {
    // Damage in a document is reported through the result, not as a contract breach.
    Porvane_Assert(0, 0, "PictureIO_ReadPictureIOTableIndex encountered wrong triple");
    return kFileErr_Malformed;
  }
  uint8_t bytes[2];
  uint32_t key = 0, size = 0, padded = 0, position = 0;
  int32_t result = StreamReadTripleHeader(stream, &key, &size, &padded);
  if (result) return result;
  uint32_t length = 0;
  // Taken after the header, unlike in ReadTripleEnd, so the triple ends at position + padded with
  // no 8 to add. The check below compares by subtraction, and once it has passed that sum cannot
  // wrap.
  StreamGetPosition(stream, &position);
  StreamGetLength(stream, &length);
  // A triple running past the stream's end is cut off; one of another size is damage, passed
  // over whole.
  if (position > length || padded > length - position) return kFileErr_EndOfStream;
  if (size != sizeof bytes) {
    result = StreamSeekByte(stream, position + padded, 0);
    return result ? result : kFileErr_Malformed;
  }
  if ((result = StreamReadBytes(stream, bytes, sizeof bytes))) return result;
  // The stream moves past the padding before the lookup, so a position outside the table still
  // leaves it at the next triple.
  if ((result = StreamSeekByte(stream, position + padded, 0))) return result;
  const int32_t blobIndex = PictureIO_GetBlobAt(bytes[0] | (bytes[1] << 8));
  // On success the caller receives a reference of its own, separate from the table's, and must
  // release it.
  if (!blobIndex) return kFileErr_Malformed;
  *outBlobIndex = BlobMgr_CopyBlob(gGlobalBlobLibrary, blobIndex);
  return 0;
}

int32_t PictureIO_AddSketchPictures(Sketch* sketch, PictureIO_PictureProc proc, void* user) {
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (GObj_Deref(g)->kind != PictureKind) continue;
    const int32_t blobIndex = OwnImage(g);
    if (!blobIndex || PictureIO_FindBlob(blobIndex) >= 0) continue;
    if (!Append(BlobMgr_CopyBlob(gGlobalBlobLibrary, blobIndex))) {
      BlobMgr_ReleaseBlob(gGlobalBlobLibrary, blobIndex);
      // An error here, unlike in PictureIO_WriteBookTripleIfNeeded, which can leave the picture to
      // its object.
      return kFileErr_Memory;
    }
    // The new entry is the last one, hence count - 1. It stays in the table even when proc fails,
    // until PictureIO_Close.
    const int32_t result = proc(user, BlobMgr_GetBlobData(gGlobalBlobLibrary, blobIndex), PictureIO_Count() - 1);
    if (result) return result;
  }
  return 0;
}

int32_t PictureIO_ForEachPicture(PictureIO_PictureProc proc, void* user) {
  const PictureTable& table = Table();
  for (uint32_t i = 0; i < table.blobs.count; ++i) {
    const int32_t result = proc(user, BlobMgr_GetBlobData(gGlobalBlobLibrary, table.blobs.data[i]),
                                static_cast<int32_t>(i));
    if (result) return result;
  }
  return 0;
}
