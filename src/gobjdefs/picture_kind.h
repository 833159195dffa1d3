// Picture objects (kind 16): a raster image placed in the sketch by an affine transform from
// its pixel grid. A picture owns its image (free, or placed on one to three points) or is
// the image of another picture (a transformation, a crop), sharing or deriving its image.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "porvane/geometry/affine.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"

struct ArchiveRequest;
struct GObjArchiveInfo;
struct OS_DrawingWindow;
struct OutputContext;
struct PictureBlob;

// The data after the header of a picture.
struct PictureKindData {
  AffineTransform transform;  // image pixel coordinates (y down, origin top-left) to the sketch
  DPoint corners[4];          // the sketch positions of (0,0), (w,0), (w,h), (0,h)
  AffineTransform inverse;
  int32_t inverseValid;
  int32_t inverseStamp;
  int16_t frameWidth;
  int16_t frameHeight;
  int16_t pixelWidth;
  int16_t pixelHeight;
  int32_t image;  // 1-based index in the global blob library; 0 none
  int32_t imageChanges;
  uint32_t trackedHandles;
  int32_t storedFormat;
  int32_t animatable;
  int32_t reserved;
};

constexpr uint32_t kPictureRecordBytes = kGObjHeaderBytes + sizeof(PictureKindData);

inline PictureKindData* Picture_Data(GObj gobj) { return GObj_KindData<PictureKindData>(gobj); }

// The creation data of a picture: frame and pixel sizes.
struct PictureInitData {
  int16_t frameWidth, frameHeight, pixelWidth, pixelHeight;
};

// The picture's image in the library, or null.
PictureBlob* PictureGObj_GetBlob(GObj picture);
// Maps the pixel grid's corners by the transform; the bounding box, when it lies within
// -30000..30000 and is not empty after rounding, grown by 4 becomes the bounds and the
// picture is defined, otherwise it is undefined.
void PictureGObj_UpdateCornersAndBounds(GObj picture);
// The transform that stretches the pixel grid over the rectangle; then the corners.
void PictureGObj_SetTransformFromRect(GObj picture, double left, double top, double right, double bottom);
// The inverse of the transform, recomputed when the object changed since; null when the
// transform cannot be inverted.
const AffineTransform* PictureGObj_EnsureInverseTransform(GObj picture);
// Takes the animatable flag from the picture parent of an image, or sets it for a picture
// that owns its image and hangs on points; with recurse, the same for every child picture.
void PictureGObj_InheritPictureFlag(GObj picture, int recurse);
// The local picture genus of a stored universal genus: 62 unless it is another picture genus.
int32_t PictureGObj_NormalizePictureGenus(int32_t universalGenus);
// Moves a defined free picture so that its bounds' top-left lands on (x, y).
void PictureGObj_DriveGeometryTo(GObj picture, double x, double y);
// A picture centred on a point: its data thread from the current placement.
void PictureCenteredOnPoint_InitializeDataThreadFromCurrentTransform_UTIL(GObj picture);

// Kind slots.
int PictureKind_postAllocInit(GObj picture, void* data);
int PictureKind_GObjHit(INT_Point point, GObj picture);
int PictureKind_RectHit(const INT_Rect* rect, GObj picture);
void PictureKind_Transform(GObj preImage, GObj image, void* transformData, PointMapProc transform);
int32_t PictureKind_GetFormattingAbilities_UTIL(GObj picture);
int32_t PictureKind_GetDefaultColorIndex(GObj picture);
void PictureKind_DebugPrint(int32_t logFile, GObj picture);
// The placement (key 2216): from file version 5 the transform's six doubles, before it the
// corners' box; the corners follow a read.
int32_t PictureKind_ArchiveGeometry(ArchiveRequest* request, GObj picture);
// The frame and pixel sizes (key 2316) as four 32-bit values, repaired in documents before
// file version 5; sizes the record cannot hold are damage (37).
int32_t PictureKind_NGArchive(ArchiveRequest* request, GObj picture);
// How captions show a reference to a picture: the picture itself (appearance 17, an
// owner-drawn token 1.5 lines high) or its name (11).
const EmbeddedTextService* PictureKind_GetEmbeddedTextProcs(GObj picture);
// The printed picture (its core render): placement and bounds mapped to the page while the
// kind's screen renderer draws it, then put back.
void PictureKind_PrintRender(OS_DrawingWindow* window, GObj picture, OutputContext* context);
// The save hook: a picture that owns its image cannot be written into the older formats
// (file versions below 5): 13 before writing it.
int32_t PictureKind_SaveHook(GObj picture, uint16_t stream, GObjArchiveInfo* info, int after, void* state);

// Constraint procedures of relations 96 to 99.
void pictureHungOnOnePointConstraint(GObj picture, const GObj* parents);
void pictureCenteredOnOnePointConstraint(GObj picture, const GObj* parents);
void pictureBetweenTwoPointsConstraint(GObj picture, const GObj* parents);
void pictureAcrossThreePointsConstraint(GObj picture, const GObj* parents);
// Relation 100: the part of the parent picture inside a polygon interior, in an image of its own.
void PictureCroppedByInteriorConstraint(GObj picture, const GObj* parents);
// Platform: copies the pixels of the source inside the polygon (pixel coordinates) into the
// destination, which becomes the size of the polygon's box within the source, transparent
// outside the polygon; *origin receives the box's top-left. Whether anything is left.
int OS_Picture_CropToPolygon(const PictureBlob* source, PictureBlob* destination, int32_t count,
                             const DPoint* vertices, DPoint* origin);
// Platform: a transparent image of the size; null when memory is refused.
PictureBlob* OS_Picture_CreateBlank(int32_t width, int32_t height);

// The corner handles a selected visible picture offers for resizing (first..last, of 0..3);
// whether there are any.
int PictureGObj_GetEnabledResizeHandles(GObj picture, int32_t* first, int32_t* last);
// The enabled corner handle under the mouse point, grown by half the selection magnetism.
int FindMouseHitVertex(GObj picture, INT_Point point, int32_t* handle);

// The top outline of the picture, for a function along its top edge: its horizontal extent
// is cut into buckets, one per pixel width but at most bucketLimit, and each bucket takes the
// least sketch y of the centres of its opaque pixels (alpha 0x7F or more); buckets without
// one stay unset. The first bucketLimit flags are cleared first. 1, or 0 for a picture
// without an image, an undefined one, pixels that cannot be read, or fewer than 2 buckets.
// Outputs are in sketch pixels.
int PictureGObj_SampleTopOutline(GObj picture, int32_t unused, int32_t bucketLimit, int32_t* bucketCount,
                                 double* values, int32_t* setFlags, double* leftX, double* bucketWidth);
