// The measurement archive. The text part goes first and is the text kind's; what it holds is
// chosen here: while a live measurement is archived its shown tree is replaced by its custom
// name (origin 2, versions 3 and later) or by an empty node, so that a template's text is
// never stored and is rebuilt from the template when the measurement is read.
//
// Older documents kept the whole shown text ("AB = 3.2 cm") with the length of its name;
// reading them cuts the text to the name, which becomes the custom name.
#include "gobjdefs/measure_archive.h"

#include <algorithm>
#include <climits>

#include "calc/value_kinds.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "gobjdefs/text_archive.h"
#include "mfs/mfs_node.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kInternalPartBytes = 6;
constexpr int32_t kVersion1PartBytes = 8;
constexpr int32_t kVersion2MinimumBytes = 10;
constexpr uint16_t kMaxPrecision = 5;
constexpr uint16_t kMaxVersion1Precision = 4;
constexpr uint16_t kMaxNameOrigin = 3;

int32_t RoundUp4(int32_t n) { return (n + 3) & ~3; }
int32_t Version(const ArchiveSpec& side) { return side.info.version.componentVersion; }
bool IsExternal(const ArchiveSpec& side) { return side.archiveType == kArchive_External; }
bool IsVersion1(const ArchiveSpec& side) { return IsExternal(side) && Version(side) <= 1; }
bool IsVersion2(const ArchiveSpec& side) { return IsExternal(side) && Version(side) == 2; }
int32_t Available(const ArchiveSpec& side) { return side.size >= 0 ? side.size : INT32_MAX; }
int32_t PartBytesFor(const ArchiveSpec& destination) {
  return IsVersion1(destination) ? kVersion1PartBytes : kInternalPartBytes;
}

// Where the side's measurement part begins and how long it is; 0 or 37.
int32_t LocatePart(const ArchiveSpec& side, int32_t* start, int32_t* size) {
  *size = 0;
  if (TextKind_AdvancePastNGExternalArchive(&side, start)) return kArchiveErr_Malformed;
  const int32_t available = Available(side);
  if (IsVersion1(side)) {
    *size = kVersion1PartBytes;
  } else {
    if (*start > available - 2) return kArchiveErr_Malformed;
    *size = LE_Get16(side.data.address + *start);
    if (!IsExternal(side)) {
      // Internal images are ours and always 6 bytes; only a damaged copy says otherwise.
      if (*size != kInternalPartBytes)
        Porvane_Assert(0, 0,
                       "MeasureKind_AdvancePastNGExternalInternalArchive() finds an internal f2 archive of wrong size.");
      *size = kInternalPartBytes;
    } else if (*size < (IsVersion2(side) ? kVersion2MinimumBytes : kInternalPartBytes)) {
      return kArchiveErr_Malformed;
    }
  }
  return *start > available - *size ? kArchiveErr_Malformed : 0;
}

void PutPart(uint8_t* p, uint16_t a, uint16_t b, uint16_t c) {
  LE_Put16(p, a);
  LE_Put16(p + 2, b);
  LE_Put16(p + 4, c);
}

// The destination's pad after its measurement part.
void ClearPad(const ArchiveSpec& destination, int32_t partEnd) {
  const int32_t end = std::min(RoundUp4(partEnd), Available(destination));
  for (int32_t i = partEnd; i < end; ++i) destination.data.address[i] = 0;
}

MeasureAllocData* CreationRecord(const ArchiveSpec& destination) {
  Porvane_Assert(destination.data.intrinsicType == kIntrinsic_NGArchive ||
                     destination.data.intrinsicType == kIntrinsic_Address,
                 2, "MeasureKind_NGArchive(): Copying to a non-NGArchive intrinsic!");
  return reinterpret_cast<MeasureAllocData*>(IntrinsicArchiveOffset_UTIL(&destination, 0));
}

// Internal -> creation record.
int32_t ToCreationRecord(ArchiveRequest* request, GObj gobj) {
  const ArchiveSpec& src = request->iSource;
  MeasureAllocData* data = CreationRecord(request->oDest);
  *data = MeasureAllocData{};
  int32_t result = TextKind_NGArchive(request, gobj);
  // The text part starts in the style of values, not of captions, until the object's own is
  // read.
  TextType_GetStyle(&data->text.style, kTextType_Measure, gSketch);
  int32_t start = 0, size = 0;
  if (!File_ErrorIsFatal(result)) File_AccumulateError(&result, LocatePart(src, &start, &size));
  if (File_ErrorIsFatal(result)) {
    TextKind_postAllocInit(kNullMemRef, &data->text);
    return result;
  }
  const uint8_t* part = src.data.address + start;
  data->nameOrigin = std::min(LE_Get16(part + 2), kMaxNameOrigin);
  data->precision = std::min(LE_Get16(part + 4), kMaxPrecision);
  if (data->nameOrigin == kNameOrigin_Custom) {
    // The text part held the custom name; the shown text is built later.
    data->customName = data->text.root;
    data->text.root = MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
    if (!data->text.root) {
      MFS_DisposeSubexpression(data->customName);
      data->customName = kNullMemRef;
      return kFileErr_Memory;
    }
  }
  return result;
}

// The measurement part of an old document: the name the user kept is the start of the
// shown text, cut to its stored length.
uint16_t OriginFromOldText(const ArchiveSpec& internal, uint16_t nameLength, uint16_t templateFlag) {
  if (templateFlag) return kNameOrigin_Template;
  uint16_t length = nameLength;
  if (!TextArchive_TruncateName(internal.data.address, Available(internal), &length)) return kNameOrigin_Template;
  return length > 0 ? kNameOrigin_Custom : kNameOrigin_None;
}

// Any conversion but to a creation record, once the text part is written.
int32_t ConvertPart(ArchiveRequest* request, GObj live) {
  const ArchiveSpec& src = request->iSource;
  const ArchiveSpec& dst = request->oDest;
  int32_t out = 0;
  if (TextKind_AdvancePastNGExternalArchive(&dst, &out)) return kArchiveErr_Malformed;
  const int32_t partBytes = PartBytesFor(dst);
  if (out > Available(dst) - partBytes) return kArchiveErr_Malformed;
  uint8_t* into = dst.data.address + out;
  int32_t result = 0;
  if (src.archiveType == kArchive_Intrinsic) {
    const ValueKindData* m = Value_Data(live);
    PutPart(into, kInternalPartBytes, static_cast<uint16_t>(m->nameOrigin), static_cast<uint16_t>(m->precision));
    ClearPad(dst, out + partBytes);
    return 0;
  }
  int32_t start = 0, size = 0;
  if (LocatePart(src, &start, &size)) return kArchiveErr_Malformed;
  const uint8_t* part = src.data.address + start;
  if (!IsExternal(src)) {
    const uint16_t origin = LE_Get16(part + 2), precision = LE_Get16(part + 4);
    if (IsVersion1(dst)) {
      PutPart(into, 0, 0, 1);
      LE_Put16(into + 6, std::min(precision, kMaxVersion1Precision));
    } else {
      PutPart(into, kInternalPartBytes, origin, precision);
    }
  } else if (IsVersion1(src) || IsVersion2(src)) {
    const int32_t at = IsVersion2(src) ? 2 : 0;
    const uint16_t nameLength = LE_Get16(part + at);
    const uint16_t templateFlag = LE_Get16(part + at + 4);
    const uint16_t precision = std::min(LE_Get16(part + at + 6), kMaxPrecision);
    PutPart(into, kInternalPartBytes, OriginFromOldText(dst, nameLength, templateFlag), precision);
  } else {
    PutPart(into, kInternalPartBytes, LE_Get16(part + 2), LE_Get16(part + 4));
    if (size > kInternalPartBytes) File_AccumulateError(&result, kArchiveErr_NewerData);
  }
  ClearPad(dst, out + partBytes);
  return result;
}

int32_t Archive(ArchiveRequest* request, GObj live) {
  ArchiveSpec& dst = request->oDest;
  if (request->iRequest == kArchiveOp_SizeDest) {
    if (dst.archiveType == kArchive_Intrinsic) {
      dst.size = sizeof(MeasureAllocData);
      return 0;
    }
    const int32_t result = TextKind_NGArchive(request, live);
    dst.size = RoundUp4(dst.size + PartBytesFor(dst));
    return result;
  }
  if (dst.archiveType == kArchive_Intrinsic) return ToCreationRecord(request, live);
  int32_t result = TextKind_NGArchive(request, live);
  if (File_ErrorIsFatal(result)) return result;
  File_AccumulateError(&result, ConvertPart(request, live));
  return result;
}

}  // namespace

int32_t MeasureKind_NGArchive(ArchiveRequest* request, GObj gobj) {
  DEBUG_ValidateArchiveRequest(request, 0, 0, 0, 1);
  if (request->iRequest != kArchiveOp_Convert && request->iRequest != kArchiveOp_SizeDest) {
    Porvane_Assert(0, 2, "MeasureKind_NGArchive() can't handle this message.");
    return kArchiveErr_Malformed;
  }
  const ArchiveSpec& src = request->iSource;
  if (src.archiveType != kArchive_Intrinsic) return Archive(request, gobj);
  Porvane_Assert(src.data.intrinsicType == kIntrinsic_GObj, 2, "MeasureKind_NGArchive() can't handle this message.");
  const GObj live = static_cast<GObj>(src.info.reference);
  Porvane_Assert(Value_IsValueKind(live), 2, "MeasureKind_NGArchive() can't handle this message.");
  // The text part written is the custom name, or nothing.
  MemRef written = MeasureKind_StoredName(live);
  MemRef empty = kNullMemRef;
  if (!written || Version(request->oDest) < 3) {
    empty = MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
    if (!empty) return kFileErr_Memory;
    written = empty;
  }
  const MemRef shown = MetaText_Data(live)->root;
  MetaText_Data(live)->root = written;
  const int32_t result = Archive(request, live);
  MetaText_Data(live)->root = shown;
  if (empty) MFS_DisposeSubexpression(empty);
  return result;
}

MemRef MeasureKind_StoredName(GObj live) {
  const ValueKindData* m = Value_Data(live);
  return m->nameOrigin == kNameOrigin_Custom ? m->customName : kNullMemRef;
}

int32_t MeasureKind_AdvancePastNGExternalInternalArchive(const ArchiveSpec* side, int32_t* end) {
  *end = 0;
  Porvane_Assert(side->archiveType == kArchive_Internal || side->archiveType == kArchive_External, 2,
                 "MeasureKind_AdvancePastNGExternalInternalArchive() expecting an internal or external archive.");
  int32_t start = 0, size = 0;
  if (LocatePart(*side, &start, &size)) return kArchiveErr_Malformed;
  *end = RoundUp4(start + size);
  return 0;
}
