// Undoing changes of pictures, in the least form undo needs until picture objects exist:
// nothing records these atoms yet, so the handlers only say in the log that they were
// reached.
#pragma once

#include <cstdint>

// Exchanges a picture's transform with the one saved in a picture-resize atom (type 18).
int32_t PictureGObj_UndoRedoResize(uint32_t size, const uint8_t* data);
// Exchanges a picture object's picture, size and transform with those saved in a
// picture-replacement atom (type 19).
int32_t PictureUndo_SwapReplacement(uint32_t size, const uint8_t* data);
// Releases the picture a picture-replacement atom holds in the global picture library.
void PictureUndo_ReleaseReplacedBlob(const uint8_t* data);
