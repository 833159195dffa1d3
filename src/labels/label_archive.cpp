// The label data's archive. The text is UTF-16 inside the program and 8-bit in files, so
// every conversion counts the converted length first and then converts into the
// destination. External records come from files: their sizes and lengths are checked
// against the record before anything is read, and never reach an assertion.
#include "labels/label_archive.h"

#include <cstring>

#include "books/archive_request.h"
#include "gobjdefs/gobj.h"
#include "labels/label_data.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_archive.h"
#include "porvane/text/text_convert.h"

namespace {

// The same number is set as the encoding option in label_notation.cpp, where parameter names are
// then read as char16_t.
constexpr int32_t kUTF16 = 8;
constexpr int32_t kUTF8 = 9;
constexpr int32_t kRecordBytes = 48;
constexpr int32_t kExternalHeader = 24;
constexpr int32_t kMaxStoredState = 8;
constexpr int32_t kMaxExternalText = 0xFFFF;

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

int32_t InternalSize(int32_t units) { return 2 * units + kRecordBytes + 2; }
// Header, text and a zero byte, rounded up to an even size. Three text bytes give 29 & ~1 = 28,
// which is exactly 24 + 3 + 1; four give 30, one byte of it padding.
int32_t ExternalSize(int32_t bytes) { return (bytes + 26) & ~1; }

// An 8-bit encoding for a file side (a side that names UTF-16 is written as UTF-8).
int32_t FileEncoding(const ArchiveSpec& side) {
  const int32_t e = side.info.version.characterEncoding;
  return e == kUTF16 ? kUTF8 : e;
}

// The result points into the object or the caller's record, not to a copy, so a destination
// written through it changes the label in place.
LabelData* LiveLabel(const ArchiveSpec& side) {
  switch (side.data.intrinsicType) {
    case kIntrinsic_GObj:
    case kIntrinsic_Label:
      return &GObj_Deref(static_cast<GObj>(side.info.reference))->label;
    case kIntrinsic_Address:
    case kIntrinsic_Address7:
      return reinterpret_cast<LabelData*>(side.info.reference);
    default:
      Porvane_Assert(0, 2, "Label_Archive() doesn't know how to go intrinsic with this label data");
      return nullptr;
  }
}

// The source's fields and text, whatever its form.
struct Source {
  LabelData fields{};
  // Borrowed from the live label or from the source record, never owned. It must stay readable
  // until the last Convert call, which is why the old label is disposed of only after that.
  const void* text = nullptr;
  int32_t count = 0;  // units of the source's encoding
  int32_t encoding = kUTF16;
};

int32_t ReadSource(const ArchiveSpec& src, Source* out) {
  switch (src.archiveType) {
    case kArchive_Intrinsic: {
      Porvane_Assert(src.size == -1, 1, "labels: Label_Archive found unexpected intrinsic srcSize value.");
      const LabelData* live = LiveLabel(src);
      // A plain copy that also carries the live label's block pointer and notation reference. The
      // source still owns both, so each destination clears them before it keeps the fields.
      out->fields = *live;
      out->text = LabelData_Text(live, &out->count);
      return 0;
    }
    case kArchive_Internal: {
      std::memcpy(&out->fields, src.data.address, kRecordBytes);
      // A negative stored length reads as an empty text.
      out->count = out->fields.length > 0 ? out->fields.length : 0;
      Porvane_Assert(src.size == -1 || src.size == InternalSize(out->count), 1,
                     "labels: Label_Archive found unexpected internal srcSize value.");
      out->text = src.data.address + kRecordBytes;
      return 0;
    }
    case kArchive_External: {
      const uint8_t* in = src.data.address;
      if (src.size < kExternalHeader) return kArchiveErr_Malformed;
      const int32_t state = GetU16(in);
      if (state > kMaxStoredState) return kLabelArchive_SkipObject;
      // At most 65535, so the sum in the next check cannot overflow. A text of 3 bytes needs a
      // record of at least 24 + 3 + 1 = 28 bytes.
      const int32_t n = GetU16(in + 22);
      // The text and its terminator must lie inside the record.
      if (kExternalHeader + n + 1 > src.size) return kArchiveErr_Malformed;
      LabelData& f = out->fields;
      f.state = state;
      f.shown = GetU16(in + 2);
      f.aux = GetU16(in + 4);
      // The narrowing cast brings the sign back: the stored 0xFFFE becomes -2 rather than 65534.
      f.offsetX = static_cast<int16_t>(GetU16(in + 6));
      f.offsetY = static_cast<int16_t>(GetU16(in + 8));
      Arch_ExternalToInternalFloats(&f.position, in + 14, 1);
      out->text = in + kExternalHeader;
      out->count = n;
      out->encoding = FileEncoding(src);
      return 0;
    }
    default:
      Porvane_Assert(0, 2, "labels: Label_Archive found an unknown source archiveType.");
      return kLabelArchive_UnknownRequest;
  }
}

// Converts the source text into the destination encoding (destination null: only counts).
int32_t Convert(void* destination, int32_t encoding, const Source& src, int32_t* lossy) {
  // With equal encodings the bytes are copied as they are: the count is the source's own and the
  // lossy flag is left untouched.
  if (encoding == src.encoding) {
    const size_t unit = encoding == kUTF16 ? 2 : 1;
    if (destination) std::memcpy(destination, src.text, unit * static_cast<size_t>(src.count));
    return src.count;
  }
  return TextConvert_ConvertCharacterRun(destination, encoding, src.text, src.count, src.encoding, lossy);
}

}  // namespace

int32_t Label_Archive(ArchiveRequest* request) {
  Porvane_Assert(request->iRequest != kArchiveOp_Swap, 2, "labels: Label_Archive doesn't support swapping.");
  Porvane_Assert(request->advancePtrs == 0, 2, "labels: Label_Archive doesn't support advancePointers true.");
  if (request->iRequest != kArchiveOp_Convert && request->iRequest != kArchiveOp_SizeDest) {
    Porvane_Assert(0, 2, "ioParam->iRequest unrecognized in Label_Archive");
    return kLabelArchive_UnknownRequest;
  }
  ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  Source source;
  // A source that fails to read ends the request before the destination is looked at, so an
  // existing label or buffer keeps its contents.
  if (const int32_t failed = ReadSource(src, &source)) return failed;
  const bool toFile = dst.archiveType == kArchive_External;
  Porvane_Assert(toFile || source.encoding == kUTF16 || src.archiveType == kArchive_External, 2,
                 "LabelArchive():CopyToExternalarchive:Currently only equipped and expecting UTF16 internal/intrinsic "
                 "sources.");
  const int32_t encoding = toFile ? FileEncoding(dst) : kUTF16;
  int32_t lossy = 0;
  const int32_t converted = Convert(nullptr, encoding, source, &lossy);
  // A UTF-16 text longer than a label can hold, or a file text longer than its length field.
  if (!toFile && converted > 0x7FFF) return kArchiveErr_Malformed;
  // Sizing and writing both use this value, so a buffer allocated from the reported size fits what
  // is written. A converted text of 70000 bytes gives 0 here, and so a record of 26 bytes.
  const int32_t written = toFile && converted > kMaxExternalText ? 0 : converted;

  if (request->iRequest == kArchiveOp_SizeDest) {
    dst.size = toFile ? ExternalSize(written) : InternalSize(converted);
    return 0;
  }
  int32_t result = 0;
  switch (dst.archiveType) {
    case kArchive_Intrinsic: {
      LabelData* live = LiveLabel(dst);
      LabelData fresh = source.fields;
      // The copied fields still refer to the source's notation and text block. Keeping them would
      // give two labels the same memory to free; with length 0, LabelData_SetText also finds no
      // old block to free.
      fresh.labelMFS = kNullMemRef;
      fresh.length = 0;
      std::memset(&fresh.text, 0, sizeof fresh.text);
      char16_t small[16];
      // Texts under 16 units use the stack buffer. Either way the units are only a stepping stone:
      // LabelData_SetText makes its own copy, inline up to four units and in a block above that,
      // so the buffer can be freed right after it.
      char16_t* units = converted < 16 ? small : static_cast<char16_t*>(Porv_malloc(2 * static_cast<size_t>(converted), "labels:Label_Archive"));
      if (!units) return kArchiveErr_Memory;
      Convert(units, kUTF16, source, &lossy);
      const int ok = LabelData_SetText(&fresh, units, converted, "labels:Label_Archive");
      if (units != small) Porv_free(units);
      if (!ok) return kArchiveErr_Memory;
      // The old record goes only once the new one is complete.
      Label_DisposeLabelData(live);
      *live = fresh;
      break;
    }
    case kArchive_Internal: {
      LabelData record = source.fields;
      record.labelMFS = kNullMemRef;
      std::memset(&record.text, 0, sizeof record.text);
      // Here the length counts the units that follow the record, even for short texts. A live
      // record differs: there a length above 0 means a heap block, and a text of three units has
      // length 0. The text field itself is zeroed, as a pointer would mean nothing to a reader.
      record.length = static_cast<int16_t>(converted);
      std::memcpy(dst.data.address, &record, kRecordBytes);
      auto* text = dst.data.address + kRecordBytes;
      Convert(text, kUTF16, source, &lossy);
      // The terminator is written as two bytes at 2 * converted, the last two that InternalSize
      // counts. Five units fill bytes 48 to 57, and the zero takes 58 and 59 of the 60.
      text[2 * converted] = text[2 * converted + 1] = 0;
      break;
    }
    case kArchive_External: {
      const LabelData& f = source.fields;
      // Checked before the first write, so a refused label leaves the destination buffer as it
      // was.
      if (dst.info.version.componentVersion == 1 && f.state > kMaxStoredState) return kLabelArchive_CannotSave;
      uint8_t* out = dst.data.address;
      // Clearing the whole record first supplies the zero fields at 10 and 12, the byte that ends
      // the text and any padding; the code below writes none of these itself.
      std::memset(out, 0, static_cast<size_t>(ExternalSize(written)));
      PutU16(out, static_cast<uint32_t>(f.state));
      PutU16(out + 2, static_cast<uint32_t>(f.shown));
      PutU16(out + 4, static_cast<uint32_t>(f.aux));
      PutU16(out + 6, static_cast<uint16_t>(f.offsetX));
      PutU16(out + 8, static_cast<uint16_t>(f.offsetY));
      Arch_InternalToExternalFloats(out + 14, &f.position, 1);
      PutU16(out + 22, static_cast<uint32_t>(written));
      if (written == converted) {
        Convert(out + kExternalHeader, encoding, source, &lossy);
      } else {
        File_AccumulateError(&result, kArchiveErr_PartlySaved);  // too long for the record: stored empty
      }
      break;
    }
    default:
      Porvane_Assert(0, 2, "labels: Label_Archive found an unknown destination archiveType.");
      return kLabelArchive_UnknownRequest;
  }
  // Loss is reported only after the destination is written: the label is stored, and the code
  // tells the caller that characters changed. A sizing request has returned 0 before this point.
  if (lossy) File_AccumulateError(&result, kLabelArchive_Lossy);
  return result;
}
