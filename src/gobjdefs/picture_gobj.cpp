/*
 * Classifies picture relations and keeps the reference count right when a picture gives up its
 * image or takes another's.
 */
#include "gobjdefs/picture_gobj.h"

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/picture_kind.h"
#include "porvane/blob_library.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/porv_init.h"

bool Picture_IsTransformImage(int32_t relation) {
  // The range test relies on the point-hung relations being numbered consecutively between these
  // two constants.
  return relation != Free_C && (relation < PictureHungOnOnePoint_C || relation > PictureAcrossThreePoints_C);
}



void PictureKind_preDispose(GObj picture) {
  PictureKindData* data = Picture_Data(picture);
  if (data->image) BlobMgr_ReleaseBlob(gGlobalBlobLibrary, data->image);
  // With the index at zero, a second call releases nothing.
  data->image = 0;
}
void Picture_CopyPictureBetweenGObjs(GObj destination, GObj source) {
  Porvane_Assert(GObj_Deref(source)->kind == PictureKind, 2, "Picture_CopyPictureBetweenGObjs() passed a non-picture iSource.");
  Porvane_Assert(GObj_Deref(destination)->kind == PictureKind, 2,
                 "Picture_CopyPictureBetweenGObjs() passed a non-picture oDest.");
  if (GObj_Deref(source)->kind != PictureKind || GObj_Deref(destination)->kind != PictureKind) return;
  PictureKindData* to = Picture_Data(destination);
  const int32_t from = Picture_Data(source)->image;
  // This also covers a picture copied onto itself, where releasing first could drop the last
  // reference before it is copied.
  if (to->image == from) return;
  if (to->image) BlobMgr_ReleaseBlob(gGlobalBlobLibrary, to->image);
  to = Picture_Data(destination);
  to->image = from && gGlobalBlobLibrary ? BlobMgr_CopyBlob(gGlobalBlobLibrary, from) : 0;
}
