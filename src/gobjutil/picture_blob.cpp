// Picture blobs and the one triple that carries a picture's image in a document.
#include "gobjutil/picture_blob.h"

#include "books/file_util.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_pictures.h"

namespace {
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

// Sizes are compared first, so the platform's image comparison runs just for pictures of equal
// width and height.
int PictureBlob_Equal(const void* stored, const void* candidate) {
  const auto* a = static_cast<const PictureBlob*>(stored);
  const auto* b = static_cast<const PictureBlob*>(candidate);
  return a->width == b->width && a->height == b->height && OS_Picture_Equals(a, b);
}

uint32_t PictureBlob_Hash(const void* blob) {
  const auto* p = static_cast<const PictureBlob*>(blob);
  // Equal blobs hash alike because equality requires equal sizes. Unequal ones can collide: 3 x 2
  // and 2 x 258 both give 770.
  return static_cast<uint32_t>(p->width) * 256u + static_cast<uint32_t>(p->height);
}

void PictureGObj_DisposePlatformPicture(void* blob) {
  if (!blob) return;
  // The platform image goes first, while the blob that refers to it still exists.
  OS_Picture_Dispose(static_cast<PictureBlob*>(blob));
  Porv_free(blob);
}

int32_t PictureGObj_WritePictureData(StreamID stream, const PictureBlob* blob, uint32_t key, int32_t withSize) {
  uint32_t imageBytes = 0;
  int32_t result = 0;
  // The header precedes the data and needs its length, so this pass with stream 0 obtains the byte
  // count before anything is written.
  if (File_AccumulateError(&result, OS_Picture_WriteToStream(0, blob, &imageBytes)) || result) return result;
  // Added in 64 bits, so the 8 size bytes cannot wrap the sum before the limit check.
  const uint64_t dataBytes = static_cast<uint64_t>(imageBytes) + (withSize ? 8u : 0u);
  if (dataBytes > 0x7FFFFFF0u) return kFileErr_Memory;
  uint32_t padded = 0;
  if (File_AccumulateError(&result, StreamWriteTripleHeader(stream, static_cast<uint32_t>(dataBytes), &padded, key)) ||
      result)
    return result;
  if (withSize) {
    uint8_t size[8];
    PutU32(size, static_cast<uint32_t>(blob->width));
    PutU32(size + 4, static_cast<uint32_t>(blob->height));
    if (File_AccumulateError(&result, StreamWriteBytes(stream, size, sizeof size)) || result) return result;
  }
  uint32_t written = 0;
  if (File_AccumulateError(&result, OS_Picture_WriteToStream(stream, blob, &written)) || result) return result;
  // A picture that encoded differently the second time would leave the triple unreadable.
  if (written != imageBytes) return kFileErr_Malformed;
  // Zero bytes fill the triple up to the length the header call returned: 13 data bytes with a
  // padded length of 16 take three.
  for (uint32_t i = static_cast<uint32_t>(dataBytes); i < padded; ++i) {
    const uint8_t zero = 0;
    if (File_AccumulateError(&result, StreamWriteBytes(stream, &zero, 1)) || result) return result;
  }
  return result;
}
