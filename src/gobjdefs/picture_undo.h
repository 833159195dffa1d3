// Undoing changes of pictures. A picture-resize atom (type 18, 56 bytes) holds the picture
// and the placement before the resize: the frame size of a picture hung on a point, the
// three doubles of one centred on a point, or the transform of a free picture. A
// picture-replacement atom (type 19, 20 bytes) holds the picture, an image index with one
// library reference, the image's size and a genus. Performing either exchanges what it
// holds with the picture, so undo and redo are the same call.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

constexpr uint32_t kPictureResizeAtomBytes = 56;
constexpr uint32_t kPictureReplacementAtomBytes = 20;

// The placement a resize atom keeps: picture, a spare word, then 48 bytes of geometry.
void PictureUndo_WriteResizeAtom(uint8_t* data, GObj picture);
void PictureUndo_WriteReplacementAtom(uint8_t* data, GObj picture, int32_t image, int32_t width, int32_t height,
                                      int32_t genus);

// Atom 18: exchanges the placement, recomputes the picture and its descendants and selects it.
int32_t PictureGObj_UndoRedoResize(uint32_t size, uint8_t* data);
// Atom 19: exchanges image, frame size and genus with the picture.
int32_t PictureGObj_UndoRedoReplacement(uint32_t size, uint8_t* data);
// Gives back the library reference a discarded replacement atom holds.
void PictureUndo_ReleaseReplacedBlob(const uint8_t* data);
