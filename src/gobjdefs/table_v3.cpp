// Tables of documents in the old version-3 format: an info block with the column and row
// counts, column records, and for plain tables the values as 32-bit floats. Every count and
// offset is held against the block it points into before it is read.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "books/file_util.h"
#include "gobjdefs/table_archive.h"
#include "gobjdefs/table_kind.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/byte_order.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"
#include "porvane/text/number_text.h"

namespace {

// Reads one table from a stream and builds a TableArchiveData record with its block of cells. The
// info block gives the counts. The column records follow inside that same block when the data is
// swapped, and in a second block of their own otherwise. The records then decide the shape: a
// plain table gets its stored values turned into text nodes, while any other gets three empty rows
// and dynamicPreviewing set. Raw blocks free themselves on every return, but the cells must be
// disposed by hand until the record takes them over.
constexpr uint32_t kSuspiciousBlockBytes = 4095;
constexpr uint32_t kLargestBlockBytes = 64000;
constexpr int32_t kMaxColumns = 20;
constexpr int32_t kMaxDataRows = 50;
constexpr int32_t kInfoBytesRead = 17;  // through the data size at offset 13

// Swapped data has its high byte first: bytes 01 02 give 258 when swapped and 513 when not.
uint16_t Get16(const uint8_t* p, bool swapped) {
  return swapped ? static_cast<uint16_t>((p[0] << 8) | p[1]) : LE_Get16(p);
}
uint32_t Get32(const uint8_t* p, bool swapped) {
  // The first byte is widened before the shift, since a value of 128 or more moved up 24 places
  // would not fit a signed int.
  return swapped ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3] : LE_Get32(p);
}
float GetFloat(const uint8_t* p, bool swapped) {
  const uint32_t bits = Get32(p, swapped);
  float value = 0;
  // The bits are copied because values lie 5 or 6 bytes apart and so are often unaligned for a
  // float.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A block read from the stream, freed when it goes.
struct ReadBlock {
  MemRef ref = kNullMemRef;
  uint32_t size = 0;
  ~ReadBlock() {
    if (ref) GMem_DisposeHandle(ref);
  }
  // Call it once per block, as a second call would overwrite ref and lose the first handle. Zero
  // bytes succeed without allocating, which leaves Bytes() null. After a failed read the
  // destructor still frees the handle.
  int32_t Read(StreamID stream, uint32_t bytes) {
    size = bytes;
    if (bytes == 0) return 0;
    ref = GMem_NewHandle(bytes, 0, "Table_ReadV3Table", 0);
    if (!ref) return kFileErr_Memory;
    return StreamReadBytes(stream, GMem_Deref(ref), bytes);
  }
  const uint8_t* Bytes() const { return ref ? GMem_Ptr<uint8_t>(ref) : nullptr; }
};

}  // namespace

// Returns 0 or an error code. *record must come in null and is assigned only after the cells are
// filled, so a failure before then leaves it null.
int32_t Table_ReadV3Table(StreamID stream, MemRef* record, int32_t left, int32_t top, int swapped) {
  Porvane_Assert(*record == kNullMemRef, 2, "Table_ReadV3Table() expects an NGDataRef initialized to MemNil.");
  if (*record != kNullMemRef) return kFileErr_UnknownObject;
  uint8_t sizeBytes[4];
  int32_t result = StreamReadBytes(stream, sizeBytes, 4);
  if (result) return result;
  const uint32_t infoSize = Get32(sizeBytes, swapped != 0);
  // Sizes from 4096 to 64000 raise the assertion but are not refused here; only larger ones are.
  if (infoSize > kSuspiciousBlockBytes) Porvane_Assert(0, 1, "Table_ReadV3Table: suspiciously large size for V3 table info");
  if (infoSize > kLargestBlockBytes) return kFileErr_UnknownObject;
  ReadBlock info;
  if ((result = info.Read(stream, infoSize))) return result;
  // The counts and the data size must lie inside the info block.
  if (infoSize < kInfoBytesRead) return kFileErr_UnknownObject;
  const uint8_t* in = info.Bytes();
  const int32_t columnCount = Get16(in + 4, swapped != 0);
  const int32_t dataRows = Get16(in + 6, swapped != 0);
  ReadBlock data;
  const uint8_t* records = nullptr;
  uint32_t available = 0;
  int32_t stride = 0;
  if (swapped) {
    // Swapped records start after 10 bytes and 32 more per column, so 3 columns put them at offset
    // 106. Even a count of 65535 cannot overflow this sum.
    const uint32_t start = 10 + 32u * static_cast<uint32_t>(columnCount);
    if (start > infoSize) return kFileErr_UnknownObject;
    records = in + start;
    available = infoSize - start;
    stride = 6;
  } else {
    const uint32_t dataSize = LE_Get32(in + 13);
    if (dataSize > kSuspiciousBlockBytes) Porvane_Assert(0, 1, "Table_ReadV3Table: suspiciously large size for V3 table data");
    if (dataSize > kLargestBlockBytes) return kFileErr_UnknownObject;
    if ((result = data.Read(stream, dataSize))) return result;
    records = data.Bytes();
    available = dataSize;
    stride = 5;
  }
  if (dataRows == 0 || dataRows > kMaxDataRows || columnCount == 0 || columnCount > kMaxColumns)
    return kFileErr_UnknownObject;
  // This also stops a data block of size 0, whose records pointer is null: at least one column is
  // needed by now, and nothing is available.
  if (static_cast<uint32_t>(columnCount * stride) > available) return kFileErr_UnknownObject;
  TableArchiveData table{left, top, dataRows + 2, 0, kNullMemRef, 0};
  bool plain = true;
  int32_t largest = 0;
  for (int32_t i = 1; i <= columnCount; ++i) {
    const uint8_t* column = records + static_cast<ptrdiff_t>(i - 1) * stride;
    const int32_t number = Get16(column, swapped != 0);
    // A table is plain only if its columns are numbered 1, 2, 3 and so on in order, each with a
    // zero third byte.
    if (number != i || column[2] != 0) plain = false;
    largest = std::max(largest, number);
  }
  if (!plain) table.rows = 3;
  // Column 0 is extra, so the width is one more than the largest column number.
  table.columns = largest + 1;
  table.dynamicPreviewing = plain ? 0 : 1;
  if (plain && table.columns != columnCount + 1)
    Porvane_Assert(0, 1, "Table_ReadV3Table found the wrong number of columns.");
  const int64_t values = plain ? static_cast<int64_t>(dataRows) * (table.columns - 1) : 0;
  // Each value takes a full stride, like a column record. With 3 columns, 4 rows and stride 5, (3
  // + 12) * 5 = 75 bytes must be there.
  if (static_cast<int64_t>(columnCount + values) * stride > available) return kFileErr_UnknownObject;
  const int64_t count = static_cast<int64_t>(table.rows) * table.columns;
  table.cells = GMem_NewHandle(static_cast<uint32_t>(count * sizeof(TableCell)), kGMemFlag_Clear, "Table_ReadV3Table", 0);
  if (!table.cells) return kFileErr_Memory;
  if (plain) {
    const uint8_t* value = records + static_cast<ptrdiff_t>(columnCount) * stride;
    // Values are stored row by row. They fill from row 2 and column 1, so rows 0 and 1 and column
    // 0 stay empty.
    for (int32_t r = 2; r < table.rows; ++r)
      for (int32_t c = 1; c < table.columns; ++c, value += stride) {
        const double number = GetFloat(value, swapped != 0);
        // The loop header still advances value, so later cells keep their own numbers.
        if (!std::isfinite(number)) continue;  // no number to show; the cell stays empty
        char16_t text[30];
        NumToExpressionString(text, 30, &number, 1);
        int32_t length = 0;
        while (length < 29 && text[length]) ++length;
        const MemRef node = MFS_NewTextNodeW(text, length, kNullMemRef);
        if (!node) {
          // The full count is passed although later cells have no node yet; they are still as
          // cleared at allocation.
          Table_DisposeCellBlock(table.cells, count);
          return kFileErr_Memory;
        }
        // The cell pointer is taken afresh after the node is made, so none is held across an
        // allocation.
        GMem_Ptr<TableCell>(table.cells)[static_cast<int64_t>(r) * table.columns + c].notation = node;
      }
  }
  *record = GMem_NewHandle(sizeof(TableArchiveData), 0, "Table_ReadV3Table", 0);
  if (!*record) {
    Table_DisposeCellBlock(table.cells, count);
    return kFileErr_Memory;
  }
  *GMem_Ptr<TableArchiveData>(*record) = table;
  return 0;
}
