// The clipboard over QMimeData. Copies build a new QMimeData while the clipboard is open and
// hand it to the system when it closes; reads look at what the system held when it opened.
// Everything read here may come from another program: sizes are taken from the data itself,
// blocks are bounded, and what does not fit a block's rules is "no data", never a crash.
#include "port/input/port_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "app/clipboard_commands.h"
#include "books/page_setup.h"
#include "books/prefs.h"
#include "books/print_scale.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/picture_kind.h"
#include "port/render/drawing_window.h"
#include "port/render/metafile_groups.h"
#include "port/pictures/platform_picture.h"
#include "porvane/os/os_front_end.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"
#include "port/pictures/port_pictures.h"
#include "port/pictures/picture_drop.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_text.h"

namespace {

// Private format numbers count up from here by slot, so slot 2 becomes 0xC002. The system
// clipboard sees the MIME names, not these numbers.
constexpr uint32_t kFirstPrivateFormat = 0xC000;
// These genus constants are universal ids, compared with the genus table's universalId and not
// used as indexes into that table.
constexpr int32_t kDrawingGenus = 98;
constexpr int32_t kPictureGenus = 78;
// No clipboard block the core reads is near this size; a larger one is refused as if memory
// had run out rather than copied.
constexpr qsizetype kLargestBlock = 256 * 1024 * 1024;
// The copy bounds in front of a clipboard script.
constexpr qsizetype kScriptSupplementBytes = 8;
constexpr int32_t kAbstractPictureGenus = 92;

struct PrivateFormat {
  const char* name;  // the format's registered name
  const char* mime;
};

// Indexed by clip slot, so the row order must follow the kClipSlot_ constants; a swapped row would
// put data under another format's MIME name.
constexpr PrivateFormat kPrivateFormats[kClipSlotCount] = {
    {"FGX400ScriptFormat", "application/x-fgx400-script"},
    {"FGX500ScriptFormat", "application/x-fgx500-script"},
    {"FGX400MfsFormat", "application/x-fgx400-mfs"},
    {"FGX500PNGImageFormat", "application/x-fgx500-png-image"},
    {"FGX500PictureGenusFormat", "application/x-fgx500-picture-genus"},
    {"FGX500DrawingGenusFormat", "application/x-fgx500-drawing-genus"},
};

// Zero marks a slot that is not registered yet, which is why Win_ClipboardFormatMime refuses to
// match format 0.
uint32_t gFormats[kClipSlotCount] = {};

// Three states matter: closed; open with null contents, where reads go to the system's data; and
// open with contents, where a copy is being built and reads see that copy.
struct OpenClipboard {
  bool open = false;
  std::unique_ptr<QMimeData> contents;  // set once emptied
};

OpenClipboard& Clip() {
  static OpenClipboard clip;
  return clip;
}

// Null when there is no application object or it has no GUI, since qobject_cast passes null
// through. Callers treat that as a clipboard that cannot be opened.
QClipboard* SystemClipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

QString TextMime() { return QStringLiteral("text/plain;charset=utf-8"); }

// The bytes of the text up to its first NUL, at most count of them.
QByteArray BytesBeforeNul(MemRef block, int32_t count) {
  if (!block || count <= 0) return {};
  const uint32_t held = GMem_GetHandleSize(block);
  // A stated count larger than the block is cut to what the block holds. A count of 50 over a
  // 10-byte block searches 10 bytes, and a NUL at index 4 gives a 4-byte result.
  const uint32_t n = static_cast<uint32_t>(count) < held ? static_cast<uint32_t>(count) : held;
  const char* bytes = GMem_Ptr<const char>(block);
  const void* nul = std::memchr(bytes, 0, n);
  return QByteArray(bytes, nul ? static_cast<const char*>(nul) - bytes : static_cast<qsizetype>(n));
}

QString DecodeUTF8(const QByteArray& bytes, bool* lossy) {
  // Invalid UTF-8 does not stop the decoding: the text comes back with replacement characters, and
  // the error flag tells the caller that it no longer matches the bytes.
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString text = decoder(bytes);
  *lossy = decoder.hasError();
  return text;
}

// A new block holding the bytes, its last byte (last two for UTF-16) forced to 0.
int32_t CopyToBlock(const QByteArray& bytes, int32_t terminatorBytes, MemRef* block, int32_t* size) {
  // 100 reports that the block could not be made; the readers below use 101 for no data of that
  // kind or a clipboard that did not open.
  if (bytes.size() > kLargestBlock) return 100;
  const auto n = static_cast<uint32_t>(bytes.size());
  const MemRef made = GMem_NewHandle(n, 0, "OS_GetClipboardData", 0);
  if (!made) return 100;
  auto* out = GMem_Ptr<char>(made);
  std::memcpy(out, bytes.constData(), n);
  // The terminator overwrites the tail and does not lengthen the block: the bytes 41 42 43 with
  // one terminator byte become 41 42 00. That is why the text read appends a NUL first when there
  // is none.
  for (int32_t i = 1; i <= terminatorBytes && static_cast<uint32_t>(i) <= n; ++i) out[n - i] = 0;
  *block = made;
  *size = static_cast<int32_t>(n);
  return 0;
}

}  // namespace

uint32_t Win_GetClipboardFormat(int32_t slot) { return slot >= 0 && slot < kClipSlotCount ? gFormats[slot] : 0; }

// The two text formats share one MIME type, so bytes set under either replace those set under the
// other. An unknown or zero format gives an empty string, which OS_SetClipboardBytes takes as a
// refusal.
QString Win_ClipboardFormatMime(uint32_t format) {
  switch (format) {
    case kCF_TEXT:
    case kCF_UNICODETEXT: return TextMime();
    case kCF_DIB: return QStringLiteral("application/x-qt-image");
    case kCF_ENHMETAFILE: return QStringLiteral("image/svg+xml");
    default: break;
  }
  for (int32_t slot = 0; slot < kClipSlotCount; ++slot)
    if (format != 0 && gFormats[slot] == format) return QString::fromLatin1(kPrivateFormats[slot].mime);
  return {};
}

QString Win_UTF16TextMime() { return QStringLiteral("text/plain;charset=utf-16"); }

// Repeated calls are harmless because a slot that already has a number keeps it, so the entry
// points below can call this without checking first.
void OS_RegisterClipboardFormats() {
  for (int32_t slot = 0; slot < kClipSlotCount; ++slot)
    if (gFormats[slot] == 0) gFormats[slot] = kFirstPrivateFormat + static_cast<uint32_t>(slot);
}

// Asks the system clipboard directly and needs no open; contents still being built here are not
// seen until Win_CloseClipboard hands them over.
bool OS_GetClipboardPictureGenus(int32_t* genus) {
  QClipboard* clipboard = SystemClipboard();
  return clipboard && Win_GetClipboardPictureGenusFrom(clipboard->mimeData(), genus);
}

// Looks at which format is present and never at its bytes. The drawing format wins if both are
// there, and genus is left untouched when the result is false.
bool Win_GetClipboardPictureGenusFrom(const QMimeData* data, int32_t* genus) {
  if (!data) return false;
  if (data->hasFormat(QString::fromLatin1(kPrivateFormats[kClipSlot_DrawingGenus].mime))) {
    *genus = kDrawingGenus;
    return true;
  }
  if (data->hasFormat(QString::fromLatin1(kPrivateFormats[kClipSlot_PictureGenus].mime))) {
    *genus = kPictureGenus;
    return true;
  }
  return false;
}

// ---- the open clipboard

bool Win_OpenClipboard() {
  OpenClipboard& clip = Clip();
  // Opens do not nest: a second open before the close fails, so a function that opens the
  // clipboard must close it on each path that follows.
  if (clip.open || !SystemClipboard()) return false;
  clip.open = true;
  clip.contents.reset();
  return true;
}

bool Win_IsClipboardOpen() { return Clip().open; }

// Turns an open clipboard from reading to writing. The system's contents stay as they are until
// the close, and the call does nothing while the clipboard is closed.
void Win_EmptyClipboard() {
  if (Clip().open) Clip().contents = std::make_unique<QMimeData>();
}

void Win_CloseClipboard() {
  OpenClipboard& clip = Clip();
  if (!clip.open) return;
  clip.open = false;
  // No contents means the clipboard was opened just to read, so the system's data is left alone.
  if (!clip.contents) return;
  // The system clipboard takes ownership of the QMimeData, hence the release. If there is no
  // system clipboard, the reset below frees the contents instead.
  if (QClipboard* clipboard = SystemClipboard()) clipboard->setMimeData(clip.contents.release());
  clip.contents.reset();
}

// The pointer is borrowed from the pending contents or from Qt. Copy what is needed before
// closing, and do not delete it or keep it.
const QMimeData* Win_GetOpenClipboardData() {
  const OpenClipboard& clip = Clip();
  if (!clip.open) return nullptr;
  if (clip.contents) return clip.contents.get();
  QClipboard* clipboard = SystemClipboard();
  return clipboard ? clipboard->mimeData() : nullptr;
}

void OS_SetClipboardBytes(uint32_t format, const void* bytes, uint32_t n) {
  OpenClipboard& clip = Clip();
  const QString mime = Win_ClipboardFormatMime(format);
  // Without an open, emptied clipboard or a known format the bytes are dropped silently. Null
  // bytes are accepted when n is 0.
  if (!clip.open || !clip.contents || mime.isEmpty() || (n && !bytes)) return;
  QByteArray block(static_cast<const char*>(bytes), static_cast<qsizetype>(n));
  // The stored block is one byte longer than the caller's data: 5 bytes go in as 6, the last a
  // NUL.
  block.append('\0');
  clip.contents->setData(mime, block);
}

bool Win_PutUTF8TextOnOpenClipboard(const OS_ClipTextPair* text) {
  // The alternative text and its size must come together: a block with size 0, or a size without a
  // block, makes the whole pair invalid even when the main text is good.
  const bool valid = text && text->text && text->textSize > 0 && (text->altText != kNullMemRef) == (text->altTextSize > 0);
  Porvane_Assert(valid, 2, "Win_PutUTF8TextOnOpenClipboard(): iText is invalid");
  if (!valid) return false;
  OpenClipboard& clip = Clip();
  if (!clip.open || !clip.contents) return false;
  const QByteArray raw = BytesBeforeNul(text->text, text->textSize);
  bool lossy = false;
  const QString unicode = DecodeUTF8(raw, &lossy);
  // Text that starts with a NUL has no bytes before it, so nothing is stored and the caller gets
  // false.
  if (unicode.isEmpty()) return false;
  // The 8-bit form is read back as UTF-8, which holds any text: the text itself unless it
  // is not valid UTF-8, then the alternative when that is, else the bytes as they are.
  QByteArray eightBit = raw;
  if (lossy && text->altText) {
    eightBit = BytesBeforeNul(text->altText, text->altTextSize);
  }
  // The decoded string serves programs that ask for plain text. The 8-bit bytes go under the
  // charset-qualified type, which Win_GetClipboardDataFrom looks for first when asked for
  // kClipData_Text.
  clip.contents->setText(unicode);
  clip.contents->setData(TextMime(), eightBit);
  return true;
}

// ---- the notation commands' services

void OS_ClipboardPutMFSAndText(MemRef notation, int32_t notationSize, const OS_ClipTextPair* text) {
  OS_RegisterClipboardFormats();
  if (Win_OpenClipboard()) {
    Win_EmptyClipboard();
    if (notation && notationSize > 0) {
      const uint32_t held = GMem_GetHandleSize(notation);
      // The smaller of the stated size and the block's real size is used, so a wrong size cannot
      // make the copy read past the block.
      const uint32_t n = static_cast<uint32_t>(notationSize) < held ? static_cast<uint32_t>(notationSize) : held;
      OS_SetClipboardBytes(Win_GetClipboardFormat(kClipSlot_Mfs400), GMem_Deref(notation), n);
    }
    if (text && text->text) Win_PutUTF8TextOnOpenClipboard(text);
    Win_CloseClipboard();
    // Must follow the close: the refresh reads the system clipboard, which receives the new
    // contents only then.
    MainFrm_RefreshPasteAvailability();
  }
  // The caller cannot tell whether the clipboard opened, so the blocks are ours either way.
  if (notation) GMem_DisposeHandle(notation);
  if (text) {
    if (text->text) GMem_DisposeHandle(text->text);
    if (text->altText) GMem_DisposeHandle(text->altText);
  }
}

// The result is copied into a block of its own before the close, so the caller owns it and later
// clipboard changes do not affect it. A clipboard already open here also gives 101.
int32_t OS_GetClipboardData(int32_t kind, MemRef* block, int32_t* size, int32_t* encoding) {
  OS_RegisterClipboardFormats();
  if (!Win_OpenClipboard()) return 101;
  const int32_t result = Win_GetClipboardDataFrom(Win_GetOpenClipboardData(), kind, block, size, encoding);
  Win_CloseClipboard();
  return result;
}

int32_t Win_GetClipboardDataFrom(const QMimeData* data, int32_t kind, MemRef* block, int32_t* size,
                                 int32_t* encoding) {
  OS_RegisterClipboardFormats();
  *block = kNullMemRef;
  *size = 0;
  if (!data) return 101;
  QByteArray bytes;
  int32_t terminatorBytes = 1;
  switch (kind) {
    case kClipData_UnicodeText:
      terminatorBytes = 2;
      if (data->hasFormat(Win_UTF16TextMime())) {
        bytes = data->data(Win_UTF16TextMime());
        // Clears the lowest bit of the size so that only whole UTF-16 units remain: 7 bytes become
        // 6.
        bytes.truncate(bytes.size() & ~qsizetype{1});
      } else if (data->hasText()) {
        const QString text = data->text();
        // The extra unit is the zero that utf16() guarantees after the text. "ab" gives 3 units or
        // 6 bytes, so the two terminator bytes forced by CopyToBlock land on that zero and not on
        // the "b".
        bytes = QByteArray(reinterpret_cast<const char*>(text.utf16()), (text.size() + 1) * 2);
      }
      break;
    case kClipData_Text: {
      // The encoding is optional and is written for this kind alone; for other kinds the caller's
      // value stays as it was.
      if (encoding) *encoding = kTextEncoding_UTF8;
      if (data->hasFormat(TextMime()))
        bytes = data->data(TextMime());
      else if (data->hasText())
        bytes = data->text().toUtf8();
      // The data need not end in a NUL: one is added, so that no character is lost to it.
      if (!bytes.isEmpty() && !bytes.endsWith('\0')) bytes.append('\0');
      break;
    }
    case kClipData_Notation:
      bytes = data->data(QString::fromLatin1(kPrivateFormats[kClipSlot_Mfs400].mime));
      break;
    default: return 101;
  }
  // A format that is not offered yields an empty array, so absent data and empty data both end
  // here as 101.
  if (bytes.isEmpty()) return 101;
  return CopyToBlock(bytes, terminatorBytes, block, size);
}

// ---- paste availability

Win_PasteAvailability Win_GetPasteAvailability(const QMimeData* data) {
  OS_RegisterClipboardFormats();
  Win_PasteAvailability available;
  if (!data) return available;
  const auto has = [data](int32_t slot) { return data->hasFormat(QString::fromLatin1(kPrivateFormats[slot].mime)); };
  available.script = has(kClipSlot_Script500) || has(kClipSlot_Script400);
  available.unicodeText = data->hasText() || data->hasFormat(Win_UTF16TextMime());
  available.text = data->hasText() || data->hasFormat(TextMime());
  available.notation = has(kClipSlot_Mfs400);
  // One flag covers a vector picture, any image Qt can supply and this program's own PNG.
  available.picture = Win_OffersVectorPicture(data) || data->hasImage() || has(kClipSlot_PNGImage);
  // The return value is not needed: without a genus format, available.genus keeps the value it was
  // constructed with.
  Win_GetClipboardPictureGenusFrom(data, &available.genus);
  return available;
}

void MainFrm_RefreshPasteAvailability(const QMimeData* data) {
  const Win_PasteAvailability a = Win_GetPasteAvailability(data);
  Clipboard_SetPasteAvailability(a.script, a.unicodeText, a.text, a.notation, a.picture, a.genus);
}

void MainFrm_RefreshPasteAvailability() {
  QClipboard* clipboard = SystemClipboard();
  MainFrm_RefreshPasteAvailability(clipboard ? clipboard->mimeData() : nullptr);
}

// ---- sketch copies and script reads

QByteArray Win_ScriptClipboardBytes(const uint8_t* supplemental, int32_t supplementalSize, MemRef script,
                                    uint32_t scriptSize) {
  // The block is a 4-byte supplement length, low byte first, then the supplement, then the script.
  // An 8-byte supplement starts 08 00 00 00 and puts the script at offset 12; no supplement gives
  // four zero bytes. Win_GetScriptedGObjsFrom parses this same layout, so the two must change
  // together.
  const uint32_t lead = supplemental && supplementalSize > 0 ? static_cast<uint32_t>(supplementalSize) : 0;
  QByteArray bytes;
  for (int32_t shift = 0; shift < 32; shift += 8) bytes.append(static_cast<char>((lead >> shift) & 0xFF));
  if (lead) bytes.append(reinterpret_cast<const char*>(supplemental), static_cast<qsizetype>(lead));
  if (script) {
    const uint32_t held = GMem_GetHandleSize(script);
    const uint32_t n = scriptSize < held ? scriptSize : held;
    bytes.append(GMem_Ptr<const char>(script), static_cast<qsizetype>(n));
  }
  return bytes;
}

// Takes ownership of the block and disposes of it even when the copy is refused, so the caller
// must not use it again.
void MemRefToClipGlobalHandle(MemRef block, uint32_t n, QByteArray* out) {
  Porvane_Assert(block != kNullMemRef, 2, "MemRefToClipGlobalHandle() called with no MemRef.");
  Porvane_Assert(n != 0, 2, "MemRefToClipGlobalHandle() called with no data.");
  out->clear();
  if (!block) return;
  const uint32_t held = GMem_GetHandleSize(block);
  // Unlike the text and script copies, a size larger than the block is refused and not cut down,
  // which leaves out empty.
  if (n <= held && n <= kLargestBlock) *out = QByteArray(GMem_Ptr<const char>(block), static_cast<qsizetype>(n));
  GMem_DisposeHandle(block);
}

namespace {

// The smallest rectangle of whole pixels that holds the picture's four corners.
QRect CornerBounds(const PictureKindData* data) {
  double left = data->corners[0].x, right = left, top = data->corners[0].y, bottom = top;
  for (const DPoint& c : data->corners) {
    left = std::min(left, c.x);
    right = std::max(right, c.x);
    top = std::min(top, c.y);
    bottom = std::max(bottom, c.y);
  }
  const auto l = static_cast<int32_t>(std::floor(left)), t = static_cast<int32_t>(std::floor(top));
  // QRect's second point is inclusive, hence the minus one after rounding outward. Corners
  // spanning x from 10.2 to 20.7 give left 10 and right 20, a width of 11.
  return QRect(QPoint(l, t), QPoint(static_cast<int32_t>(std::ceil(right)) - 1, static_cast<int32_t>(std::ceil(bottom)) - 1));
}

// Empty bytes count as a failure, so an encoder can report trouble by clearing its array. The
// warning does not stop the copy, and formats already put stay in place.
void PutOrWarn(int32_t slot, const QByteArray& bytes, const char* warning) {
  OpenClipboard& clip = Clip();
  const bool put = clip.contents && !bytes.isEmpty();
  if (put) clip.contents->setData(QString::fromLatin1(kPrivateFormats[slot].mime), bytes);
  Porvane_Assert(put, 1, warning);
}

}  // namespace

// Needs an emptied, open clipboard. False comes back before anything is put on it, so
// OS_ClipboardCopySketch can fall back to a vector picture without leaving half a copy behind.
bool CopyPictGObj(GObj picture) {
  const PictureKindData* data = Picture_Data(picture);
  const QRect bounds = CornerBounds(data);
  const PictureBlob* blob = PictureGObj_GetBlob(picture);
  const PlatformPicture* source = blob ? PortPicture_Platform(blob) : nullptr;
  if (!source || bounds.isEmpty() || std::isnan(data->corners[0].x)) return false;
  // The copy is drawn into the corner bounds, whose top left pixel becomes its origin; rotation or
  // stretching in the transform is thus already part of the pixels.
  const PlatformPicturePtr copy = OS_Picture_CreateTransformedCopy(*source, data->transform, DPoint{double(bounds.left()), double(bounds.top())},
                                                                   bounds.width(), bounds.height());
  if (!copy) return false;
  // Other programs get the pixels flattened on white; ours read the PNG, which keeps alpha.
  const QImage pixels = copy->Image().Bitmap().copy(1, 1, copy->GetWidth(), copy->GetHeight());
  QImage flat(pixels.size(), QImage::Format_RGB32);
  if (flat.isNull()) return false;
  flat.fill(Qt::white);
  {
    // The scope ends the painter before flat is handed to the clipboard, so the painting is
    // complete by then.
    QPainter painter(&flat);
    painter.drawImage(0, 0, pixels);
  }
  OpenClipboard& clip = Clip();
  if (clip.contents) clip.contents->setImageData(flat);
  Porvane_Assert(clip.contents != nullptr, 1, "Unable to set clipboard picture bitmap data.");
  QByteArray png;
  QBuffer buffer(&png);
  // A failed encoding leaves png empty, which makes PutOrWarn warn; the flattened bitmap is
  // already in place and the copy goes on.
  if (!buffer.open(QIODevice::WriteOnly) || !pixels.save(&buffer, "PNG")) png.clear();
  PutOrWarn(kClipSlot_PNGImage, png, "Unable to set clipboard picture png data.");
  const int32_t genus = GObj_Deref(picture)->genus;
  // A genus outside the table becomes -1, which matches none of the cases below and ends in the
  // assertion.
  const int32_t universal = genus >= 0 && genus < kGenusCount ? gGenusTable[genus].universalId : -1;
  // The genus as a u16 and a NUL: readers look only at which format is present.
  QByteArray genusBlock(3, '\0');
  // The low byte goes first: 98 is stored as 62 00 00 and 78 as 4E 00 00.
  genusBlock[0] = static_cast<char>(universal & 0xFF);
  genusBlock[1] = static_cast<char>((universal >> 8) & 0xFF);
  if (universal == kDrawingGenus)
    PutOrWarn(kClipSlot_DrawingGenus, genusBlock, "Unable to set clipboard picture genus data.");
  else if (universal == kPictureGenus)
    PutOrWarn(kClipSlot_PictureGenus, genusBlock, "Unable to set clipboard picture genus data.");
  else if (universal != kAbstractPictureGenus)
    Porvane_Assert(0, 1, "CopyPictGObj expects a picture or a drawing but got something else.");
  return true;
}

// Takes ownership of notation and script on every path, but not of text. The formats are collected
// in the pending contents and reach the system together at the close.
void OS_ClipboardCopySketch(int32_t pictureFlag, const INT_Rect* region, GObj singlePicture,
                            const OS_ClipTextPair* text, MemRef notation, uint32_t notationSize, MemRef script,
                            uint32_t scriptSize, const uint8_t* supplemental, int32_t supplementalSize) {
  OS_RegisterClipboardFormats();
  const auto freeBlocks = [&] {
    // The exchange nulls the handle as it is disposed of, so a block already passed on cannot be
    // freed twice.
    if (notation) GMem_DisposeHandle(std::exchange(notation, kNullMemRef));
    if (script) GMem_DisposeHandle(std::exchange(script, kNullMemRef));
  };
  if (!Win_OpenClipboard()) {
    freeBlocks();
    return;
  }
  Win_EmptyClipboard();
  OpenClipboard& clip = Clip();
  INT_Rect rect = region ? *region : INT_Rect{0, 0, -1, -1};
  if (singlePicture) {
    Porvane_Assert(!pictureFlag, 1, "OS_ClipboardCopySketch: iAddPicture and pictGObj are mutually exclusive.");
    if (!CopyPictGObj(singlePicture)) {
      // A picture whose pixels cannot be made is offered as a picture of its place.
      rect = GObj_Deref(singlePicture)->bounds;
      pictureFlag = 1;
    }
  }
  QByteArray picture;
  if (pictureFlag) picture = OS_MakeClipboardEMF(&rect, QString());
  QByteArray scriptBytes;
  if (script) {
    scriptBytes = Win_ScriptClipboardBytes(supplemental, supplementalSize, script, scriptSize);
    GMem_DisposeHandle(std::exchange(script, kNullMemRef));
  }
  QByteArray notationBytes;
  if (notation) {
    // MemRefToClipGlobalHandle asserts on a size of 0, so a block without data is disposed of here
    // directly.
    if (notationSize)
      MemRefToClipGlobalHandle(std::exchange(notation, kNullMemRef), notationSize, &notationBytes);
    else
      GMem_DisposeHandle(std::exchange(notation, kNullMemRef));
  }
  if (pictureFlag) {
    if (clip.contents && !picture.isEmpty()) clip.contents->setData(Win_ClipboardFormatMime(kCF_ENHMETAFILE), picture);
    Porvane_Assert(clip.contents && !picture.isEmpty(), 1, "Unable to set clipboard picture enhanced metafile data.");
  }
  if (!scriptBytes.isEmpty()) PutOrWarn(kClipSlot_Script500, scriptBytes, "Unable to copy script to clipboard.");
  if (text && text->text)
    Porvane_Assert(Win_PutUTF8TextOnOpenClipboard(text), 1, "Unable to copy utf8 text to clipboard.");
  if (!notationBytes.isEmpty()) PutOrWarn(kClipSlot_Mfs400, notationBytes, "Unable to copy formatted text to clipboard.");
  // Other programs see nothing of the copy before this point, and the refresh after it depends on
  // the hand-over being done.
  Win_CloseClipboard();
  // What the paste commands offer follows at once, as the viewer chain would tell them.
  MainFrm_RefreshPasteAvailability();
}

// On success the caller owns the returned block. A null result covers no data, a refused block and
// failed allocation alike, with size left at 0.
MemRef Win_GetScriptedGObjsFrom(const QMimeData* data, uint32_t* size, uint8_t* supplemental,
                                int32_t expectedSupplementalSize, int32_t* previousFormat) {
  OS_RegisterClipboardFormats();
  *size = 0;
  *previousFormat = 0;
  if (!data) return kNullMemRef;
  QByteArray bytes;
  bool found = false;
  // The order is the preference: with both formats offered the 500 block is used, and
  // previousFormat is 1 only when the 400 block was taken.
  for (const int32_t slot : {kClipSlot_Script500, kClipSlot_Script400}) {
    const QString mime = QString::fromLatin1(kPrivateFormats[slot].mime);
    if (!data->hasFormat(mime)) continue;
    bytes = data->data(mime);
    *previousFormat = slot == kClipSlot_Script400;
    found = true;
    break;
  }
  if (!found || bytes.size() > kLargestBlock) return kNullMemRef;
  // The block comes from any program: its stated supplemental size is checked against what
  // the caller expects and against what the block holds before a byte of it is copied.
  if (bytes.size() < 4) return kNullMemRef;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
  // Built from single unsigned bytes, so it does not depend on the machine's byte order or on
  // alignment: 08 00 00 00 reads as 8.
  const uint32_t stated = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  if (expectedSupplementalSize < 0 || stated != static_cast<uint32_t>(expectedSupplementalSize)) {
    Porvane_Assert(0, 1, "OS_GetScriptedGObjsFromClipboard found unrecognized supplemental data.");
    return kNullMemRef;
  }
  const qsizetype lead = 4 + static_cast<qsizetype>(stated);
  // At least one script byte must follow the supplement. With a stated size of 8 the lead is 12,
  // so a 12-byte block is refused and a 20-byte one yields 8 bytes of script.
  if (bytes.size() <= lead) return kNullMemRef;
  // The caller's buffer must hold expectedSupplementalSize bytes, which stated is known to equal
  // here. A null buffer skips the supplement but its size is still checked.
  if (supplemental && stated) std::memcpy(supplemental, b + 4, stated);
  const auto n = static_cast<uint32_t>(bytes.size() - lead);
  const MemRef block = GMem_NewHandle(n, 0, "OS_GetScriptedGObjsFromClipboard", 0);
  if (!block) return kNullMemRef;
  std::memcpy(GMem_Ptr<char>(block), bytes.constData() + lead, n);
  *size = n;
  return block;
}

MemRef OS_GetScriptedGObjsFromClipboard(uint32_t* size, uint8_t* supplemental, int32_t expectedSupplementalSize,
                                        int32_t* previousFormat) {
  *size = 0;
  *previousFormat = 0;
  OS_RegisterClipboardFormats();
  if (!Win_OpenClipboard()) return kNullMemRef;
  // The script is copied into its own block, so it outlives the close that follows.
  const MemRef block =
      Win_GetScriptedGObjsFrom(Win_GetOpenClipboardData(), size, supplemental, expectedSupplementalSize, previousFormat);
  Win_CloseClipboard();
  return block;
}

// ---- pictures of the selection

namespace {

constexpr int32_t kPicturePercent = 100;

// Halves round upward, not away from zero: 2.5 gives 3 and -2.5 gives -2.
int32_t Round(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

// The drawing set-up of a picture of the rectangle at the scale: a drawing window with the
// colours of the current sketch's view, the page setup and the offset of the rectangle.
bool GetWindowPicture(const INT_Rect& rect, OS_DrawingWindow* window, PageSetup* setup, INT_Point* offset,
                      double scale) {
  if (!gSketch) {
    Porvane_Assert(0, 1, "GetWindowPicture found no global sketch.");
    return false;
  }
  Porvane_Assert(gSketch == gFrontmostSketch, 1,
                 "GetWindowPicture found global sketch isn't frontmost; how can we copy from a background sketch?");
  // The view's colours; the picture is drawn through a painter of its own.
  OS_ComputeViewColors(gSketch, window);
  PageSetup_InitDefaults(setup);
  // A preference of zero or less falls back to 96, which keeps the resolution usable as a divisor
  // later.
  const int32_t screen = gPrefs.screenResolution > 0 ? gPrefs.screenResolution : 96;
  setup->resolution = Round(scale * screen);
  setup->scalePercent = kPicturePercent;
  setup->fitToPage = 0;
  setup->noMargin = 1;
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  // The negated corner moves the rectangle's top left to the origin: a rectangle starting at x 40
  // gets an offset of -40.
  offset->x = static_cast<INT_Coord>(-rect.left);
  offset->y = static_cast<INT_Coord>(-rect.top);
  const int32_t uw = Round(w * kPicturePercent / 100.0 * scale), uh = Round(h * kPicturePercent / 100.0 * scale);
  window->updateRect = Win_Rect{0, 0, uw, uh};
  window->clipRect = window->updateRect;
  // The page size fields are 16 bits wide. The clamp keeps a width of 40000 at 30000, where a
  // plain cast would wrap to a negative number.
  setup->pageWidth = static_cast<int16_t>(std::clamp(Round(w * scale), 0, 30000));
  setup->pageHeight = static_cast<int16_t>(std::clamp(Round(h * scale), 0, 30000));
  return true;
}

bool WriteWholeFile(const QString& fileName, const QByteArray& bytes) {
  QSaveFile file(fileName);
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed or short
  // write leaves an existing file as it was.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

// The window and setup must come from GetWindowPicture, which also makes sure gSketch is set. The
// page origin and the drawing belong between the begin and end calls.
void OS_RenderClipboardPicture(OS_DrawingWindow* window, INT_Point offset, PageSetup* setup) {
  Print_ComputeSketchBounds(0);
  Print_BeginPrinting(gSketch, kPrintOutput_Picture, setup);
  // x goes in the low 16 bits and y in the high 16. Casting to unsigned 16 bits first stops a
  // negative x from spilling its sign into y: offsets -40 and -10 pack as 0xFFF6FFD8.
  Print_SetPageOrigin(static_cast<int32_t>(static_cast<uint16_t>(offset.x) |
                                           static_cast<uint32_t>(static_cast<uint16_t>(offset.y)) << 16));
  OS_Draw_EraseBackground(window, gSketch);
  Sketch_ClipCopyRender(window, nullptr);
  Print_EndPrinting(gSketch);
}

// Returns the picture as SVG bytes, or an empty array when the rectangle is empty, there is no
// sketch, or recording fails. A file is written as well when a name is given; the clipboard copy
// passes none.
QByteArray OS_MakeClipboardEMF(const INT_Rect* rect, const QString& fileName) {
  if (!rect || EmptyRect_UTIL(rect)) return {};
  OS_DrawingWindow window;
  PageSetup setup{};
  INT_Point offset{};
  if (!GetWindowPicture(*rect, &window, &setup, &offset, 1.0)) return {};
  // No printer is consulted for the frame: the screen resolution preference stands for the
  // reference device (f = 1).
  const int32_t screen = setup.resolution > 0 ? setup.resolution : 96;
  const int32_t w = rect->right - rect->left, h = rect->bottom - rect->top;
  // Pixels divided by the resolution are inches, scaled here to 2540 units per inch: 192 pixels at
  // 96 give 5080.
  const int32_t frameWidth = Round(w * 2540.0 * kPicturePercent / 100.0 / screen);
  const int32_t frameHeight = Round(h * 2540.0 * kPicturePercent / 100.0 / screen);
  // Each dimension is raised to at least 1, because a very small picture can round to a frame of
  // 0.
  if (!Win_Metafile_BeginRecording(&window, std::max(w, 1), std::max(h, 1), std::max(frameWidth, 1),
                                   std::max(frameHeight, 1)))
    return {};
  // The recording ends however the drawing ends, so that the next picture can be made.
  struct EndRecording {
    OS_DrawingWindow* window;
    ~EndRecording() {
      // On the normal path the recording has been ended below before this runs, and the check
      // avoids ending it again. The guard is declared after the window, so it is destroyed while
      // the window still exists.
      if (Win_Metafile_IsRecording(window)) Win_Metafile_EndRecording(window);
    }
  } guard{&window};
  OS_RenderClipboardPicture(&window, offset, &setup);
  const QByteArray svg = Win_Metafile_EndRecording(&window);
  // A failed file write makes the whole result empty, even though the picture itself was made.
  if (!svg.isEmpty() && !fileName.isEmpty() && !WriteWholeFile(fileName, svg)) return {};
  return svg;
}
