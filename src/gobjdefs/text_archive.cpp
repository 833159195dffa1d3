// The text part's archive. Archived sides are byte images whose counts come from documents
// and the clipboard, so each one is parsed into a checked layout before anything is read
// or copied; the live side is the object's tree and position.
#include "gobjdefs/text_archive.h"

#include <cstring>
#include <vector>

#include "books/font_io.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_plain_text.h"
#include "mfs/mfs_stream.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_text.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kHeaderBytes = 12;      // tag, total size, fixed size
constexpr int32_t kFixedBytes = 4;        // left, top
constexpr int32_t kCompactHeadBytes = 6;  // left, top, count
constexpr int32_t kCountLimit = 0xFFFF;
constexpr int32_t kLossyText = kFileErr_LossyText;
constexpr int32_t kTextTooLong = kFileErr_PartlySaved;
constexpr int32_t kCannotRead = kFileErr_UnknownObject;
constexpr int32_t kCaptionTextType = 1;

int32_t RoundUp4(int32_t n) { return (n + 3) & ~3; }
int32_t RoundUpEven(int32_t n) { return (n + 1) & ~1; }

// Where the bytes of a text archive are.
struct TextLayout {
  int32_t fixedOffset = 0;   // left and top
  int32_t fixedSize = 0;     // bytes of the fixed partition (4 unless written by another version)
  int32_t countOffset = 0;   // the 16-bit count, then the text
  int32_t count = 0;
  int32_t variableSize = 0;  // count, text, NUL and pad as stored
  int32_t occupied = 0;      // bytes to the next archive
};

bool IsCompact(const ArchiveSpec& side) {
  return side.archiveType == kArchive_External && side.info.version.componentVersion <= 1;
}
bool IsPlain(const ArchiveSpec& side) { return side.info.version.componentVersion <= 2; }
int32_t Encoding(const ArchiveSpec& side) { return side.info.version.characterEncoding; }

// The bytes the side holds; a side that does not say is one of our own images.
int32_t Available(const ArchiveSpec& side) { return side.size >= 0 ? side.size : INT32_MAX; }

bool ParsePartitioned(const uint8_t* p, int32_t available, TextLayout* out) {
  if (!p || available < kHeaderBytes) return false;
  const uint32_t tag = LE_Get32(p);
  const uint32_t total = LE_Get32(p + 4);
  const uint32_t fixed = LE_Get32(p + 8);
  if (tag != kTextArchiveTag || total > static_cast<uint32_t>(available) || fixed > total ||
      total - fixed < kHeaderBytes + 2)
    return false;
  out->fixedOffset = kHeaderBytes;
  out->fixedSize = static_cast<int32_t>(fixed);
  out->countOffset = kHeaderBytes + out->fixedSize;
  out->count = LE_Get16(p + out->countOffset);
  out->variableSize = static_cast<int32_t>(total) - out->countOffset;
  if (out->count > out->variableSize - 2) return false;
  out->occupied = RoundUp4(static_cast<int32_t>(total));
  return true;
}

bool ParseCompact(const uint8_t* p, int32_t available, TextLayout* out) {
  if (!p || available < kCompactHeadBytes) return false;
  out->fixedOffset = 0;
  out->fixedSize = kFixedBytes;
  out->countOffset = kFixedBytes;
  out->count = LE_Get16(p + kFixedBytes);
  if (out->count > available - kCompactHeadBytes - 1) return false;  // the text and its NUL
  out->variableSize = out->count + 3;
  out->occupied = RoundUp4(out->count + 7);
  return true;
}

bool Parse(const ArchiveSpec& side, TextLayout* out) {
  if (side.archiveType != kArchive_Internal && side.archiveType != kArchive_External) return false;
  return IsCompact(side) ? ParseCompact(side.data.address, Available(side), out)
                         : ParsePartitioned(side.data.address, Available(side), out);
}

// The size of a variable partition of count bytes of text: count, text, NUL, pad to even.
int32_t VariableSizeFor(int32_t count) { return RoundUpEven(2 + count + 1); }

GObj LiveObject(const ArchiveSpec& side) {
  Porvane_Assert(side.archiveType == kArchive_Intrinsic && side.data.intrinsicType == kIntrinsic_GObj, 2,
                 "IntrinsicTextGObjRef_ExternalizeString() passed an unrecognized archive source on size.");
  return static_cast<GObj>(side.info.reference);
}

// Fonts in markup are platform font ids, which mean nothing outside this run: markup that
// travels through a document or the clipboard names them by their number in the body's
// font table. Tools recorded or played in memory keep the ids as they are.
bool MapsFonts() {
  return !gSketch || (gSketch->newGObjSource != kGObjSource_RecordingTool &&
                      gSketch->newGObjSource != kGObjSource_PlayingTool);
}
int16_t ExternalizeFont(int16_t platformFont, const void*) {
  return static_cast<int16_t>(Font_ExternalizePlatformFontToIndex(platformFont));
}
int16_t InternalizeFont(int16_t fontNumber, const void*) {
  return static_cast<int16_t>(Font_InternalizeIndexToPlatformFont(fontNumber));
}

// The markup or plain text of the tree in the encoding: the count in bytes, written to
// out when given (room bytes and a terminating unit; room is the count a first call gave).
// 0, 9, or 100.
int32_t StreamText(MemRef root, int plain, int32_t encoding, uint8_t* out, int32_t room, int32_t* count) {
  *count = 0;
  if (!root) return 0;
  if (!plain) {
    MFS_StreamOutOptions options{MapsFonts() ? ExternalizeFont : nullptr, nullptr, 0, encoding};
    const int32_t width = encoding == kTextEncoding_UTF16 ? 2 : 1;
    const int32_t units = MFS_StreamOut(root, out, &options);
    *count = units * width;
    return (options.flags & kMFS_ConversionLossy) ? kLossyText : 0;
  }
  MFS_StreamOutOptions options{nullptr, nullptr, kMFS_PlainTextOutput, kTextEncoding_UTF8};
  if (encoding == kTextEncoding_UTF8) {
    *count = MFS_StreamOut(root, out, &options);
    return (options.flags & kMFS_ConversionLossy) ? kLossyText : 0;
  }
  // Plain text in another encoding goes through UTF-16.
  const int32_t bytes = MFS_StreamOut(root, nullptr, &options);
  if (bytes <= 0) return 0;
  std::vector<char> utf8(static_cast<size_t>(bytes) + 1, 0);
  MFS_StreamOut(root, utf8.data(), &options);
  const bool lossyMarkup = (options.flags & kMFS_ConversionLossy) != 0;
  int32_t lossyUnits = 0, lossyBytes = 0;
  char16_t* units = nullptr;
  const int32_t n = OS_TextConvert_ConvertToUTF16(utf8.data(), bytes, kTextEncoding_UTF8, &units, 0, &lossyUnits);
  if (n <= 0 || !units) return kFileErr_Memory;
  char* into = reinterpret_cast<char*>(out);
  const int32_t written = out ? OS_TextConvert_ConvertTo8BitText(units, n, &into, room, encoding, &lossyBytes)
                              : OS_TextConvert_ConvertTo8BitText(units, n, nullptr, 0, encoding, &lossyBytes);
  Porv_free(units);
  if (written <= 0) return kFileErr_Memory;
  *count = written;
  return lossyMarkup || lossyUnits || lossyBytes ? kLossyText : 0;
}

void PutHeader(uint8_t* p, int32_t variableSize) {
  const int32_t total = kHeaderBytes + kFixedBytes + variableSize;
  // Only a damaged source gives an odd variable partition; the copy keeps its bytes.
  Porvane_Assert(total % 2 == 0, 0, "Archive_CreatePartitionedExternalArchive() creating an odd-sized external partition.");
  LE_Put32(p, kTextArchiveTag);
  LE_Put32(p + 4, static_cast<uint32_t>(total));
  LE_Put32(p + 8, kFixedBytes);
}

void PutPosition(uint8_t* p, GObj gobj) {
  const INT_Rect& bounds = GObj_Deref(gobj)->bounds;
  LE_Put16(p, static_cast<uint16_t>(bounds.left));
  LE_Put16(p + 2, static_cast<uint16_t>(bounds.top));
}

// The first four bytes of a fixed partition, zero where it is shorter.
void CopyFixed(uint8_t* into, const uint8_t* source, const TextLayout& layout) {
  std::memset(into, 0, kFixedBytes);
  std::memcpy(into, source + layout.fixedOffset, static_cast<size_t>(layout.fixedSize < kFixedBytes ? layout.fixedSize : kFixedBytes));
}

int32_t CheckEncodings(const ArchiveSpec& source, const ArchiveSpec& destination) {
  if (Encoding(source) == Encoding(destination)) return 0;
  Porvane_Assert(0, 0,
                 "CopyVariablePartitionData() requested to copy a compact textarchive across characterEncodings! Almost "
                 "certainly a fatal problem!");
  return kLossyText;
}

int32_t SizeRequest(ArchiveRequest* request) {
  const ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  if (dst.archiveType == kArchive_Intrinsic) {
    Porvane_Assert(src.archiveType == kArchive_Internal, 2,
                   "TextKind_NGArchive(): Not expecting to size intrinsic from non-internal");
    dst.size = sizeof(TextIntrinsic);
    return 0;
  }
  if (src.archiveType == kArchive_Intrinsic) {
    int32_t n = 0;
    const int32_t result = IntrinsicTextGObjRef_ExternalizeString(nullptr, &src, IsPlain(dst), Encoding(dst), &n);
    dst.size = (n + 19) & ~3;
    return result;
  }
  TextLayout layout;
  if (!Parse(src, &layout)) {
    dst.size = 0;
    return kArchiveErr_Malformed;
  }
  if (IsCompact(dst))
    dst.size = layout.variableSize + 4;
  else
    dst.size = IsCompact(src) ? (layout.count + 7 + 15) & ~3 : layout.occupied;
  return 0;
}

int32_t ToCompact(const ArchiveSpec& src, const ArchiveSpec& dst) {
  TextLayout layout;
  if (!Parse(src, &layout) || Available(dst) < kCompactHeadBytes + layout.count + 1) return kArchiveErr_Malformed;
  uint8_t* out = dst.data.address;
  CopyFixed(out, src.data.address, layout);
  LE_Put16(out + kFixedBytes, static_cast<uint16_t>(layout.count));
  std::memcpy(out + kCompactHeadBytes, src.data.address + layout.countOffset + 2, static_cast<size_t>(layout.count));
  out[kCompactHeadBytes + layout.count] = 0;
  for (int32_t i = kCompactHeadBytes + layout.count + 1; i < RoundUp4(layout.count + 7) && i < Available(dst); ++i) out[i] = 0;
  return CheckEncodings(src, dst);
}

int32_t ToPartitioned(const ArchiveSpec& src, const ArchiveSpec& dst) {
  uint8_t* out = dst.data.address;
  if (src.archiveType == kArchive_Intrinsic) {
    int32_t variable = 0;
    int32_t result = IntrinsicTextGObjRef_ExternalizeString(nullptr, &src, IsPlain(dst), Encoding(dst), &variable);
    if (File_ErrorIsFatal(result)) return result;
    if (Available(dst) < RoundUp4(kHeaderBytes + kFixedBytes + variable)) return kArchiveErr_Malformed;
    PutHeader(out, variable);
    PutPosition(out + kHeaderBytes, LiveObject(src));
    int32_t written = 0;
    File_AccumulateError(&result, IntrinsicTextGObjRef_ExternalizeString(out + kHeaderBytes + kFixedBytes, &src,
                                                                          IsPlain(dst), Encoding(dst), &written));
    for (int32_t i = kHeaderBytes + kFixedBytes + variable; i < RoundUp4(kHeaderBytes + kFixedBytes + variable); ++i)
      out[i] = 0;
    return result;
  }
  TextLayout layout;
  if (!Parse(src, &layout)) return kArchiveErr_Malformed;
  const uint8_t* in = src.data.address;
  // A compact source's text is given the pad of the partitioned form.
  const int32_t variable = IsCompact(src) ? VariableSizeFor(layout.count) : layout.variableSize;
  const int32_t occupied = RoundUp4(kHeaderBytes + kFixedBytes + variable);
  if (Available(dst) < occupied) return kArchiveErr_Malformed;
  if (!IsCompact(src) && layout.fixedSize != kFixedBytes)
    Porvane_Assert(0, 0,
                   "FYI(): TextKind:CopyFixedPartition() detects the fixed partition size has changed. You'll want to "
                   "initialize old members there.");
  PutHeader(out, variable);
  CopyFixed(out + kHeaderBytes, in, layout);
  uint8_t* into = out + kHeaderBytes + kFixedBytes;
  std::memset(into, 0, static_cast<size_t>(occupied - kHeaderBytes - kFixedBytes));
  if (IsCompact(src)) {
    LE_Put16(into, static_cast<uint16_t>(layout.count));
    std::memcpy(into + 2, in + layout.countOffset + 2, static_cast<size_t>(layout.count));
  } else {
    std::memcpy(into, in + layout.countOffset, static_cast<size_t>(variable));
  }
  return CheckEncodings(src, dst);
}

int32_t ToIntrinsic(const ArchiveSpec& src, const ArchiveSpec& dst) {
  Porvane_Assert(src.archiveType == kArchive_Internal, 2,
                 "TextKind_NGArchive(): Not expecting to copy intrinsic from non-internal");
  Porvane_Assert(dst.data.intrinsicType == kIntrinsic_NGArchive || dst.data.intrinsicType == kIntrinsic_Address, 2,
                 "TextKindNG:Copy to non-standalone intrinsic!");
  auto* out = reinterpret_cast<TextIntrinsic*>(IntrinsicArchiveOffset_UTIL(&dst, 0));
  *out = TextIntrinsic{};
  TextLayout layout;
  if (!Parse(src, &layout)) return kArchiveErr_Malformed;
  const uint8_t* in = src.data.address;
  uint8_t fixed[kFixedBytes];
  CopyFixed(fixed, in, layout);
  out->left = static_cast<int16_t>(LE_Get16(fixed));
  out->top = static_cast<int16_t>(LE_Get16(fixed + 2));
  TextType_GetStyle(&out->style, kCaptionTextType, gSketch);
  const char* text = reinterpret_cast<const char*>(in + layout.countOffset + 2);
  int32_t result = 0;
  if (IsPlain(src)) {
    out->root = MFS_NewFromPlainText(text, layout.count, 1, Encoding(src));
    return out->root ? 0 : kFileErr_Memory;
  }
  // The markup is read from a terminated copy: the stored NUL is not trusted, and UTF-16
  // units are read aligned.
  std::vector<char16_t> units(static_cast<size_t>(layout.count) / 2 + 2, 0);
  std::memcpy(units.data(), text, static_cast<size_t>(layout.count));
  MFS_StreamInOptions options{nullptr, MapsFonts() ? InternalizeFont : nullptr, Encoding(src), 0, 0};
  MemRef root = kNullMemRef;
  const int32_t read = MFS_StreamIn(&root, units.data(), &options);
  if (read > kMFSStream_Warning) {
    if (root) MFS_DisposeSubexpression(root);
    root = kNullMemRef;
    result = read == kMFSStream_NoMemory ? kFileErr_Memory : kCannotRead;
    // The object may still be made by a caller that goes on: its text is empty.
    if (read != kMFSStream_NoMemory) root = MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
    if (!root) result = kFileErr_Memory;
  } else if (options.conversionLoss) {
    result = kLossyText;
  }
  out->root = root;
  return result;
}

}  // namespace

int32_t TextKind_NGArchive(ArchiveRequest* request, GObj) {
  DEBUG_ValidateArchiveRequest(request, 0, 0, 0, 1);
  if (request->iRequest == kArchiveOp_SizeDest) return SizeRequest(request);
  const ArchiveSpec& src = request->iSource;
  const ArchiveSpec& dst = request->oDest;
  if (request->iRequest == kArchiveOp_Convert) {
    if (dst.archiveType == kArchive_Intrinsic) return ToIntrinsic(src, dst);
    if (IsCompact(dst) && src.archiveType == kArchive_Internal) return ToCompact(src, dst);
    if (!IsCompact(dst)) return ToPartitioned(src, dst);
  }
  Porvane_Assert(0, 2, "TextKindNG: Unsupported request");
  return kArchiveErr_Malformed;
}

int32_t TextKind_AdvancePastNGExternalArchive(const ArchiveSpec* side, int32_t* next) {
  *next = 0;
  TextLayout layout;
  if (!Parse(*side, &layout)) return kArchiveErr_Malformed;
  *next = layout.occupied;
  return 0;
}

int TextArchive_TruncateName(uint8_t* archive, int32_t size, uint16_t* length) {
  TextLayout layout;
  if (!ParsePartitioned(archive, size, &layout)) return 0;
  if (*length == 0) return 1;
  if (*length >= layout.count) return 0;
  uint8_t* text = archive + layout.countOffset + 2;
  uint16_t kept = *length;
  while (kept > 0 && (text[kept - 1] == ' ' || text[kept - 1] == '=')) --kept;
  LE_Put16(archive + layout.countOffset, kept);
  text[kept] = 0;
  *length = kept;
  return 1;
}

int32_t IntrinsicTextGObjRef_ExternalizeString(uint8_t* dest, const ArchiveSpec* source, int plain, int32_t encoding,
                                               int32_t* size) {
  const GObj gobj = LiveObject(*source);
  const MetaTextData* text = MetaText_Data(gobj);
  const MemRef root = text ? text->root : kNullMemRef;
  int32_t count = 0;
  int32_t result = StreamText(root, plain, encoding, nullptr, 0, &count);
  if (File_ErrorIsFatal(result)) return result;
  // The count is 16 bits wide: a longer text cannot be stored in this format.
  if (count > kCountLimit - 3) {
    count = 0;
    result = kTextTooLong;
  }
  *size = VariableSizeFor(count);
  if (!dest) return result;
  std::memset(dest, 0, static_cast<size_t>(*size));
  if (count > 0) {
    int32_t written = 0;
    File_AccumulateError(&result, StreamText(root, plain, encoding, dest + 2, count, &written));
    if (written != count) return kFileErr_Memory;
  }
  LE_Put16(dest, static_cast<uint16_t>(count));
  dest[2 + count] = 0;
  return result;
}
