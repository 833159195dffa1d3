/*
 * Turns platform picture data into a new picture object or into a replacement for an existing
 * picture's image, and finds the picture a paste should replace. Both imports read the data into a
 * blob, check its size and add it to the global library, after which they handle a counted index
 * instead of the blob. A new picture is built through a construction callback that takes its
 * inputs from an ImportRequest. A replacement is written as an undo step, and registering that
 * step performs the change.
 */
#include "gobjdefs/picture_import.h"

#include <cmath>
#include <cstring>

#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_color.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/picture_undo.h"
#include "gobjutil/picture_blob.h"
#include "gobjutil/picture_pixels.h"
#include "paths/path_api.h"
#include "books/prefs.h"
#include "porvane/blob_library.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_app.h"
#include "porvane/porv_init.h"
#include "porvane/web.h"
#include "select/gobj_hit.h"
#include "select/selection.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"

namespace {

constexpr int32_t kPictureGenus_Universal = 78;
constexpr int32_t kMaxPictureSide = 32767;  // the record keeps sizes in 16 bits
constexpr double kDefaultPlaceInset = 4;

// Carries the inputs to the construction callback and tracks who owns them. The callback clears
// parents and image as it hands them on, so whatever is still set afterwards belongs to the
// importer, which releases it.
struct ImportRequest {
  WebThread parents;
  int32_t parentCount;
  int32_t genus;
  int32_t image;  // library index, the reference handed to the object once it exists
  int32_t width, height;
  DPoint topLeft;
};

// Packs three doubles into a thread, two cells each, six in all. The result is complete or empty:
// a failed addition disposes of what was collected.
WebThread CentredDataThread() {
  WebThread thread = kEmptyThread;
  const double values[3] = {1.0, 1.0, 0.0};
  for (double v : values) {
    WebCell cells[2];
    static_assert(sizeof cells == sizeof v);
    std::memcpy(cells, &v, sizeof v);
    if (!Web_AddCellToThread(&thread, cells[0]) || !Web_AddCellToThread(&thread, cells[1])) {
      Web_DisposeThread(&thread);
      return kEmptyThread;
    }
  }
  return thread;
}

GObj ConstructImported(int32_t, void* clientData, uint16_t* outFlags) {
  auto* request = static_cast<ImportRequest*>(clientData);
  static constexpr int32_t kRelations[4] = {Free_C, PictureCenteredOnOnePoint_C, PictureBetweenTwoPoints_C,
                                            PictureAcrossThreePoints_C};
  // The parent count picks the relation, so it must stay within 0 to 3; SelectedPointParents
  // ensures this by refusing larger selections.
  int32_t relation = kRelations[request->parentCount];
  WebThread data = kEmptyThread;
  if (relation == PictureCenteredOnOnePoint_C) {
    data = CentredDataThread();
    // Without its data thread the centred relation cannot be built, so the picture falls back to
    // hanging on the point.
    if (!data) relation = PictureHungOnOnePoint_C;
  }
  GObjAllocSpec spec = GObj_PlainAllocSpec(relation, PictureKind, request->genus);
  spec.color = gPrefs.pictureColor;
  // Frame and pixel sizes start out equal. The casts lose nothing because SizeFits has limited
  // both sides to 32767.
  PictureInitData sizes{static_cast<int16_t>(request->width), static_cast<int16_t>(request->height),
                        static_cast<int16_t>(request->width), static_cast<int16_t>(request->height)};
  const WebThread parents = request->parents;
  request->parents = kEmptyThread;  // the creation's now, whatever its outcome
  const GObj picture = GObj_Create(&spec, &sizes, parents, data, nullptr, 1, 0, outFlags, 0);
  if (!picture) return kNullMemRef;
  PictureKindData* pic = Picture_Data(picture);
  pic->image = request->image;
  // The object holds the reference from here on; zero tells the importer not to release it.
  request->image = 0;
  ++pic->imageChanges;
  const DPoint at = request->topLeft;
  // Places the picture at one unit per pixel: 200 by 100 at (54, 54) reaches (254, 154).
  PictureGObj_SetTransformFromRect(picture, at.x, at.y, at.x + request->width, at.y + request->height);
  GObj_Deref(picture)->color = gPrefs.pictureColor;
  return picture;
}

// The selected objects as parents when they are one to three points, in selection order.
void SelectedPointParents(ImportRequest* request) {
  const int32_t count = Selection_Count();
  // With any other count the request keeps no parents, and the picture is made free.
  if (count < 1 || count > 3) return;
  WebShortType n = 0;
  WebThread thread = kEmptyThread;
  if (!SelectionsToArgList(&n, &thread, 0)) return;
  const WebCell* cells = Web_GetThreadCellsAndLength(thread, &n);
  for (WebShortType i = 0; i < n; ++i)
    if (GObj_Deref(static_cast<GObj>(cells[i]))->kind != PointKind) {
      // One object that is not a point rejects the whole selection rather than being skipped, and
      // the thread has not yet passed to the request.
      Web_DisposeThread(&thread);
      return;
    }
  request->parents = thread;
  request->parentCount = n;
}

bool SizeFits(int32_t width, int32_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

int PointOrPictureFilter(GObj gobj, INT_Point, int32_t) {
  // Points are let through so that a point lying over a picture is the object hit; the paste
  // search then stops there.
  return GObj_Deref(gobj)->kind == PointKind || PictureUI_FindNextReplaceablePicture(gobj) != kNullMemRef;
}

}  // namespace

// Stores the caller's reference to the new image without adding one, and returns the old index
// unreleased, so the caller becomes responsible for that reference. Descendant images exchange
// references of their own. The frame size stays as it is while the pixel size follows the new
// image.
int32_t PictureGObj_SetPictureBlob(GObj picture, int32_t image) {
  PictureKindData* pic = Picture_Data(picture);
  const int32_t old = pic->image;
  pic->image = image;
  ++pic->imageChanges;
  // If the new index yields no blob, the previous pixel size remains.
  if (const PictureBlob* blob = PictureGObj_GetBlob(picture)) {
    pic->pixelWidth = static_cast<int16_t>(blob->width);
    pic->pixelHeight = static_cast<int16_t>(blob->height);
  }
  PictureGObj_UpdateCornersAndBounds(picture);
  PictureGObj_ReplaceBlobInImages(picture, old, image, GObj_Deref(picture)->color);
  GObj_reconstrainAndRedrawGObjAndDescendents(picture);
  return old;
}

int PictureGObj_ImportPlatformPicture(void* dataObject, const DPoint* optDest, int32_t semantics, int useOptions) {
  if (!gSketch || !gGlobalBlobLibrary) return 0;
  auto* blob = static_cast<PictureBlob*>(Porv_malloc(sizeof(PictureBlob), "PictureGObj_ImportPlatformPicture():theBlob"));
  if (!blob) return 0;
  *blob = PictureBlob{};
  if (!optDest && semantics != ChooseBestSketchDestAndIgnorePoint_DestinationSemantics) {
    Porvane_Assert(0, 2,
                   "PictureGObj_ImportPlatformPicture() needs iOptDest if not "
                   "ChooseBestSketchDestAndIgnorePoint_DestinationSemantics.");
    Porv_free(blob);
    return 0;
  }
  ImportRequest request{};
  // Selected points become parents just for this destination; the others place a free picture by
  // coordinates.
  if (semantics == ChooseBestSketchDestAndIgnorePoint_DestinationSemantics) SelectedPointParents(&request);

  int32_t width = 0, height = 0, universal = kPictureGenus_Universal;
  const OS_Color* transparent = useOptions ? &gPrefs.pictureColor : nullptr;
  const bool read = Picture_ImportFromDataObject(dataObject, blob, &width, &height, transparent, &universal) != 0;
  bool usable = read && SizeFits(width, height);
  if (usable) {
    blob->width = width;
    blob->height = height;
  }
  if (usable && semantics == kPictureDest_Drawing) {
    int32_t opaque = 0, see = 0;
    PictureBlob_CodifyPixels(blob, &opaque, &see);
    usable = opaque != 0;  // a stroke that left nothing visible makes no drawing
  }
  // The blob is not in the library yet, so it is disposed of directly, together with any parents
  // collected above.
  if (!usable) {
    PictureGObj_DisposePlatformPicture(blob);
    Web_DisposeThread(&request.parents);
    return 0;
  }
  request.genus = semantics == kPictureDest_Drawing ? Drawing_Genus : PictureGObj_NormalizePictureGenus(universal);
  request.width = width;
  request.height = height;
  // From here a nonzero index stands for the image, and cleanup means releasing a reference, not
  // disposing of the blob.
  request.image = BlobMgr_AddBlob(gGlobalBlobLibrary, blob, 0);  // an equal image already kept is shared
  if (!request.image) {
    PictureGObj_DisposePlatformPicture(blob);
    Web_DisposeThread(&request.parents);
    return 0;
  }
  switch (semantics) {
    // This is the one case that may run without optDest; the check near the top has refused a null
    // one for the rest.
    case ChooseBestSketchDestAndIgnorePoint_DestinationSemantics: {
      INT_Point next{};
      GObject_GetNextDefaultPosition(&next, PictureKind);
      request.topLeft = DPoint{next.x + kDefaultPlaceInset, next.y + kDefaultPlaceInset};
      break;
    }
    case kPictureDest_CentreOnPoint:
      // A 200 by 100 picture centred on (300, 200) gets its top left corner at (200, 150).
      request.topLeft = DPoint{optDest->x - width / 2.0, optDest->y - height / 2.0};
      break;
    default:
      request.topLeft = *optDest;
      break;
  }
  const GObj made = multiObjectConstructor(1, 0, 1, ConstructImported, GObj_RevertConstructedObject, &request,
                                           2 * request.genus - 2);
  // A defined picture is selected even while its kind draws no selection of its own.
  if (made && GObj_Deref(made)->defined && !GObj_IsSelected(made)) Select(made);
  // What the object did not take over goes back.
  if (request.image) BlobMgr_ReleaseBlob(gGlobalBlobLibrary, request.image);
  Web_DisposeThread(&request.parents);
  return made != kNullMemRef;
}

int PictureGObj_ImportPlatformReplacementPicture(void* dataObject, GObj target, int useOptions) {
  if (!gSketch || !gGlobalBlobLibrary || !target) return 0;
  // A point cannot be replaced, so it becomes the sole selection, and the ordinary import finds it
  // there and centres a new picture on it.
  if (GObj_Deref(target)->kind == PointKind) {
    DeselectAll();
    Select(target);
    return PictureGObj_ImportPlatformPicture(dataObject, nullptr,
                                             ChooseBestSketchDestAndIgnorePoint_DestinationSemantics, useOptions);
  }
  Porvane_Assert(GObj_Deref(target)->kind == PictureKind, 2, "PictureGObj_ImportPlatformReplacementPicture()");
  if (GObj_Deref(target)->kind != PictureKind) return 0;
  auto* blob = static_cast<PictureBlob*>(
      Porv_malloc(sizeof(PictureBlob), "PictureGObj_ImportPlatformReplacementPicture():blobOutsideLibrary"));
  if (!blob) return 0;
  *blob = PictureBlob{};
  int32_t width = 0, height = 0, universal = kPictureGenus_Universal;
  const OS_Color* transparent = useOptions ? &gPrefs.pictureColor : nullptr;
  if (!Picture_ImportFromDataObject(dataObject, blob, &width, &height, transparent, &universal) ||
      !SizeFits(width, height)) {
    PictureGObj_DisposePlatformPicture(blob);
    return 0;
  }
  blob->width = width;
  blob->height = height;
  const int32_t image = BlobMgr_AddBlob(gGlobalBlobLibrary, blob, 0);
  if (!image) {
    PictureGObj_DisposePlatformPicture(blob);
    return 0;
  }
  // Equal images share one index, so comparing indices compares the images. The reference just
  // added is surplus and goes back.
  if (image == Picture_Data(target)->image) {
    OS_Beep();  // the same image: nothing to replace
    BlobMgr_ReleaseBlob(gGlobalBlobLibrary, image);
    return 0;
  }
  const UndoStepSpec spec{UndoPictureReplacementAtom, kUndoNoGenera, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, 1, Undo_Checksize(kPictureReplacementAtomBytes), &cursor);
  // No step means no change: the target has not been touched, so giving back the reference is
  // enough.
  if (!step) {
    BlobMgr_ReleaseBlob(gGlobalBlobLibrary, image);
    return 0;
  }
  // The header call moves the cursor on, so the atom's contents must be written after it.
  Undo_WriteAtomHeader(&cursor, UndoPictureReplacementAtom, kPictureReplacementAtomBytes);
  PictureUndo_WriteReplacementAtom(cursor, target, image, width, height, PictureGObj_NormalizePictureGenus(universal));
  UndoRegisterAllocatedStep(step, 1);  // redone at once: the step makes the change
  return 1;
}

int PictureUI_FindPasteTargetPicture(const INT_Point* point, GObj* outObject, GObj* outPicture) {
  *outObject = kNullMemRef;
  *outPicture = kNullMemRef;
  if (!gSketch) return 0;
  GObj found = kNullMemRef;
  if (point) {
    GObjHitFilter filter{};
    filter.preFilter = PointOrPictureFilter;
    found = GObjectHit(*point, nullptr, 0, nullptr, &filter);
    // A point under the cursor ends the search, even if a picture lies beneath it.
    if (found && GObj_Deref(found)->kind == PointKind) return 0;
  } else if (Selection_Count() == 1) {
    found = gSketch->selectionHead;
  }
  if (!found) return 0;
  // The two results can differ: for a reflected picture, found is the reflection and picture is
  // the owner whose image would be replaced.
  const GObj picture = PictureUI_FindNextReplaceablePicture(found);
  if (!picture) return 0;
  *outObject = found;
  *outPicture = picture;
  return 1;
}
