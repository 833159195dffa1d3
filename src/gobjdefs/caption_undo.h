// Undoing edits of captions: the caption-text atom (type 14) exchanges a caption's tree,
// providers, map and horizontal place with those it holds; the caption-resize atom (type
// 20) exchanges its left, top and wrap width. Each perform leaves the atom holding what it
// replaced, so undo and redo are the same call.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/memory/gmem.h"
#include "porvane/web.h"

constexpr uint32_t kCaptionTextAtomBytes = 20;   // caption, root, parents, map, shift
constexpr uint32_t kCaptionResizeAtomBytes = 12; // caption, 16-bit left and top, wrap width

// The data of the atoms, written at the cursor (after the atom header).
void CaptionUndo_WriteTextAtom(uint8_t* data, GObj caption, MemRef root, WebThread parents, WebThread map,
                               int32_t shift);
void CaptionUndo_WriteResizeAtom(uint8_t* data, GObj caption, int32_t left, int32_t top, int32_t width);

// The atoms' procedures; each answers an undo result code.
int32_t CaptionTextAtom_Perform(uint8_t* data);
// Frees the tree and the two threads a caption-text atom holds.
void CaptionTextAtom_Dispose(const uint8_t* data);
int32_t CaptionResizeAtom_Perform(uint32_t size, uint8_t* data);
