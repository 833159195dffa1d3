// Data threads in archives. The live thread is never changed until its replacement has been
// built, so a failed read leaves the object as it was.
#include "books/data_thread_archive.h"

#include <cstring>
#include <initializer_list>

#include "books/archive_request.h"
#include "gobjdefs/gobj.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/web.h"

namespace {

constexpr int32_t kCellBytes = 4;
constexpr int32_t kUnhandled = 28;

// The live thread an intrinsic side names.
WebThread* LiveThread(const ArchiveSpec& side) {
  if (side.data.intrinsicType == kIntrinsic_GObj) return &GObj_Deref(static_cast<GObj>(side.info.reference))->data;
  Porvane_Assert(side.data.intrinsicType == kIntrinsic_DataThread, 2,
                 "DataThreadArchiveUtil_GObjRefs() found an intrinsic type it can't archive.");
  return reinterpret_cast<WebThread*>(side.info.reference);
}

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Cell i of a byte image in the side's form.
uint32_t ImageCell(const ArchiveSpec& side, int32_t i) {
  const uint8_t* at = side.data.address + kCellBytes * i;
  if (side.archiveType == kArchive_External) return Get32(at);
  uint32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

void PutImageCell(const ArchiveSpec& side, int32_t i, uint32_t v) {
  uint8_t* at = side.data.address + kCellBytes * i;
  if (side.archiveType == kArchive_External)
    Put32(at, v);
  else
    std::memcpy(at, &v, sizeof v);
}

}  // namespace

int32_t DataThreadArchiveUtil_GObjRefs(ArchiveRequest* request) {
  DEBUG_ValidateArchiveRequest(request, 0, 0, 0, 0);
  ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  int32_t cells = 0;
  const WebCell* liveCells = nullptr;
  if (src.archiveType == kArchive_Intrinsic) {
    WebShortType length = 0;
    liveCells = Web_GetThreadCellsAndLength(*LiveThread(src), &length);
    cells = length;
  } else {
    if (src.size < 0 || src.size % kCellBytes != 0) return kArchiveErr_Malformed;
    cells = src.size / kCellBytes;
  }
  if (request->iRequest == kArchiveOp_SizeDest) {
    dst.size = cells * kCellBytes;
    return 0;
  }
  if (request->iRequest != kArchiveOp_Convert) {
    Porvane_Assert(0, 1, "DataThreadArchiveUtil_GObjRefs() called with an unhandled request.");
    return kUnhandled;
  }
  if (dst.archiveType == kArchive_Intrinsic) {
    WebThread fresh = kEmptyThread;
    if (cells > 0) {
      if (cells > kWebMaxThreadLength ||
          !Web_PreallocateThread(static_cast<WebShortType>(cells), static_cast<WebShortType>(cells), &fresh))
        return kArchiveErr_Memory;
      WebCell* out = Web_GetThreadCells(fresh);
      for (int32_t i = 0; i < cells; ++i) out[i] = ImageCell(src, i);
    }
    WebThread* live = LiveThread(dst);
    if (dst.data.intrinsicType == kIntrinsic_GObj) Web_DisposeThread(live);
    *live = fresh;
  } else {
    if (dst.size >= 0 && dst.size < cells * kCellBytes) return kArchiveErr_Malformed;
    for (int32_t i = 0; i < cells; ++i) PutImageCell(dst, i, liveCells ? liveCells[i] : ImageCell(src, i));
  }
  if (request->advancePtrs)
    for (ArchiveSpec* side : {&src, &dst})
      if (side->archiveType != kArchive_Intrinsic) side->data.address += cells * kCellBytes;
  return 0;
}
