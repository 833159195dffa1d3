// Pasting a copied construction: the clipboard's tool body is read back and played into the
// current sketch with its givens copied as free objects, all moved by one offset, so that the
// paste lands where it was copied from, 20 units down and right of the last paste into the
// sketch, or centred in the window. One paste is one undo step and leaves what it pasted
// selected.
#pragma once

#include <cstdint>

#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"

struct Book;
struct Sketch;

// The size of the copy bounds that travel beside a clipboard script.
constexpr int32_t kPasteBoundsBytes = 8;
// How far each paste into one sketch lands from the one before.
constexpr int32_t kPasteStep = 20;
constexpr int32_t kPasteErr_Broken = 37;

// With a sketch, remembers the copy's top-left relative to that sketch's window rectangle;
// with none, forgets the copy location.
void Paste_RememberCopyLocation(const Sketch* sketch, int32_t left, int32_t top);
// 1 with the remembered copy location moved into the sketch's window, 0 when none is
// remembered.
int Paste_GetOffsetPasteLocation(const Sketch* sketch, INT_Point* out);
// After a copy, for one book: forgets its pages' paste locations; the page that is the
// current sketch (copied from) starts from the copy location, and the book becomes the
// copy's source. Returns 1.
int Paste_ResetPasteLocations(Book* book);
// Paste_ResetPasteLocations over every open document (OS_ForEachOpenBook).
void Paste_ResetAllPasteLocations();

// The copy bounds from the bytes that travel beside a clipboard script (little-endian, four
// 16-bit coordinates): 0, or 37 when fewer than 8 bytes came.
int32_t Paste_DecodeCopyBounds(const uint8_t* bytes, int32_t size, INT_Rect* bounds);
// The 8 bytes of the copy bounds.
void Paste_EncodeCopyBounds(const INT_Rect* bounds, uint8_t bytes[kPasteBoundsBytes]);

// Reads the tool body in the block (size bytes; it owns the block) as the previous or the
// current format and pastes it into the current sketch. 0 or an error code: the reader's,
// 37 for a body whose script breaks its invariants or whose givens cannot be moved, 100 out
// of memory, or a step's error. A refused body changes nothing.
int32_t Paste_PasteScriptFromBlock(MemRef block, uint32_t size, const INT_Rect* bounds, int previousFormat);
// Plays the script into the current sketch at the place chosen for the copy bounds. 0 or an
// error; after an error in the middle, what was pasted stays, as one step, selected.
int32_t PasteScriptIntoSketch(Sketch* script, const INT_Rect* bounds);
