// Data threads in archives. Reading always builds a new thread and hands its offset to the
// caller, so a failed read leaves every live object as it was; byte counts from a document
// are clamped to the bytes that are there before anything is copied.
#include "books/data_thread_archive.h"

#include <algorithm>
#include <cstring>

#include "books/archive_fields.h"
#include "books/archive_request.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/web.h"

namespace {

// Moves an object's data thread between a live object, an in-memory image and a document image.
// The two wrappers near the end take the cell byte count from DataThreadSize, refuse a negative
// one, and pass it as both the memory size and the document size to DataThreadArchiveUtil. That
// routine answers a size request at once; otherwise it gathers a header, a cell pointer and a byte
// count from the source, then writes them to the destination. Ids are local except in external
// images, so they are translated only there. Errors that still leave usable cells are recorded
// while the copy goes on.
constexpr int32_t kCellBytes = 4;
constexpr int32_t kOldestComponentVersion = 1;
// HeaderOfImage never reads this count back: the length of the cells comes from the image size.
constexpr int32_t kOldCountLimit = 255;

// Ids stay 32 bits wide here whatever form they came from; PutHeader alone narrows them to 16 or 8
// bits.
struct ThreadHeader {
  int32_t relation;  // local ids
  int32_t genus;
};

bool IsOldest(const ArchiveSpec& side) { return side.info.version.componentVersion == kOldestComponentVersion; }

// The header of an intrinsic source; 0, or 101 when the object has no thread.
int32_t HeaderOfObject(GObj gobj, int32_t flag, ThreadHeader* header) {
  const GObjRecord* rec = GObj_Deref(gobj);
  header->relation = rec->relation;
  header->genus = 0;
  // Flag 0 leaves the genus at 0. With flag 1 only the first parent counts, and an empty parent
  // list or a null first parent also leaves 0 if control passes the assertions.
  if (flag == 1) {
    WebShortType count = 0;
    const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &count);
    Porvane_Assert(count > 0, 2, "DataThreadArchiveUtil can't find needed parent.");
    const GObj parent = count > 0 ? static_cast<GObj>(parents[0]) : kNullMemRef;
    Porvane_Assert(parent != kNullMemRef, 2, "DataThreadArchiveUtil finds a NULL parent.");
    if (parent) header->genus = GObj_Deref(parent)->genus;
  } else if (flag != 0) {
    Porvane_Assert(0, 1, "DataThreadArchiveUtil() unrecognized dataThread_flag");
  }
  // Tested before the caller asks for cells, because an empty thread has none to point at.
  if (rec->data == kEmptyThread) {
    Porvane_Assert(0, 1, "DataThreadArchiveUtil called for a gobj without a data thread.");
    return kFileErr_NoDataThread;
  }
  return 0;
}

// Reads four bytes without checking the size, so the caller must have made sure that they are
// there.
ThreadHeader HeaderOfImage(const ArchiveSpec& side) {
  const uint8_t* b = side.data.address;
  if (side.archiveType == kArchive_Internal) {
    uint16_t ids[2];
    // Copied rather than cast, since nothing here guarantees that the address is aligned for
    // uint16_t.
    std::memcpy(ids, b, sizeof ids);
    return {ids[0], ids[1]};
  }
  // Both layouts keep the ids at offsets 0 and 2, but with different widths. The bytes 05 01 07 00
  // give relation 5 and genus 7 in the oldest version, and relation 261 (0x0105) and genus 7 in
  // later ones.
  const int32_t relation = IsOldest(side) ? b[0] : LE_Get16(b);
  const int32_t genus = IsOldest(side) ? b[2] : LE_Get16(b + 2);
  return {Constraints_UniversalToLocal(static_cast<uint16_t>(relation)), Genus_UniversalToLocal(genus)};
}

void PutHeader(const ArchiveSpec& side, const ThreadHeader& header, int32_t cellBytes) {
  uint8_t* b = side.data.address;
  if (side.archiveType == kArchive_Internal) {
    const uint16_t ids[2] = {static_cast<uint16_t>(header.relation), static_cast<uint16_t>(header.genus)};
    std::memcpy(b, ids, sizeof ids);
    return;
  }
  const int32_t relation = Constraints_LocalToUniversal(header.relation);
  const int32_t genus = Genus_LocalToUniversal(header.genus);
  if (IsOldest(side)) {
    b[0] = static_cast<uint8_t>(relation);
    // The clamp has to come before the cast: a bare cast would store 300 as 44, while this stores
    // 255.
    b[1] = static_cast<uint8_t>(std::min(cellBytes, kOldCountLimit));
    b[2] = static_cast<uint8_t>(genus);
    b[3] = 0;
  } else {
    LE_Put16(b, static_cast<uint16_t>(relation));
    LE_Put16(b + 2, static_cast<uint16_t>(genus));
  }
}

// Moves byteCount bytes of cells, through the converter when one side is external.
void MoveCells(uint8_t* destination, bool destinationExternal, const uint8_t* source, bool sourceExternal,
               int32_t byteCount, DataThreadConverter converter) {
  // A negative count would turn into a huge size_t in the copy below.
  if (byteCount <= 0) return;
  // With exactly one external side, the source alone fixes the direction, so sourceExternal can
  // serve as toInternal.
  if (destinationExternal != sourceExternal)
    converter(destination, source, byteCount, sourceExternal ? 1 : 0);
  else
    std::memcpy(destination, source, static_cast<size_t>(byteCount));
}

}  // namespace

int32_t DataThreadArchiveUtil(ArchiveRequest* request, int32_t intrinsicSize, int32_t externalSize,
                              int32_t dataThreadFlag, DataThreadConverter converter) {
  Porvane_Assert(request->iRequest != kArchiveOp_Swap, 2, "DataThreadArchiveUtil() does not support swapping.");
  DEBUG_ValidateArchiveRequest(request, 0, intrinsicSize + kDataThreadHeaderBytes,
                               externalSize + kDataThreadHeaderBytes, 0);
  ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  // Answered from the arguments alone. For 24 bytes of cells an image needs 28, while an intrinsic
  // thread, which has no header, needs 24.
  if (request->iRequest == kArchiveOp_SizeDest) {
    dst.size = dst.archiveType == kArchive_Internal   ? intrinsicSize + kDataThreadHeaderBytes
               : dst.archiveType == kArchive_External ? externalSize + kDataThreadHeaderBytes
                                                      : intrinsicSize;
    return 0;
  }
  int32_t result = 0;
  ThreadHeader header{};
  const uint8_t* cells = nullptr;
  int32_t cellBytes = 0;  // what the source holds for the destination
  switch (src.archiveType) {
    case kArchive_Intrinsic: {
      Porvane_Assert(src.data.intrinsicType == kIntrinsic_GObj, 2,
                     "DataThreadArchiveUtil() assumes intrinsic source is GObjRef.");
      const GObj gobj = static_cast<GObj>(src.info.reference);
      if (File_AccumulateError(&result, HeaderOfObject(gobj, dataThreadFlag, &header))) return result;
      WebShortType length = 0;
      cells = reinterpret_cast<const uint8_t*>(Web_GetThreadCellsAndLength(GObj_Deref(gobj)->data, &length));
      // A thread of 6 cells offers 24 bytes. Taking the smaller figure keeps the copy from reading
      // past the end of the thread; an image's remaining bytes are zeroed further down.
      cellBytes = std::min<int32_t>(intrinsicSize, length * kCellBytes);
      Porvane_Assert(cellBytes == intrinsicSize, 1,
                     "DataThreadArchiveUtil called for a gobj without enough allocated data cells.");
      break;
    }
    case kArchive_Internal:
    case kArchive_External: {
      // Must come first: the header read needs these four bytes, and the subtraction below would
      // otherwise go negative.
      if (src.size < kDataThreadHeaderBytes) return kFileErr_Malformed;
      header = HeaderOfImage(src);
      cells = src.data.address + kDataThreadHeaderBytes;
      const int32_t present = src.size - kDataThreadHeaderBytes;
      cellBytes = src.archiveType == kArchive_Internal ? intrinsicSize : externalSize;
      // A short image is not fatal. If 24 cell bytes are expected and the image has 20 bytes in
      // all, 16 are present, the error is recorded and those 16 are still copied.
      if (cellBytes > present) {
        File_AccumulateError(&result, kFileErr_DataMissing);
        cellBytes = present;
      }
      break;
    }
    default:
      Porvane_Assert(0, 2, "DataThreadArchiveUtil(): Unknown source archive.");
      return result;
  }
  const bool sourceExternal = src.archiveType == kArchive_External;
  if (dst.archiveType == kArchive_Intrinsic) {
    Porvane_Assert(dst.data.intrinsicType == kIntrinsic_DataThread && src.archiveType != kArchive_Intrinsic, 2,
                   "DataThreadArchiveUtil found the wrong destination type.");
    // Here the reference is the address of the caller's WebThread variable, whereas for an
    // intrinsic source it is the object itself. The header's relation and genus are not used on
    // this path.
    auto* place = reinterpret_cast<WebThread*>(dst.info.reference);
    Porvane_Assert(*place == kEmptyThread, 2, "DataThreadArchiveUtil found the data thread already allocated.");
    // A negative destination size passes this check whatever the thread needs.
    Porvane_Assert(dst.size < 0 || dst.size >= intrinsicSize, 2, "DataThreadArchiveUtil: intrinsic dest is not large enough.");
    const int32_t expected = src.archiveType == kArchive_Internal ? intrinsicSize : externalSize;
    Porvane_Assert(expected >= intrinsicSize, 1,
                   "FYI: DataThreadArchiveUtil will not copy enough data to fillthe allocated thread cells, presumably "
                   "because the data thread contents have changed.");
    if (cellBytes > intrinsicSize) {
      cellBytes = intrinsicSize;
      File_AccumulateError(&result, kFileErr_NewerData);
    }
    // Rounds up to whole cells: 24 bytes take 6 cells and 26 take 7. Zero bytes take none, and the
    // caller's thread then stays empty.
    const int32_t count = (intrinsicSize + kCellBytes - 1) / kCellBytes;
    if (count <= 0) return result;
    // Built under a local name and stored through place only once it is filled, so a failed
    // allocation leaves the caller's variable unchanged.
    WebThread fresh = kEmptyThread;
    // The limit is tested before the casts, as a larger count might not fit WebShortType.
    if (count > kWebMaxThreadLength ||
        !Web_PreallocateThread(static_cast<WebShortType>(count), static_cast<WebShortType>(count), &fresh))
      return kFileErr_Memory;
    // The cells a short source leaves are zero, never what the web held before.
    auto* out = reinterpret_cast<uint8_t*>(Web_GetThreadCells(fresh));
    std::memset(out, 0, static_cast<size_t>(count) * kCellBytes);
    MoveCells(out, false, cells, sourceExternal, cellBytes, converter);
    *place = fresh;
  } else {
    const bool destinationExternal = dst.archiveType == kArchive_External;
    // Room follows the destination's form, so it can differ from what the source supplied when the
    // two sizes differ.
    const int32_t room = (destinationExternal ? externalSize : intrinsicSize);
    if (cellBytes > room) {
      cellBytes = room;
      File_AccumulateError(&result, kFileErr_NewerData);
    }
    PutHeader(dst, header, room);
    uint8_t* out = dst.data.address + kDataThreadHeaderBytes;
    // An image is written at full size even from a short source: with room for 24 bytes and 16
    // supplied, bytes 16 to 23 of the cells are cleared.
    if (room > cellBytes) std::memset(out + cellBytes, 0, static_cast<size_t>(room - cellBytes));
    MoveCells(out, destinationExternal, cells, sourceExternal, cellBytes, converter);
    if (request->advancePtrs) dst.data.address += kDataThreadHeaderBytes + room;
  }
  // The source moves by its declared size, so surplus bytes that were dropped are skipped as well.
  // The early returns above leave both addresses where they were.
  if (request->advancePtrs && src.archiveType != kArchive_Intrinsic) src.data.address += src.size;
  return result;
}

int32_t DataThreadSize(const ArchiveRequest* request) {
  const ArchiveSpec& src = request->iSource;
  switch (src.archiveType) {
    case kArchive_Internal:
    case kArchive_External:
      Porvane_Assert(src.size != -1, 2, "archive: DataThreadSize doesn't know what size to return.");
      // The upper limit refuses external images only; an internal one that large meets the
      // assertion below and is still measured.
      if (src.archiveType == kArchive_External &&
          (src.size < kDataThreadHeaderBytes || src.size >= kExternalDataThreadLimit))
        return -1;
      Porvane_Assert(src.size < kExternalDataThreadLimit, 1, "archive: DataThreadSize found defSize out of range.");
      // An image of 28 bytes gives 24. An internal one of 2 bytes gives 0 rather than -2.
      return std::max(0, src.size - kDataThreadHeaderBytes);
    case kArchive_Intrinsic: {
      Porvane_Assert(src.data.intrinsicType == kIntrinsic_GObj, 2, "DataThreadSize() assumes intrinsic source is GObjRef");
      const WebThread data = GObj_Deref(static_cast<GObj>(src.info.reference))->data;
      // An object without its thread is answered by the archiver with 101.
      if (data == kEmptyThread) return 0;
      WebShortType length = 0;
      Web_GetThreadLength(data, &length);
      Porvane_Assert(length > 0, 2, "skfile: DataThreadCountBytes found no cells on data thread.");
      return length * kCellBytes;
    }
    default:
      Porvane_Assert(0, 2, "DataThreadSize() expecting a known form of archive!");
      return -1;
  }
}

int32_t DataThreadArchiveUtil_Cells(ArchiveRequest* request) {
  const int32_t size = DataThreadSize(request);
  // Cells are whole: a byte count that is not a multiple of 4 cannot come from a thread.
  if (size < 0 || size % kCellBytes != 0) return kFileErr_Malformed;
  // One size serves for both forms because a cell takes 4 bytes in each. Flag 0 means that no
  // parent is looked up.
  return DataThreadArchiveUtil(request, size, size, 0, ArchiveConvertCellContentDataThread);
}

int32_t DataThreadArchiveUtil_Reals(ArchiveRequest* request) {
  const int32_t size = DataThreadSize(request);
  if (size < 0) return kFileErr_Malformed;
  return DataThreadArchiveUtil(request, size, size, 1, ArchiveConvertRealsDataThread);
}

void ArchiveConvertCellContentDataThread(uint8_t* destination, const uint8_t* source, int32_t byteCount,
                                         int32_t toInternal) {
  // Only whole cells pass the condition: 10 bytes convert the cells at offsets 0 and 4 and leave
  // the last two bytes alone.
  for (int32_t at = 0; at + kCellBytes <= byteCount; at += kCellBytes) {
    uint32_t cell = 0;
    if (toInternal) {
      cell = LE_Get32(source + at);
      std::memcpy(destination + at, &cell, sizeof cell);
    } else {
      std::memcpy(&cell, source + at, sizeof cell);
      LE_Put32(destination + at, cell);
    }
  }
}

void ArchiveConvertRealsDataThread(uint8_t* destination, const uint8_t* source, int32_t byteCount,
                                   int32_t toInternal) {
  // The division counts whole reals, so 24 bytes convert 3.
  Archive_ConvertDoubles(destination, source, byteCount / 8, toInternal);
}
