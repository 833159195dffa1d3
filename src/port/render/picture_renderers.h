// The renderers of picture objects (the picture through its placement, or a red box with
// its diagonals when its image is missing; the frame and resize handles of a selection)
// and the bitmap drawing that the mesh of a transformed picture uses for its back buffer.
#pragma once

#include <QImage>
#include <QRect>

#include "gobjdefs/gobj.h"

struct OS_DrawingWindow;
struct PictureBlob;

// The source rectangle of the bitmap into the destination rectangle of the window, in
// pixels, at the opacity.
void OS_Render_BitmapWithOpacity(OS_DrawingWindow* window, const QImage& bitmap, const QRect& destination,
                                 const QRect& source, float opacity);
// The picture's image at its fade factor times its opacity; the missing-picture box for no
// blob.
void OS_Render_PictureImage(OS_DrawingWindow* window, GObj picture, const PictureBlob* blob);
// The highlight frame (when asked for with handles, or while targeted) and, with handles,
// the enabled corner handles, a dragged one larger.
void OS_Render_PictureFrame(OS_DrawingWindow* window, GObj picture, int handles);
// The kind's render and selection slots.
void Win_RenderPicture(OS_DrawingWindow* window, uint32_t picture);
void Win_RenderPictureSelection(OS_DrawingWindow* window, uint32_t picture);
