// The clipboard of the platform layer: the table of the program's six private formats and
// their MIME names, the standard formats, the open-clipboard protocol that the copy and
// read services follow, and readers over any QMimeData (clipboard data from other programs
// reaches them unchecked).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_clipboard.h"

struct OS_DrawingWindow;

class QMimeData;

// Standard formats.
constexpr uint32_t kCF_TEXT = 1;
constexpr uint32_t kCF_DIB = 8;
constexpr uint32_t kCF_UNICODETEXT = 13;
constexpr uint32_t kCF_ENHMETAFILE = 14;

// The private formats, by slot.
enum Win_ClipSlot : int32_t {
  kClipSlot_Script400 = 0,
  kClipSlot_Script500 = 1,
  kClipSlot_Mfs400 = 2,
  kClipSlot_PNGImage = 3,
  kClipSlot_PictureGenus = 4,
  kClipSlot_DrawingGenus = 5,
  kClipSlotCount = 6,
};

// The format id of the slot; 0 until OS_RegisterClipboardFormats registered it.
uint32_t Win_GetClipboardFormat(int32_t slot);
// The MIME type the format travels as; empty for a format this platform does not know.
QString Win_ClipboardFormatMime(uint32_t format);
// The MIME type under which other programs offer raw UTF-16 text.
QString Win_UTF16TextMime();

// The clipboard is open between Win_OpenClipboard (false when there is no clipboard or it
// is open already) and Win_CloseClipboard. Reads see the clipboard's data as it was when it
// was opened; Win_EmptyClipboard starts new contents, which the close hands to the system.
bool Win_OpenClipboard();
bool Win_IsClipboardOpen();
void Win_EmptyClipboard();
void Win_CloseClipboard();
// What the open clipboard holds (none when it is closed or empty).
const QMimeData* Win_GetOpenClipboardData();

// On an open, emptied clipboard: the n bytes and a NUL under the format. Nothing happens
// when the clipboard is not open and emptied or the format is unknown.
void OS_SetClipboardBytes(uint32_t format, const void* bytes, uint32_t n);
// On an open, emptied clipboard: the text as Unicode text and as 8-bit (UTF-8) text; true
// when the Unicode form was put. Fatal for a missing or inconsistent record.
bool Win_PutUTF8TextOnOpenClipboard(const OS_ClipTextPair* text);

// OS_GetClipboardData over the data (none counts as no data).
int32_t Win_GetClipboardDataFrom(const QMimeData* data, int32_t kind, MemRef* block, int32_t* size,
                                 int32_t* encoding);
bool Win_GetClipboardPictureGenusFrom(const QMimeData* data, int32_t* genus);
// OS_GetScriptedGObjsFromClipboard over the data.
MemRef Win_GetScriptedGObjsFrom(const QMimeData* data, uint32_t* size, uint8_t* supplemental,
                                int32_t expectedSupplementalSize, int32_t* previousFormat);
// The script format's bytes: the supplemental size as a u32, the supplemental bytes, then
// the first scriptSize bytes of the script.
QByteArray Win_ScriptClipboardBytes(const uint8_t* supplemental, int32_t supplementalSize, MemRef script,
                                    uint32_t scriptSize);
// The first n bytes of the block in *out; the block is freed. Fatal for no block or n 0.
void MemRefToClipGlobalHandle(MemRef block, uint32_t n, QByteArray* out);
// On an open, emptied clipboard: the picture object's image flattened on white, its PNG and
// its genus block; whether the image could be made.
bool CopyPictGObj(GObj picture);

struct PageSetup;
// The SVG picture of the selected objects of the current sketch inside the rectangle
// (sketch coordinates), one group per object; with a file name (UTF-8, empty for none) the
// document is also written there. Empty when no picture could be made.
QByteArray OS_MakeClipboardEMF(const INT_Rect* rect, const QString& fileName);
// Draws the clipboard picture of the current sketch into the drawing window: the sketch is
// printed as a picture with the setup, its page origin the offset, and its selected objects
// drawn after the background.
void OS_RenderClipboardPicture(OS_DrawingWindow* window, INT_Point offset, PageSetup* setup);

// What a paste could take from the data, in the order the core's availability takes it.
struct Win_PasteAvailability {
  int32_t script = 0;
  int32_t unicodeText = 0;
  int32_t text = 0;
  int32_t notation = 0;
  int32_t picture = 0;
  int32_t genus = 78;
};
Win_PasteAvailability Win_GetPasteAvailability(const QMimeData* data);

// Registers the formats, computes what a paste could take from the clipboard (or from the
// data given) and tells the core (Clipboard_SetAvailability).
void MainFrm_RefreshPasteAvailability();
void MainFrm_RefreshPasteAvailability(const QMimeData* data);
