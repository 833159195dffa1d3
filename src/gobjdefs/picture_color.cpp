/*
 * Finds the picture that owns the image an object shows, and swaps or recolours that image for the
 * owner and the pictures derived from it. Lookup climbs through the parents one step at a time;
 * changes then descend through the children threads. Each picture holds its own counted reference
 * in gGlobalBlobLibrary, so a swap gives back one reference and takes one per picture. The owner's
 * old reference goes back after the descendants have moved over, and constraints run last, when
 * indices and colours agree.
 */
#include "gobjdefs/picture_color.h"

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "gobjutil/picture_blob.h"
#include "porvane/blob_library.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/porv_init.h"
#include "porvane/web.h"

namespace {

bool OwnsItsImage(const GObjRecord* rec) { return rec->kind == PictureKind && !Picture_IsTransformImage(rec->relation); }

// Every picture below the object that derives from it: the colour travels down.
void PassColorDown(GObj gobj, OS_Color color, int32_t depth) {
  if (depth > 64) return;
  WebShortType count = 0;
  const WebCell* children = Web_GetThreadCellsAndLength(GObj_Deref(gobj)->children, &count);
  for (WebShortType i = 0; i < count; ++i) {
    const GObj child = static_cast<GObj>(children[i]);
    GObjRecord* rec = GObj_Deref(child);
    // Being a child of gobj is not enough: the colour passes to an image whose first parent, its
    // pre-image, is gobj.
    if (rec->kind == PictureKind && Picture_IsTransformImage(rec->relation) && GObj_RecordParent(rec, 0) == gobj) {
      rec->color = color;
      PassColorDown(child, color, depth + 1);
    }
    children = Web_GetThreadCellsAndLength(GObj_Deref(gobj)->children, &count);
  }
}

void ReplaceInDescendants(GObj gobj, int32_t oldIndex, int32_t newIndex, OS_Color color, int32_t depth) {
  if (depth > 64 || !gGlobalBlobLibrary) return;
  WebShortType count = 0;
  const WebCell* children = Web_GetThreadCellsAndLength(GObj_Deref(gobj)->children, &count);
  for (WebShortType i = 0; i < count; ++i) {
    const GObj child = static_cast<GObj>(children[i]);
    GObjRecord* rec = GObj_Deref(child);
    // Images of a picture are pictures themselves: only they are walked, so that shared
    // descendants of other kinds are not visited once per path to them.
    if (rec->kind != PictureKind) continue;
    // Pictures that own their image are walked through but left unchanged. An image reached by a
    // second path is not swapped again once its index differs from oldIndex.
    if (Picture_IsTransformImage(rec->relation)) {
      PictureKindData* data = Picture_Data(child);
      if (data->image == oldIndex) {
        BlobMgr_ReleaseBlob(gGlobalBlobLibrary, oldIndex);
        data->image = newIndex ? BlobMgr_CopyBlob(gGlobalBlobLibrary, newIndex) : 0;
        rec->color = color;
        ++data->imageChanges;
      }
    }
    ReplaceInDescendants(child, oldIndex, newIndex, color, depth + 1);
    // Thread and count are read again so that the next turn does not use a pointer obtained before
    // the calls above.
    children = Web_GetThreadCellsAndLength(GObj_Deref(gobj)->children, &count);
  }
}

}  // namespace

int PictureUI_FindAvailableReplacablePictureGObj(GObj* gobj) {
  if (!*gobj) return 0;
  const GObjRecord* rec = GObj_Deref(*gobj);
  if (rec->kind == PictureKind) {
    if (OwnsItsImage(rec)) return 1;
    Porvane_Assert(Picture_IsTransformImage(rec->relation), 2,
                   "PictureUI_FindAvailableReplacablePictureGObj() doesn't know how to find non-transform-pre-image "
                   "parent from whom to inherit picture info!");
    *gobj = GObj_RecordParent(rec, 0);
    return 0;
  }
  // Here the pre-image is the second parent; the relations in the switch below keep it as the
  // first.
  if (rec->genus == CustomTransformedPictureImage_Genus) {
    *gobj = GObj_RecordParent(rec, 1);
    return 0;
  }
  switch (rec->relation) {
    case IterateImage_C:
    case GeomLocus_C:
    case ParametricLocus_C:
    case CustomTransformedPath_C:
      *gobj = GObj_RecordParent(rec, 0);
      return 0;
    default:
      *gobj = kNullMemRef;
      return 0;
  }
}

// For an image of an image of a free picture, the first two steps return 0 and climb, and the
// third returns 1 with gobj at the free picture. A dead end sets gobj to null, which ends the
// loop.
GObj PictureUI_FindNextReplaceablePicture(GObj gobj) {
  // A cycle cannot occur in a construction; the bound only keeps damage from hanging.
  for (int32_t steps = 0; gobj && steps < 1024; ++steps)
    if (PictureUI_FindAvailableReplacablePictureGObj(&gobj)) return gobj;
  return kNullMemRef;
}

void PictureGObj_ReplaceBlobInImages(GObj picture, int32_t oldIndex, int32_t newIndex, OS_Color color) {
  ReplaceInDescendants(picture, oldIndex, newIndex, color, 0);
}

bool PictureGObj_ApplyColor(GObj picture, OS_Color color) {
  const GObj owner = PictureUI_FindNextReplaceablePicture(picture);
  Porvane_Assert(owner != kNullMemRef, 2, "PictureGObj_ApplyColor found a picture without an owner");
  if (!owner || !gGlobalBlobLibrary) return false;
  PictureKindData* data = Picture_Data(owner);
  const int32_t oldIndex = data->image;
  const auto* blob = oldIndex ? static_cast<const PictureBlob*>(BlobMgr_GetBlobData(gGlobalBlobLibrary, oldIndex))
                              : nullptr;
  if (!blob) return false;
  PictureBlob* recoloured = OS_Picture_Duplicate(blob, color);
  if (!recoloured) return false;
  // On success newIndex carries one reference, which the owner takes below; on 0 the copy still
  // belongs to this function and must be disposed of.
  const int32_t newIndex = BlobMgr_AddBlob(gGlobalBlobLibrary, recoloured, 0);
  if (!newIndex) {
    PictureGObj_DisposePlatformPicture(recoloured);
    return false;
  }
  data = Picture_Data(owner);
  ++data->imageChanges;
  // The library shares equal images, so newIndex can equal oldIndex; the added reference and the
  // release below then cancel out.
  PictureGObj_ReplaceBlobInImages(owner, oldIndex, newIndex, color);
  BlobMgr_ReleaseBlob(gGlobalBlobLibrary, oldIndex);
  data = Picture_Data(owner);
  data->image = newIndex;
  GObj_Deref(owner)->color = color;
  PassColorDown(owner, color, 0);
  GObj_reconstrainAndRedrawGObjAndDescendents(owner);
  return true;
}
