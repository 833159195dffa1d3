// The clipboard over QMimeData. Copies build a new QMimeData while the clipboard is open and
// hand it to the system when it closes; reads look at what the system held when it opened.
// Everything read here may come from another program: sizes are taken from the data itself,
// blocks are bounded, and what does not fit a block's rules is "no data", never a crash.
#include "port/os_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <cstring>
#include <memory>

#include "app/clipboard_commands.h"
#include "gobjdefs/picture_kind.h"
#include "port/port_pictures.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_text.h"

namespace {

// Moves text, notation, sketch scripts and pictures between memory blocks and the system
// clipboard. A write goes through Win_OpenClipboard, Win_EmptyClipboard, the puts and
// Win_CloseClipboard in that order; without the emptying step there is no QMimeData to fill and
// the puts do nothing. A read opens and closes without emptying, and the helpers ending in From do
// the work on whatever QMimeData they are given. Private formats are known by slot: gFormats holds
// the number and kPrivateFormats the MIME name.
constexpr uint32_t kFirstPrivateFormat = 0xC000;
constexpr int32_t kDrawingGenus = 98;
constexpr int32_t kPictureGenus = 78;
// No clipboard block the core reads is near this size; a larger one is refused as if memory
// had run out rather than copied.
constexpr qsizetype kLargestBlock = 256 * 1024 * 1024;
// The copy bounds in front of a clipboard script.
constexpr qsizetype kScriptSupplementBytes = 8;
constexpr int32_t kDrawingLocalGenus = 63;

struct PrivateFormat {
  const char* name;  // the format's registered name
  const char* mime;
};

// Indexed by the kClipSlot_ constants, so the entries have to stay in the order of those
// constants.
constexpr PrivateFormat kPrivateFormats[kClipSlotCount] = {
    {"FGX400ScriptFormat", "application/x-fgx400-script"},
    {"FGX500ScriptFormat", "application/x-fgx500-script"},
    {"FGX400MfsFormat", "application/x-fgx400-mfs"},
    {"FGX500PNGImageFormat", "application/x-fgx500-png-image"},
    {"FGX500PictureGenusFormat", "application/x-fgx500-picture-genus"},
    {"FGX500DrawingGenusFormat", "application/x-fgx500-drawing-genus"},
};

// Zero marks a slot that is not registered yet, which is why no lookup may match a format of 0.
uint32_t gFormats[kClipSlotCount] = {};

struct OpenClipboard {
  bool open = false;
  std::unique_ptr<QMimeData> contents;  // set once emptied
};

OpenClipboard& Clip() {
  static OpenClipboard clip;
  return clip;
}

// Null when there is no application object or it is not a GUI one; callers then act as if there
// were no clipboard.
QClipboard* SystemClipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

QString TextMime() { return QStringLiteral("text/plain;charset=utf-8"); }

// The bytes of the text up to its first NUL, at most count of them.
QByteArray BytesBeforeNul(MemRef block, int32_t count) {
  if (!block || count <= 0) return {};
  const uint32_t held = GMem_GetHandleSize(block);
  // The caller's count may exceed the block, so the search for the NUL is held to the smaller of
  // the two. With count 10, a block of 6 bytes and a NUL at offset 4, the result is 4 bytes long.
  const uint32_t n = static_cast<uint32_t>(count) < held ? static_cast<uint32_t>(count) : held;
  const char* bytes = GMem_Ptr<const char>(block);
  const void* nul = std::memchr(bytes, 0, n);
  return QByteArray(bytes, nul ? static_cast<const char*>(nul) - bytes : static_cast<qsizetype>(n));
}

QString DecodeUTF8(const QByteArray& bytes, bool* lossy) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  // The decoder returns a lazy result, and converting it to QString is what runs the decoding. The
  // error state therefore has to be read after this line.
  QString text = decoder(bytes);
  *lossy = decoder.hasError();
  return text;
}

// A new block holding the bytes, its last byte (last two for UTF-16) forced to 0.
int32_t CopyToBlock(const QByteArray& bytes, int32_t terminatorBytes, MemRef* block, int32_t* size) {
  // The limit also keeps the size within the 32-bit values used below. Callers get 100 for this
  // and for a failed allocation, as against 101 for no data.
  if (bytes.size() > kLargestBlock) return 100;
  const auto n = static_cast<uint32_t>(bytes.size());
  const MemRef made = GMem_NewHandle(n, 0, "OS_GetClipboardData", 0);
  if (!made) return 100;
  auto* out = GMem_Ptr<char>(made);
  std::memcpy(out, bytes.constData(), n);
  // The second test keeps the loop inside a block that is shorter than its terminator.
  for (int32_t i = 1; i <= terminatorBytes && static_cast<uint32_t>(i) <= n; ++i) out[n - i] = 0;
  *block = made;
  *size = static_cast<int32_t>(n);
  return 0;
}

}  // namespace

uint32_t Win_GetClipboardFormat(int32_t slot) { return slot >= 0 && slot < kClipSlotCount ? gFormats[slot] : 0; }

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

void OS_RegisterClipboardFormats() {
  // Slots that already have a number keep it, so every entry point can call this first at no risk
  // of changing a format. Slot 2, for example, gets 0xC002.
  for (int32_t slot = 0; slot < kClipSlotCount; ++slot)
    if (gFormats[slot] == 0) gFormats[slot] = kFirstPrivateFormat + static_cast<uint32_t>(slot);
}

bool OS_GetClipboardPictureGenus(int32_t* genus) {
  QClipboard* clipboard = SystemClipboard();
  return clipboard && Win_GetClipboardPictureGenusFrom(clipboard->mimeData(), genus);
}

// The drawing marker is looked for first and wins when both are present. When neither is, genus is
// left untouched, so the caller has to set it beforehand or heed the result.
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
  // Opening does not nest: a second open fails until the first is closed, so each successful open
  // needs its own close.
  if (clip.open || !SystemClipboard()) return false;
  clip.open = true;
  clip.contents.reset();
  return true;
}

bool Win_IsClipboardOpen() { return Clip().open; }

void Win_EmptyClipboard() {
  if (Clip().open) Clip().contents = std::make_unique<QMimeData>();
}

void Win_CloseClipboard() {
  OpenClipboard& clip = Clip();
  if (!clip.open) return;
  // Marked closed before the hand-over, so code that runs in answer to the clipboard's change
  // signal can open it again.
  clip.open = false;
  if (!clip.contents) return;
  // QClipboard takes ownership of the data, hence release() rather than get(). When there is no
  // clipboard the data stays here and the reset below frees it.
  if (QClipboard* clipboard = SystemClipboard()) clipboard->setMimeData(clip.contents.release());
  clip.contents.reset();
}

// After Win_EmptyClipboard this gives the data being built, before it what the system holds. The
// pointer stays owned by its source, so use it before closing and do not keep it.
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
  if (!clip.open || !clip.contents || mime.isEmpty() || (n && !bytes)) return;
  QByteArray block(static_cast<const char*>(bytes), static_cast<qsizetype>(n));
  // Readers overwrite the last byte of a block with 0. This extra NUL takes that loss, so 5 bytes
  // of notation are stored as 6 and come back whole, with a reported size of 6.
  block.append('\0');
  clip.contents->setData(mime, block);
}

bool Win_PutUTF8TextOnOpenClipboard(const OS_ClipTextPair* text) {
  // The alternative text and its size go together: both are given or neither is.
  const bool valid = text && text->text && text->textSize > 0 && (text->altText != kNullMemRef) == (text->altTextSize > 0);
  Porvane_Assert(valid, 2, "Win_PutUTF8TextOnOpenClipboard(): iText is invalid");
  if (!valid) return false;
  OpenClipboard& clip = Clip();
  if (!clip.open || !clip.contents) return false;
  const QByteArray raw = BytesBeforeNul(text->text, text->textSize);
  bool lossy = false;
  const QString unicode = DecodeUTF8(raw, &lossy);
  // Text that starts with a NUL ends up here too, since nothing before the NUL is left to decode.
  if (unicode.isEmpty()) return false;
  // The 8-bit form is read back as UTF-8, which holds any text: the text itself unless it
  // is not valid UTF-8, then the alternative when that is, else the bytes as they are.
  QByteArray eightBit = raw;
  if (lossy && text->altText) {
    eightBit = BytesBeforeNul(text->altText, text->altTextSize);
  }
  clip.contents->setText(unicode);
  // A read of kClipData_Text prefers this entry over the plain text, so it receives exactly these
  // bytes.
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
      // The stated size is held to what the block really contains, so the copy cannot run past its
      // end.
      const uint32_t n = static_cast<uint32_t>(notationSize) < held ? static_cast<uint32_t>(notationSize) : held;
      OS_SetClipboardBytes(Win_GetClipboardFormat(kClipSlot_Mfs400), GMem_Deref(notation), n);
    }
    if (text && text->text) Win_PutUTF8TextOnOpenClipboard(text);
    Win_CloseClipboard();
    // This reads the system clipboard, not the data being built, so it has to follow the close.
    MainFrm_RefreshPasteAvailability();
  }
  // The caller cannot tell whether the clipboard opened, so the blocks are ours either way.
  if (notation) GMem_DisposeHandle(notation);
  if (text) {
    if (text->text) GMem_DisposeHandle(text->text);
    if (text->altText) GMem_DisposeHandle(text->altText);
  }
}

int32_t OS_GetClipboardData(int32_t kind, MemRef* block, int32_t* size, int32_t* encoding) {
  OS_RegisterClipboardFormats();
  if (!Win_OpenClipboard()) return 101;
  // The data is copied into a new block before the close, so the caller's block does not depend on
  // the clipboard afterwards. The caller owns that block.
  const int32_t result = Win_GetClipboardDataFrom(Win_GetOpenClipboardData(), kind, block, size, encoding);
  Win_CloseClipboard();
  return result;
}

// Returns 0 with a new block, 101 when there is nothing of that kind and 100 when the block cannot
// be made. On failure block and size are null and 0; encoding is written for kClipData_Text alone.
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
        // Half a UTF-16 unit at the end is dropped: 7 bytes become 6.
        bytes.truncate(bytes.size() & ~qsizetype{1});
      } else if (data->hasText()) {
        const QString text = data->text();
        // QString keeps a NUL after its last unit, and the added one takes it along as the
        // terminator. "Hi" gives (2 + 1) * 2 = 6 bytes, of which CopyToBlock clears only the last
        // two.
        bytes = QByteArray(reinterpret_cast<const char*>(text.utf16()), (text.size() + 1) * 2);
      }
      break;
    case kClipData_Text: {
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
      // QMimeData returns an empty array for a format it does not hold, which the test below turns
      // into 101.
      bytes = data->data(QString::fromLatin1(kPrivateFormats[kClipSlot_Mfs400].mime));
      break;
    default: return 101;
  }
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
  available.picture = data->hasFormat(Win_ClipboardFormatMime(kCF_ENHMETAFILE)) || data->hasImage() || has(kClipSlot_PNGImage);
  // The result can be ignored because a miss leaves genus at its initial value.
  Win_GetClipboardPictureGenusFrom(data, &available.genus);
  return available;
}

void MainFrm_RefreshPasteAvailability(const QMimeData* data) {
  const Win_PasteAvailability a = Win_GetPasteAvailability(data);
  Clipboard_SetPasteAvailability(a.script, a.unicodeText, a.text, a.notation, a.picture, a.genus);
}

// Takes the system's current data; with no clipboard the null pointer makes everything
// unavailable.
void MainFrm_RefreshPasteAvailability() {
  QClipboard* clipboard = SystemClipboard();
  MainFrm_RefreshPasteAvailability(clipboard ? clipboard->mimeData() : nullptr);
}

// ---- sketch copies and script reads

QByteArray Win_ScriptClipboardBytes(const uint8_t* supplemental, int32_t supplementalSize, MemRef script,
                                    uint32_t scriptSize) {
  QByteArray bytes;
  // Win_GetScriptedGObjsFrom splits the bytes again at kScriptSupplementBytes, so the supplement
  // has to be 8 bytes long for the script to be found where it starts.
  if (supplemental && supplementalSize > 0)
    bytes.append(reinterpret_cast<const char*>(supplemental), supplementalSize);
  if (script) {
    const uint32_t held = GMem_GetHandleSize(script);
    const uint32_t n = scriptSize < held ? scriptSize : held;
    bytes.append(GMem_Ptr<const char>(script), static_cast<qsizetype>(n));
  }
  return bytes;
}

// Offers the sketch in several forms under one open clipboard: script, text and, for a single
// picture, its marker and pixels. Unlike OS_ClipboardPutMFSAndText it disposes of none of the
// blocks passed in, so they remain the caller's.
void OS_ClipboardCopySketch(int32_t, const INT_Rect*, GObj singlePicture, MemRef text, int32_t textSize,
                            MemRef script, uint32_t scriptSize, const uint8_t* supplemental,
                            int32_t supplementalSize) {
  OS_RegisterClipboardFormats();
  if (!Win_OpenClipboard()) return;
  Win_EmptyClipboard();
  OpenClipboard& clip = Clip();
  if (script && clip.contents)
    clip.contents->setData(QString::fromLatin1(kPrivateFormats[kClipSlot_Script500].mime),
                           Win_ScriptClipboardBytes(supplemental, supplementalSize, script, scriptSize));
  if (text && textSize > 0) {
    // The null alternative with size 0 meets the pairing rule that Win_PutUTF8TextOnOpenClipboard
    // asserts.
    const OS_ClipTextPair pair{text, kNullMemRef, textSize, 0};
    Win_PutUTF8TextOnOpenClipboard(&pair);
  }
  if (singlePicture && clip.contents) {
    const bool drawing = GObj_Deref(singlePicture)->genus == kDrawingLocalGenus;
    const int32_t slot = drawing ? kClipSlot_DrawingGenus : kClipSlot_PictureGenus;
    // Only the presence of this format is tested when pasting; the single byte carries no
    // information.
    clip.contents->setData(QString::fromLatin1(kPrivateFormats[slot].mime), QByteArray(1, '\0'));
    // The picture itself: its pixels as PNG, and flattened on white for other programs.
    const PictureBlob* blob = PictureGObj_GetBlob(singlePicture);
    const QImage image = blob ? PortPicture_Image(blob) : QImage();
    if (!image.isNull()) {
      QByteArray png;
      QBuffer buffer(&png);
      if (buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"))
        clip.contents->setData(QString::fromLatin1(kPrivateFormats[kClipSlot_PNGImage].mime), png);
      // This format has no alpha, so transparent parts show the white filled in below. The PNG
      // entry is written from the unflattened image.
      QImage flat(image.size(), QImage::Format_RGB32);
      flat.fill(Qt::white);
      QPainter painter(&flat);
      painter.drawImage(0, 0, image);
      // Painting has to end before the image is stored, because QImage shares its pixels between
      // copies.
      painter.end();
      clip.contents->setImageData(flat);
    }
  }
  Win_CloseClipboard();
  MainFrm_RefreshPasteAvailability();
}

MemRef Win_GetScriptedGObjsFrom(const QMimeData* data, uint32_t* size, uint8_t* supplemental, int32_t capacity,
                                int32_t* supplementalSize, int32_t* previousFormat) {
  OS_RegisterClipboardFormats();
  *size = 0;
  *supplementalSize = 0;
  *previousFormat = 0;
  if (!data) return kNullMemRef;
  QByteArray bytes;
  // The newer script format is tried first. The search stops at the first one present, even if its
  // data is empty, and previousFormat becomes 1 only for the older one.
  for (const int32_t slot : {kClipSlot_Script500, kClipSlot_Script400}) {
    const QString mime = QString::fromLatin1(kPrivateFormats[slot].mime);
    if (!data->hasFormat(mime)) continue;
    bytes = data->data(mime);
    *previousFormat = slot == kClipSlot_Script400;
    break;
  }
  if (bytes.isEmpty() || bytes.size() > kLargestBlock) return kNullMemRef;
  // The copy bounds lead the script; data from elsewhere may be shorter than they are.
  const qsizetype lead = bytes.size() < kScriptSupplementBytes ? bytes.size() : kScriptSupplementBytes;
  // The reported size is the full lead, even if the caller's buffer takes less. For 20 bytes and a
  // capacity of 4, 4 bytes are copied, supplementalSize is 8 and the script block gets the other
  // 12.
  const qsizetype copied = capacity < lead ? capacity : lead;
  if (supplemental && copied > 0) std::memcpy(supplemental, bytes.constData(), static_cast<size_t>(copied));
  *supplementalSize = static_cast<int32_t>(lead);
  const auto n = static_cast<uint32_t>(bytes.size() - lead);
  // Data of 8 bytes or fewer holds bounds but no script, so there is no block; supplementalSize is
  // still set.
  if (n == 0) return kNullMemRef;
  const MemRef block = GMem_NewHandle(n, 0, "OS_GetScriptedGObjsFromClipboard", 0);
  if (!block) return kNullMemRef;
  if (n) std::memcpy(GMem_Ptr<char>(block), bytes.constData() + lead, n);
  *size = n;
  return block;
}

MemRef OS_GetScriptedGObjsFromClipboard(uint32_t* size, uint8_t* supplemental, int32_t capacity,
                                        int32_t* supplementalSize, int32_t* previousFormat) {
  *size = 0;
  *supplementalSize = 0;
  *previousFormat = 0;
  if (!Win_OpenClipboard()) return kNullMemRef;
  const MemRef block =
      Win_GetScriptedGObjsFrom(Win_GetOpenClipboardData(), size, supplemental, capacity, supplementalSize, previousFormat);
  Win_CloseClipboard();
  return block;
}
