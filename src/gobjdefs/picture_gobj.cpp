#include "gobjdefs/picture_gobj.h"

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/picture_kind.h"
#include "porvane/blob_library.h"
#include "porvane/porv_init.h"

bool Picture_IsTransformImage(int32_t relation) {
  return relation != Free_C && (relation < PictureHungOnOnePoint_C || relation > PictureAcrossThreePoints_C);
}

void Picture_CopyPictureBetweenGObjs(GObj, GObj) {}

void PictureKind_preDispose(GObj picture) {
  PictureKindData* data = Picture_Data(picture);
  if (data->image) BlobMgr_ReleaseBlob(gGlobalBlobLibrary, data->image);
  data->image = 0;
}
