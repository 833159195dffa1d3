// Making pictures of images from outside (the clipboard, dropped files, pen strokes), and
// replacing the image of a picture with another one.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/os/os_colors.h"

struct PictureBlob;

// Where an imported picture goes.
constexpr int32_t kPictureDest_CentreOnPoint = 0;
constexpr int32_t kPictureDest_TopLeftAtPoint = 1;
constexpr int32_t ChooseBestSketchDestAndIgnorePoint_DestinationSemantics = 2;  // selected points, else the next place
constexpr int32_t kPictureDest_Drawing = 3;  // a pen drawing, top-left at the point

// Reads the image of the data object (null: the clipboard) into a new picture of the current
// sketch, placed as the semantics say, in one undo step. With useOptions the preferences'
// picture colour becomes transparent. Whether the picture was made.
int PictureGObj_ImportPlatformPicture(void* dataObject, const DPoint* optDest, int32_t semantics, int useOptions);
// Gives the target picture the data object's image in one undo step; a point as target gets a
// new picture centred on it. Whether anything was done.
int PictureGObj_ImportPlatformReplacementPicture(void* dataObject, GObj target, int useOptions);
// The picture a paste or drop would replace: under the point (optional) the topmost point or
// object leading to a picture, else the only selected object; *outObject is that object,
// *outPicture the picture owning its image. A point found is no target.
int PictureUI_FindPasteTargetPicture(const INT_Point* point, GObj* outObject, GObj* outPicture);
// The picture shows the image at the index (whose reference it takes over): image changes +1,
// the pixel size from the image, the corners, the images of the picture follow, and it is
// redrawn with its descendants. Returns the index it showed before (its reference is the
// caller's).
int32_t PictureGObj_SetPictureBlob(GObj picture, int32_t image);

// Platform: the image of the data object, or the first picture of the clipboard when it is
// null, into the blob's platform picture; its size and universal genus. Pixels of the colour
// (when given) become transparent. Whether an image was read.
int Picture_ImportFromDataObject(void* dataObject, PictureBlob* blob, int32_t* width, int32_t* height,
                                 const OS_Color* transparent, int32_t* universalGenus);
