/*
 * Writes and performs the undo atoms for resized and replaced pictures. Each perform call swaps
 * the atom's contents with the live picture, so the same atom serves the next call in the other
 * direction. The layout of a resize atom's geometry depends on the picture's relation, which must
 * therefore be the same when the atom is performed as when it was written. A replacement atom also
 * owns a blob reference, which has to be given back when the atom is discarded.
 */
#include "gobjdefs/picture_undo.h"

#include <cstring>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/picture_import.h"
#include "gobjdefs/picture_kind.h"
#include "paths/path_api.h"
#include "porvane/blob_library.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/listening.h"
#include "porvane/porv_init.h"
#include "select/selection.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

constexpr uint32_t kGeometryOffset = 8;

// An undefined or hidden picture is left unselected, and one already selected is not selected
// twice.
void SelectIfShown(GObj picture) {
  const GObjRecord* rec = GObj_Deref(picture);
  if (rec->defined && rec->hidden == 0 && !GObj_IsSelected(picture)) Select(picture);
}

// Exchanges n bytes between the atom and the live record.
void Exchange(uint8_t* stored, void* live, size_t n) {
  // Holds the largest geometry an atom carries; a caller passing n above 48 would overrun it.
  uint8_t buffer[48];
  std::memcpy(buffer, live, n);
  std::memcpy(live, stored, n);
  std::memcpy(stored, buffer, n);
}

}  // namespace

void PictureUndo_WriteResizeAtom(uint8_t* data, GObj picture) {
  // Clears the spare word and whatever tail the relation's geometry does not fill, so the atom
  // never carries stray memory. It also leaves zeros when a centred picture has no path data
  // cells.
  std::memset(data, 0, kPictureResizeAtomBytes);
  Undo_PutWord(data, picture);
  const PictureKindData* pic = Picture_Data(picture);
  uint8_t* geometry = data + kGeometryOffset;
  switch (GObj_Deref(picture)->relation) {
    case PictureHungOnOnePoint_C: {
      const int32_t size[2] = {pic->frameWidth, pic->frameHeight};
      std::memcpy(geometry, size, sizeof size);
      break;
    }
    case PictureCenteredOnOnePoint_C: {
      const WebCell* cells = PathData_CellsOf(picture, 6);
      if (cells) std::memcpy(geometry, cells, 6 * sizeof(WebCell));
      break;
    }
    default:
      std::memcpy(geometry, &pic->transform, sizeof(AffineTransform));
      break;
  }
}

void PictureUndo_WriteReplacementAtom(uint8_t* data, GObj picture, int32_t image, int32_t width, int32_t height,
                                      int32_t genus) {
  const uint32_t words[5] = {picture, static_cast<uint32_t>(image), static_cast<uint32_t>(width),
                             static_cast<uint32_t>(height), static_cast<uint32_t>(genus)};
  for (int i = 0; i < 5; ++i) Undo_PutWord(data + 4 * i, words[i]);
}

// An atom shorter than the full size is skipped, yet reported as OK. The three relations handled
// each swap their own geometry; others assert and leave atom and geometry as they were.
int32_t PictureGObj_UndoRedoResize(uint32_t size, uint8_t* data) {
  if (size < kPictureResizeAtomBytes) return kUndoResult_OK;
  const GObj picture = Undo_AtomGObj(data, 0);
  // Comes before the exchange, while the record still holds the old placement.
  Sketch_InvalidateGObj(picture);
  PictureKindData* pic = Picture_Data(picture);
  uint8_t* geometry = data + kGeometryOffset;
  switch (GObj_Deref(picture)->relation) {
    case PictureCenteredOnOnePoint_C: {
      WebCell* cells = PathData_CellsOf(picture, 6);
      if (cells) Exchange(geometry, cells, 6 * sizeof(WebCell));
      break;
    }
    case PictureHungOnOnePoint_C: {
      int32_t stored[2];
      std::memcpy(stored, geometry, sizeof stored);
      // The atom widens both sizes to 32 bits while the record keeps 16. With 120 by 80 live and
      // 60 by 40 stored, the picture becomes 60 by 40 and the atom holds 120 by 80 for the next
      // call.
      const int32_t live[2] = {pic->frameWidth, pic->frameHeight};
      std::memcpy(geometry, live, sizeof live);
      pic->frameWidth = static_cast<int16_t>(stored[0]);
      pic->frameHeight = static_cast<int16_t>(stored[1]);
      // A frame with a zero side leaves the picture undefined, and performing the atom again with
      // nonzero sides defines it once more.
      GObj_Deref(picture)->defined = stored[0] != 0 && stored[1] != 0;
      break;
    }
    case Free_C:
      Exchange(geometry, &pic->transform, sizeof(AffineTransform));
      // Corners and bounds are derived from the transform, so they must be recomputed before
      // descendants are reconstrained from this picture.
      PictureGObj_UpdateCornersAndBounds(picture);
      break;
    default:
      Porvane_Assert(0, 2, "PictureGObj_UndoRedoResize() doesn't recognize this relation.");
      return kUndoResult_OK;
  }
  GObj_reconstrainAndRedrawGObjAndDescendents(picture);
  SelectIfShown(picture);
  return kUndoResult_OK;
}

int32_t PictureGObj_UndoRedoReplacement(uint32_t size, uint8_t* data) {
  if (size < kPictureReplacementAtomBytes) return kUndoResult_OK;
  const GObj picture = Undo_AtomGObj(data, 0);
  // Listeners hear of the replacement while the picture still has its old image, sizes and genus.
  Listening_Shout(&GObj_Deref(picture)->listeners, GObj_ShoutData(picture), kGObjMessage_PictureReplaced);
  PictureKindData* pic = Picture_Data(picture);
  const int32_t image = static_cast<int32_t>(Undo_GetWord(data + 4));
  const int32_t width = static_cast<int32_t>(Undo_GetWord(data + 8));
  const int32_t height = static_cast<int32_t>(Undo_GetWord(data + 12));
  const int32_t genus = static_cast<int32_t>(Undo_GetWord(data + 16));
  Undo_PutWord(data + 8, static_cast<uint32_t>(pic->pixelWidth));
  Undo_PutWord(data + 12, static_cast<uint32_t>(pic->pixelHeight));
  pic->frameWidth = static_cast<int16_t>(width);
  pic->frameHeight = static_cast<int16_t>(height);
  Undo_PutWord(data + 16, static_cast<uint32_t>(GObj_Deref(picture)->genus));
  GObj_Deref(picture)->genus = genus;
  // The atom's reference passes to the picture and the picture's to the atom.
  const int32_t old = PictureGObj_SetPictureBlob(picture, image);
  Undo_PutWord(data + 4, static_cast<uint32_t>(old));
  SelectIfShown(picture);
  return kUndoResult_OK;
}

// The index stays in the atom, so this must run once per discarded atom; a second call would
// release a reference the atom no longer owns. A zero index or an absent library releases nothing.
void PictureUndo_ReleaseReplacedBlob(const uint8_t* data) {
  const int32_t image = static_cast<int32_t>(Undo_GetWord(data + 4));
  if (image && gGlobalBlobLibrary) BlobMgr_ReleaseBlob(gGlobalBlobLibrary, image);
}
