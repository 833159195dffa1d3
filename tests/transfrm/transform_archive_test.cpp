// The data threads of fixed transformations in documents: current and version-1 forms, the
// version-1 records turned into angle and distance records, and damaged images refused
// with a result code.
#include "transfrm/transform_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "books/archive_request.h"
#include "books/file_util.h"
#include "books/prefs.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "porvane/byte_order.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"
#include "support/kinds_fixture.h"

namespace {

// Describes one side of a request whose data lies in a byte buffer. With no vector the size is -1
// and the address null, which is the destination Write passes when it asks how many bytes are
// needed. The address points into the caller's vector, so the vector must not be resized or freed
// before the request has run.
ArchiveSpec Image(int32_t form, std::vector<uint8_t>* bytes, int32_t version) {
  ArchiveSpec side{};
  side.archiveType = form;
  side.size = bytes ? static_cast<int32_t>(bytes->size()) : -1;
  side.data.address = bytes ? bytes->data() : nullptr;
  side.info.version = ArchiveVersionInfo{1, 9, version, 5};
  return side;
}

ArchiveSpec Live(GObj gobj) {
  ArchiveSpec side{};
  side.archiveType = kArchive_Intrinsic;
  side.data.intrinsicType = kIntrinsic_GObj;
  side.info.reference = gobj;
  return side;
}

// A destination that the archiver fills through the caller's thread variable. Its address travels
// as an integer in the reference field, so the variable must outlive the request.
ArchiveSpec NewThread(WebThread* thread) {
  ArchiveSpec side{};
  side.archiveType = kArchive_Intrinsic;
  side.size = -1;
  side.data.intrinsicType = kIntrinsic_DataThread;
  side.info.reference = reinterpret_cast<uintptr_t>(thread);
  return side;
}

void PutLE(std::vector<uint8_t>* bytes, double v) {
  uint8_t b[8];
  Archive_ConvertDoubles(b, &v, 1, 0);
  bytes->insert(bytes->end(), b, b + 8);
}

// A cell holds four bytes, so a double spans two of them, and the index counts cells, not doubles:
// index 6 reads cells 6 and 7. The bytes are copied because a run of cells need not be aligned for
// a double.
double CellDouble(WebThread thread, int32_t cell) {
  double v;
  std::memcpy(&v, Web_GetThreadCells(thread) + cell, sizeof v);
  return v;
}

class TransformArchiveTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // The preferences are global and outlast the test, so the old scales are kept for TearDown.
    // The fixed 96 pixels per inch is what makes the expected numbers below hold on any machine.
    savedInch_ = gPrefs.pixelsPerUnit[kDistanceUnit_Inches];
    savedCm_ = gPrefs.pixelsPerUnit[kDistanceUnit_Centimeters];
    gPrefs.pixelsPerUnit[kDistanceUnit_Inches] = 96;
    gPrefs.pixelsPerUnit[kDistanceUnit_Centimeters] = 96 / 2.54;
  }
  void TearDown() override {
    gPrefs.pixelsPerUnit[kDistanceUnit_Inches] = savedInch_;
    gPrefs.pixelsPerUnit[kDistanceUnit_Centimeters] = savedCm_;
    KindsTest::TearDown();
  }
  // Reads the external image into a new thread; the result code.
  int32_t Read(int32_t relation, std::vector<uint8_t>* bytes, int32_t version, WebThread* thread) {
    // No object exists yet when a document's data is read, so the archiver gets a null object and
    // is picked by the relation the test asks for, which may differ from the one named in the
    // bytes.
    ArchiveRequest r = Test_ArchiveRequest(kArchiveOp_Convert, Image(kArchive_External, bytes, version), NewThread(thread));
    return Constraint_Row(relation).dataArchiver(&r, kNullMemRef);
  }
  // The object's thread written in the form and version.
  std::vector<uint8_t> Write(GObj gobj, int32_t form, int32_t version) {
    const DataThreadArchiveProc archiver = Constraint_Row(GObj_Deref(gobj)->relation).dataArchiver;
    // Two passes: the first request has the archiver put the needed size into its destination, the
    // second converts into a buffer of just that size. Both must name the same form and version,
    // since the size depends on them: the same translation takes 20 bytes in version 1 and 52 in
    // the current form.
    ArchiveRequest size = Test_ArchiveRequest(kArchiveOp_SizeDest, Live(gobj), Image(form, nullptr, version));
    EXPECT_EQ(archiver(&size, gobj), 0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size.oDest.size));
    ArchiveRequest r = Test_ArchiveRequest(kArchiveOp_Convert, Live(gobj), Image(form, &bytes, version));
    EXPECT_EQ(archiver(&r, gobj), 0);
    return bytes;
  }
  // Builds an object around a thread that was read or made by hand, then constrains it so that its
  // position is computed from that data before the test looks at it. A failed creation is reported
  // and null returned, without constraining.
  GObj ImageWith(int32_t relation, std::initializer_list<GObj> parents, WebThread data) {
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(relation, nullptr, TestThread(parents), data, 1, 0, &flags);
    EXPECT_NE(g, kNullMemRef);
    if (g) GObj_constrain(g, nullptr, 0);
    return g;
  }

 private:
  double savedInch_ = 0, savedCm_ = 0;
};

TEST_F(TransformArchiveTest, Version1RectangularAmountsReadWithYUpAndWriteBack) {
  Sketch_SetDistanceUnit(kDistanceUnit_Inches);
  // Stored (96, 48) in 1/96 inch, y counting up: at 96 pixels per inch the point moves 96
  // right and 48 down the screen, since the stored y is negated on reading and again when
  // the amounts are gathered.
  std::vector<uint8_t> v1 = {static_cast<uint8_t>(Constraints_LocalToUniversal(TranslatefXfY_C)), 16, 0, 0};
  // The four bytes before the amounts are the universal relation, the payload length and two
  // zeros; the length 16 covers the two doubles added here.
  PutLE(&v1, 96);
  PutLE(&v1, 48);
  WebThread thread = kEmptyThread;
  ASSERT_EQ(Read(TranslatefXfY_C, &v1, 1, &thread), 0);
  // Each distance record takes six cells: the amount in cells 0 and 1, the value in the unit in 2
  // and 3, and the unit in 4. The second record therefore starts at cell 6. Here 96 pixels at 96
  // per inch give the value 1.
  EXPECT_EQ(CellDouble(thread, 0), 96);
  EXPECT_EQ(CellDouble(thread, 2), 1) << "the value in the sketch's unit, inches";
  EXPECT_EQ(Web_GetThreadCells(thread)[4], static_cast<WebCell>(kDistanceUnit_Inches));
  EXPECT_EQ(CellDouble(thread, 6), -48);
  const GObj image = ImageWith(TranslatefXfY_C, {PointAt(10, 10)}, thread);
  ASSERT_TRUE(GObj_Deref(image)->defined);
  EXPECT_EQ(At(image).x, 106);
  EXPECT_EQ(At(image).y, 58);

  // Written back in version 1 the bytes are the same; in the current form the records are
  // packed after a two-byte universal relation, and read back to the same thread.
  EXPECT_EQ(Write(image, kArchive_External, 1), v1);
  std::vector<uint8_t> current = Write(image, kArchive_External, 4);
  // Two records of six four-byte cells make 48 bytes, and the header adds 4. The unit of the first
  // record is its cell 4, hence byte 16 after the header.
  ASSERT_EQ(current.size(), 12u * 4 + 4);
  EXPECT_EQ(LE_Get16(current.data()), Constraints_LocalToUniversal(TranslatefXfY_C));
  EXPECT_EQ(LE_Get32(current.data() + 4 + 16), static_cast<uint32_t>(kDistanceUnit_Inches));
  WebThread again = kEmptyThread;
  ASSERT_EQ(Read(TranslatefXfY_C, &current, 4, &again), 0);
  EXPECT_TRUE(TransformDataThreadsEquivalent(1, again, GObj_Deref(image)->data));
  EXPECT_EQ(CellDouble(again, 8), -48 / 96.0) << "the entered value in inches";
  // This thread was only compared and never given to an object, so the test disposes of it itself.
  Web_DisposeThread(&again);

  // The internal image is the thread's cells behind the local relation.
  std::vector<uint8_t> internal = Write(image, kArchive_Internal, 4);
  ASSERT_EQ(internal.size(), 12u * 4 + 4);
  // Only the 48 bytes of cells are compared; the four header bytes are left out.
  EXPECT_EQ(std::memcmp(internal.data() + 4, Web_GetThreadCells(GObj_Deref(image)->data), 48), 0);
}

TEST_F(TransformArchiveTest, Version1AnglesGetTheirValueInTheSketchUnit) {
  struct Case {
    double degrees;
    int32_t unit;
    double value;
  };
  // 135 degrees is about 2.356 radians. It lies beyond a quarter turn, where the sine alone cannot
  // tell it from 45 degrees.
  const double radians135 = 135 * 3.1415926535898 / 180;
  for (const Case& c : {Case{135, kAngleUnit_Degrees, 135}, Case{-135, kAngleUnit_Degrees, -135},
                        Case{90, kAngleUnit_Radians, 1.5707963267949}, Case{135, kAngleUnit_Radians, radians135}}) {
    Sketch_SetAngleUnit(c.unit);
    const double theta = c.degrees * 3.14159265358979 / 180;
    std::vector<uint8_t> v1 = {static_cast<uint8_t>(Constraints_LocalToUniversal(RotatefA_C)), 16, 0, 0};
    // Version 1 stores the negated sine and the cosine, not the angle. For 135 degrees both are
    // about -0.7071, for -135 the first becomes +0.7071, so the signs of both are needed to get
    // the angle back.
    PutLE(&v1, -std::sin(theta));
    PutLE(&v1, std::cos(theta));
    WebThread thread = kEmptyThread;
    ASSERT_EQ(Read(RotatefA_C, &v1, 1, &thread), 0);
    // An angle record has its value in cells 4 and 5 and its unit in cell 6. The value has been
    // through sine and cosine, so it is compared with a tolerance.
    EXPECT_NEAR(CellDouble(thread, 4), c.value, 1e-9) << c.degrees;
    EXPECT_EQ(Web_GetThreadCells(thread)[6], static_cast<WebCell>(c.unit));
    Web_DisposeThread(&thread);
  }
}

TEST_F(TransformArchiveTest, DamagedImagesAreRefusedWithACode) {
  const uint16_t rotate = static_cast<uint16_t>(Constraints_LocalToUniversal(RotatefA_C));
  // Makes a current-form image with one zeroed record of the given length. The unit sits at bytes
  // 24 to 27 of an angle record, so it is written only when the record reaches that far; the 0 and
  // 20 byte cases would otherwise be overrun.
  const auto current = [](uint16_t relation, size_t recordBytes, uint32_t unit) {
    std::vector<uint8_t> b(4 + recordBytes, 0);
    LE_Put16(b.data(), relation);
    if (recordBytes >= 28) LE_Put32(b.data() + 4 + 24, unit);
    return b;
  };
  // The relation is the one whose archiver is called, while the bytes carry their own, so a row
  // can set the two against each other.
  struct Case {
    const char* what;
    int32_t relation;
    std::vector<uint8_t> bytes;
    int32_t version;
    int32_t result;
  };
  std::vector<Case> cases = {
      {"no header", RotatefA_C, {1, 2}, 4, kFileErr_Malformed},
      {"header only", RotatefA_C, current(rotate, 0, 0), 4, kFileErr_Malformed},
      {"records cut short", RotatefA_C, current(rotate, 20, 0), 4, kFileErr_Malformed},
      {"a relation no longer known", RotatefA_C, current(104, 32, 0), 4, kFileErr_UnknownObject},
      {"another relation's records", DilatefR_C, current(rotate, 32, 0), 4, kFileErr_Malformed},
      {"an angle unit that does not exist", RotatefA_C, current(rotate, 32, 9), 4, kFileErr_Malformed},
      {"version 1 cut short", RotatefA_C, {static_cast<uint8_t>(rotate), 16, 0, 0, 1, 2, 3}, 1, kFileErr_Malformed},
      {"version 1 of another relation", DilatefR_C, {static_cast<uint8_t>(rotate), 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1,
       kFileErr_Malformed},
  };
  // Built by hand because a distance record is 24 bytes long with its unit at byte 16, whereas the
  // helper above places the unit for an angle record.
  std::vector<uint8_t> distance(4 + 24, 0);
  LE_Put16(distance.data(), static_cast<uint16_t>(Constraints_LocalToUniversal(TranslatefXmY_C)));
  LE_Put32(distance.data() + 4 + 16, 7);
  cases.push_back({"a distance unit that does not exist", TranslatefXmY_C, distance, 4, kFileErr_Malformed});
  for (Case& c : cases) {
    WebThread thread = kEmptyThread;
    EXPECT_EQ(Read(c.relation, &c.bytes, c.version, &thread), c.result) << c.what;
    // A refused image must leave the caller's thread untouched, which is also why nothing is
    // disposed of in this loop.
    EXPECT_EQ(thread, kEmptyThread) << c.what;
  }
}

}  // namespace

namespace {

TEST_F(TransformArchiveTest, ColorizationDataKeepsItsSchemeAndRangeInEveryForm) {
  const GObj a = PointAt(1, 2);
  const GObj value = TestParameter(64, 0.25);
  WebThread data = kEmptyThread;
  const double ends[2] = {-2.5, 7};
  // The thread is five cells: the scheme first, then the two ends of the range, each a double
  // split over two cells. The order matters, as the archiver and the checks below find them by
  // position.
  ASSERT_EQ(Web_AddCellToThread(&data, 0x21), 1);
  uint32_t cells[4];
  std::memcpy(cells, ends, sizeof ends);
  for (const uint32_t cell : cells) ASSERT_EQ(Web_AddCellToThread(&data, cell), 1);
  const GObj image = ImageWith(Colorization_C, {a, value}, data);

  std::vector<uint8_t> external = Write(image, kArchive_External, 4);
  // 4 bytes of header, 4 of scheme and 16 for the two doubles; the range thus starts at byte 8.
  ASSERT_EQ(external.size(), 24u);
  EXPECT_EQ(LE_Get16(external.data()), Constraints_LocalToUniversal(Colorization_C));
  EXPECT_EQ(LE_Get32(external.data() + 4), 0x21u);
  std::vector<uint8_t> expected;
  PutLE(&expected, -2.5);
  PutLE(&expected, 7);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), external.begin() + 8));

  WebThread read = kEmptyThread;
  ASSERT_EQ(Read(Colorization_C, &external, 4, &read), 0);
  WebShortType length = 0;
  Web_GetThreadLength(read, &length);
  // Reading must give back the same five cells with no padding between the scheme and the range,
  // so the doubles start at the odd cells 1 and 3.
  ASSERT_EQ(length, 5);
  EXPECT_EQ(Web_GetThreadCells(read)[0], 0x21u);
  EXPECT_EQ(CellDouble(read, 1), -2.5);
  EXPECT_EQ(CellDouble(read, 3), 7);
  Web_DisposeThread(&read);
}

}  // namespace
