// Clipboard services for the core's notation and text commands: a cut or copied range goes
// to the clipboard as notation markup and text, and the typed data of the clipboard comes
// back as a block. Sketch copies and script reads have their own services.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"

// A text for the clipboard: the UTF-8 text and an optional alternative UTF-8 text for
// 8-bit readers, each with its byte count (a handle and its count are both present or both
// absent; the text must be present). Counts may include a terminating NUL.
struct OS_ClipTextPair {
  MemRef text;
  MemRef altText;
  int32_t textSize;
  int32_t altTextSize;
};

// What OS_GetClipboardData reads.
constexpr int32_t kClipData_UnicodeText = 1;  // UTF-16, last unit forced to 0
constexpr int32_t kClipData_Text = 2;         // 8-bit text; *encoding is 9 (UTF-8)
constexpr int32_t kClipData_Notation = 3;     // notation markup, last byte forced to 0

// Empties the clipboard and puts the notation block (none for no notation; its size in
// bytes) and the text pair (none for no text) on it, then refreshes paste availability. The
// blocks are disposed in every case, also when the clipboard could not be opened.
void OS_ClipboardPutMFSAndText(MemRef notation, int32_t notationSize, const OS_ClipTextPair* text);

// A copy of the clipboard's data of the kind in a new block (tag "OS_GetClipboardData")
// with its size: 0, or 101 when the clipboard cannot be opened or holds no such data (or
// none that is not empty), 100 when the block cannot be made. Kind 2 also gives the
// encoding of the text.
int32_t OS_GetClipboardData(int32_t kind, MemRef* block, int32_t* size, int32_t* encoding);

// Registers the program's clipboard formats that are not registered yet.
void OS_RegisterClipboardFormats();
// Whether a copied picture object's genus is on the clipboard: 98 (a drawing) before 78 (an
// imported picture); false leaves *genus untouched.
bool OS_GetClipboardPictureGenus(int32_t* genus);

// Empties the clipboard and puts a copy of sketch objects on it, in one of two forms: a
// single picture object (none for none) goes as its image, its PNG and its genus; otherwise
// the script block (scriptSize bytes, the tool body) goes under the current script format
// behind its supplemental bytes (the copy bounds), with, when pictureFlag is set, an SVG
// picture of the region of the current sketch (its selected objects), the text (none for
// none) as text and the notation block (none for none) as notation. The picture flag and a
// picture object exclude each other. The script and notation blocks pass to the service,
// which frees them in every case; the text record stays the caller's. Refreshes paste
// availability.
void OS_ClipboardCopySketch(int32_t pictureFlag, const INT_Rect* region, GObj singlePicture,
                            const OS_ClipTextPair* text, MemRef notation, uint32_t notationSize, MemRef script,
                            uint32_t scriptSize, const uint8_t* supplemental, int32_t supplementalSize);
// The script on the clipboard (the current format before the previous one) as a new block
// (tag "OS_GetScriptedGObjsFromClipboard", *size bytes), its supplemental bytes copied into
// supplemental, and whether it is in the previous format. None (a warning first) when the
// stored supplemental size is not expectedSupplementalSize; none when the clipboard cannot
// be opened, holds no script, the block is too short for its supplemental bytes, its script
// part is empty, or memory runs out.
MemRef OS_GetScriptedGObjsFromClipboard(uint32_t* size, uint8_t* supplemental, int32_t expectedSupplementalSize,
                                        int32_t* previousFormat);
