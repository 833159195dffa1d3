// The table archive: cells stored as markup with "0" for empty ones, round trips through
// every form, the dimensions each kind of table stores, and damaged images refused with
// their cells freed.
#include "gobjdefs/table_archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/table_kind.h"
#include "mfs/mfs_text_node.h"
#include "porvane/byte_order.h"
#include "porvane/text/number_text.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"
#include "support/test_reports.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"

namespace {

// Builds the two ends of an archive request and runs it: Live, Bytes and Record describe a table,
// a byte image and an in-memory record, Convert turns one end into a new image, and ReadRecord
// turns an internal image into a TableArchiveData. The record's cells then belong to the test
// until Tabulation takes them or Table_DisposeCellBlock frees them, and the block counts depend on
// that. Version3 and ReadV3 do the same for the version-3 form, which is read from a stream.
constexpr int32_t kUTF8 = 9;
constexpr int32_t kUTF16 = 8;

ArchiveSpec Live(GObj gobj) {
  ArchiveSpec side{};
  side.archiveType = kArchive_Intrinsic;
  side.size = -1;
  side.data.intrinsicType = kIntrinsic_GObj;
  side.info.reference = gobj;
  return side;
}

// The spec borrows the vector's buffer and records its size at the time of the call, so the vector
// must outlive the request and must not be resized before the request runs.
ArchiveSpec Bytes(int32_t form, std::vector<uint8_t>* bytes, int32_t encoding = kUTF8) {
  ArchiveSpec side{};
  side.archiveType = form;
  side.size = static_cast<int32_t>(bytes->size());
  side.data.address = bytes->data();
  side.info.version = ArchiveVersionInfo{1, encoding, 1, 5};
  return side;
}

ArchiveSpec Record(TableArchiveData* data) {
  ArchiveSpec side{};
  side.archiveType = kArchive_Intrinsic;
  side.size = sizeof(TableArchiveData);
  side.data.intrinsicType = kIntrinsic_Address;
  side.info.reference = reinterpret_cast<uintptr_t>(data);
  return side;
}

// Runs two requests: a sizing pass, then the conversion into a buffer of exactly the size
// reported. A fatal sizing error returns an empty image, while a milder code from the sizing pass
// is replaced by the result of the conversion itself.
std::vector<uint8_t> Convert(const ArchiveSpec& source, int32_t form, int32_t* result, int32_t encoding = kUTF8) {
  std::vector<uint8_t> image;
  ArchiveSpec sized = Bytes(form, &image, encoding);
  sized.size = -1;
  ArchiveRequest size = Test_ArchiveRequest(kArchiveOp_SizeDest, source, sized);
  *result = TableKind_NGArchive(&size, kNullMemRef);
  if (File_ErrorIsFatal(*result)) return image;
  // The buffer must have its final size before Bytes takes its address for the second request.
  // Filling with 0xCD rather than 0 lets a byte the conversion fails to write show up in later
  // checks.
  image.assign(static_cast<size_t>(size.oDest.size), 0xCD);
  ArchiveRequest convert = Test_ArchiveRequest(kArchiveOp_Convert, source, Bytes(form, &image, encoding));
  *result = TableKind_NGArchive(&convert, kNullMemRef);
  return image;
}

int32_t ReadRecord(std::vector<uint8_t>* internal, TableArchiveData* data, int32_t encoding = kUTF8) {
  ArchiveRequest convert =
      Test_ArchiveRequest(kArchiveOp_Convert, Bytes(kArchive_Internal, internal, encoding), Record(data));
  return TableKind_NGArchive(&convert, kNullMemRef);
}

// An external archive of the given fixed size whose cells are the text.
std::vector<uint8_t> External(int32_t fixedSize, uint16_t rows, uint16_t columns, const std::string& cells) {
  std::vector<uint8_t> bytes(static_cast<size_t>(12 + fixedSize), 0);
  LE_Put32(bytes.data(), kTableArchiveTag);
  // This word holds the size of the whole image: a fixed part of 16 and 29 bytes of cells give 12
  // + 16 + 29 = 57. No padding is added, so cases that want it put it in the cell text.
  LE_Put32(bytes.data() + 4, static_cast<uint32_t>(12 + fixedSize + cells.size()));
  LE_Put32(bytes.data() + 8, static_cast<uint32_t>(fixedSize));
  if (fixedSize >= 16) {
    LE_Put16(bytes.data() + 12, 40);
    // A negative coordinate is stored as its 16-bit two's complement, here 0xFFEC, and must be
    // sign-extended on reading to give -20 again.
    LE_Put16(bytes.data() + 14, static_cast<uint16_t>(-20));
    LE_Put16(bytes.data() + 16, rows);
    LE_Put16(bytes.data() + 18, columns);
    LE_Put16(bytes.data() + 20, 1);
  }
  bytes.insert(bytes.end(), cells.begin(), cells.end());
  return bytes;
}

// Cells lie row by row, so with three columns row 2, column 1 is index 2 * 3 + 1 = 7. The record
// must have a cell block, and r and c must lie within it. A dash marks a cell without notation.
std::string CellText(const TableArchiveData& data, int32_t r, int32_t c) {
  const MemRef n = GMem_Ptr<TableCell>(data.cells)[r * data.columns + c].notation;
  return n ? MFS_PlainText(n) : std::string("-");
}

class TableArchiveTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    a = TestParameter(64, 1.0);
    b = TestParameter(64, 2.0);
  }
  // With null the table starts empty. With a record it takes over the cells, and the record's
  // cells field is null afterwards whether the table was made or refused, so the caller must not
  // free them again.
  GObj Tabulation(TableArchiveData* data) {
    uint16_t flags = 0;
    return GObj_CreateFromRelation(UserTabulation_C, data, TestThread({a, b}), kEmptyThread, 1, 0, &flags);
  }
  // Writes the notation straight into the cell without measuring it or disposing a former one, so
  // the cell must be empty. The function returns void because ASSERT_NE leaves by a plain return.
  static void SetText(GObj table, int32_t r, int32_t c, const char* text) {
    TableCell* cell = Table_GetCell(table, r, c);
    ASSERT_NE(cell, nullptr);
    cell->notation = MFS_NewTextNodeA(text, static_cast<int32_t>(std::string(text).size()), kNullMemRef);
  }
  // A tabulation of a and b with titles and one row of values.
  GObj Filled() {
    const GObj table = Tabulation(nullptr);
    EXPECT_NE(table, kNullMemRef);
    SetText(table, 1, 1, "a");
    SetText(table, 1, 2, "b");
    SetText(table, 2, 1, "1.0");
    SetText(table, 2, 2, "2.5");
    // A new table counts two rows as used, so without this the values in row 2 would not be
    // archived, although their cells exist.
    Table_Data(table)->rowsUsed = 3;
    return table;
  }
  GObj a = 0, b = 0;
};

TEST_F(TableArchiveTest, NineCellsWithFiveEmptyBytesSurviveEveryForm) {
  const GObj table = Filled();
  GObj_Deref(table)->bounds.left = 120;
  GObj_Deref(table)->bounds.top = 80;
  for (const int32_t encoding : {kUTF8, kUTF16}) {
    SCOPED_TRACE(encoding);
    int32_t result = -1;
    std::vector<uint8_t> internal = Convert(Live(table), kArchive_Internal, &result, encoding);
    ASSERT_EQ(result, 0);
    ASSERT_GE(internal.size(), 28u);
    EXPECT_EQ(internal.size() % 4, 0u);
    EXPECT_EQ(LE_Get32(internal.data()), kTableArchiveTag);
    EXPECT_EQ(LE_Get32(internal.data() + 4), internal.size());
    EXPECT_EQ(LE_Get32(internal.data() + 8), 16u);
    EXPECT_EQ(LE_Get16(internal.data() + 12), 120);
    EXPECT_EQ(LE_Get16(internal.data() + 14), 80);
    EXPECT_EQ(LE_Get16(internal.data() + 16), 3);
    EXPECT_EQ(LE_Get16(internal.data() + 18), 3);
    EXPECT_EQ(LE_Get16(internal.data() + 20), 1);
    // Row 0 and the head of rows 1 and 2 are the single byte "0" in either encoding.
    EXPECT_EQ(std::string(internal.begin() + 28, internal.begin() + 32), "0000");
    // Row 0 gives three zeros and the head of row 1 the fourth, so the markup of the title at row
    // 1, column 1 starts at 28 + 4 = 32.
    EXPECT_EQ(internal[32], '<');

    std::vector<uint8_t> external = Convert(Bytes(kArchive_Internal, &internal, encoding), kArchive_External, &result, encoding);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(external, internal);
    std::vector<uint8_t> back = Convert(Bytes(kArchive_External, &external, encoding), kArchive_Internal, &result, encoding);
    ASSERT_EQ(result, 0);
    TableArchiveData data{};
    ASSERT_EQ(ReadRecord(&back, &data, encoding), 0);
    EXPECT_EQ(data.left, 120);
    EXPECT_EQ(data.top, 80);
    ASSERT_EQ(data.rows, 3);
    ASSERT_EQ(data.columns, 3);
    EXPECT_EQ(data.dynamicPreviewing, 1);
    EXPECT_EQ(CellText(data, 0, 0) + CellText(data, 1, 0) + CellText(data, 2, 0), "---");
    EXPECT_EQ(CellText(data, 1, 1) + CellText(data, 1, 2), "ab");
    EXPECT_EQ(CellText(data, 2, 1) + " " + CellText(data, 2, 2), "1.0 2.5");

    // The record becomes a table on the same parents.
    const GObj copy = Tabulation(&data);
    ASSERT_NE(copy, kNullMemRef);
    EXPECT_EQ(data.cells, kNullMemRef);  // adopted
    EXPECT_EQ(Table_Data(copy)->rowsUsed, 3);
    EXPECT_EQ(Table_Data(copy)->numColumns, 3);
    EXPECT_EQ(GObj_Deref(copy)->bounds.left, 120);
    EXPECT_EQ(MFS_PlainText(Table_GetCell(copy, 2, 2)->notation), "2.5");
  }
}

TEST_F(TableArchiveTest, IteratedTablesAndToolsStoreFewerRows) {
  uint16_t flags = 0;
  const GObj iterated = GObj_CreateFromRelation(IteratedValuesTable_C, nullptr, TestThread({a, b}), kEmptyThread, 1, 0, &flags);
  ASSERT_NE(iterated, kNullMemRef);
  int32_t result = -1;
  std::vector<uint8_t> internal = Convert(Live(iterated), kArchive_Internal, &result);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(internal.size(), 28u);  // no variable part
  // With no rows or columns stored, the image is just the 12-byte header and the 16-byte fixed
  // part, and it reads back as a record without a cell block.
  EXPECT_EQ(LE_Get16(internal.data() + 16), 0);
  EXPECT_EQ(LE_Get16(internal.data() + 18), 0);
  EXPECT_EQ(LE_Get16(internal.data() + 20), 0);
  TableArchiveData data{};
  ASSERT_EQ(ReadRecord(&internal, &data), 0);
  EXPECT_EQ(data.cells, kNullMemRef);

  // A tool made from the selection keeps the widths and titles, not the entries.
  const GObj table = Filled();
  // Archiving looks at this sketch-wide setting, so it is set for one conversion and put back
  // before the assertions, which could otherwise leave the test with the tool setting still on.
  gSketch->newGObjSource = kGObjSource_RecordingTool;
  internal = Convert(Live(table), kArchive_Internal, &result);
  gSketch->newGObjSource = kGObjSource_Interactive;
  ASSERT_EQ(result, 0);
  // Of the three rows in use, the width row 0 and the title row 1 are stored, and the values in
  // row 2 are dropped.
  EXPECT_EQ(LE_Get16(internal.data() + 16), 2);
  ASSERT_EQ(ReadRecord(&internal, &data), 0);
  EXPECT_EQ(CellText(data, 1, 2), "b");
  // Played into a sketch, the titles are left for the new parents.
  gSketch->newGObjSource = kGObjSource_PlayingTool;
  uint16_t playedFlags = 0;
  const GObj played =
      GObj_CreateFromRelation(UserTabulation_C, &data, TestThread({b, a}), kEmptyThread, 1, 0, &playedFlags);
  gSketch->newGObjSource = kGObjSource_Interactive;
  ASSERT_NE(played, kNullMemRef);
  // The parents were passed in the order b, a, so a kept title b over column 2 would name the
  // wrong one.
  EXPECT_EQ(Table_GetCell(played, 1, 2)->notation, kNullMemRef);
}

// Damaged and foreign external images: each reads to the result given, and whatever is
// refused leaves no block behind.
TEST_F(TableArchiveTest, DamagedExternalImagesAreRefusedWithoutLeaks) {
  const std::string nine = "0000<T'a'><T'b'>0<T'1'><T'2'>";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t expected;
  };
  std::vector<uint8_t> wrongTag = External(16, 3, 3, nine);
  LE_Put32(wrongTag.data(), 2316);
  std::vector<uint8_t> tooLong = External(16, 3, 3, nine);
  LE_Put32(tooLong.data() + 4, static_cast<uint32_t>(tooLong.size() + 4));
  std::vector<uint8_t> fixed20 = External(20, 0, 0, "");
  LE_Put16(fixed20.data() + 12, 40);
  // Too few or contradictory bytes count as malformed, and bytes beyond what the counts explain as
  // newer data. Padding draws the line: the 29 cell bytes of nine round up to 32, so three more
  // bytes are accepted and four are not. Counts of 0xFFFF by 0xFFFF mean 4294836225 cells, more
  // than a signed 32-bit product can hold.
  const std::vector<Case> cases = {
      {"two spare bytes", External(16, 3, 3, nine + "00" + std::string(1, '\0')), 0},
      {"four spare bytes", External(16, 3, 3, nine + "0000"), kArchiveErr_NewerData},
      {"fixed part of 20", fixed20, kArchiveErr_NewerData},
      {"fixed part of 12", External(12, 0, 0, std::string(4, '\0')), kArchiveErr_Malformed},
      {"wrong tag", wrongTag, kArchiveErr_Malformed},
      {"size beyond the bytes", tooLong, kArchiveErr_Malformed},
      {"header cut short", std::vector<uint8_t>(wrongTag.begin(), wrongTag.begin() + 8), kArchiveErr_Malformed},
      {"more cells than bytes", External(16, 0xFFFF, 0xFFFF, nine), kArchiveErr_Malformed},
      {"cells run out", External(16, 3, 3, "0000<T'a'><T'b'>0<T'1'>"), kArchiveErr_Malformed},
      {"unclosed element", External(16, 3, 3, "0000<T'a'><T'b'>0<T'1'><T'2'"), kArchiveErr_Malformed},
      {"not markup", External(16, 3, 3, "0000<T'a'><T'b'>0<T'1'>xyzw"), kArchiveErr_Malformed},
      {"cells with none counted", External(16, 0, 3, "0000"), kArchiveErr_NewerData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t blocks = GMem_GetBlockCount();
    std::vector<uint8_t> bytes = c.bytes;
    int32_t result = -1;
    std::vector<uint8_t> internal = Convert(Bytes(kArchive_External, &bytes), kArchive_Internal, &result);
    TableArchiveData data{};
    if (!File_ErrorIsFatal(result)) {
      // The read overwrites result, so the conversion's code is kept and merged back in; otherwise
      // a non-fatal code from the external image would vanish once the internal image reads
      // without one.
      const int32_t copied = result;
      result = ReadRecord(&internal, &data);
      File_AccumulateError(&result, copied);
    }
    EXPECT_EQ(result, c.expected);
    if (File_ErrorIsFatal(result)) {
      EXPECT_EQ(data.cells, kNullMemRef);
    } else if (data.rows > 0) {
      EXPECT_EQ(data.left, 40);
      EXPECT_EQ(data.top, -20);
      EXPECT_EQ(CellText(data, 2, 2), "2");
    }
    // No table adopts this record, so the test frees its cells. One factor is widened first to
    // multiply in 64 bits.
    if (data.cells) Table_DisposeCellBlock(data.cells, static_cast<int64_t>(data.rows) * data.columns);
    EXPECT_EQ(GMem_GetBlockCount(), blocks);
  }
}

// Two rows of four columns need eight cells, here seven zeros and one element. Reading succeeds
// because the image agrees with itself; the mismatch shows when the table is made on its parents.
TEST_F(TableArchiveTest, AColumnCountOtherThanTheParentsRefusesTheTableAndFreesItsCells) {
  std::vector<uint8_t> bytes = External(16, 2, 4, "0000000<T'x'>");
  int32_t result = -1;
  std::vector<uint8_t> internal = Convert(Bytes(kArchive_External, &bytes), kArchive_Internal, &result);
  ASSERT_EQ(result, 0);
  const int32_t blocks = GMem_GetBlockCount();
  TableArchiveData data{};
  ASSERT_EQ(ReadRecord(&internal, &data), 0);
  ASSERT_NE(data.cells, kNullMemRef);
  EXPECT_EQ(Tabulation(&data), kNullMemRef);  // two parents want three columns
  EXPECT_EQ(data.cells, kNullMemRef);
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
}

TEST_F(TableArchiveTest, ANewTabulationStartsWithTenRowsAndGrowsWithoutLosingCells) {
  const GObj table = Tabulation(nullptr);
  ASSERT_NE(table, kNullMemRef);
  const TableKindData* d = Table_Data(table);
  EXPECT_EQ(d->rowsUsed, 2);
  EXPECT_EQ(d->rowsAllocated, 10);
  EXPECT_EQ(d->numColumns, 3);
  EXPECT_EQ(d->dynamicPreviewing, 1);
  EXPECT_EQ(d->autoAddPeriodMs, 1000);
  // Row 9 is the last of the ten allocated, past the rows in use: cell lookup goes by allocation,
  // not by use.
  SetText(table, 9, 2, "last");
  ASSERT_EQ(ReallocateData(table, 20, 3), 1);
  EXPECT_EQ(MFS_PlainText(Table_GetCell(table, 9, 2)->notation), "last");
  EXPECT_EQ(Table_GetCell(table, 19, 2)->notation, kNullMemRef);
  EXPECT_EQ(Table_GetCell(table, 20, 0), nullptr);
  // Dropping rows disposes their notations (the leak check at the end of the test sees it).
  ASSERT_EQ(ReallocateData(table, 5, 3), 1);
  EXPECT_EQ(Table_Data(table)->rowsAllocated, 5);
}

// A version-3 table: the info block (column and data row counts, the data block's size),
// then, little-endian, a data block of 5-byte column records and values; byte-swapped, the
// column records (6 bytes) and values inside the info block after 32 bytes per column.
std::vector<uint8_t> Version3(bool swapped, uint16_t columns, uint16_t rows, const std::vector<float>& values,
                              const std::vector<uint16_t>& numbers = {}, uint8_t flag = 0) {
  const auto put16 = [swapped](std::vector<uint8_t>& v, size_t at, uint16_t x) {
    v[at] = static_cast<uint8_t>(swapped ? x >> 8 : x);
    v[at + 1] = static_cast<uint8_t>(swapped ? x : x >> 8);
  };
  const auto put32 = [swapped](std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (swapped ? 24 - 8 * i : 8 * i));
  };
  const size_t stride = swapped ? 6 : 5;
  // Columns and values share one stride, so a 4-byte float leaves the rest of its record zero. In
  // the little-endian form with two columns, value 3 starts at 5 * (2 + 3) = 25.
  std::vector<uint8_t> records(stride * (columns + values.size()), 0);
  for (uint16_t i = 0; i < columns; ++i) {
    put16(records, stride * i, i < numbers.size() ? numbers[i] : static_cast<uint16_t>(i + 1));
    records[stride * i + 2] = flag;
  }
  for (size_t k = 0; k < values.size(); ++k) {
    uint32_t bits = 0;
    std::memcpy(&bits, &values[k], 4);
    put32(records, stride * (columns + k), bits);
  }
  std::vector<uint8_t> info(swapped ? 10 + 32 * columns : 17, 0);
  put16(info, 4, columns);
  put16(info, 6, rows);
  if (swapped) {
    info.insert(info.end(), records.begin(), records.end());
  } else {
    LE_Put32(info.data() + 13, static_cast<uint32_t>(records.size()));
  }
  std::vector<uint8_t> bytes(4, 0);
  // The leading length counts the info block alone. For two columns and four values it is 17
  // little-endian, followed by 30 bytes of data, or 10 + 64 + 36 = 110 byte-swapped, with the
  // records included.
  put32(bytes, 0, static_cast<uint32_t>(info.size()));
  bytes.insert(bytes.end(), info.begin(), info.end());
  if (!swapped) bytes.insert(bytes.end(), records.begin(), records.end());
  return bytes;
}

// Returns the record by value and disposes its handle, so the caller is left owning just the
// cells. The output is reset even on failure, so cells from an earlier read must be freed or
// adopted before the same record is used again.
int32_t ReadV3(const std::vector<uint8_t>& bytes, bool swapped, TableArchiveData* out) {
  StreamID stream = 0;
  EXPECT_EQ(PtrCopyToStream(bytes.data(), static_cast<uint32_t>(bytes.size()), 0, &stream), 0);
  MemRef record = kNullMemRef;
  const int32_t result = Table_ReadV3Table(stream, &record, 30, 50, swapped);
  StreamDispose(stream);
  *out = TableArchiveData{};
  if (record) {
    *out = *GMem_Ptr<TableArchiveData>(record);
    GMem_DisposeHandle(record);
  }
  return result;
}

TEST_F(TableArchiveTest, PlainVersion3TablesArriveWithTheirValuesInEitherByteOrder) {
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped);
    TableArchiveData data{};
    ASSERT_EQ(ReadV3(Version3(swapped, 2, 2, {1.5f, -2.0f, 3.25f, 4.0f}), swapped, &data), 0);
    EXPECT_EQ(data.left, 30);
    EXPECT_EQ(data.top, 50);
    // Two data rows follow the width row and the title row, and the head column joins the two
    // value columns.
    ASSERT_EQ(data.rows, 4);
    ASSERT_EQ(data.columns, 3);
    EXPECT_EQ(data.dynamicPreviewing, 0);
    for (const auto& [r, c, v] : {std::tuple{2, 1, 1.5}, {2, 2, -2.0}, {3, 1, 3.25}, {3, 2, 4.0}}) {
      char16_t text[30];
      NumToExpressionString(text, 30, &v, 1);
      EXPECT_EQ(CellText(data, r, c), std::string(text, text + std::char_traits<char16_t>::length(text)));
    }
    EXPECT_EQ(CellText(data, 1, 1), "-");  // titles come from the parents
    const GObj table = Tabulation(&data);
    ASSERT_NE(table, kNullMemRef);
    EXPECT_EQ(Table_Data(table)->rowsUsed, 4);
  }
}

TEST_F(TableArchiveTest, Version3TablesOutOfRangeAreSkippedAndOthersGetALiveRow) {
  TableArchiveData data{};
  EXPECT_EQ(ReadV3(Version3(false, 2, 51, {}), false, &data), kFileErr_UnknownObject);
  EXPECT_EQ(ReadV3(Version3(true, 21, 1, {}), true, &data), kFileErr_UnknownObject);
  EXPECT_EQ(ReadV3(Version3(false, 0, 1, {}), false, &data), kFileErr_UnknownObject);
  EXPECT_EQ(data.cells, kNullMemRef);
  // Values promised but not in the block.
  EXPECT_EQ(ReadV3(Version3(false, 2, 3, {1.0f}), false, &data), kFileErr_UnknownObject);
  // Bytes missing from the stream.
  std::vector<uint8_t> cut = Version3(false, 2, 1, {1.0f, 2.0f});
  // The full stream is 4 + 17 + 20 = 41 bytes; three fewer cut into the value of the last record,
  // while the info block still promises 20 bytes of data.
  cut.resize(cut.size() - 3);
  EXPECT_NE(ReadV3(cut, false, &data), 0);
  EXPECT_EQ(data.cells, kNullMemRef);
  // An info block too large to be a table's.
  std::vector<uint8_t> huge(4, 0);
  LE_Put32(huge.data(), 70000);
  EXPECT_EQ(ReadV3(huge, false, &data), kFileErr_UnknownObject);
  ASSERT_EQ(TestReports_TakeAssertions().size(), 1u);  // the suspicious size

  // Columns out of order: not plain, so an empty row that the constraint fills.
  ASSERT_EQ(ReadV3(Version3(false, 2, 4, {}, {2, 1}), false, &data), 0);
  // The four data rows are not carried over: what arrives is the width row, the title row and one
  // empty row, with live previewing on, unlike a plain table.
  EXPECT_EQ(data.rows, 3);
  EXPECT_EQ(data.columns, 3);
  EXPECT_EQ(data.dynamicPreviewing, 1);
  EXPECT_EQ(CellText(data, 2, 1), "-");
  Table_DisposeCellBlock(data.cells, 9);
}

}  // namespace
