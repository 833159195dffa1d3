/*
 * Loads built-in pictures on demand, adds their blobs to the global library and remembers the
 * library indices, through which later requests fetch the data. Release must run while the library
 * still exists to give the blobs back; a later request loads the picture again.
 */
#include "gobjutil/picture_resources.h"

#include "gobjutil/picture_blob.h"
#include "porvane/blob_library.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_app.h"
#include "porvane/porv_init.h"

int32_t gPicResCache[kNumPicResID] = {};

namespace {
// The order must match the kPicRes_ constants, which index this table.
constexpr const char* kResourceNames[kNumPicResID] = {"rdb_sketch", "rdb_doc", "rdb_folder", "param_flick_up",
                                                      "param_flick_down"};
bool KnownId(int32_t id) { return id >= 0 && id < kNumPicResID; }
}  // namespace

PictureBlob* OS_PictureRes_LoadResource(int32_t id) {
  Porvane_Assert(KnownId(id), 2, "OS_PictureRes_LoadResource passed bogus iPicResID");
  if (!KnownId(id) || !gGlobalBlobLibrary) return nullptr;
  if (!gPicResCache[id]) {
    auto* blob = static_cast<PictureBlob*>(Porv_malloc(sizeof(PictureBlob), "OS_PictureRes_LoadResource():blob"));
    if (!blob) return nullptr;
    *blob = PictureBlob{};
    if (!OS_PictureRes_LoadPlatformPicture(id, blob)) {
      PictureGObj_DisposePlatformPicture(blob);
      return nullptr;
    }
    gPicResCache[id] = BlobMgr_AddBlob(gGlobalBlobLibrary, blob, 0);
    // Index 0 means the library did not take the blob, so it is disposed of here and the next
    // request tries again.
    if (!gPicResCache[id]) {
      PictureGObj_DisposePlatformPicture(blob);
      return nullptr;
    }
  }
  return static_cast<PictureBlob*>(BlobMgr_GetBlobData(gGlobalBlobLibrary, gPicResCache[id]));
}

const char* PicRes_GetResourceName(int32_t id) {
  Porvane_Assert(KnownId(id), 2, "PicRes_GetResourceName passed bogus iPicResID");
  return KnownId(id) ? kResourceNames[id] : "";
}

void OS_PictureRes_ReleaseCachedResources() {
  for (int32_t& index : gPicResCache) {
    if (index && gGlobalBlobLibrary) BlobMgr_ReleaseBlob(gGlobalBlobLibrary, index);
    index = 0;
  }
}
