// The action button's archives: the kind archive (tag 2310), the data thread and the save
// hook that keeps move buttons writable in the previous format.
//
// Internal and external images are the same partitioned archive: a 12-byte header {tag,
// total size, fixed size}, a fixed part of six 16-bit fields (type, flags, param, link id,
// x, y) and a variable part that holds a link's address as an 8-bit string, padded to four
// bytes. The oldest external version holds the fixed part alone. Every image is checked
// against the bytes really there before anything is read from it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "books/archive_request.h"
#include "books/data_thread_archive.h"
#include "books/external_strings.h"
#include "books/gobj_archive_info.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/anim_button.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/text/utf16char.h"

namespace {

constexpr uint32_t kActionArchiveTag = 2310;
constexpr int32_t kHeaderBytes = 12;
constexpr int32_t kFixedBytes = 12;
constexpr int32_t kHeadBytes = kHeaderBytes + kFixedBytes;
constexpr int32_t kIntrinsicBytes = static_cast<int32_t>(sizeof(ActionIntrinsic));
constexpr int32_t kOldestVersion = 1;
constexpr int32_t kCurrentComponentVersion = 5;
// External data threads up to this version get the old one-cell-per-root form of an animation
// button's options; newer ones go through the shared cell routine unchanged.
constexpr int32_t kLastOldDataThreadVersion = 3;
constexpr int32_t kUTF16Encoding = 8;
constexpr int32_t kUTF8Encoding = 9;

int32_t RoundUp4(int32_t n) { return (n + 3) & ~3; }
// A negative size means the length was not given. It counts as INT32_MAX, so the size checks below
// cannot fail on it and the caller answers for the room.
int32_t Available(const ArchiveSpec& side) { return side.size >= 0 ? side.size : INT32_MAX; }
bool Oldest(const ArchiveSpec& side) {
  // Only external images can be headerless. An internal image has the full header whatever its
  // version says.
  return side.archiveType == kArchive_External && side.info.version.componentVersion <= kOldestVersion;
}
// Addresses are 8-bit strings; a UTF-16 document keeps them in UTF-8.
int32_t Encoding(const ArchiveSpec& side) {
  const int32_t e = side.info.version.characterEncoding;
  return e == kUTF16Encoding ? kUTF8Encoding : e;
}

// Offsets count from the start of the image. Parse fills this in only when it returns 0 or
// kArchiveErr_NewerData, so callers test the result with File_ErrorIsFatal before using a field.
struct Layout {
  int32_t fixedOffset = 0;
  int32_t fixedSize = 0;
  int32_t variableOffset = 0;
  int32_t variableSize = 0;
};

// The layout of an internal or external image: 0, 4 (a longer fixed part of a newer version)
// or 37.
int32_t Parse(const ArchiveSpec& side, Layout* out) {
  if (side.archiveType != kArchive_Internal && side.archiveType != kArchive_External) return kArchiveErr_Malformed;
  const uint8_t* p = side.data.address;
  const int32_t available = Available(side);
  if (!p) return kArchiveErr_Malformed;
  if (Oldest(side)) {
    if (available < kFixedBytes) return kArchiveErr_Malformed;
    *out = Layout{0, kFixedBytes, kFixedBytes, 0};
    // Bytes after the twelve fixed ones are reported but not described by the layout, so no later
    // step reads them.
    return available > kFixedBytes ? kArchiveErr_NewerData : 0;
  }
  if (available < kHeaderBytes) return kArchiveErr_Malformed;
  const uint32_t tag = LE_Get32(p);
  const uint32_t total = LE_Get32(p + 4);
  const uint32_t fixed = LE_Get32(p + 8);
  // The order matters: total must be known to be at least 12 before 12 is taken from it, since the
  // unsigned subtraction would wrap for a smaller value and let any fixed size pass. With total 40
  // and fixed 12, the variable part starts at 24 and has 16 bytes. A total below 24 always fails,
  // as fixed must be at least 12.
  if (tag != kActionArchiveTag || total < static_cast<uint32_t>(kHeaderBytes) ||
      total > static_cast<uint32_t>(available) || (total & 1) || fixed > total - kHeaderBytes || fixed < kFixedBytes)
    return kArchiveErr_Malformed;
  // Internal images are built here with exactly twelve fixed bytes, so a longer part is tolerated
  // only in external ones.
  if (side.archiveType == kArchive_Internal && fixed != kFixedBytes) return kArchiveErr_Malformed;
  out->fixedOffset = kHeaderBytes;
  out->fixedSize = static_cast<int32_t>(fixed);
  out->variableOffset = kHeaderBytes + out->fixedSize;
  out->variableSize = static_cast<int32_t>(total) - out->variableOffset;
  return out->fixedSize > kFixedBytes ? kArchiveErr_NewerData : 0;
}

// The field is sign-extended, so 0xFFFF reads as -1. Range checks on the type therefore need a
// lower bound too.
int32_t FixedType(const uint8_t* fixed) { return static_cast<int16_t>(LE_Get16(fixed)); }

// The total counts the header itself: 8 variable bytes give a total of 32. The fixed size is
// always twelve, even when the source image had a longer fixed part.
void PutHeader(uint8_t* p, int32_t variableSize) {
  LE_Put32(p, kActionArchiveTag);
  LE_Put32(p + 4, static_cast<uint32_t>(kHeadBytes + variableSize));
  LE_Put32(p + 8, kFixedBytes);
}

// A link's address string must lie inside the variable part; 0 or 37.
int32_t CheckAddress(const uint8_t* variable, int32_t size) {
  // An empty variable part is valid: it is a link without an address.
  if (size == 0) return 0;
  if (size < 3) return kArchiveErr_Malformed;
  const int32_t count = LE_Get16(variable);
  // The string takes a 16-bit count, that many bytes and one byte more, so a count of 5 needs 8
  // bytes. Anything left over is accepted as padding.
  return 2 + count + 1 <= size ? 0 : kArchiveErr_Malformed;
}

// The reference is tested for null before it is dereferenced for its kind. Callers turn the null
// result into kArchiveErr_Malformed.
GObj LiveButton(const ArchiveSpec& side) {
  const bool ok = side.archiveType == kArchive_Intrinsic && side.data.intrinsicType == kIntrinsic_GObj &&
                  side.info.reference && GObj_Deref(static_cast<GObj>(side.info.reference))->kind == ActionKind;
  Porvane_Assert(ok, 2, "ActionKind_NGArchive() assuming its found an intrinsicGObj when it hasn't.");
  return ok ? static_cast<GObj>(side.info.reference) : kNullMemRef;
}

// The variable part of the live button: its size (a multiple of 4) and, with out, the bytes.
int32_t WriteVariable(GObj button, int32_t encoding, uint8_t* out, int32_t* size) {
  *size = 0;
  const ActionKindData* d = Action_Data(button);
  // Only a link with an address has a variable part; every other button reports size 0 and
  // success.
  if (d->buttonType != kButton_LinkToURL || !d->url) return 0;
  const char16_t* url = GMem_Ptr<char16_t>(d->url);
  const int32_t length = UTF16char_strlen(url);
  int32_t lossy = 0;
  // This runs once with a null buffer to measure and once to write, and both runs must use the
  // same encoding, or the size already put in the header would not fit the text.
  const int32_t bytes = ExternalizeUTF16StringAs8Bit(out, encoding, url, length, &lossy);
  const int32_t padded = RoundUp4(bytes);
  // The padding is zeroed so the image holds no stray bytes: 9 bytes of text become 12, the last
  // three zero.
  if (out) std::memset(out + bytes, 0, static_cast<size_t>(padded - bytes));
  *size = padded;
  // Lost characters are reported only after the size is set, so a caller that goes on despite the
  // warning has a usable size.
  return lossy ? kFileErr_LossyText : 0;
}

int32_t SizeRequest(ArchiveRequest* request) {
  const ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  // An intrinsic destination is a fixed structure, so its size is known without looking at the
  // source.
  if (dst.archiveType == kArchive_Intrinsic) {
    dst.size = kIntrinsicBytes;
    return 0;
  }
  if (src.archiveType == kArchive_Intrinsic) {
    const GObj button = LiveButton(src);
    if (!button) return kArchiveErr_Malformed;
    int32_t variable = 0;
    const int32_t result = WriteVariable(button, Encoding(dst), nullptr, &variable);
    dst.size = kHeadBytes + variable;
    return result;
  }
  if (Oldest(dst)) {
    dst.size = kFixedBytes;
    return 0;
  }
  Layout layout;
  const int32_t result = Parse(src, &layout);
  if (File_ErrorIsFatal(result)) {
    dst.size = 0;
    return result;
  }
  // The size is built from the variable part, not copied from the source's total, because
  // conversion cuts a longer fixed part to twelve bytes. A source of 44 bytes with 16 fixed ones
  // has 16 variable bytes and needs 40 here.
  dst.size = kHeadBytes + layout.variableSize;
  return result;
}

int32_t ButtonToInternal(const ArchiveSpec& src, const ArchiveSpec& dst) {
  const GObj button = LiveButton(src);
  if (!button) return kArchiveErr_Malformed;
  int32_t variable = 0;
  int32_t result = WriteVariable(button, Encoding(dst), nullptr, &variable);
  // Room is checked against the measured size before the first byte is written.
  if (!dst.data.address || Available(dst) < kHeadBytes + variable) return kArchiveErr_Malformed;
  uint8_t* out = dst.data.address;
  std::memset(out, 0, static_cast<size_t>(kHeadBytes + variable));
  PutHeader(out, variable);
  const ActionKindData* d = Action_Data(button);
  const INT_Rect& bounds = GObj_Deref(button)->bounds;
  uint8_t* fixed = out + kHeaderBytes;
  LE_Put16(fixed, static_cast<uint16_t>(d->buttonType));
  LE_Put16(fixed + 2, d->flags);
  LE_Put16(fixed + 4, static_cast<uint16_t>(d->param));
  LE_Put16(fixed + 6, static_cast<uint16_t>(d->linkId));
  // The position comes from the object's bounds, not from the button's own data. Each field keeps
  // the low 16 bits, and InternalToIntrinsic reads them back as signed, so -3 is stored as 0xFFFD
  // and returns as -3.
  LE_Put16(fixed + 8, static_cast<uint16_t>(bounds.left));
  LE_Put16(fixed + 10, static_cast<uint16_t>(bounds.top));
  int32_t written = 0;
  File_AccumulateError(&result, WriteVariable(button, Encoding(dst), out + kHeadBytes, &written));
  // The header already states the measured size, so a second pass of another length would leave an
  // image that contradicts itself.
  return written == variable ? result : kArchiveErr_Malformed;
}

int32_t InternalToIntrinsic(const ArchiveSpec& src, const ArchiveSpec& dst) {
  auto* in = reinterpret_cast<ActionIntrinsic*>(IntrinsicArchiveOffset_UTIL(&dst, 0));
  // The structure is reset before the source is parsed, so a failure further down leaves defaults
  // in the fields not yet read, not old contents.
  if (!in || (dst.size >= 0 && dst.size < kIntrinsicBytes)) return kArchiveErr_Malformed;
  *in = ActionIntrinsic{};
  Layout layout;
  int32_t result = Parse(src, &layout);
  if (File_ErrorIsFatal(result)) return result;
  const uint8_t* fixed = src.data.address + layout.fixedOffset;
  const int32_t type = FixedType(fixed);
  if (type < 0 || type >= kButtonTypeCount) return kFileErr_UnknownObject;
  in->buttonType = type;
  in->flags = LE_Get16(fixed + 2);
  in->param = static_cast<int16_t>(LE_Get16(fixed + 4));
  in->linkId = static_cast<int16_t>(LE_Get16(fixed + 6));
  in->x = static_cast<int16_t>(LE_Get16(fixed + 8));
  in->y = static_cast<int16_t>(LE_Get16(fixed + 10));
  const uint8_t* variable = src.data.address + layout.variableOffset;
  if (type != kButton_LinkToURL) {
    // A type that uses no variable part but has one is treated as written by a newer version: the
    // bytes are ignored and the result says so.
    if (layout.variableSize > 0) File_AccumulateError(&result, kArchiveErr_NewerData);
    return result;
  }
  if (layout.variableSize == 0) return result;
  if (File_AccumulateError(&result, CheckAddress(variable, layout.variableSize))) return result;
  int32_t lossy = 0;
  // With a null buffer the call only counts UTF-16 units; the handle then takes two bytes for
  // each, 20 for 10 units. The second call fills it.
  const int32_t units = InternalizeExternal8BitString(nullptr, variable, layout.variableSize, Encoding(src), &lossy);
  if (units <= 0) return kArchiveErr_Malformed;
  const MemRef url = GMem_NewHandle(static_cast<uint32_t>(units) * 2, kGMemFlag_Clear, "URLButton:URL", 0);
  if (!url) return kFileErr_Memory;
  lossy = 0;
  InternalizeExternal8BitString(GMem_Ptr<char16_t>(url), variable, layout.variableSize, Encoding(src), &lossy);
  // Nothing after the allocation can return early, so the handle always reaches the structure,
  // which holds it from here on.
  in->url = url;
  if (lossy) File_AccumulateError(&result, kFileErr_LossyText);
  return result;
}

int32_t ExternalToInternal(const ArchiveSpec& src, const ArchiveSpec& dst) {
  Layout layout;
  int32_t result = Parse(src, &layout);
  if (File_ErrorIsFatal(result)) return result;
  const uint8_t* fixed = src.data.address + layout.fixedOffset;
  const int32_t type = FixedType(fixed);
  // An unknown type, negative ones too, leaves the object out.
  if (type < 0 || type >= kButtonTypeCount) return kFileErr_UnknownObject;
  const uint8_t* variable = src.data.address + layout.variableOffset;
  // Only link addresses are checked here. Other types' variable bytes are copied on as they are,
  // and InternalToIntrinsic later reports them as newer data.
  if (type == kButton_LinkToURL && File_AccumulateError(&result, CheckAddress(variable, layout.variableSize)))
    return result;
  if (!dst.data.address || Available(dst) < kHeadBytes + layout.variableSize) return kArchiveErr_Malformed;
  uint8_t* out = dst.data.address;
  PutHeader(out, layout.variableSize);
  std::memcpy(out + kHeaderBytes, fixed, kFixedBytes);
  // In the oldest form a page link may hold 0xFFFF in its flags field; it becomes 0, so the
  // internal image does not carry every flag set.
  if (Oldest(src) && type == kButton_LinkToPage && LE_Get16(fixed + 2) == 0xFFFF) LE_Put16(out + kHeaderBytes + 2, 0);
  // The address is copied without conversion to another encoding; it is decoded only in
  // InternalToIntrinsic.
  if (layout.variableSize > 0) std::memcpy(out + kHeadBytes, variable, static_cast<size_t>(layout.variableSize));
  return result;
}

int32_t InternalToExternal(const ArchiveSpec& src, const ArchiveSpec& dst) {
  Layout layout;
  int32_t result = Parse(src, &layout);
  if (File_ErrorIsFatal(result)) return result;
  const uint8_t* fixed = src.data.address + layout.fixedOffset;
  if (Oldest(dst)) {
    // The oldest form has no variable part, and button types numbered after the page link are
    // refused rather than written as something else.
    if (FixedType(fixed) > kButton_LinkToPage) return kFileErr_NotStorable;
    if (!dst.data.address || Available(dst) < kFixedBytes) return kArchiveErr_Malformed;
    std::memcpy(dst.data.address, fixed, kFixedBytes);
    return result;
  }
  if (!dst.data.address || Available(dst) < kHeadBytes + layout.variableSize) return kArchiveErr_Malformed;
  PutHeader(dst.data.address, layout.variableSize);
  std::memcpy(dst.data.address + kHeaderBytes, fixed, kFixedBytes);
  std::memcpy(dst.data.address + kHeadBytes, src.data.address + layout.variableOffset,
              static_cast<size_t>(layout.variableSize));
  return result;
}

}  // namespace

// The internal image is the middle step of every conversion: live button to internal to external
// when saving, and the reverse when loading. No branch joins the external and intrinsic forms
// directly.
int32_t ActionKind_NGArchive(ArchiveRequest* request, GObj) {
  DEBUG_ValidateArchiveRequest(request, 0, 0, 0, 1);
  if (request->iRequest == kArchiveOp_SizeDest) return SizeRequest(request);
  if (request->iRequest != kArchiveOp_Convert) {
    Porvane_Assert(0, 2, "ActionNG: Unrecognized NG request.");
    return kArchiveErr_Malformed;
  }
  const ArchiveSpec& src = request->iSource;
  const ArchiveSpec& dst = request->oDest;
  if (dst.archiveType == kArchive_Intrinsic && src.archiveType == kArchive_Internal) return InternalToIntrinsic(src, dst);
  if (dst.archiveType == kArchive_Internal && src.archiveType == kArchive_Intrinsic) return ButtonToInternal(src, dst);
  if (dst.archiveType == kArchive_Internal && src.archiveType == kArchive_External) return ExternalToInternal(src, dst);
  if (dst.archiveType == kArchive_External && src.archiveType == kArchive_Internal) return InternalToExternal(src, dst);
  Porvane_Assert(0, 2, "ActionNG: Doesn't know how to make that conversion.");
  return kArchiveErr_Malformed;
}

int32_t ActionButtonArchiveDataThreadProc(ArchiveRequest* request, GObj gobj) {
  const ArchiveSpec& dst = request->oDest;
  if (!gobj || dst.archiveType != kArchive_External || dst.info.version.componentVersion > kLastOldDataThreadVersion)
    return DataThreadArchiveUtil_Cells(request);
  const GObjRecord* rec = GObj_Deref(gobj);
  WebShortType n = 0;
  Web_GetThreadLength(rec->parents, &n);
  for (WebShortType i = 0; i < n; ++i) {
    const GObj t = GObj_GetParent(gobj, i);
    // In these older versions every parent of the button must be a point; one other or missing
    // parent makes the object unstorable, whatever its button type.
    if (!t || !Genus_IsA(GObj_Deref(t)->genus, Point_Genus)) return kFileErr_NotStorable;
  }
  WebShortType cells = 0;
  const WebCell* options = Web_GetThreadCellsAndLength(rec->data, &cells);
  // Only animation buttons with a full set of option cells for each root are translated, since the
  // loop below steps through the options by kRootOptionCells. Any other thread is written as it
  // stands.
  if (Action_Data(gobj)->buttonType != kButton_Animate || cells != n * kRootOptionCells || n == 0)
    return DataThreadArchiveUtil_Cells(request);
  // The old form holds one cell per root: its flags and the nearest preset speed. It is
  // written from an internal image of those cells in place of the live ones.
  std::vector<uint8_t> legacy(kDataThreadHeaderBytes + 4u * n);
  const uint16_t ids[2] = {static_cast<uint16_t>(rec->relation), 0};
  std::memcpy(legacy.data(), ids, sizeof ids);
  for (WebShortType i = 0; i < n; ++i) {
    const WebCell cell = AnimRootOptions_LegacyCell(options + i * kRootOptionCells);
    std::memcpy(legacy.data() + kDataThreadHeaderBytes + 4u * i, &cell, sizeof cell);
  }
  // Only the source is replaced in the copy. Its address points into the local vector, so the
  // image must be used up before this function returns.
  ArchiveRequest old = *request;
  old.iSource.archiveType = kArchive_Internal;
  old.iSource.size = static_cast<int32_t>(legacy.size());
  old.iSource.data.address = legacy.data();
  old.iSource.info.version = dst.info.version;
  old.advancePtrs = request->advancePtrs;
  const int32_t result = DataThreadArchiveUtil_Cells(&old);
  // The destination is handed back because the call worked on the copy; any change it made there
  // would otherwise be lost to the caller.
  request->oDest = old.oDest;
  // The copy's source was the temporary image, so the caller's real source has to be stepped over
  // by hand. An intrinsic source has no bytes to skip.
  if (request->advancePtrs && request->iSource.archiveType != kArchive_Intrinsic && request->iSource.size > 0)
    request->iSource.data.address += request->iSource.size;
  return result;
}

// Stage 0 may swap the parents for a thread of points alone and keep the real thread in saved;
// stages 1 and 2 put it back. The caller must set saved to kEmptyThread before stage 0, which
// leaves it alone when nothing is swapped.
int32_t ActionKind_streamOutFilter(GObj gobj, uint16_t, GObjArchiveInfo* info, int stage, void* saved) {
  auto* original = static_cast<WebThread*>(saved);
  GObjRecord* rec = GObj_Deref(gobj);
  if (stage == 1 || stage == 2) {
    // An empty saved thread means there is nothing to restore, so these stages may follow any
    // outcome of stage 0 and may both run.
    if (original && *original != kEmptyThread) {
      WebThread filtered = rec->parents;
      rec->parents = *original;
      *original = kEmptyThread;
      Web_DisposeThread(&filtered);
    }
    return 0;
  }
  if (stage != 0) {
    Porvane_Assert(0, 2, "ActionKind_streamOutFilter() called for an unknown stage.");
    return 0;
  }
  if (!info || info->componentVersion >= kCurrentComponentVersion || Action_Data(gobj)->buttonType != kButton_Move ||
      !original)
    return 0;
  WebShortType n = 0;
  Web_GetThreadLength(rec->parents, &n);
  WebThread points = kEmptyThread;
  bool dropped = false;
  for (WebShortType i = 0; i < n; ++i) {
    const GObj t = GObj_GetParent(gobj, i);
    if (t && Genus_IsA(GObj_Deref(t)->genus, Point_Genus)) {
      if (!Web_AddCellToThread(&points, t)) {
        // The parents are still untouched here, so freeing the partial list undoes everything.
        Web_DisposeThread(&points);
        return kFileErr_Memory;
      }
    } else {
      dropped = true;
    }
  }
  // A button with no point among its parents cannot be kept in the older format. Nothing was added
  // to the list, so there is nothing to free.
  if (points == kEmptyThread) return kFileErr_NotStorable;
  if (!dropped) {
    Web_DisposeThread(&points);
    return 0;
  }
  // The record is looked up again after the list was built, rather than trusting a pointer held
  // across those allocations.
  rec = GObj_Deref(gobj);
  *original = rec->parents;
  // With parents point, circle, point, the save sees the two points in their old order. The result
  // tells the caller that something was left out.
  rec->parents = points;
  return kFileErr_PartlySaved;
}
