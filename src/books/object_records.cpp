// Object records. Everything read here comes from a document: sizes are checked against the
// stream before they size a block or move the stream, save indexes against the object map,
// and an object is only created once its parents, data thread, kind archive and label have
// been read and found consistent with its relation. Whatever a failed record had allocated
// is released on the way out, and the rest of the record is skipped so that the next object
// still reads.
#include "books/object_records.h"

#include <cstring>

#include "books/book.h"
#include "books/file_util.h"
#include "books/font_io.h"
#include "books/gobj_archive_info.h"
#include "books/object_header_archive.h"
#include "books/picture_io.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/generic_kind_methods.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_kind.h"
#include "gobjdefs/text_methods.h"
#include "gobjdefs/text_styles.h"
#include "gobjutil/picture_blob.h"
#include "graphing/axis_kind.h"
#include "labels/label_archive.h"
#include "labels/label_placement.h"
#include "porvane/blob_library.h"
#include "porvane/porv_init.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_fonts.h"
#include "porvane/dib_block.h"
#include "porvane/memory/gmem_refusals.h"
#include "porvane/os/os_pictures.h"
#include "porvane/web.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"

namespace {

// Records of this version have no optional triples and no end key, which changes how a record is
// read, written and skipped.
constexpr int32_t kOldestComponentVersion = 1;
constexpr int32_t kLastOldStyleComponentVersion = 2;
constexpr int32_t kLastPreviousFileVersion = 4;
// Accepted in place of the kind's own geometry key when a free object's geometry is read;
// WriteOneGObj does not write it.
constexpr uint32_t kGeometryKeyAlternative = 2199;
// Larger than the 28 bytes that the header converter decodes, so a longer header from a later
// version still leaves its known fields in the buffer.
constexpr int32_t kHeaderReadBytes = 64;
// The highest universal kind number whose kind archive is written; an object with a higher one is
// refused as not storable.
constexpr int32_t kMaxKindFileId = 19;
constexpr int32_t kWriteKindBook = 2;
constexpr uint32_t kBodyStartKey = 1000;
constexpr uint32_t kPageEndKey = 1001;
constexpr uint32_t kToolEndKey = 1003;

// One block of two halves, kBodyScratchBytes each. Half 0 serves external bytes and half 1 the
// internal form, because a kind archive needs both at once.
MemRef gScratch = kNullMemRef;
// Indexed by save index. Entry 0 is unused, and an entry stays null until its object has been read
// completely.
MemRef gObjectMap = kNullMemRef;
int32_t gMapSize = 0;

// A conversion buffer: one half of the body's scratch when the bytes fit, else a block of
// its own (or a block when no body is open).
class ConversionBuffer {
 public:
  // Two live buffers must not name the same half, or the second clears and overwrites the first.
  // The bytes start out zeroed in either case. A size of zero or less takes no memory, leaves
  // data() null and still counts as ok().
  ConversionBuffer(int32_t size, int half, const char* tag) : size_(size) {
    if (size <= 0) return;
    if (gScratch && size <= kBodyScratchBytes) {
      data_ = GMem_Ptr<uint8_t>(gScratch) + half * kBodyScratchBytes;
      std::memset(data_, 0, static_cast<size_t>(size));
      return;
    }
    block_ = GMem_NewHandle(static_cast<uint32_t>(size), kGMemFlag_Clear, tag, 0);
    if (block_) {
      // The block stays locked for the buffer's whole life, since data_ is a plain pointer into
      // it.
      GMem_Lock(block_, &wasLocked_);
      data_ = GMem_Ptr<uint8_t>(block_);
    }
  }
  ~ConversionBuffer() {
    // A buffer in the scratch owns nothing; SkFile_FreeBuffer releases that memory.
    if (!block_) return;
    GMem_Unlock(block_, wasLocked_);
    GMem_DisposeHandle(block_);
  }
  // A copy would dispose the same block twice.
  ConversionBuffer(const ConversionBuffer&) = delete;
  ConversionBuffer& operator=(const ConversionBuffer&) = delete;
  bool ok() const { return size_ <= 0 || data_ != nullptr; }
  uint8_t* data() const { return data_; }
  int32_t size() const { return size_; }

 private:
  int32_t size_;
  uint8_t* data_ = nullptr;
  MemRef block_ = kNullMemRef;
  int32_t wasLocked_ = 0;
};

// The reference is a handle or an address, depending on the type: WriteOneGObj passes the object
// itself, while ReadOneGObj passes the address of its pending header. The size stays -1 unless the
// caller sets it, as ReadGObjNGArchive does.
ArchiveSpec LiveSide(int32_t type, uintptr_t reference) {
  ArchiveSpec side{};
  side.archiveType = kArchive_Intrinsic;
  side.size = -1;
  side.data.intrinsicType = type;
  side.info.reference = reference;
  return side;
}

ArchiveSpec ImageSide(int32_t form, uint8_t* bytes, int32_t size, const ArchiveVersionInfo& info) {
  return ArchiveSpec_Image(form, bytes, size, info);
}

ArchiveRequest Request(int32_t op, const ArchiveSpec& source, const ArchiveSpec& destination) {
  return ArchiveRequest_Make(op, source, destination);
}

// Results an object can be created with.
bool Usable(int32_t result) {
  // Each of these still leaves data to work with. kFileErr_UnknownObject is absent on purpose: it
  // has to end the reading of the object and lead to skipping its record.
  return result == 0 || result == kFileErr_DataMissing || result == kFileErr_NewerData || result == kFileErr_LossyText;
}

// Sizes and converts source -> external through call (an archive procedure taking the
// request), then writes the bytes as one triple.
template <typename Call>
int32_t WriteExternal(Call call, const ArchiveSpec& source, StreamID stream, uint32_t key,
                      const ArchiveVersionInfo& info, int half) {
  // The first call carries no buffer and asks only for the size; the second repeats the request
  // with a buffer of exactly that size. An archiver must therefore give the same size for the same
  // source in both calls.
  ArchiveRequest sizing = Request(kArchiveOp_SizeDest, source, ImageSide(kArchive_External, nullptr, -1, info));
  int32_t result = call(&sizing);
  if (File_ErrorIsFatal(result) || result == kFileErr_NotStorable) return result;
  const int32_t size = sizing.oDest.size;
  if (size < 0) return kFileErr_Malformed;
  ConversionBuffer buffer(size, half, "skfiles:WriteArchive");
  if (!buffer.ok()) return kFileErr_Memory;
  ArchiveRequest convert = Request(kArchiveOp_Convert, source, ImageSide(kArchive_External, buffer.data(), size, info));
  File_AccumulateError(&result, call(&convert));
  // Leaving here means that no byte of the triple has reached the stream. kFileErr_NotStorable is
  // tested on its own beside the fatal codes, and WriteOneGObj acts on it by rewinding.
  if (File_ErrorIsFatal(result) || result == kFileErr_NotStorable) return result;
  File_AccumulateError(&result, StreamWriteTriple(stream, static_cast<uint32_t>(size), key, buffer.data()));
  return result;
}

// Reads the next triple's data into the buffer slot (scratch half or block). The size is
// checked against the stream first.
struct TripleData {
  uint32_t key = 0;
  uint32_t size = 0;
};

int32_t ReadTripleHeaderChecked(StreamID stream, TripleData* t, uint32_t* padded) {
  uint32_t position = 0, length = 0;
  int32_t result = StreamGetPosition(stream, &position);
  if (!result) result = File_GetStreamLength(stream, &length);
  if (!result) result = StreamReadTripleHeader(stream, &t->key, &t->size, padded);
  if (result) return result;
  // The 8 is the size of the triple's header. The sum is made in 64 bits because a damaged size
  // could wrap: position 100 with a padded size of 0xFFFFFFF0 would come to 92 in 32 bits and pass
  // the test.
  if (static_cast<uint64_t>(position) + 8u + *padded > length) {
    // Goes back to the header, so that a caller can still peek at the same key.
    StreamSeekByte(stream, position, 0);
    return kFileErr_EndOfStream;
  }
  return 0;
}

// The triple's bytes read into buffer; the pad byte skipped.
int32_t ReadTripleBytes(StreamID stream, uint32_t size, uint32_t padded, uint8_t* buffer) {
  // An empty triple has a null buffer, so no read is attempted for it.
  int32_t result = size ? StreamReadBytes(stream, buffer, size) : 0;
  if (!result && padded > size) {
    uint8_t pad = 0;
    result = StreamReadBytes(stream, &pad, 1);
  }
  return result;
}

// The format cannot tell an end of data inside a body from damage; both are reported the
// same way by the callers, who see 22.
int32_t SkipTriple(StreamID stream, uint32_t* key) { return File_SkipTriple(stream, key); }

// The rest of a record after a refusal: through the end key, or for the oldest component
// version (which has none) up to the next record or the end of the body. Reading never
// passes the start of another record or a body's end.
int32_t SkipRestOfGObj(StreamID stream, const ArchiveVersionInfo& info) {
  for (;;) {
    // The key is peeked and not read, so that a following record or the end of the body is left
    // for the caller to find. Only the record's own end key is consumed.
    const uint32_t key = StreamPeekTripleKey(stream);
    if (key == kGObjHeaderTripleKey || key == kPageEndKey || key == kToolEndKey || key == kBodyStartKey) return 0;
    // A version 1 record has no closing key, so a peeked key of 0 or any key from the optional
    // range upward ends it.
    if (info.componentVersion == kOldestComponentVersion && (key == 0 || key >= kFirstOptionalKey)) return 0;
    uint32_t skipped = 0;
    const int32_t result = SkipTriple(stream, &skipped);
    if (result) return result;
    if (skipped == kGObjEndKey) return 0;
  }
}

bool CarriesText(const GObjRecord* rec) {
  const int32_t textType = GObjKind_Row(rec->kind).textType;
  // Decides whether a text style triple is written. Text types 1 to 5 qualify in any state, a
  // label type only when its label state is above 2, the same limit at which WriteOneGObj stores
  // the label.
  return (textType >= 1 && textType <= 5) || (textType == kTextType_Label && rec->label.state > 2);
}

// The picture data of a picture object: its table position (8004), or when the table does not
// hold it the image itself (8003).
int32_t WritePictureData(StreamID stream, GObj picture, const ArchiveVersionInfo& info) {
  const GObjRecord* rec = GObj_Deref(picture);
  // A picture made by transforming another one stores no image of its own.
  if (Picture_IsTransformImage(rec->relation)) return 0;
  const int32_t blobIndex = Picture_Data(picture)->image;
  if (!blobIndex) return 0;
  int32_t result = 0;
  // A successful table entry ends the work. When the table is closed or does not take the image,
  // control falls through and the image is written inline.
  if (PictureIO_IsOpen() && PictureIO_WriteTableIndex(stream, blobIndex, &info, &result)) return result;
  const auto* blob = static_cast<const PictureBlob*>(BlobMgr_GetBlobData(gGlobalBlobLibrary, blobIndex));
  return blob ? PictureGObj_WritePictureData(stream, blob, kPictureImageDataKey, 0) : 0;
}

// Gives the picture object the image (a counted reference it takes over).
void TakePictureImage(GObj picture, int32_t blobIndex) {
  PictureKindData* data = Picture_Data(picture);
  // The picture holds one counted reference. The old one has to be given back before the field is
  // overwritten, or that image would never be freed.
  if (data->image) BlobMgr_ReleaseBlob(gGlobalBlobLibrary, data->image);
  data->image = blobIndex;
  ++data->imageChanges;
}

// Gives the picture the image just read (a counted reference it takes over); a picture stored
// without its sizes takes the image's.
void AdoptReadImage(GObj picture, int32_t blobIndex, uint32_t key) {
  TakePictureImage(picture, blobIndex);
  PictureKindData* live = Picture_Data(picture);
  live->storedFormat = static_cast<int32_t>(key);
  const auto* image = static_cast<const PictureBlob*>(BlobMgr_GetBlobData(gGlobalBlobLibrary, blobIndex));
  // Either size being zero counts as not stored. The fields are 16 bits wide, so an image 40000
  // wide does not set them and the picture keeps the sizes it had.
  if ((live->pixelWidth == 0 || live->pixelHeight == 0) && image && image->width <= 32767 && image->height <= 32767) {
    live->pixelWidth = live->frameWidth = static_cast<int16_t>(image->width);
    live->pixelHeight = live->frameHeight = static_cast<int16_t>(image->height);
    // The corners and bounds depend on the sizes just changed, so they are brought up to date
    // afterwards.
    PictureGObj_UpdateCornersAndBounds(picture);
  }
}

// A device-independent bitmap (8002) or a metafile (8000), read by the platform from the
// triple's start.
int32_t ReadPlatformPicture(StreamID stream, GObj picture, uint32_t tripleStart, uint32_t tripleEnd) {
  // The caller has already read the triple's header to learn its key and size. The platform reader
  // reads the key itself and therefore starts again from the header.
  int32_t result = StreamSeekByte(stream, tripleStart, 0);
  if (result) return result;
  auto* blob = static_cast<PictureBlob*>(Porv_malloc(sizeof(PictureBlob), "PictureGObj_ReadOneImageTriple(): newPicture"));
  if (!blob) return kFileErr_Memory;
  const PictureKindData* data = Picture_Data(picture);
  *blob = PictureBlob{data->pixelWidth, data->pixelHeight, nullptr};
  uint32_t key = 0;
  if (!OS_Picture_ReadFromDocument(stream, 0, &key, blob, &result, nullptr)) {
    PictureGObj_DisposePlatformPicture(blob);
    // A failure that comes without a code still has to be reported, and is given as data of a
    // newer version.
    if (!result) result = kFileErr_NewerData;
  } else if (const int32_t blobIndex = BlobMgr_AddBlob(gGlobalBlobLibrary, blob, 0)) {
    AdoptReadImage(picture, blobIndex, key);
    result = 0;
  } else {
    // The library did not take the blob, so it is still owned here and has to be released.
    PictureGObj_DisposePlatformPicture(blob);
    result = kFileErr_Memory;
  }
  // A picture that cannot be decoded leaves the object without one.
  if (result == kFileErr_Malformed) result = kFileErr_NewerData;
  if (!File_ErrorIsFatal(result)) {
    uint32_t position = 0;
    StreamGetPosition(stream, &position);
    // Puts the stream at the end of the triple however much the platform reader consumed. Without
    // it the next key would be peeked in the middle of the picture data.
    if (position != tripleEnd) File_AccumulateError(&result, StreamSeekByte(stream, tripleEnd, 0));
  }
  return result;
}

// The image of an 8003 triple of dataSize bytes whose header is read. A picture stored
// without its sizes takes the image's.
int32_t ReadInlinePicture(StreamID stream, GObj picture, uint32_t dataSize, uint32_t padded) {
  uint32_t position = 0;
  StreamGetPosition(stream, &position);
  // The end is fixed before decoding from the padded size, so an odd-sized image also leaves the
  // stream on the next triple.
  const uint32_t end = position + padded;
  int32_t result = 0;
  void* block = Porv_malloc(sizeof(PictureBlob), "PictureGObj_ReadOneImageTriple(): newPicture");
  if (!block) {
    result = kFileErr_Memory;
  } else {
    auto* blob = static_cast<PictureBlob*>(block);
    const PictureKindData* data = Picture_Data(picture);
    *blob = PictureBlob{data->pixelWidth, data->pixelHeight, nullptr};
    result = OS_Picture_ReadFromStream(stream, blob, dataSize);
    // Zero stands for both a failed decode and a refused blob. The branch below releases the blob
    // in either case and reports lack of memory only when the decode itself succeeded.
    const int32_t blobIndex = result ? 0 : BlobMgr_AddBlob(gGlobalBlobLibrary, blob, 0);
    if (!blobIndex) {
      PictureGObj_DisposePlatformPicture(blob);
      if (!result) result = kFileErr_Memory;
    } else {
      AdoptReadImage(picture, blobIndex, kPictureImageDataKey);
    }
  }
  // A picture that cannot be decoded leaves the object without one.
  if (result == kFileErr_Malformed) result = kFileErr_NewerData;
  if (!File_ErrorIsFatal(result)) File_AccumulateError(&result, StreamSeekByte(stream, end, 0));
  return result;
}

}  // namespace

// Reads one of the picture data triples 8000-8004 of a picture object.
int32_t PictureGObj_ReadOneImageTriple(StreamID stream, GObj picture, const ArchiveVersionInfo*) {
  const uint32_t key = StreamPeekTripleKey(stream);
  // A table position is read by the picture table's own reader, header included. It therefore has
  // to be told apart by peeking, before the header is read here. Without an open table the
  // position refers to nothing and the data counts as malformed.
  if (key == kPictureTableIndexKey) {
    int32_t blobIndex = 0;
    const int32_t result = PictureIO_IsOpen() ? PictureIO_ReadPictureIOTableIndex(stream, &blobIndex)
                                              : kFileErr_Malformed;
    if (result) return result;
    TakePictureImage(picture, blobIndex);
    return 0;
  }
  TripleData t;
  uint32_t padded = 0, tripleStart = 0;
  StreamGetPosition(stream, &tripleStart);
  int32_t result = ReadTripleHeaderChecked(stream, &t, &padded);
  if (result) return result;
  if (t.key == kPictureImageDataKey) return ReadInlinePicture(stream, picture, t.size, padded);
  uint32_t position = 0;
  StreamGetPosition(stream, &position);
  // Both bounds are passed on: the start, because the whole triple is read again, and the end, to
  // place the stream afterwards.
  if (t.key == kDIBBlockKey || t.key == kFirstPictureDataKey)
    return ReadPlatformPicture(stream, picture, tripleStart, position + padded);
  // Another key of the range (8001) is of a later version: skipped, the picture without an image.
  result = StreamSeekByte(stream, position + padded, 0);
  return result ? result : kFileErr_NewerData;
}

int32_t SkFile_AllocateBuffer(const char* tag) {
  Porvane_Assert(gScratch == kNullMemRef, 2, "LoadSketchOrScript() called with non-nil gBuffer.");
  // Room for both halves in one allocation. Until this is called, and again after
  // SkFile_FreeBuffer, every ConversionBuffer with bytes takes a block of its own.
  gScratch = GMem_NewHandle(2 * kBodyScratchBytes, kGMemFlag_Clear, tag, 0);
  return gScratch ? 0 : kFileErr_Memory;
}

void SkFile_FreeBuffer() {
  if (gScratch) GMem_DisposeHandle(gScratch);
  // Set to null so that a second call does nothing and ConversionBuffer stops using the freed
  // memory.
  gScratch = kNullMemRef;
}

bool SkFile_BufferInUse() { return gScratch != kNullMemRef; }

int32_t SkFile_AllocateObjectMap(int32_t objectCount) {
  // The previous map goes first, so a refused count leaves no map at all.
  SkFile_FreeObjectMap();
  if (objectCount < 0) return kFileErr_Malformed;
  // One entry more than there are objects, because save indexes start at 1: nine objects need ten
  // entries, 1 to 9 in use. The 64-bit arithmetic keeps the largest count from wrapping before the
  // limit is tested.
  const uint64_t bytes = (static_cast<uint64_t>(objectCount) + 1) * sizeof(GObj);
  if (bytes > 0x7FFFFFFFu) return kFileErr_Malformed;
  gObjectMap = GMem_NewHandle(static_cast<uint32_t>(bytes), kGMemFlag_Clear, "skfiles:LoadSketch", 0);
  if (!gObjectMap) return kFileErr_Memory;
  gMapSize = objectCount + 1;
  return 0;
}

void SkFile_FreeObjectMap() {
  if (gObjectMap) GMem_DisposeHandle(gObjectMap);
  gObjectMap = kNullMemRef;
  gMapSize = 0;
}

GObj SkFile_MappedObject(uint32_t saveIndex) {
  // Index 0, an index beyond the map and an absent map all give null, just as an object does that
  // was left out or has not been read yet.
  if (!gObjectMap || saveIndex == 0 || saveIndex >= static_cast<uint32_t>(gMapSize)) return kNullMemRef;
  return GMem_Ptr<GObj>(gObjectMap)[saveIndex];
}

int32_t SkFile_MapSize() { return gMapSize; }

// Translates between a thread of live parents and its stored form, a 32-bit count followed by one
// 32-bit save index for each parent. Two parents with save indexes 3 and 7 are stored as 2, 3, 7
// in 12 bytes. Writing relies on save indexes given out beforehand; reading relies on the object
// map and on a thread the caller has already made with the right length.
int32_t ArchiveParentThread(ArchiveRequest* request) {
  ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  if (src.archiveType == kArchive_Intrinsic && dst.archiveType == kArchive_External) {
    const GObj gobj = static_cast<GObj>(src.info.reference);
    WebShortType count = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(gobj)->parents, &count);
    if (request->iRequest == kArchiveOp_SizeDest) {
      dst.size = 4 * (count + 1);
      return 0;
    }
    uint8_t* out = dst.data.address;
    LE_Put32(out, count);
    for (WebShortType i = 0; i < count; ++i) {
      const GObj parent = static_cast<GObj>(cells[i]);
      Porvane_Assert(parent != kNullMemRef, 2, "skfile: ArchiveParentThread found a MemNil gobj.");
      const uint32_t index = parent ? GObj_GetSaveIndex(parent) : 0;
      // A parent without a save index is not part of what is being written. The child could not be
      // joined to it again on reading, so the child is refused too.
      if (index == 0) return kFileErr_NotStorable;
      LE_Put32(out + 4 + 4 * i, index);
    }
    return 0;
  }
  if (src.archiveType == kArchive_External && dst.archiveType == kArchive_Intrinsic &&
      dst.data.intrinsicType == kIntrinsic_DataThread) {
    if (request->iRequest == kArchiveOp_SizeDest) {
      dst.size = src.size >= 4 ? src.size - 4 : 0;
      return 0;
    }
    const uint8_t* in = src.data.address;
    // A source too short to hold a count gets one that cannot match its size.
    const uint32_t count = src.size >= 4 ? LE_Get32(in) : 0xFFFFFFFFu;
    // The count must account for exactly the bytes present. In 32 bits a count of 0x40000000 would
    // wrap to a size of 4 and match a triple that holds only the count.
    if (src.size < 4 || static_cast<uint64_t>(count) * 4 + 4 != static_cast<uint64_t>(src.size)) {
      Porvane_Assert(0, 1, "skfile: ArchiveParentThread found unexpected srcSize value.");
      return kFileErr_Malformed;
    }
    auto* thread = reinterpret_cast<WebThread*>(dst.info.reference);
    WebShortType length = 0;
    WebCell* cells = Web_GetThreadCellsAndLength(*thread, &length);
    // The cells are filled in place and the thread is not resized here, so its length has to equal
    // the count.
    if (length != count) return kFileErr_Malformed;
    int32_t result = 0;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t index = LE_Get32(in + 4 + 4 * i);
      // An index outside the map is damage. An index inside it without an object means a parent
      // that was left out or comes later in the document; then only this object is given up, and
      // the loop goes on filling cells.
      if (index == 0 || index >= static_cast<uint32_t>(gMapSize)) return kFileErr_Malformed;
      const GObj parent = SkFile_MappedObject(index);
      if (!parent) File_AccumulateError(&result, kFileErr_UnknownObject);
      cells[i] = parent;
    }
    return result;
  }
  Porvane_Assert(0, 2, "skfile: ArchiveParentThread encounters unsupported source->dest case.");
  return kFileErr_Malformed;
}

// Converts a C string in either direction. The external form is the text with its terminator,
// padded to an even length: 3 characters take 4 bytes and 4 take 6. The live and internal sizes
// are rounded up to a multiple of 4, so 3 characters take 4 bytes and 4 take 8.
int32_t ArchiveCString(ArchiveRequest* request) {
  ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  if (src.archiveType == kArchive_Intrinsic) {
    const char* text = reinterpret_cast<const char*>(src.info.reference);
    const size_t bytes = std::strlen(text);
    const int32_t external = static_cast<int32_t>((bytes + 2) & ~static_cast<size_t>(1));
    if (request->iRequest == kArchiveOp_SizeDest) {
      dst.size = dst.archiveType == kArchive_External ? external : static_cast<int32_t>((bytes + 4) & ~size_t{3});
      return 0;
    }
    // Clearing the destination first supplies both the terminator and the padding.
    std::memset(dst.data.address, 0, static_cast<size_t>(dst.size));
    std::memcpy(dst.data.address, text, bytes < static_cast<size_t>(dst.size) ? bytes : static_cast<size_t>(dst.size));
    return 0;
  }
  if (dst.archiveType == kArchive_Intrinsic) {
    // The intrinsic side holds the bytes up to the first zero byte, always terminated.
    const int32_t available = src.size > 0 ? src.size : 0;
    int32_t length = 0;
    while (length < available && src.data.address[length]) ++length;
    if (request->iRequest == kArchiveOp_SizeDest) {
      // Rounds up to leave room for the terminator: length 3 gives 4 and length 4 gives 8.
      dst.size = (length + 4) & ~3;
      return 0;
    }
    auto* out = reinterpret_cast<char*>(dst.info.reference);
    std::memcpy(out, src.data.address, static_cast<size_t>(length));
    out[length] = 0;
    // Text without a stored terminator is kept as far as it goes and reported as incomplete. The
    // destination must have room for one byte more than the text.
    return length < available ? 0 : kFileErr_DataMissing;
  }
  Porvane_Assert(0, 2, "skfile: ArchiveCString encounters unsupported source->dest case.");
  return kFileErr_Malformed;
}

int32_t WriteArchiveToStream(ArchiveProc archiver, ArchiveRequest* request, StreamID stream, uint32_t key,
                             const ArchiveVersionInfo* info) {
  Porvane_Assert(request->iSource.archiveType == kArchive_Intrinsic, 2,
                 "skfile: WriteArchiveToStream requires intrinsic source.");
  // Only the request's source is used. WriteExternal builds its own destinations from the version
  // given, so whatever the caller put into oDest has no effect.
  return WriteExternal([archiver](ArchiveRequest* r) { return archiver(r); }, request->iSource, stream, key, *info, 0);
}

namespace {

// Reads one triple and converts it straight into a live destination, without a sizing call: the
// destination has to exist already and be able to take the result. Either of two keys is accepted,
// an alternative of 0 meaning that there is none. On a wrong key the stream is left behind the
// triple's header.
template <typename Call>
int32_t ReadArchiveInto(Call call, int32_t destinationType, uintptr_t destination, StreamID stream, uint32_t key,
                        uint32_t alternativeKey, const ArchiveVersionInfo& info) {
  TripleData t;
  uint32_t padded = 0;
  int32_t result = ReadTripleHeaderChecked(stream, &t, &padded);
  if (result) return result;
  if (t.key != key && (alternativeKey == 0 || t.key != alternativeKey)) return kFileErr_Malformed;
  // Keeps the size positive once it becomes a signed 32-bit number.
  if (t.size > 0x7FFFFFF0u) return kFileErr_Malformed;
  ConversionBuffer buffer(static_cast<int32_t>(t.size), 0, "skfile: ReadArchiveIntrinsic");
  if (!buffer.ok()) return kFileErr_Memory;
  if ((result = ReadTripleBytes(stream, t.size, padded, buffer.data()))) return result;
  ArchiveRequest convert = Request(kArchiveOp_Convert, ImageSide(kArchive_External, buffer.data(), static_cast<int32_t>(t.size), info),
                                   LiveSide(destinationType, destination));
  return call(&convert);
}

}  // namespace

// The entry for plain archive procedures. The geometry of an object needs the object as an extra
// argument and goes to ReadArchiveInto directly.
int32_t ReadArchiveIntrinsic(ArchiveProc archiver, int32_t destinationType, uintptr_t destination, StreamID stream,
                             uint32_t key, uint32_t alternativeKey, const ArchiveVersionInfo* info) {
  Porvane_Assert(destinationType == kIntrinsic_GObj || destinationType == kIntrinsic_Record ||
                     destinationType == kIntrinsic_Label || destinationType == kIntrinsic_Address ||
                     destinationType == kIntrinsic_Address7,
                 2, "skfile: ReadArchiveIntrinsic doesn't expect this kind of destination.");
  return ReadArchiveInto(archiver, destinationType, destination, stream, key, alternativeKey, *info);
}

int32_t ReadThread(StreamID stream, const ArchiveVersionInfo* info, uint32_t key, WebThread* outThread,
                   int32_t relation, int32_t isParentThread) {
  *outThread = kEmptyThread;
  TripleData t;
  uint32_t padded = 0;
  int32_t result = ReadTripleHeaderChecked(stream, &t, &padded);
  if (result) return result;
  if (t.key != key) {
    Porvane_Assert(0, 1, "skfile: ReadThread found wrong key");
    return kFileErr_Malformed;
  }
  // Threads are stored in words of 4 bytes and counted in 16 bits. A parent thread needs at least
  // its count word, even with no parents.
  if (t.size % 4 != 0 || t.size / 4 > 0xFFFF || (isParentThread && t.size < 4)) {
    Porvane_Assert(0, 1, "skfile: ReadThread found illegal triple size");
    return kFileErr_Malformed;
  }
  ConversionBuffer buffer(static_cast<int32_t>(t.size), 0, "skfiles:ReadThread");
  if (!buffer.ok()) return kFileErr_Memory;
  if ((result = ReadTripleBytes(stream, t.size, padded, buffer.data()))) return result;
  const ArchiveSpec source = ImageSide(kArchive_External, buffer.data(), static_cast<int32_t>(t.size), *info);
  WebThread thread = kEmptyThread;
  if (isParentThread) {
    // The first word is the count and not a cell: a triple of 12 bytes holds two parents.
    const uint32_t cells = t.size / 4 - 1;
    if (cells > kWebMaxThreadLength) return kFileErr_Malformed;
    // ArchiveParentThread writes into existing cells and compares their number with the stored
    // count, so the thread is made at full length beforehand.
    if (cells && !Web_PreallocateThread(static_cast<WebShortType>(cells), static_cast<WebShortType>(cells), &thread))
      return kFileErr_Memory;
    ArchiveRequest convert = Request(kArchiveOp_Convert, source,
                                     LiveSide(kIntrinsic_DataThread, reinterpret_cast<uintptr_t>(&thread)));
    result = ArchiveParentThread(&convert);
  } else {
    // The stored relation must be the object's own: another relation's archiver would read
    // cells the object's procedure does not expect.
    const bool oldest = info->componentVersion == kOldestComponentVersion;
    if (t.size < 4) return kFileErr_UnknownObject;
    // Component version 1 keeps the relation in a single byte, later ones in 16 bits. The
    // universal number is turned into a local one before it is compared with the relation from the
    // header.
    const uint16_t stored = oldest ? buffer.data()[0] : LE_Get16(buffer.data());
    const int32_t local = Constraints_UniversalToLocal(stored);
    if (local == kUnknownConstraint || local != relation) return kFileErr_UnknownObject;
    const DataThreadArchiveProc archiver = Constraint_Row(local).dataArchiver;
    if (!archiver) return kFileErr_UnknownObject;
    ArchiveRequest convert = Request(kArchiveOp_Convert, source,
                                     LiveSide(kIntrinsic_DataThread, reinterpret_cast<uintptr_t>(&thread)));
    // No object exists yet at this point, so the archiver is given a null one.
    result = archiver(&convert, kNullMemRef);
    // An archiver that cannot make sense of the cells leaves the object out.
    if (!Usable(result) && result != kFileErr_Memory) result = kFileErr_UnknownObject;
  }
  if (Usable(result)) {
    *outThread = thread;
  } else {
    // On refusal the caller keeps the empty thread set at the start and has nothing to release.
    Web_DisposeThread(&thread);
  }
  return result;
}

// Builds the kind's own data block in two conversions, external bytes to the internal form and
// that form to the live block, each with a sizing call before it. On success the caller owns the
// block. Refusals by the archiver become kFileErr_UnknownObject, so that only this object is lost,
// while lack of memory is passed on as it is.
int32_t ReadGObjNGArchive(StreamID stream, const ArchiveVersionInfo* info, int32_t kind, MemRef* outArchive) {
  *outArchive = kNullMemRef;
  TripleData t;
  uint32_t padded = 0;
  int32_t result = ReadTripleHeaderChecked(stream, &t, &padded);
  if (result) return result;
  const GObjArchiveProc archive = GObjKind_Row(kind).NGArchive;
  // The key names the kind by its universal number, so it has to agree with the kind in the
  // header. A triple that does not is passed over whole, leaving the stream on the next key.
  if (t.key != kGObjKindArchiveKeyBase + static_cast<uint32_t>(GObjKind_Row(kind).universalKind) || !archive ||
      t.size > 0x7FFFFFF0u) {
    uint32_t position = 0;
    StreamGetPosition(stream, &position);
    result = StreamSeekByte(stream, position + padded, 0);
    return result ? result : kFileErr_UnknownObject;
  }
  const int32_t size = static_cast<int32_t>(t.size);
  ConversionBuffer external(size, 0, "skfile: ReadArchiveMemRef");
  if (!external.ok()) return kFileErr_Memory;
  if ((result = ReadTripleBytes(stream, t.size, padded, external.data()))) return result;
  const ArchiveSpec source = ImageSide(kArchive_External, external.data(), size, *info);
  const auto call = [archive](ArchiveRequest* r) { return archive(r, kNullMemRef); };
  // External to internal.
  ArchiveRequest sizing = Request(kArchiveOp_SizeDest, source, ImageSide(kArchive_Internal, nullptr, -1, *info));
  File_AccumulateError(&result, call(&sizing));
  if (!Usable(result) || sizing.oDest.size < 0) return result == kFileErr_Memory ? result : kFileErr_UnknownObject;
  const int32_t internalSize = sizing.oDest.size;
  // Takes half 1 because the external bytes in half 0 are the source of the conversion and must
  // stay intact.
  ConversionBuffer internal(internalSize, 1, "skfile: ReadArchiveMemRef");
  if (!internal.ok()) return kFileErr_Memory;
  ArchiveRequest toInternal = Request(kArchiveOp_Convert, source, ImageSide(kArchive_Internal, internal.data(), internalSize, *info));
  File_AccumulateError(&result, call(&toInternal));
  if (!Usable(result)) return result == kFileErr_Memory ? result : kFileErr_UnknownObject;
  // Internal to intrinsic.
  const ArchiveSpec image = ImageSide(kArchive_Internal, internal.data(), internalSize, *info);
  ArchiveRequest intrinsicSize = Request(kArchiveOp_SizeDest, image, LiveSide(kIntrinsic_NGArchive, kNullMemRef));
  File_AccumulateError(&result, call(&intrinsicSize));
  // A live block of no bytes is refused, since ReadOneGObj would have nothing to create the object
  // from.
  if (!Usable(result) || intrinsicSize.oDest.size <= 0) return result == kFileErr_Memory ? result : kFileErr_UnknownObject;
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(intrinsicSize.oDest.size), kGMemFlag_Clear,
                                      "ReadGObjNGArchive:Intrinsic", 0);
  if (!block) return kFileErr_Memory;
  ArchiveSpec live = LiveSide(kIntrinsic_NGArchive, block);
  // LiveSide leaves -1 here; the conversion is given the real size of the block instead.
  live.size = intrinsicSize.oDest.size;
  {
    // The lock lasts for the conversion only; the block is handed out unlocked.
    GMem_LockScope lock(block);
    ArchiveRequest toIntrinsic = Request(kArchiveOp_Convert, image, live);
    File_AccumulateError(&result, call(&toIntrinsic));
  }
  if (!Usable(result)) {
    // What the kind's record already holds (a text's tree) goes with it.
    if (const GObjPostAllocInitProc release = GObjKind_Row(kind).postAllocInit) {
      GMem_LockScope lock(block);
      // Called with no object and only the block, the kind's procedure releases what the record
      // owns. Disposing the block alone would leak it.
      release(kNullMemRef, GMem_Deref(block));
    }
    GMem_DisposeHandle(block);
    // An archiver's refusal of its bytes leaves the object out; the document goes on.
    return result == kFileErr_Memory ? result : kFileErr_UnknownObject;
  }
  *outArchive = block;
  return result;
}

// Writes one object as a run of triples in the order ReadOneGObj expects: header, parents, data,
// kind archive, label, text style, geometry, flags, picture data and end key. A kind's stream hook
// is called with 0 before the body, with 1 once the triples before the end key are written, and
// with 2 when the body stops earlier. If the object turns out not to be storable, the stream goes
// back to where the record began.
int32_t WriteOneGObj(StreamID stream, GObj gobj, int32_t isPage, const ArchiveVersionInfo* info, int32_t styleIndex) {
  GMem_LockScope lock(gobj);
  uint32_t start = 0;
  StreamGetPosition(stream, &start);
  const GObjRecord* rec = GObj_Deref(gobj);
  const GObjKindRecord& row = GObjKind_Row(rec->kind);
  // Hooks compare the file component's version (5 current), not the page's (4 in both formats).
  GObjArchiveInfo hookInfo{info->fileVersion, kWriteKindBook};
  WebThread hookState = kEmptyThread;
  const GObjStreamOutFilterProc hook = row.StreamOutFilter;
  int32_t result = 0;
  if (hook && File_AccumulateError(&result, hook(gobj, static_cast<uint16_t>(stream), &hookInfo, 0, &hookState)))
    return result;
  bool hookFinished = false;
  // Collects a code and answers whether to stop. Lesser losses, such as a style that had to be
  // simplified, are kept in the result while writing goes on.
  const auto step = [&result](int32_t code) {
    File_AccumulateError(&result, code);
    return result == kFileErr_NotStorable || File_ErrorIsFatal(result);
  };
  // A function of its own, so that each early return still reaches the hook's last call and the
  // rewind below.
  const auto body = [&]() {
    rec = GObj_Deref(gobj);
    const auto header = [](ArchiveRequest* r) { return GObj_GenericGeometryArchive(r); };
    if (step(WriteExternal(header, LiveSide(kIntrinsic_GObj, gobj), stream, kGObjHeaderTripleKey, *info, 0))) return;
    if (rec->parents != kEmptyThread &&
        step(WriteExternal(ArchiveParentThread, LiveSide(kIntrinsic_ParentThread, gobj), stream, kGObjParentsKey, *info, 0)))
      return;
    if (rec->data != kEmptyThread) {
      const DataThreadArchiveProc data = Constraint_Row(rec->relation).dataArchiver;
      if (!data) {
        // Writing the object without its data would give back another object; nothing is
        // written instead.
        Porvane_AssertFormatted(0, 1, rec->relation, "WriteOneGObj() finds a data thread that relation %ld cannot store.");
        // Reports a failure of its own instead of dropping the data in silence.
        step(kFileErr_UnstorableData);
        return;
      }
      if (step(WriteExternal([data, gobj](ArchiveRequest* r) { return data(r, gobj); }, LiveSide(kIntrinsic_GObj, gobj),
                                     stream, kGObjDataThreadKey, *info, 0)))
        return;
    }
    if (row.NGArchive) {
      if (row.universalKind > kMaxKindFileId) {
        step(kFileErr_NotStorable);
        return;
      }
      // Kind archives pass through the internal form on their way out.
      const GObjArchiveProc archive = row.NGArchive;
      const auto call = [archive, gobj](ArchiveRequest* r) { return archive(r, gobj); };
      ArchiveRequest sizing =
          Request(kArchiveOp_SizeDest, LiveSide(kIntrinsic_GObj, gobj), ImageSide(kArchive_Internal, nullptr, -1, *info));
      if (step(call(&sizing))) return;
      const int32_t internalSize = sizing.oDest.size;
      // Half 1, because WriteExternal uses half 0 for the external bytes while it reads from this
      // buffer.
      ConversionBuffer internal(internalSize, 1, "WriteGObjNGArchive");
      if (!internal.ok()) {
        step(kFileErr_Memory);
        return;
      }
      ArchiveRequest convert = Request(kArchiveOp_Convert, LiveSide(kIntrinsic_GObj, gobj),
                                       ImageSide(kArchive_Internal, internal.data(), internalSize, *info));
      if (step(call(&convert))) return;
      if (step(WriteExternal(call, ImageSide(kArchive_Internal, internal.data(), internalSize, *info), stream,
                             kGObjKindArchiveKeyBase + static_cast<uint32_t>(row.universalKind), *info, 0)))
        return;
    }
    rec = GObj_Deref(gobj);
    if (rec->label.state > 2 &&
        step(WriteExternal(Label_Archive, LiveSide(kIntrinsic_GObj, gobj), stream, kGObjLabelKey, *info, 0)))
      return;
    // A negative style index means that no style triple is written. Component versions 1 and 2 get
    // the older style triple, later ones the current one.
    if (CarriesText(rec) && styleIndex >= 0) {
      if (step(info->componentVersion > kLastOldStyleComponentVersion ? Font_WriteTextStyleTriple(stream, gobj, styleIndex)
                                                                      : Font_WriteF1F2TextStyleTriple(stream, gobj, styleIndex)))
        return;
    }
    rec = GObj_Deref(gobj);
    // Only free objects store geometry; the place of any other object follows from its parents.
    if (rec->relation == Free_C) {
      const GObjArchiveProc geometry = row.geomArchive;
      if (geometry) {
        const auto call = [geometry, gobj](ArchiveRequest* r) { return geometry(r, gobj); };
        if (step(WriteExternal(call, LiveSide(kIntrinsic_GObj, gobj), stream,
                               kGObjGeometryKeyBase + static_cast<uint32_t>(row.universalKind), *info, 0)))
          return;
      } else if (isPage && rec->kind != PictureKind) {
        // A picture's placement travels with its picture data.
        Porvane_Assert(0, 1, "WriteOneGObj found a missing geometry archive util.");
      }
    }
    rec = GObj_Deref(gobj);
    // The flag is the mere presence of an empty triple and is written only for the unusual state.
    // A document without it reads as selectable.
    if (info->componentVersion >= 2 && rec->arrowSelectable == 0 &&
        step(StreamWriteTriple(stream, 0, kGObjNotSelectableKey, nullptr)))
      return;
    if (info->componentVersion > 3 && rec->kind == PointKind && GObj_KindData<PointData>(gobj)->mergeDraggable == 0 &&
        step(StreamWriteTriple(stream, 0, kPointNotMergeableKey, nullptr)))
      return;
    if (rec->kind == PictureKind && step(WritePictureData(stream, gobj, *info))) return;
    if (hook) {
      // Set before the call: even if the hook fails here, it has been told of the end and must not
      // get the cancelling call as well.
      hookFinished = true;
      if (step(hook(gobj, static_cast<uint16_t>(stream), &hookInfo, 1, &hookState))) return;
    }
    if (info->componentVersion > kOldestComponentVersion) step(StreamWriteTriple(stream, 0, kGObjEndKey, nullptr));
  };
  body();
  if (hook && !hookFinished) hook(gobj, static_cast<uint16_t>(stream), &hookInfo, 2, &hookState);
  // The next object then overwrites the part already written, so a refused object leaves no half
  // record in front of it.
  if (result == kFileErr_NotStorable) StreamSeekByte(stream, start, 0);
  return result;
}

namespace {

// The optional triples of a record (component versions above 1), while the next key is 8000
// or above.
int32_t ReadGObjOptionalTriples(StreamID stream, const ArchiveVersionInfo& info, GObj gobj) {
  // ReadOneGObj calls this three times: before the text style, after it and after the geometry.
  // Optional triples may stand in any of those places, and each call stops at the first key below
  // the optional range, which it leaves unread.
  int32_t result = 0;
  if (info.componentVersion <= kOldestComponentVersion) return 0;
  for (uint32_t key; (key = StreamPeekTripleKey(stream)) >= kFirstOptionalKey;) {
    // Picture keys are read only into a picture. For another object, or for none, they are skipped
    // like any optional triple.
    if (key >= kFirstPictureDataKey && key <= kLastPictureDataKey && gobj && GObj_Deref(gobj)->kind == PictureKind) {
      if (File_AccumulateError(&result, PictureGObj_ReadOneImageTriple(stream, gobj, &info))) return result;
      continue;
    }
    // The triple is passed before its key is looked at, since the flags carry no data that is
    // needed.
    if (File_AccumulateError(&result, SkipTriple(stream, nullptr))) return result;
    if (key == kGObjNotSelectableKey) {
      if (gobj) GObj_Deref(gobj)->arrowSelectable = 0;
    } else if (key == kPointNotMergeableKey) {
      // The kind is checked first because the field exists only in a point's data.
      if (gobj && GObj_Deref(gobj)->kind == PointKind) GObj_KindData<PointData>(gobj)->mergeDraggable = 0;
    } else if (key < kFirstSkippableKey) {
      Porvane_Assert(0, 0, "skfile: ReadSketchOptionalTriples found an unknown optional triple.");
      // Unknown keys below kFirstSkippableKey mark the document as holding newer data. Those from
      // there upward are passed over without changing the result.
      File_AccumulateError(&result, kFileErr_NewerData);
    } else {
      Porvane_Assert(0, 0, "skfile: ReadSketchOptionalTriples found an unknown optional triple.");
    }
  }
  return result;
}

// The kind an object of the relation has, the image kind of its first parent for images.
int32_t ExpectedKind(int32_t relation, WebThread parents) {
  const int32_t kind = Constraint_Row(relation).kind;
  if (kind != kKindOfTransformedImage) return kind;
  const GObj first = static_cast<GObj>(Web_GetCellFromThread(parents, 0));
  // Without a first parent the answer is -1, which equals no stored kind, so the object is
  // refused.
  return first ? GObjKind_Row(GObj_Deref(first)->kind).imageKind : -1;
}

// Whether a stored genus is what the relation makes of these parents, or a refinement of
// it; a tool's objects may carry a more general genus (their givens are matched by it).
bool GenusFits(int32_t relation, int32_t genus, WebThread parents, bool tool) {
  const int32_t made = Constraint_Row(relation).genus;
  // For these relations the table cannot tell the genus, so the stored one is accepted as it is.
  if (made == kGenusFromRequest || relation == Derivative_C) return true;
  const GObj first = static_cast<GObj>(Web_GetCellFromThread(parents, 0));
  int32_t expected = made;
  if (made == kGenusLocusOrEnvelope) {
    if (!first) return false;
    // A point traces a point locus and any other first parent gives an envelope.
    expected = Genus_IsA(GObj_Deref(first)->genus, Point_Genus) ? PointLocus_Genus : Envelope_Genus;
  } else if (made == kGenusOfFirstParentShape) {
    if (!first) return false;
    expected = GObj_Deref(first)->genus;
    // Climbs from a genus tied to one construction to the first ancestor that is not. An image
    // takes the general shape of its parent and not the way that parent was built.
    while (expected > No_Genus && expected < kFirstMultiGenus &&
           (gGenusTable[expected].flags & kGenusFlag_ConstructionSpecific))
      expected = gGenusTable[expected].parent;
  }
  // Kinds refine the genus from their data (a polygon of three vertices is a triangle).
  if (genus == expected || (genus >= 0 && genus < kGenusCount && Genus_IsA(genus, expected))) return true;
  // The test is turned round for tools: a given stored with a general genus passes when the
  // expected genus is a special case of it.
  return tool && genus >= 0 && genus < kGenusCount && Genus_IsA(expected, genus);
}

int32_t ParentGenusOf(GObj parent) { return GObj_Deref(parent)->genus; }

// The checks an object must pass before it is made from a document: its parents, kind and
// genus must be what its relation accepts and makes. 0 or 12.
int32_t CheckRelationFit(const GObjHeader& header, WebThread parents, bool tool) {
  // A free object has no parents to compare with, so only the range of its kind is tested.
  if (header.relation == Free_C) return header.kind >= 0 && header.kind < kGObjKindCount ? 0 : kFileErr_UnknownObject;
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(parents, &count);
  if (!Constraint_CheckParentUniqueness(header.relation, cells, count)) return kFileErr_UnknownObject;
  // The kind test also covers a missing first parent of an image, through the -1 from
  // ExpectedKind.
  if (ExpectedKind(header.relation, parents) != header.kind) return kFileErr_UnknownObject;
  if (!GenusFits(header.relation, header.genus, parents, tool)) return kFileErr_UnknownObject;
  // Tool objects are checked when the tool is played.
  if (!tool && !Constraint_CheckParentGeneraTemplate(header.relation, parents, ParentGenusOf)) return kFileErr_UnknownObject;
  return 0;
}

// What a record read so far holds before its object is made; released unless taken over.
struct PendingObject {
  // Kept with the rest because the kind decides how the archive block is released.
  GObjHeader header{};
  WebThread parents = kEmptyThread;
  WebThread data = kEmptyThread;
  MemRef archive = kNullMemRef;
  LabelData label{};
  bool labelled = false;
  // Runs on each way out of ReadOneGObj. Whatever has been handed on must be reset to empty first,
  // or it is released here a second time.
  ~PendingObject() {
    Web_DisposeThread(&parents);
    Web_DisposeThread(&data);
    if (archive) {
      // What the kind's intrinsic record owns (a button's address) goes with it.
      if (header.kind >= 0 && header.kind < kGObjKindCount && GObjKind_Row(header.kind).postAllocInit) {
        GMem_LockScope lock(archive);
        GObjKind_Row(header.kind).postAllocInit(kNullMemRef, GMem_Deref(archive));
      }
      GMem_DisposeHandle(archive);
    }
    if (labelled) Label_DisposeLabelData(&label);
  }
};

}  // namespace

// Reads a record in two stages. Header, parents, data, kind archive and label are gathered in a
// PendingObject and checked together; then the object is created, and the remaining triples change
// it in place. An object that is refused is disposed, the rest of its record is skipped and its
// map entry stays null. Its children find no parent there and are left out in turn.
int32_t ReadOneGObj(StreamID stream, uint32_t saveIndex, const ArchiveVersionInfo* info) {
  const ArchiveVersionInfo& v = *info;
  const bool tool = v.componentType == kBookComponent_Script;
  if (StreamPeekTripleKey(stream) != kGObjHeaderTripleKey) {
    Porvane_Assert(0, 1, "skfile: ReadOneGObj found wrong key.");
    return kFileErr_Malformed;
  }
  PendingObject pending;
  int32_t result = 0;
  {
    uint8_t bytes[kHeaderReadBytes];
    uint32_t key = 0, size = 0;
    if ((result = File_ReadTripleInto(stream, &key, &size, bytes, sizeof bytes)))
      return result;
    // The size may exceed the 64 bytes kept. It is passed on in full so that the converter can
    // report newer data, while the fields themselves end at byte 28.
    ArchiveSpec source = ImageSide(kArchive_External, bytes, static_cast<int32_t>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size), v);
    ArchiveSpec live = LiveSide(kIntrinsic_Address, reinterpret_cast<uintptr_t>(&pending.header));
    ArchiveRequest convert = Request(kArchiveOp_Convert, source, live);
    result = GObj_GenericGeometryArchive(&convert);
    // Older documents hold shorter headers.
    if (result == kFileErr_DataMissing && v.fileVersion < 5) result = 0;
  }
  GObjHeader& h = pending.header;
  // Relations index the constraint table from here on, so a number outside it ends the read as
  // malformed.
  if (!File_ErrorIsFatal(result) && result != kFileErr_UnknownObject && h.relation >= kUnknownConstraint) {
    Porvane_Assert(0, 1, "skfile: ReadOneGObj found an unrecognized relation.");
    return kFileErr_Malformed;
  }
  const auto going = [&result] { return Usable(result); };
  if (going() && h.relation != Free_C) {
    File_AccumulateError(&result, ReadThread(stream, info, kGObjParentsKey, &pending.parents, h.relation, 1));
    if (going() && StreamPeekTripleKey(stream) == kGObjDataThreadKey)
      File_AccumulateError(&result, ReadThread(stream, info, kGObjDataThreadKey, &pending.data, h.relation, 0));
  }
  // A point read as a value from a previous-version tool becomes an expression.
  const bool valuePoint = going() && tool && h.relation == Free_C && h.kind == PointKind && h.genus == UniMeasure_Genus &&
                          (v.componentVersion == kLastPreviousFileVersion || v.fileVersion == kLastPreviousFileVersion);
  // Uses the kind as stored: the archive in the document is that of the original kind, even for a
  // point about to become an expression.
  if (going() && h.kind >= 0 && h.kind < kGObjKindCount && GObjKind_Row(h.kind).NGArchive)
    File_AccumulateError(&result, ReadGObjNGArchive(stream, info, h.kind, &pending.archive));
  if (going() && valuePoint) {
    h.kind = ExpressionKind;
    if (pending.archive) {
      Porvane_Assert(0, 1, "Orphaning unexpected NGDataRef associated with PointKind!");
      GMem_DisposeHandle(pending.archive);
      pending.archive = kNullMemRef;
    }
    if (!Calculation_CreateNewZeroConstantExpressionGObjNGArchive(&pending.archive, 0)) File_AccumulateError(&result, kFileErr_Memory);
  }
  if (going() && StreamPeekTripleKey(stream) == kGObjLabelKey) {
    // Set before the read, so that a label that fails halfway is released as well.
    pending.labelled = true;
    File_AccumulateError(&result, ReadArchiveIntrinsic(Label_Archive, kIntrinsic_Address,
                                                       reinterpret_cast<uintptr_t>(&pending.label), stream,
                                                       kGObjLabelKey, 0, info));
  }
  if (going()) File_AccumulateError(&result, CheckRelationFit(h, pending.parents, tool));

  GObj gobj = kNullMemRef;
  bool labelRead = false;
  if (going()) {
    GObjAllocSpec spec{};
    static_assert(sizeof spec == sizeof h, "the header is the creation request");
    // Both structures must keep the same order of fields; the assertion above compares their sizes
    // only.
    std::memcpy(&spec, &h, sizeof spec);
    uint16_t flags = 0;
    const MemRef archive = pending.archive;
    int32_t wasLocked = 0;
    // Creation receives a plain pointer into the block, which must not move during the call.
    if (archive) GMem_Lock(archive, &wasLocked);
    // Remembered apart, because pending.labelled is cleared once the label has been handed over.
    labelRead = pending.labelled;
    LabelData* label = pending.labelled ? &pending.label : nullptr;
    // Creation answers null for bad data and for lack of memory alike. A refusal count that has
    // changed by the end of the call tells the two apart.
    const uint32_t refusals = GMem_GetRefusalCount();
    gobj = GObj_CreateWithStyle(&spec, archive ? GMem_Deref(archive) : nullptr, pending.parents, pending.data, label,
                                &flags, 0);
    if (archive) {
      GMem_Unlock(archive, wasLocked);
      GMem_DisposeHandle(archive);
      // Cleared so that the destructor does not dispose the block again.
      pending.archive = kNullMemRef;
    }
    // The creation consumed the threads and the label whatever its outcome.
    pending.parents = pending.data = kEmptyThread;
    pending.labelled = false;
    // A kind that refuses its data leaves the object out; a creation that found no memory
    // fails the read, which must not go on without the object.
    if (!gobj)
      File_AccumulateError(&result, GMem_GetRefusalCount() != refusals ? kFileErr_Memory : kFileErr_UnknownObject);
    // Sets the stored colour on the finished object, whatever colour creation left there.
    if (gobj) GObj_Deref(gobj)->color = h.color;
  }
  bool styled = false;
  if (gobj && going()) File_AccumulateError(&result, ReadGObjOptionalTriples(stream, v, gobj));
  if (gobj && going()) {
    // Starts from the object's own style, so a field that the reader leaves alone keeps its
    // present value.
    MFS_Style style = GObj_Deref(gobj)->textStyle;
    bool read = false;
    if (StreamPeekTripleKey(stream) == kOldTextStyleTripleKey) {
      Porvane_Assert(v.componentVersion <= kLastOldStyleComponentVersion, 1,
                     "ReadOneGObj found an F1F2 style triple in a later file.");
      File_AccumulateError(&result, Font_ReadF1F2TextStyleTriple(stream, info, &style));
      read = true;
    } else if (StreamPeekTripleKey(stream) == kTextStyleTripleKey) {
      Porvane_Assert(v.componentVersion >= 3, 1, "ReadOneGObj found an F3 style triple in an earlier file.");
      File_AccumulateError(&result, Font_ReadTextStyleTriple(stream, info, &style));
      // An axis from file version 4 or older does not keep all it has read: the colour is replaced
      // by the object's own and the font by the default.
      if (GObj_Deref(gobj)->kind == AxisKind && v.fileVersion <= kLastPreviousFileVersion) {
        OS_SetStyleColor(GObj_Deref(gobj)->color, &style);
        OS_SetDefaultTextStyleFont(&style);
      }
      read = true;
    }
    if (read && going()) {
      // Text kinds keep a copy of the style beside their text, which is what they measure
      // and draw with: the style goes through the kind so that both agree.
      const MetaTextMethods* text = GObjKind_Row(GObj_Deref(gobj)->kind).textMethods;
      if (text && text->setTextStyle)
        text->setTextStyle(gobj, &style);
      else
        GObj_Deref(gobj)->textStyle = style;
      // Tick labels follow the axis style, so they are updated after it has been stored.
      if (GObj_Deref(gobj)->kind == AxisKind) AxisKind_UpdateTickLabelStyle(gobj);
      styled = true;
    }
  }
  if (gobj && going()) File_AccumulateError(&result, ReadGObjOptionalTriples(stream, v, gobj));
  if (gobj && going() && GObj_Deref(gobj)->relation == Free_C) {
    const GObjKindRecord& row = GObjKind_Row(GObj_Deref(gobj)->kind);
    const uint32_t key = StreamPeekTripleKey(stream);
    if (valuePoint) {
      // The object is an expression by now, and the geometry of the former point has no use in it.
      // The triple still has to be passed to reach the end key.
      if (key == kGObjGeometryKeyBase + PointKind || key == kGeometryKeyAlternative)
        File_AccumulateError(&result, SkipTriple(stream, nullptr));
    } else if (row.geomArchive) {
      const GObjArchiveProc geometry = row.geomArchive;
      const int32_t read = ReadArchiveInto([geometry, gobj](ArchiveRequest* r) { return geometry(r, gobj); },
                                           kIntrinsic_GObj, gobj, stream,
                                           kGObjGeometryKeyBase + static_cast<uint32_t>(row.universalKind),
                                           kGeometryKeyAlternative, v);
      // A geometry this version cannot read leaves the object out.
      File_AccumulateError(&result, Usable(read) || read == kFileErr_Memory ? read : kFileErr_UnknownObject);
      // Free objects count as defined once their stored geometry has been read.
      if (Usable(read)) GObj_Deref(gobj)->defined = 1;
    } else if (GObj_Deref(gobj)->kind != PictureKind) {
      Porvane_Assert(0, 0, "ReadOneGObj found a missing geometry archive util.");
    }
  }
  if (gobj && going()) File_AccumulateError(&result, ReadGObjOptionalTriples(stream, v, gobj));
  if (gobj && going()) {
    GObjRecord* rec = GObj_Deref(gobj);
    const GObjKindRecord& row = GObjKind_Row(rec->kind);
    const bool hadText = styled || labelRead;
    const bool inTool =
        gSketch->newGObjSource == kGObjSource_LoadingScript || gSketch->newGObjSource == kGObjSource_RecordingTool;
    // Text is measured again only when a style or label was read, and not while a tool is loaded
    // or recorded.
    if (hadText && row.textType < 6 && !inTool && !IsCompositeTextRelation(rec->relation)) {
      GObj_UpdateTextDimensions(gobj, 0);
      // Comes after the measuring, since the label is held in place by its current dimensions.
      if (row.textType == kTextType_Label || row.textType == kTextType_Axis) Label_Constrain(gobj);
    }
    // The style read is the one a caption's text is drawn in; the caption's own style is what
    // all of its parts share under it, so that a caption whose parts differ in size comes
    // back with no one size, as it was saved. A tool's caption keeps the drawn style: the
    // objects it makes take their text style from it.
    const bool intoPage =
        gSketch->newGObjSource == kGObjSource_LoadingSketch || gSketch->newGObjSource == kGObjSource_Pasting;
    if (styled && intoPage && GObj_Deref(gobj)->kind == TextKind && MetaText_Data(gobj))
      GObj_Deref(gobj)->textStyle = CaptionTextType_CommonStyle(gobj);
    rec = GObj_Deref(gobj);
    // A kind without the labelAllowed check may not show a label at all. The flag is put right and
    // the object is kept, with no change to the result.
    if (rec->label.shown && !(row.labelAllowed && row.labelAllowed(gobj))) {
      Porvane_Assert(0, 1, "skfile:ReadOneGObj found a gobj with its label showing illegally.");
      rec->label.shown = 0;
    }
  }
  if (gobj && going() && v.componentVersion > kOldestComponentVersion) {
    uint32_t key = 0;
    const int32_t read = SkipTriple(stream, &key);
    File_AccumulateError(&result, read);
    // Anything but the end key here means that the record and this reader have lost step, so going
    // on could read one object's data as another's.
    if (!read && key != kGObjEndKey) File_AccumulateError(&result, kFileErr_Malformed);
  }
  // Files up to version 4 store headers of 12 or 16 bytes, which hold no opacity. Objects of layer
  // class 1 with colour 0 become opaque and other colours take the opacity from the preferences.
  if (gobj && going() && v.fileVersion <= kLastPreviousFileVersion && GObj_Deref(gobj)->kind != PictureKind &&
      GObj_GetLayerClass(gobj) == 1) {
    GObj_SetOpacity(gobj, OS_ColorsEqual(GObj_Deref(gobj)->color, 0) ? 1.0f : gPrefs.oldDocumentOpacity);
  }
  if (result == kFileErr_UnknownObject) {
    if (gobj) GObj_dispose(gobj, 1, 1);
    gobj = kNullMemRef;
    // The rest of the record; a failure there is the document's.
    const int32_t skipped = SkipRestOfGObj(stream, v);
    // An end of the stream is passed on under its own code; any other failure to skip counts as
    // damage to the document.
    if (skipped) return skipped == kFileErr_EndOfStream ? skipped : kFileErr_Malformed;
    return result;
  }
  if (File_ErrorIsFatal(result)) {
    if (gobj) GObj_dispose(gobj, 1, 1);
    return result;
  }
  // The entry is made last, so only an object that came through every check can be found as a
  // parent. Without a map gMapSize is 0 and the test fails, so the null map is not touched.
  if (gobj && saveIndex > 0 && saveIndex < static_cast<uint32_t>(gMapSize)) GMem_Ptr<GObj>(gObjectMap)[saveIndex] = gobj;
  return result;
}
