// Undoing edits of captions, in the least form undo needs until captions exist: nothing
// records these atoms yet, so the handlers only say in the log that they were reached.
#pragma once

#include <cstdint>

// Exchanges a caption's text tree, parents, merged-to-point state and bounds with those saved
// in a caption-text atom (type 14), then updates its text dimensions. Returns a result.
int32_t CaptionUndo_SwapTextAtom(const uint8_t* data);
// Frees the saved text tree and the two saved threads of a caption-text atom.
void CaptionUndo_DisposeTextAtom(const uint8_t* data);
// Exchanges a caption's width with the one saved in a caption-resize atom (type 20).
int32_t CaptionUndo_SwapSizeAtom(uint32_t size, const uint8_t* data);
