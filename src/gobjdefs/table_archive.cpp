// The table archive. Byte images come from documents and the clipboard, so every image is
// parsed into a checked layout before anything is copied or read, and every count in it is
// held against the bytes that are really there.
#include "gobjdefs/table_archive.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "books/font_io.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_text.h"
#include "sketch/sketch.h"

namespace {

// The total size counts these 12 bytes, the fixed part and the variable part; the fixed size
// counts the fixed part alone.
constexpr int32_t kHeaderBytes = 12;  // tag, total size, fixed size
constexpr uint8_t kEmptyCell = '0';

// Adding 3 and clearing the low two bits moves n up to a multiple of 4: 13 gives 16, and 16 stays
// 16.
int32_t RoundUp4(int32_t n) { return (n + 3) & ~3; }
int32_t Encoding(const ArchiveSpec& side) { return side.info.version.characterEncoding; }
// A negative size counts as no limit, so only the lengths in the image's own header bound it then.
int32_t Available(const ArchiveSpec& side) { return side.size >= 0 ? side.size : INT32_MAX; }
int32_t UnitWidth(int32_t encoding) { return encoding == kTextEncoding_UTF16 ? 2 : 1; }
int32_t SourceMode() { return gSketch ? gSketch->newGObjSource : kGObjSource_Interactive; }

// Typeface numbers are the document's font table indices, except in tools, which carry the
// numbers as they stand.
bool MapsTypefaces() { return SourceMode() != kGObjSource_RecordingTool && SourceMode() != kGObjSource_PlayingTool; }
// Used while writing; InternalizeTypeface maps back while reading. Both are installed under the
// MapsTypefaces() condition, since mapping on one side alone would change the fonts.
int16_t ExternalizeTypeface(int16_t value, const void*) {
  return static_cast<int16_t>(Font_ExternalizePlatformFontToIndex(value));
}
int16_t InternalizeTypeface(int16_t value, const void*) {
  return static_cast<int16_t>(Font_InternalizeIndexToPlatformFont(value));
}

// Where the parts of an internal or external image are.
struct TableLayout {
  // Offsets count from the start of the image. With a total of 76 and a fixed size of 24, the
  // variable part starts at 12 + 24 = 36 and is 76 - 36 = 40 bytes long.
  int32_t fixedSize = 0;
  int32_t variableOffset = 0;
  int32_t variableSize = 0;
};

// 0 with the layout, 4 when the fixed part is longer than this version reads, or 37.
int32_t Parse(const ArchiveSpec& side, TableLayout* out) {
  if (side.archiveType != kArchive_Internal && side.archiveType != kArchive_External) return kArchiveErr_Malformed;
  const uint8_t* p = side.data.address;
  const int32_t available = Available(side);
  if (!p || available < kHeaderBytes) return kArchiveErr_Malformed;
  const uint32_t tag = LE_Get32(p);
  const uint32_t total = LE_Get32(p + 4);
  const uint32_t fixed = LE_Get32(p + 8);
  // For a total below 12 the unsigned subtraction wraps to a huge value and lets fixed pass, so
  // the separate test of total against the header size is what refuses such an image.
  if (tag != kTableArchiveTag || total > static_cast<uint32_t>(available) || fixed > total - kHeaderBytes ||
      total < kHeaderBytes)
    return kArchiveErr_Malformed;
  // InternalToRecord reads its fields and CopyImage takes its 16 bytes without testing the length
  // again, so a shorter fixed part has to stop here.
  if (fixed < kTableArchiveFixedBytes) return kArchiveErr_Malformed;
  // Our own internal images always have the current fixed part.
  if (side.archiveType == kArchive_Internal && fixed != kTableArchiveFixedBytes) return kArchiveErr_Malformed;
  out->fixedSize = static_cast<int32_t>(fixed);
  out->variableOffset = kHeaderBytes + out->fixedSize;
  out->variableSize = static_cast<int32_t>(total) - out->variableOffset;
  // The layout is complete even for a longer fixed part, so a caller can go on after this result
  // and find the cells behind the extra bytes.
  return out->fixedSize > kTableArchiveFixedBytes ? kArchiveErr_NewerData : 0;
}

// Describes the current form, whatever the source had: for 40 variable bytes the total is 28 + 40
// = 68 and the fixed size 16.
void PutHeader(uint8_t* p, int32_t variableSize) {
  LE_Put32(p, kTableArchiveTag);
  LE_Put32(p + 4, static_cast<uint32_t>(kTableArchiveHeadBytes + variableSize));
  LE_Put32(p + 8, kTableArchiveFixedBytes);
}

// The reference is examined as an object only after both type tests have passed; a null result
// tells the caller to refuse the request.
GObj LiveTable(const ArchiveSpec& side) {
  const bool ok = side.archiveType == kArchive_Intrinsic && side.data.intrinsicType == kIntrinsic_GObj &&
                  Table_IsTable(static_cast<GObj>(side.info.reference));
  Porvane_Assert(ok, 2, "TableKind_NGArchive() assuming its found an intrinsicGObj when it hasn't.");
  return ok ? static_cast<GObj>(side.info.reference) : kNullMemRef;
}

int32_t SizeRequest(ArchiveRequest* request) {
  const ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  // A record has one size whatever the source holds, so the source is not parsed here.
  if (dst.archiveType == kArchive_Intrinsic) {
    dst.size = sizeof(TableArchiveData);
    return 0;
  }
  if (src.archiveType == kArchive_Intrinsic) {
    const GObj table = LiveTable(src);
    if (!table) return kArchiveErr_Malformed;
    int32_t cells = 0;
    // Without a buffer this only measures, in the destination's encoding, because the same cells
    // take a different length in another one.
    const int32_t result = Table_WriteCellsMarkup(table, nullptr, Encoding(dst), &cells);
    dst.size = cells + kTableArchiveHeadBytes;
    return result;
  }
  TableLayout layout;
  const int32_t result = Parse(src, &layout);
  if (File_ErrorIsFatal(result)) {
    dst.size = 0;
    return result;
  }
  // Uses the current head and not the source's, as CopyImage drops extra fixed bytes: a 76-byte
  // image with 24 fixed bytes needs 40 + 28 = 68.
  dst.size = layout.variableSize + kTableArchiveHeadBytes;
  return result;
}

int32_t ObjectToInternal(const ArchiveSpec& src, const ArchiveSpec& dst) {
  const GObj table = LiveTable(src);
  if (!table) return kArchiveErr_Malformed;
  int32_t variable = 0;
  // This first pass only measures, so that the destination's room can be tested before a byte is
  // written.
  int32_t result = Table_WriteCellsMarkup(table, nullptr, Encoding(dst), &variable);
  if (File_ErrorIsFatal(result)) return result;
  if (!dst.data.address || Available(dst) < kTableArchiveHeadBytes + variable) return kArchiveErr_Malformed;
  uint8_t* out = dst.data.address;
  // The fields below fill 10 of the 16 fixed bytes; clearing first leaves the other six zero
  // instead of whatever the buffer held.
  std::memset(out, 0, static_cast<size_t>(kTableArchiveHeadBytes + variable));
  PutHeader(out, variable);
  int32_t rows = 0, columns = 0;
  // Table_WriteCellsMarkup asks the same function, so the counts stored here agree with the cells
  // written as long as the table and the source mode stay the same in between.
  Table_GetArchiveDimensions(table, &rows, &columns);
  const INT_Rect& bounds = GObj_Deref(table)->bounds;
  uint8_t* fixed = out + kHeaderBytes;
  // The low 16 bits are kept: -10 is stored as 0xFFF6, and the signed cast in InternalToRecord
  // gives -10 back.
  LE_Put16(fixed, static_cast<uint16_t>(bounds.left));
  LE_Put16(fixed + 2, static_cast<uint16_t>(bounds.top));
  LE_Put16(fixed + 4, static_cast<uint16_t>(rows));
  LE_Put16(fixed + 6, static_cast<uint16_t>(columns));
  LE_Put16(fixed + 8, Table_Data(table)->dynamicPreviewing ? 1 : 0);
  int32_t written = 0;
  File_AccumulateError(&result, Table_WriteCellsMarkup(table, out + kTableArchiveHeadBytes, Encoding(dst), &written));
  // The header already states the measured length, so a second pass of another length would leave
  // an image that contradicts itself.
  if (written != variable) return kArchiveErr_Malformed;
  return result;
}

int32_t InternalToRecord(const ArchiveSpec& src, const ArchiveSpec& dst) {
  Porvane_Assert(dst.data.intrinsicType == kIntrinsic_NGArchive || dst.data.intrinsicType == kIntrinsic_Address, 2,
                 "GenericNGArchiveUtil found wrong intrinsic dest type.");
  auto* data = reinterpret_cast<TableArchiveData*>(IntrinsicArchiveOffset_UTIL(&dst, 0));
  if (!data) return kArchiveErr_Malformed;
  *data = TableArchiveData{};
  // The record has been reset by now, so a refused image leaves no cells in it.
  TableLayout layout;
  int32_t result = Parse(src, &layout);
  if (File_ErrorIsFatal(result)) return result;
  const uint8_t* fixed = src.data.address + kHeaderBytes;
  data->left = static_cast<int16_t>(LE_Get16(fixed));
  data->top = static_cast<int16_t>(LE_Get16(fixed + 2));
  // Counts are unsigned, unlike the position: 0xFFFF is 65535 rows, not -1.
  data->rows = LE_Get16(fixed + 4);
  data->columns = LE_Get16(fixed + 6);
  data->dynamicPreviewing = LE_Get16(fixed + 8) != 0;
  // The counts have to be in the record before this call, which uses them to read the cells and
  // may lower data->rows when memory is short.
  File_AccumulateError(&result, TableArchiver(data, src.data.address + layout.variableOffset, layout.variableSize,
                                              Encoding(src)));
  return result;
}

// Internal <-> external: the same image, with the first 16 fixed bytes of a longer fixed part.
int32_t CopyImage(const ArchiveSpec& src, const ArchiveSpec& dst) {
  TableLayout layout;
  int32_t result = Parse(src, &layout);
  if (File_ErrorIsFatal(result)) return result;
  if (!dst.data.address || Available(dst) < kTableArchiveHeadBytes + layout.variableSize) return kArchiveErr_Malformed;
  if (Encoding(src) != Encoding(dst)) {
    // Markup is never re-encoded on the way; the reader of the other side would misread it.
    Porvane_Assert(0, 0, "TableKind_NGArchive() asked to copy cells across character encodings.");
    File_AccumulateError(&result, kFileErr_LossyText);
  }
  uint8_t* out = dst.data.address;
  PutHeader(out, layout.variableSize);
  // Bytes are copied as they stand, including those that InternalToRecord does not read.
  TableKind_CopyFixedPart(out + kHeaderBytes, src.data.address + kHeaderBytes);
  std::memcpy(out + kTableArchiveHeadBytes, src.data.address + layout.variableOffset,
              static_cast<size_t>(layout.variableSize));
  return result;
}

}  // namespace

// Both sides need 16 bytes and must not overlap. CopyImage has made sure of the length through
// Parse and its own test of the room.
void TableKind_CopyFixedPart(uint8_t* destination, const uint8_t* source) {
  std::memcpy(destination, source, kTableArchiveFixedBytes);
}

int32_t Table_WriteCellsMarkup(GObj table, uint8_t* buffer, int32_t encoding, int32_t* size) {
  *size = 0;
  int32_t rows = 0, columns = 0;
  Table_GetArchiveDimensions(table, &rows, &columns);
  MFS_StreamOutOptions options{MapsTypefaces() ? ExternalizeTypeface : nullptr, nullptr, 0, encoding};
  const int32_t width = UnitWidth(encoding);
  int32_t result = 0;
  int64_t length = 0;
  std::vector<uint8_t> scratch;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      const TableCell* cell = Table_GetCell(table, r, c);
      const MemRef notation = cell ? cell->notation : kNullMemRef;
      // A cell without a record is written like an empty one, so the image holds exactly rows x
      // columns entries and the reader stays in step.
      if (!notation) {
        if (buffer) buffer[length] = kEmptyCell;
        ++length;
        continue;
      }
      options.flags = 0;
      // The writer counts units, not bytes: 5 units are 10 bytes in UTF-16 and 5 otherwise.
      const int64_t bytes = static_cast<int64_t>(MFS_StreamOut(notation, nullptr, &options)) * width;
      if (buffer) {
        // The writer ends its text with a zero unit, which the archive does not keep.
        scratch.assign(static_cast<size_t>(bytes + width), 0);
        options.flags = 0;
        MFS_StreamOut(notation, scratch.data(), &options);
        std::memcpy(buffer + length, scratch.data(), static_cast<size_t>(bytes));
      }
      // The flags were cleared before the last call, so they speak for this cell alone; a loss is
      // noted and the writing goes on.
      if (options.flags & kMFS_ConversionLossy) File_AccumulateError(&result, kFileErr_LossyText);
      length += bytes;
      // Stopping below the 32-bit limit leaves room for the padding and for the head bytes that
      // callers add to the size.
      if (length > 0x7FFFFF00) return kFileErr_Memory;
    }
  }
  // A length of 13 becomes 16, with three zero bytes after the last cell; TableArchiver allows for
  // up to three such bytes.
  const int32_t padded = RoundUp4(static_cast<int32_t>(length));
  if (buffer) std::memset(buffer + length, 0, static_cast<size_t>(padded - length));
  *size = padded;
  return result;
}

int32_t TableArchiver(TableArchiveData* data, const uint8_t* bytes, int32_t size, int32_t encoding) {
  data->cells = kNullMemRef;
  if (data->rows < 0 || data->columns < 0 || size < 0) return kArchiveErr_Malformed;
  // The product is taken in 64 bits, because two 16-bit counts can exceed an int32: 65535 x 65535
  // is over four billion.
  int64_t count = static_cast<int64_t>(data->rows) * data->columns;
  if (count == 0) return size != 0 ? kArchiveErr_NewerData : 0;
  // Every cell takes at least a byte: more cells than bytes is a damaged count.
  if (count > size) return kArchiveErr_Malformed;
  MemRef cells = GMem_NewHandle(static_cast<uint32_t>(count * sizeof(TableCell)), kGMemFlag_NoReserve,
                                "TableArchiver:ReadVariableLengthArchiveData", 0);
  // With 500 rows of 3 columns, the second attempt asks for 6 cells instead of 1500. The record's
  // row count is lowered too, so that it matches the block, and the unread rows then show up as
  // bytes left over.
  if (!cells && data->rows > 2) {
    data->rows = 2;
    count = static_cast<int64_t>(data->rows) * data->columns;
    cells = GMem_NewHandle(static_cast<uint32_t>(count * sizeof(TableCell)), kGMemFlag_NoReserve,
                           "TableArchiver:ReadVariableLengthArchiveData", 0);
  }
  if (!cells) return kFileErr_Memory;
  // Cells not reached by the loop must read as empty, since Table_DisposeCellBlock looks at every
  // notation in the block after a failure.
  std::memset(GMem_Deref(cells), 0, static_cast<size_t>(count * sizeof(TableCell)));
  MFS_StreamInOptions options{nullptr, MapsTypefaces() ? InternalizeTypeface : nullptr, encoding, 0, 0};
  MFS_StreamCursor cursor{};
  cursor.inOptions = &options;
  cursor.unitWidth = UnitWidth(encoding);
  cursor.position = const_cast<unsigned char*>(bytes);
  cursor.end = bytes + size;
  int32_t result = 0;
  for (int64_t i = 0; i < count && !File_ErrorIsFatal(result); ++i) {
    // Counts that promise more cells than the bytes hold are damage, and the position must be
    // tested before it is read.
    if (cursor.position >= cursor.end) {
      File_AccumulateError(&result, kArchiveErr_Malformed);
      break;
    }
    // The mark is a single byte even in UTF-16, so the position moves by one and not by a unit.
    if (*cursor.position == kEmptyCell) {
      ++cursor.position;
      continue;
    }
    MemRef node = kNullMemRef;
    options.conversionLoss = 0;
    const int32_t read = MFS_StreamInNode(&node, kNullMemRef, &cursor);
    if (read > kMFSStream_Warning) {
      // A partly read tree is not in the block yet, so disposing the block would miss it.
      if (node) MFS_DisposeSubexpression(node);
      File_AccumulateError(&result, read == kMFSStream_NoMemory ? kFileErr_Memory : kArchiveErr_Malformed);
      break;
    }
    // Stored before the checks below, so that a failure there disposes this notation along with
    // the block.
    GMem_Ptr<TableCell>(cells)[i].notation = node;
    if (options.conversionLoss) File_AccumulateError(&result, kFileErr_LossyText);
    if (cursor.position > cursor.end) File_AccumulateError(&result, kArchiveErr_Malformed);
  }
  // Up to three bytes may be the padding to a multiple of 4; more than that is data this reader
  // does not know.
  if (!File_ErrorIsFatal(result) && cursor.end - cursor.position > 3) File_AccumulateError(&result, kArchiveErr_NewerData);
  if (File_ErrorIsFatal(result)) {
    Table_DisposeCellBlock(cells, count);
    return result;
  }
  data->cells = cells;
  return result;
}

int32_t TableKind_NGArchive(ArchiveRequest* request, GObj) {
  DEBUG_ValidateArchiveRequest(request, 0, 0, 0, 1);
  int32_t result = 0;
  // Runs before the source is looked at; when it settles the request by itself, its result is the
  // answer.
  if (ArchiveRequest_CheckExternalReadSize(request, &result, kHeaderBytes, 0)) return result;
  const ArchiveSpec& src = request->iSource;
  const ArchiveSpec& dst = request->oDest;
  if (request->iRequest == kArchiveOp_SizeDest) return SizeRequest(request);
  if (request->iRequest != kArchiveOp_Convert) {
    Porvane_Assert(0, 2, "TableNG: Unrecognized NG request.");
    return kArchiveErr_Malformed;
  }
  // An external image reaches a record in two requests, external to internal and then internal to
  // record, and a live table goes out through the internal form likewise. Other pairs are refused.
  if (dst.archiveType == kArchive_Intrinsic) {
    if (src.archiveType == kArchive_Internal) return InternalToRecord(src, dst);
  } else if (dst.archiveType == kArchive_External) {
    if (src.archiveType == kArchive_Internal) return CopyImage(src, dst);
    Porvane_Assert(0, 2, "ActionNG: Doesn't know how to copy external->???");
    return kArchiveErr_Malformed;
  } else if (dst.archiveType == kArchive_Internal) {
    if (src.archiveType == kArchive_Intrinsic) return ObjectToInternal(src, dst);
    if (src.archiveType == kArchive_External) return CopyImage(src, dst);
    Porvane_Assert(0, 2, "ActionNG: Doesn't know how to copy internal->???");
    return kArchiveErr_Malformed;
  }
  Porvane_Assert(0, 2, "TableNG: Unrecognized NG request.");
  return kArchiveErr_Malformed;
}
