// Geometry archives in the internal form: live geometry copied to and from a byte block
// through the kind's own archiver, so that every kind keeps the layout it chose.
#include "gobjdefs/geometry_archive.h"

#include "books/archive_request.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"

namespace {

// Builds both ends of the request, the live object and the byte block; toBlock decides which is
// the source.
ArchiveRequest LiveRequest(GObj gobj, int32_t op, bool toBlock, uint8_t* block) {
  ArchiveRequest request;
  DEBUG_InitializeNewArchiveRequest(&request);
  request.iRequest = op;
  // A sizing request comes with a null block, so there is no pointer to advance.
  request.advancePtrs = op == kArchiveOp_SizeDest ? 0 : 1;
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = -1;
  live.data.intrinsicType = kIntrinsic_GObj;
  live.info.reference = gobj;
  ArchiveSpec bytes{};
  bytes.archiveType = kArchive_Internal;
  bytes.size = -1;
  bytes.data.address = block;
  request.iSource = toBlock ? live : bytes;
  request.oDest = toBlock ? bytes : live;
  return request;
}

}  // namespace

int32_t GObj_GetGeometryArchiveSize(GObj gobj) {
  const GObjArchiveProc archive = GObjKind_Row(GObj_Deref(gobj)->kind).geomArchive;
  if (!archive) return 0;
  ArchiveRequest request = LiveRequest(gobj, kArchiveOp_SizeDest, true, nullptr);
  // A failed sizing is reported as 0, so callers cannot tell it from a kind without an archiver.
  if (archive(&request, gobj)) return 0;
  return request.oDest.size > 0 ? request.oDest.size : 0;
}

int32_t GObj_WriteGeometryArchive(GObj gobj, uint8_t** cursor) {
  const GObjArchiveProc archive = GObjKind_Row(GObj_Deref(gobj)->kind).geomArchive;
  if (!archive) return 0;
  ArchiveRequest request = LiveRequest(gobj, kArchiveOp_Convert, true, *cursor);
  // The advanced address is taken from the destination when writing and from the source when
  // reading. It is stored in the cursor whatever the result, so a non-zero result does not mean
  // the cursor stayed put.
  const int32_t result = archive(&request, gobj);
  *cursor = request.oDest.data.address;
  return result;
}

int32_t GObj_ReadGeometryArchive(GObj gobj, uint8_t** cursor, const char* noArchiverMessage) {
  const GObjArchiveProc archive = GObjKind_Row(GObj_Deref(gobj)->kind).geomArchive;
  Porvane_Assert(archive != nullptr, 2, noArchiverMessage);
  // Returning here leaves the cursor where it was.
  if (!archive) return 0;
  ArchiveRequest request = LiveRequest(gobj, kArchiveOp_Convert, false, *cursor);
  const int32_t result = archive(&request, gobj);
  *cursor = request.iSource.data.address;
  return result;
}
