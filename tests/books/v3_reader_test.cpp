// Documents of the third major version: the header, the object list, byte order, the id
// maps and the rules that leave damaged or unknown records out while keeping the rest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "books/prefs.h"
#include "books/v3_reader.h"
#include "books/v3_tokens.h"
#include "calc/calc_tokens.h"
#include "calc/value_kinds.h"
#include "gobjcons/measure_constraints.h"
#include "labels/label_data.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "mfs/mfs_soft_wrap.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/table_kind.h"
#include "graphing/coord_sys.h"
#include "paths/sampler_samples.h"
#include "porvane/geometry/packed_real.h"
#include "porvane/memory/gmem.h"
#include "port/text/font_table.h"
#include "porvane/os/os_fonts.h"
#include "porvane/stream.h"
#include "select/selection.h"
#include "porvane/web.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/mfs_describe.h"
#include "support/test_reports.h"
#include "support/v3_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What one load gives back: the result code, the book (null when the code is fatal), the
// open-as-copy flag and the first page's objects in list order. The book is not owned here.
// V3ReaderTest keeps it and disposes it in TearDown, so the handles in objects must not be used
// after the test body ends.
struct Loaded {
  int32_t result = 0;
  Book* book = nullptr;
  int32_t openAsCopy = 0;
  std::vector<GObj> objects;
};

class V3ReaderTest : public CoreTest {
 protected:
  // The books go first, and then the active sketch and both frontmost globals are cleared, since
  // they may still point into a disposed book. CoreTest::TearDown runs last, so it finds no such
  // pointer.
  void TearDown() override {
    for (Book* b : loaded_) Book_Dispose(b);
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    gFrontmostBook = nullptr;
    CoreTest::TearDown();
  }
  // Runs the bytes through the same entry point as a real file: they are copied into a memory
  // stream, loaded, and the stream is closed and disposed before anything is looked at. Page 0 is
  // made the active sketch because later checks, such as ValidateSketch, take no page argument.
  // Loading a second file in one test therefore moves the active page to the new book.
  Loaded Load(const Bytes& file) {
    StreamID stream = 0;
    EXPECT_EQ(PtrCopyToStream(file.data(), static_cast<uint32_t>(file.size()), 1, &stream), 0);
    Loaded out;
    MemRef message = kNullMemRef;
    out.result = Book_LoadFromFile(stream, &out.book, &out.openAsCopy, nullptr, &message, 0);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
    if (message) GMem_DisposeHandle(message);
    // Checked on every load, so a test that compares just the result code also proves this
    // pairing: a fatal code comes without a book, and a non-fatal one such as
    // kFileErr_UnknownObject still brings the book with the records that could be read.
    EXPECT_EQ(out.book == nullptr, File_ErrorIsFatal(out.result)) << out.result;
    if (out.book) {
      loaded_.push_back(out.book);
      Sketch* page = Book_Sketch(out.book, 0);
      Sketch_activate(page, nullptr);
      // Follows the page's own chain from its head, so an index into objects is the place in the
      // page and not the record number. The two part ways as soon as a record is left out or the
      // reader adds helper objects.
      for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) out.objects.push_back(g);
    }
    return out;
  }

 private:
  // Books from successful loads, owned until TearDown. Keeping them lets a test load several files
  // and go on using handles from the earlier ones.
  std::vector<Book*> loaded_;
};

// A point, a segment on two points, a circle and a triangle, in both byte orders.
TEST_F(V3ReaderTest, BothByteOrdersReadPointsSegmentsCirclesAndPolygonsAsACopy) {
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian);
    V3Writer w(bigEndian);
    const uint16_t a = w.Point(10, 20), b = w.Point(110, 20), c = w.Point(60, 90);
    w.Segment(a, b);
    w.Circle(a, c);
    w.Polygon({a, b, c});
    const Loaded l = Load(w.Bytes());
    ASSERT_EQ(l.result, kFileErr_Imported);
    EXPECT_EQ(l.openAsCopy, 1);
    // The six records arrive in file order: points a, b, c at 0 to 2, then the segment at 3, the
    // circle at 4 and the polygon at 5. The segment was written as {a, b}, so its first parent
    // must now be b, at index 1.
    ASSERT_EQ(l.objects.size(), 6u);
    EXPECT_DOUBLE_EQ(Point_Data(l.objects[1])->location.x, 110);
    EXPECT_DOUBLE_EQ(Point_Data(l.objects[2])->location.y, 90);
    const GObjRecord* segment = GObj_Deref(l.objects[3]);
    EXPECT_EQ(segment->relation, Segment_C);
    EXPECT_EQ(segment->genus, Segment_Genus);
    // The older version stored a segment's points the other way round.
    EXPECT_EQ(GObj_GetParent(l.objects[3], 0), l.objects[1]);
    EXPECT_EQ(GObj_Deref(l.objects[4])->relation, Circle_C);
    EXPECT_EQ(GObj_Deref(l.objects[5])->relation, Polygon_C);
    EXPECT_EQ(GObj_Deref(l.objects[5])->kind, PolygonKind);
    EXPECT_EQ(l.book->windowSize.width, 600);
    EXPECT_EQ(l.book->windowSize.height, 400);
    const Sketch* page = Book_Sketch(l.book, 0);
    EXPECT_EQ(page->header.windowFrame.left, 20);
    EXPECT_EQ(page->header.windowFrame.bottom, 440);
  }
}

TEST_F(V3ReaderTest, TheListEndsAtItsEndRecordOrAtARecordOutsideTheMaps) {
  {
    V3Writer w(true);
    w.Point(1, 1);
    w.Point(2, 2);
    w.End();
    w.Point(3, 3);
    w.Point(4, 4);
    // Five records were added, counting the end record: two points, the end, two points. Reading
    // has to stop at the end record even though more follow, and that is an ordinary finish, so
    // the code is kFileErr_Imported.
    const Loaded l = Load(w.Bytes(5));
    EXPECT_EQ(l.result, kFileErr_Imported);
    EXPECT_EQ(l.objects.size(), 2u);
  }
  {
    V3Writer w(true);
    w.Point(1, 1);
    V3Writer::Object bad;
    // Relation 68 lies outside the maps, and such a record stops the reading altogether: the sound
    // point at (3, 3) behind it is not read either, which leaves one object. Compare the skipped
    // record of the next test, after which reading goes on.
    bad.relation = 68;
    bad.data = w.PointData(0, 0);
    w.Add(bad);
    w.Point(3, 3);
    const Loaded l = Load(w.Bytes());
    EXPECT_EQ(l.result, kFileErr_UnknownObject);
    EXPECT_EQ(l.objects.size(), 1u);
  }
}

// Five records give two objects. The undecided one is skipped, the segment goes because it needs
// it, and the midpoint goes because it needs the segment. The last point depends on none of them
// and must survive, which shows that the reader still finds the start of the next record after a
// skip.
TEST_F(V3ReaderTest, ASkippedRecordSkipsItsDependantsAndTheirs) {
  V3Writer w(false);
  const uint16_t a = w.Point(0, 0);
  V3Writer::Object undecided;  // a kind this version never settled
  undecided.kind = 6;
  undecided.genus = 3;
  undecided.data = {1, 2, 3, 4};
  undecided.parents = {a};
  const uint16_t u = w.Add(undecided);
  const uint16_t s = w.Segment(a, u);
  V3Writer::Object midpoint;
  midpoint.relation = 1;
  midpoint.genus = 7;
  midpoint.data = w.PointData(0, 0);
  midpoint.parents = {s};
  w.Add(midpoint);
  w.Point(5, 5);
  const Loaded l = Load(w.Bytes());
  EXPECT_EQ(l.result, kFileErr_UnknownObject);
  ASSERT_EQ(l.objects.size(), 2u);
  EXPECT_DOUBLE_EQ(Point_Data(l.objects[1])->location.x, 5);
}

TEST_F(V3ReaderTest, DamagedHeadersAndRecordsAreRefusedByTheirCodes) {
  struct Case {
    const char* name;
    bool bigEndian;
    int32_t expected;
    // Edits the finished bytes, so it can reach places the writer would not produce. What must be
    // known before the bytes are built has to be set on the writer instead.
    void (*edit)(V3Writer&, Bytes&);
  };
  // Indexes count bytes from the start of the file. In the little-endian cases the low byte comes
  // first, so 0x00 and 0x40 at 4 and 5 make 0x4000, one more than the greatest count of 0x3FFF. In
  // the big-endian parent case the last byte of the file is the low half of the segment's last
  // parent number, and 9 is more than the three records there are.
  const Case cases[] = {
      {"FGXk size word 300", false, kFileErr_UnreadableVersion, [](V3Writer&, Bytes&) {}},
      {"count above 0x3FFF", false, kFileErr_UnreadableVersion, [](V3Writer&, Bytes& b) { b[4] = 0x00, b[5] = 0x40; }},
      {"version 13", false, kFileErr_UnreadableVersion, [](V3Writer&, Bytes& b) { b[8] = 13; }},
      {"parent beyond the records read", true, kFileErr_Malformed, [](V3Writer&, Bytes& b) { b[b.size() - 1] = 9; }},
      {"cut inside a record", true, kFileErr_Malformed, [](V3Writer&, Bytes& b) { b.resize(b.size() > 40 ? b.size() - 40 : 0); }},
      {"line weight 3", false, kFileErr_Malformed, [](V3Writer&, Bytes& b) { b[4 + 322 + 34] = 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V3Writer w(c.bigEndian);
    // The size word belongs to the writer's header and is set before the bytes are built, so this
    // case is picked out by the start of its name and has an empty edit. Renaming the case would
    // turn it into an undamaged file.
    if (std::string(c.name).rfind("FGXk", 0) == 0) w.fgxkSize = 300;
    const uint16_t a = w.Point(0, 0);
    w.Point(1, 1);
    w.Segment(a, 2);
    Bytes bytes = w.Bytes();
    c.edit(w, bytes);
    EXPECT_EQ(Load(bytes).result, c.expected);
  }
}

// The stored number is not simply the palette index, and the kind decides how it is mapped. Points
// stored with 5, 13 and 28 come out as entries 4, 12 and 28, the segment's 13 also becomes 12, but
// the polygon keeps 5 as 5. A caption and a coordinate system map 13 differently again, as their
// own tests show.
TEST_F(V3ReaderTest, ColoursComeFromThePaletteAndTheKindsColourRule) {
  EXPECT_EQ(V3_PaletteColor(13), 0xFF0000u);
  EXPECT_EQ(V3_PaletteColor(29), 0u);
  V3Writer w(true);
  const uint16_t a = w.Point(0, 0, 5), b = w.Point(10, 0, 13), c = w.Point(0, 10, 28);
  w.Polygon({a, b, c}, 5);
  w.Segment(a, b, 13);
  V3Writer::Object traced;
  traced.data = w.PointData(3, 3);
  // The trace flag is what separates this point from the one after it: both are black in the file,
  // and the flag decides whether black is kept.
  traced.trace = 1;
  w.Add(traced);
  w.Point(4, 4, 0);
  const Loaded l = Load(w.Bytes());
  ASSERT_EQ(l.objects.size(), 7u);
  EXPECT_EQ(GObj_Deref(l.objects[0])->color, V3_PaletteColor(4));
  EXPECT_EQ(GObj_Deref(l.objects[1])->color, V3_PaletteColor(12));
  EXPECT_EQ(GObj_Deref(l.objects[2])->color, V3_PaletteColor(28));
  EXPECT_EQ(GObj_Deref(l.objects[3])->color, V3_PaletteColor(5));
  EXPECT_EQ(GObj_Deref(l.objects[4])->color, V3_PaletteColor(12));
  // Black stays black on a traced point; an untraced one turns white.
  EXPECT_EQ(GObj_Deref(l.objects[5])->color, V3_PaletteColor(0));
  EXPECT_EQ(GObj_Deref(l.objects[6])->color, V3_PaletteColor(28));
}

TEST(V3Records, CountedStringsStayInsideTheirFieldAndTheRecord) {
  // A length byte of 200 for a field of 4 characters: 4 are kept and terminated.
  const ConvertCode table[] = {{0, 0, -5}, {0, 0, 0}};
  uint8_t source[6] = {200, 'a', 'b', 'c', 'd', 'e'};
  uint8_t out[6];
  // The code -5 means a counted string in a field of five bytes: one length byte and four
  // characters. The length 200 is cut to 4, "abcd" is copied, and the closing zero lands in
  // out[5], so the 'e' that follows the field in the source is not taken along. An all-zero row
  // closes the table.
  V3_ConvertRecord(source, 6, out, 6, table, nullptr);
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), 4), "abcd");
  EXPECT_EQ(out[5], 0);
  // A destination too small for the field takes what fits and no more.
  uint8_t small[3];
  // With three bytes of room the length byte takes one and two characters the rest, so the stored
  // length must drop to 2. A length of 4 would send a later reader past the end of the buffer.
  V3_ConvertRecord(source, 6, small, 3, table, nullptr);
  EXPECT_EQ(small[0], 2);
  EXPECT_EQ(small[1], 'a');
}

TEST(V3Records, FlipCodesSwapFieldsAndTheRectangleOrder) {
  // Top 1, left 2 in the older order become left 2, top 1 by one 4-byte swap.
  uint8_t r[8] = {0, 1, 0, 2, 0xAA, 0x12, 0x34, 0xBB};
  // The second number of each pair is a width in bytes, and {0, 0} ends the list. Width 4 turns 0,
  // 1, 0, 2 into 2, 0, 1, 0, which are the little-endian words 2 and 1. So one reversal changes
  // both the byte order and the order of the two fields. Width 1 passes over 0xAA, and width 2
  // turns 0x12, 0x34 into 0x34, 0x12.
  const int8_t codes[] = {1, 4, 1, 1, 1, 2, 0, 0};
  V3FlipInternal(codes, r, 8);
  EXPECT_EQ(r[0], 2);
  EXPECT_EQ(r[2], 1);
  EXPECT_EQ(r[4], 0xAA);
  EXPECT_EQ(r[5], 0x34);
  EXPECT_EQ(r[6], 0x12);
}

TEST(V3Records, ParentRulesOrderTheParents) {
  // Made-up handles: the rules may move and repeat them but have no objects to look into. Rule 5,
  // for example, puts the last parent in front and keeps it at the end as well, so {10, 11, 12}
  // becomes {12, 10, 11, 12}.
  const GObj p0 = 10, p1 = 11, p2 = 12, p3 = 13;
  struct Case {
    int32_t rule;
    std::vector<GObj> in, out;
  };
  const Case cases[] = {
      {0, {p0, p1, p2}, {p0, p1, p2}},     {1, {p0, p1, p2}, {p2, p1, p0}},
      {2, {p0, p1}, {p0, p1, p1}},         {3, {p0, p1, p2, p3}, {p0, p2, p3, p1}},
      {4, {p0, p1, p2}, {p1, p0, p2}},     {5, {p0, p1, p2}, {p2, p0, p1, p2}},
      {6, {p0, p1, p2}, {p2, p0, p1}},
  };
  for (const Case& c : cases) {
    std::vector<GObj> parents = c.in;
    EXPECT_TRUE(V3_ApplyParentRule(c.rule, &parents)) << c.rule;
    EXPECT_EQ(parents, c.out) << c.rule;
  }
  std::vector<GObj> three = {p0, p1, p2};
  // A rule applies to a fixed number of parents and answers false for another: rule 2 works on two
  // parents and is given three, rule 6 works on three and is given two. A caller has to look at
  // the answer before using the list.
  EXPECT_FALSE(V3_ApplyParentRule(2, &three));
  std::vector<GObj> two = {p0, p1};
  EXPECT_FALSE(V3_ApplyParentRule(6, &two));
}

}  // namespace

namespace {

// Version-3 token words in the file's order; a real takes two words.
struct TokenWords {
  bool bigEndian;
  std::vector<uint8_t> bytes;
  // The cast keeps the low eight bits, so whichever half is not shifted needs no mask. The word
  // 0xFFE8 is stored as FF E8 in a big-endian file and as E8 FF otherwise.
  void Word(uint16_t w) {
    bytes.push_back(static_cast<uint8_t>(bigEndian ? w >> 8 : w));
    bytes.push_back(static_cast<uint8_t>(bigEndian ? w : w >> 8));
  }
  // Both the order of the two words and the order of bytes within them follow the file, so the
  // four bytes of the float end up wholly reversed between the two forms. 3.5f has the bits
  // 0x40600000 and is written 40 60 00 00 or 00 00 60 40. The bits are taken with memcpy because
  // reading a float through an integer pointer is undefined.
  void Real(uint16_t token, float value) {
    Word(token);
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    Word(static_cast<uint16_t>(bigEndian ? bits >> 16 : bits));
    Word(static_cast<uint16_t>(bigEndian ? bits : bits >> 16));
  }
  // Counts 16-bit words, not tokens: an integer token is one word, a real is three.
  // V3_ConvertTokens is given this number as the length of its input.
  int32_t count() const { return static_cast<int32_t>(bytes.size() / 2); }
};

TEST(V3Tokens, NumbersRealsUnitsAndReferencesBecomeCalculatorTokens) {
  using T = std::vector<uint16_t>;
  struct Case {
    const char* name;
    bool bigEndian;
    // These numbers follow the calculator's numbering, where 2 is inches and 1 centimetres, and
    // they reappear in the unit token as 0x200 plus the unit (0x202, 0x201). The distance unit in
    // a file's header is numbered differently: there 0 is inches.
    int32_t distanceUnit, angleUnit;
    void (*write)(TokenWords&);
    T expected;
  };
  // Numbers are spelled out digit by digit, with 10 as the decimal point, so 3.5 is 3, 10, 5.
  // Distances are stored in pixels and first converted at the file's resolution: 72 at 72 to the
  // inch is 1 inch, and 96 at 96 to the inch is 2.54 centimetres. Angles go from radians to
  // degrees, so 3.14159265 becomes 180. A number needing an exponent becomes a product in
  // parentheses, (1 times 10 to the 7th), so that neighbouring operators cannot split it.
  const Case cases[] = {
      {"integer, plus, real", true, 0, 0,
       [](TokenWords& w) {
         w.Word(2);
         w.Word(0xFFFF);
         w.Real(0xFFE8, 3.5f);
       },
       {2, 0x1000, 3, 10, 5}},
      {"72 pixels of a big-endian file in inches", true, 2, 1, [](TokenWords& w) { w.Real(0xFFE6, 72); }, {1, 0x202}},
      {"96 pixels of an FGXk file in centimetres", false, 1, 1, [](TokenWords& w) { w.Real(0xFFE6, 96); },
       {2, 10, 5, 4, 0x201}},
      {"an angle in degrees", false, 0, 1, [](TokenWords& w) { w.Real(0xFFE7, 3.14159265f); }, {1, 8, 0, 0x101}},
      {"an exponent", false, 0, 0, [](TokenWords& w) { w.Real(0xFFE8, 1e7f); }, {11, 1, 0x1002, 1, 0, 0x1004, 7, 12}},
      {"parent reference and function", true, 0, 0,
       [](TokenWords& w) {
         w.Word(0xFF38);
         w.Word(0xFF9B);
       },
       {0x2000, 0x6001}},
      {"unit of a stored value", false, 0, 0,
       [](TokenWords& w) {
         w.Word(0xFFE4);
         w.Word(0xFFF8);
         w.Word(129);
       },
       {13, 0x102}},
      {"a five-digit integer", false, 0, 0, [](TokenWords& w) { w.Word(32767); }, {3, 2, 7, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TokenWords w{c.bigEndian, {}};
    c.write(w);
    // The last value is the number of parents the calculation has. References count downwards from
    // 0xFF9C, so 0xFF9B names the parent at index 1 and becomes 0x6001. With two parents that is
    // the last one that can be named.
    V3TokenContext context{c.bigEndian, c.distanceUnit, c.angleUnit, 2};
    T out;
    EXPECT_EQ(V3_ConvertTokens(w.bytes.data(), w.count(), context, &out), 0);
    EXPECT_EQ(out, c.expected);
  }
}

// These come back with kFileErr_UnknownObject and not with kFileErr_Malformed: an unreadable
// formula costs the calculation, not the whole file.
TEST(V3Tokens, TokensThisVersionCannotReadLeaveTheCalculationOut) {
  struct Case {
    const char* name;
    void (*write)(TokenWords&);
  };
  // Several cases sit just past an accepted one. 0xFF9A names index 2 when there are two parents,
  // 0xFFE8 has none of the two words that must follow it, unit 7 stands where 129 is known, and
  // 0x8000 is one above 32767, the largest integer in the accepted cases.
  const Case cases[] = {
      {"reference to a third parent", [](TokenWords& w) { w.Word(0xFF9A); }},
      {"real without its bytes", [](TokenWords& w) { w.Word(0xFFE8); }},
      {"stored-value unit unknown", [](TokenWords& w) { w.Word(0xFFE4), w.Word(0xFFF8), w.Word(7); }},
      {"polar coordinate", [](TokenWords& w) { w.Word(0xFED0); }},
      {"token outside the table", [](TokenWords& w) { w.Word(0xFFF0); }},
      {"reserved range", [](TokenWords& w) { w.Word(0x8000); }},
      {"negative real", [](TokenWords& w) { w.Real(0xFFE8, -1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TokenWords w{false, {}};
    c.write(w);
    std::vector<uint16_t> out;
    EXPECT_EQ(V3_ConvertTokens(w.bytes.data(), w.count(), V3TokenContext{false, 0, 0, 2}, &out),
              kFileErr_UnknownObject);
  }
}

}  // namespace

namespace {

// The two words of a real in the file's order.
std::vector<uint16_t> RealWords(bool bigEndian, float value) {
  // Gives whole words, low half first for little-endian: 3.5f yields 0x0000, 0x4060. The bytes
  // within each word are left to the writer, which is what sets this apart from TokenWords::Real.
  // Swapping them here as well would undo the order.
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  return bigEndian ? std::vector<uint16_t>{static_cast<uint16_t>(bits >> 16), static_cast<uint16_t>(bits)}
                   : std::vector<uint16_t>{static_cast<uint16_t>(bits), static_cast<uint16_t>(bits >> 16)};
}

TEST_F(V3ReaderTest, CalculationsMeasurementsAndPointsOnPathsAreMade) {
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian);
    V3Writer w(bigEndian);
    const uint16_t a = w.Point(0, 0), b = w.Point(100, 0);
    const uint16_t s = w.Segment(a, b);
    V3Writer::Object onPath;  // a point on the segment, stored at x 40
    onPath.relation = 9;
    onPath.genus = 3;
    // The stored place is three pixels off the segment on purpose. The reader has to work out the
    // position on the path from it and then put the point there, so (40, 3) must come back as (40,
    // 0).
    onPath.data = w.PointData(40, 3);
    onPath.parents = {s};
    w.Add(onPath);
    V3Writer::Object calculation;  // 2 + 3.5, named "sum ="
    calculation.kind = 6;  // the kind of values was never settled: the genus decides
    calculation.genus = 14;
    calculation.left = 30;
    calculation.top = 50;
    std::vector<uint16_t> words = {2, 0xFFFF, 0xFFE8};
    // Appended after the real's token, so the formula reads 2, plus, 3.5. The order of these two
    // words depends on the file, which is why they cannot stand in the initializer with the
    // others.
    for (uint16_t r : RealWords(bigEndian, 3.5f)) words.push_back(r);
    calculation.data = w.MeasureData(12, "sum = ", true, words);
    w.Add(calculation);
    V3Writer::Object distance;  // the segment's length
    distance.kind = 6;
    distance.genus = 14;
    distance.relation = 1;
    distance.data = w.MeasureData(0, "");
    distance.parents = {s};
    w.Add(distance);
    const Loaded l = Load(w.Bytes());
    EXPECT_EQ(l.result, kFileErr_Imported);
    ASSERT_EQ(l.objects.size(), 6u);
    const GObjRecord* point = GObj_Deref(l.objects[3]);
    EXPECT_EQ(point->relation, OnPath_C);
    EXPECT_NEAR(Point_Data(l.objects[3])->location.x, 40, 1e-9);
    EXPECT_NEAR(Point_Data(l.objects[3])->location.y, 0, 1e-9);
    const GObj calc = l.objects[4];
    EXPECT_EQ(GObj_Deref(calc)->kind, ExpressionKind);
    const ExpressionKindData* e = Expression_Data(calc);
    ASSERT_EQ(e->numInfixTokens, 5);
    const CalcToken* t = GMem_Ptr<CalcToken>(e->infixTokens);
    EXPECT_EQ(std::vector<CalcToken>(t, t + 5), (std::vector<CalcToken>{2, 0x1000, 3, 10, 5}));
    double value = 0;
    EXPECT_TRUE(Value_GetValue(calc, &value));
    EXPECT_DOUBLE_EQ(value, 5.5);
    int32_t length = 0;
    const char16_t* name = LabelData_Text(&GObj_Deref(calc)->label, &length);
    // The stored name ends in an equals sign and a space, and the expected label has neither.
    EXPECT_EQ(std::u16string(name, static_cast<size_t>(length)), u"sum");
    EXPECT_EQ(GObj_Deref(l.objects[5])->kind, MeasureKind);
    EXPECT_TRUE(Value_GetValue(l.objects[5], &value));
    EXPECT_NEAR(value, 100, 1e-9);
    // A length shows the sketch's distance precision, the header's word at 314; a
    // calculation its precision of other values, the word at 316.
    EXPECT_EQ(Value_Data(l.objects[5])->precision, bigEndian ? 1 : 2);
    EXPECT_EQ(Value_Data(calc)->precision, 3);
  }
}


// Records a fuzzer damaged: each is made sound or left out with 12, and none raises a
// warning or a fatal report on its way into the core.
TEST_F(V3ReaderTest, DamagedRecordsAreMendedOrLeftOutWithoutReports) {
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian);
    V3Writer w(bigEndian);
    V3Writer::Object named;  // a label holding a zero byte ends there
    // The explicit length is needed: built from the literal alone, the string would already end at
    // the zero byte and the damage would not reach the file.
    named.label = std::string("A\0B", 3);
    named.shown = 1;
    named.data = w.PointData(0, 0);
    const uint16_t a = w.Add(named);
    const uint16_t b = w.Point(100, 0);
    V3Writer::Object freeCalculation;  // the older value genus on a free calculation
    freeCalculation.kind = 6;
    freeCalculation.genus = 14;
    freeCalculation.data = w.MeasureData(12, "", true, {7});
    w.Add(freeCalculation);
    V3Writer::Object pointWithParents;  // no relation, yet parents
    pointWithParents.data = w.PointData(2, 2);
    pointWithParents.parents = {a};
    w.Add(pointWithParents);
    const uint16_t s = w.Segment(a, b);
    V3Writer::Object distance;
    distance.kind = 6;
    distance.genus = 14;
    distance.relation = 1;
    distance.data = w.MeasureData(0, "");
    distance.parents = {s};
    const uint16_t d = w.Add(distance);
    V3Writer::Object calculationOfParents;  // no relation: the calculation's own
    calculationOfParents.kind = 6;
    calculationOfParents.genus = 14;
    // Reads as the first parent plus 1. The parent is the length of the 100 pixel segment, so a
    // sound reading gives the 101 checked below.
    calculationOfParents.data = w.MeasureData(12, "", true, {0xFF9C, 0xFFFF, 1});
    calculationOfParents.parents = {d};
    w.Add(calculationOfParents);
    w.Segment(a, s);  // a segment on a point and a segment: its parents do not fit
    V3Writer::Object shortOfParents;  // an angle's name names three points; it has one
    shortOfParents.kind = 6;
    shortOfParents.genus = 14;
    shortOfParents.relation = 1;
    shortOfParents.data = w.MeasureData(4, "");
    shortOfParents.parents = {a};
    w.Add(shortOfParents);
    const Loaded l = Load(w.Bytes());
    EXPECT_EQ(l.result, kFileErr_UnknownObject);
    // Nine records give seven objects. The point that has parents but no relation and the segment
    // whose parents do not fit are left out; the rest move up, which puts the free calculation at
    // 2, the calculation of parents at 5 and the angle with one parent at 6.
    ASSERT_EQ(l.objects.size(), 7u);
    // Its name does not read, so its text is the plain one it was made with.
    EXPECT_EQ(GObj_Deref(l.objects[6])->kind, MeasureKind);
    EXPECT_NE(MetaText_Data(l.objects[6])->root, kNullMemRef);
    int32_t length = 0;
    const char16_t* text = LabelData_Text(&GObj_Deref(l.objects[0])->label, &length);
    EXPECT_EQ(std::u16string(text, static_cast<size_t>(length)), u"A");
    const GObjRecord* calculation = GObj_Deref(l.objects[2]);
    EXPECT_EQ(calculation->relation, Free_C);
    EXPECT_TRUE(Genus_IsA(calculation->genus, UniMeasure_Genus));
    const GObjRecord* ofParents = GObj_Deref(l.objects[5]);
    EXPECT_EQ(ofParents->kind, ExpressionKind);
    EXPECT_EQ(Constraint_Row(ofParents->relation).measureIndex, kMeasureIndex_Calculation);
    double value = 0;
    EXPECT_TRUE(Value_GetValue(l.objects[5], &value));
    EXPECT_NEAR(value, 101, 1e-9);
    // Damaged input is an ordinary case for the reader, so it has to be caught before core code
    // asserts on it. A result code alone would not show that, hence the look at the collected
    // reports.
    EXPECT_TRUE(TestReports_TakeAssertions().empty());
  }
}

}  // namespace

namespace {

// Images under fixed amounts: the amounts come from the record's two reals, distances at
// the file's own resolution.
TEST_F(V3ReaderTest, TransformationsByFixedAmountsGetTheirDataFromTheRecordsReals) {
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian);
    // Distances in the record are pixels at the file's resolution, 72 or 96 to the inch, while the
    // loaded page measures in gPrefs.pixelsPerUnit. Expected values are therefore formed from
    // inches and not from the stored numbers.
    const double filePixels = bigEndian ? 72 : 96;
    V3Writer w(bigEndian);
    w.distanceUnit = 0;  // inches
    const uint16_t a = w.Point(0, 0), b = w.Point(100, 0);
    struct Image {
      uint8_t relation;
      float realA, realB;
      std::vector<uint16_t> parents;
    };
    const Image images[] = {
        {14, 1.5707963f, 0, {b, a}},                                        // rotation about a
        {5, 2, 0, {b, a}},                                                  // dilation about a by 2
        {13, static_cast<float>(filePixels), static_cast<float>(filePixels / 2), {b}},  // by x and y
        {47, 3, 4, {b}},                                                    // by a polar vector
    };
    // The images are stored with an empty position, so the places checked later can come just from
    // the parents and the two reals. They load as objects 2 to 5, after a and b.
    for (const Image& image : images) {
      V3Writer::Object o;
      o.relation = image.relation;
      o.realA = image.realA;
      o.realB = image.realB;
      o.data = w.PointData(0, 0);
      o.parents = image.parents;
      w.Add(o);
    }
    const Loaded l = Load(w.Bytes());
    EXPECT_EQ(l.result, kFileErr_Imported);
    ASSERT_EQ(l.objects.size(), 6u);
    const double inch = gPrefs.pixelsPerUnit[2];
    const auto at = [&](size_t i) { return Point_Data(l.objects[i])->location; };
    EXPECT_EQ(GObj_Deref(l.objects[2])->relation, RotatefA_C);
    EXPECT_NEAR(std::hypot(at(2).x, at(2).y), 100, 1e-6);
    // The tolerance is wider here than elsewhere because the quarter turn is stored as a float,
    // and its rounding shows at a distance of 100.
    EXPECT_NEAR(at(2).x, 0, 1e-4);
    EXPECT_NEAR(at(3).x, 200, 1e-9);
    EXPECT_EQ(GObj_Deref(l.objects[4])->relation, TranslatefXfY_C);
    EXPECT_NEAR(at(4).x, 100 + inch, 1e-9);
    EXPECT_NEAR(std::fabs(at(4).y), inch / 2, 1e-9);
    // The first distance keeps one inch, in the sketch's unit, as its value.
    WebShortType n = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(l.objects[4])->data, &n);
    ASSERT_EQ(n, 12);
    double value = 0;
    // The amount is a double spread over two 32-bit cells. It is copied out because a cell address
    // need not be aligned for a double.
    std::memcpy(&value, cells + 2, sizeof value);
    EXPECT_NEAR(value, 1, 1e-12);
    EXPECT_EQ(GObj_Deref(l.objects[5])->relation, TranslatefDfA_C);
    // The two reals of this relation are steps in x and y, although the object made from them is
    // driven by a distance and an angle. 3 and 4 must therefore become the distance 5, still in
    // file pixels, which is then scaled to the page's inch.
    EXPECT_NEAR(std::hypot(at(5).x - 100, at(5).y), 5 * inch / filePixels, 1e-9);
    // The check of the page's threads finds an image whose amounts went missing.
    EXPECT_EQ(ValidateSketch(), 0);
    // Spoils the loaded page on purpose, so it has to stay behind the other checks. The next pass
    // loads a new book and is not affected.
    Web_DisposeThread(&GObj_Deref(l.objects[4])->data);
    EXPECT_EQ(ValidateSketch(), 1);
  }
}

}  // namespace

namespace {

TEST(V3Records, TextStylesTakeTheRecordsSizeAndFaces) {
  struct Case {
    uint16_t stored;
    bool bigEndian;
    int16_t size;
  };
  // Big-endian files kept pixels, "FGXk" files points; sizes outside 8-127 become 12.
  const Case sizes[] = {{10, true, 10}, {9, false, 12}, {24, false, 32}, {5, true, 12}, {100, false, 12}, {128, true, 12}};
  for (const Case& c : sizes) EXPECT_EQ(V3_TextSize(c.stored, c.bigEndian), c.size) << c.stored;

  // Font and red are filled in beforehand to show that label conversion leaves them alone and sets
  // size and faces. Face bit 0x1 gives weight 2, 0x2 slant 2 and 0x4 underline 2; where a bit is
  // clear the attribute is 1, as with the slant here.
  MFS_Style label{};
  label.attr[kMFSStyle_Font] = 7;
  label.attr[kMFSStyle_Red] = 5;
  V3_ConvertLabelStyle(0x1 | 0x4 | 0x10, 14, true, &label);
  EXPECT_EQ(label.attr[kMFSStyle_Font], 7);
  EXPECT_EQ(label.attr[kMFSStyle_Red], 5);
  EXPECT_EQ(label.attr[kMFSStyle_Size], 14);
  EXPECT_EQ(label.attr[kMFSStyle_Weight], 2);
  EXPECT_EQ(label.attr[kMFSStyle_Slant], 1);
  EXPECT_EQ(label.attr[kMFSStyle_Underline], 2);

  // Starts from zeros, since this conversion has to supply the font and colour too. The size 12
  // counts as points and becomes 16.
  MFS_Style text{};
  V3_ConvertTextStyle(0x2, 5, 12, false, &text);
  EXPECT_EQ(text.attr[kMFSStyle_Font], 5);
  EXPECT_EQ(text.attr[kMFSStyle_Size], 16);
  EXPECT_EQ(text.attr[kMFSStyle_Slant], 2);
  EXPECT_EQ(text.attr[kMFSStyle_Weight], 1);
  EXPECT_EQ(text.attr[kMFSStyle_Red], 1);
  EXPECT_EQ(text.attr[kMFSStyle_ScriptLevel], 0);
  // The same font number in a big-endian file is not carried over: font 1 is used in its place.
  V3_ConvertTextStyle(0, 5, 12, true, &text);
  EXPECT_EQ(text.attr[kMFSStyle_Font], 1);
}

// A shown label kept the offset of its centre; it now hangs by its corner.
TEST_F(V3ReaderTest, LabelsTakeTheirStyleAndHangByTheirCentresOffset) {
  V3Writer w(true);
  V3Writer::Object named;
  named.label = "Q";
  named.shown = 1;
  named.face = 1;
  named.size = 18;
  named.data = w.PointData(50, 50, 4, -4);
  w.Add(named);
  const Loaded l = Load(w.Bytes());
  ASSERT_EQ(l.objects.size(), 1u);
  const GObjRecord* rec = GObj_Deref(l.objects[0]);
  EXPECT_EQ(rec->textStyle.attr[kMFSStyle_Size], 18);
  EXPECT_EQ(rec->textStyle.attr[kMFSStyle_Weight], 2);
  // A label of no size would satisfy the two offset checks without any shift, so the size is
  // tested first. With a width of 20, the stored centre offset 4 would give 4 - 10 = -6.
  ASSERT_GT(rec->labelSize[0], 0);
  EXPECT_EQ(rec->label.offsetX, 4 - rec->labelSize[0] / 2);
  EXPECT_EQ(rec->label.offsetY, -4 - rec->labelSize[1] / 2);
}

}  // namespace

namespace {

// A caption's text becomes notation in the record's style, wrapped at the record's width.
TEST_F(V3ReaderTest, CaptionsKeepTheirTextStylePositionAndWidth) {
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian);
    V3Writer w(bigEndian);
    V3Writer::Object caption;
    caption.kind = 0;
    caption.genus = 0;
    caption.color = 13;
    caption.face = 2;
    caption.size = 18;
    caption.left = 30;
    caption.top = 40;
    caption.right = 330;
    caption.data = w.TextData("Caf\x8E\rsecond line");  // an e acute in the older platform's encoding
    w.Add(caption);
    const Loaded l = Load(w.Bytes());
    EXPECT_EQ(l.result, kFileErr_Imported);
    ASSERT_EQ(l.objects.size(), 1u);
    const GObjRecord* rec = GObj_Deref(l.objects[0]);
    EXPECT_EQ(rec->kind, TextKind);
    EXPECT_EQ(rec->genus, Caption_Genus);
    EXPECT_EQ(rec->color, V3_PaletteColor(0));
    const MetaTextData* text = MetaText_Data(l.objects[0]);
    EXPECT_EQ(text->style.attr[kMFSStyle_Slant], 2);
    // The same stored 18 is kept as pixels in the big-endian file and converted from points in the
    // other, 18 * 96 / 72 = 24.
    EXPECT_EQ(text->style.attr[kMFSStyle_Size], bigEndian ? 18 : 24);
    const std::string plain = MFS_PlainText(text->root);
    EXPECT_NE(plain.find("second line"), std::string::npos);
    // The byte 0x8E is checked in the big-endian file alone, where it must become the UTF-8 pair
    // C3 A9. For the other byte order the second line is the only text compared.
    if (bigEndian) {
      EXPECT_NE(plain.find("Caf\xC3\xA9"), std::string::npos) << plain;
    }
    int32_t margin = 0;
    StackNode_GetSoftWrapInfo(text->root, &margin, nullptr, nullptr, nullptr);
    // The caption reaches from 30 to 330. The test asks for some wrap margin, not for an exact
    // width, so it does not depend on how the text is measured.
    EXPECT_GT(margin, 0);
    EXPECT_EQ(rec->bounds.left, 30);
  }
}

}  // namespace

namespace {

// The page's coordinate system is made afresh from its origin and unit point; the axis
// records that follow name its axes.
TEST_F(V3ReaderTest, ACoordinateSystemIsMadeFromItsParentsAndItsAxisRecordsNameItsAxes) {
  V3Writer w(true);
  w.distanceUnit = 0;  // inches
  const uint16_t origin = w.Point(300, 200);
  V3Writer::Object unitPoint;  // one inch to the right of the origin
  unitPoint.relation = 54;
  unitPoint.genus = 3;
  unitPoint.data = w.PointData(372, 200);
  unitPoint.parents = {origin};
  const uint16_t unit = w.Add(unitPoint);
  V3Writer::Object system;
  system.kind = 12;
  system.genus = 0;
  system.relation = 50;
  system.color = 13;
  system.data.assign(16, 0);
  system.parents = {origin, unit};
  const uint16_t s = w.Add(system);
  V3Writer::Object xAxis;
  xAxis.kind = 13;
  xAxis.genus = 0;
  xAxis.relation = 52;
  xAxis.hidden = 1;
  xAxis.data = w.StraightData(0);
  xAxis.parents = {s};
  const uint16_t x = w.Add(xAxis);
  // Copied after the x axis was added and then given the opposite hidden flag. With equal flags,
  // an exchange of the two axes would go unnoticed.
  V3Writer::Object yAxis = xAxis;
  yAxis.relation = 53;
  yAxis.hidden = 0;
  w.Add(yAxis);
  V3Writer::Object onAxis;  // a point on the x axis record
  onAxis.relation = 9;
  onAxis.data = w.PointData(336, 200);
  onAxis.parents = {x};
  w.Add(onAxis);
  // Reuses the parents of the first system, so nothing but its being the second on the page can
  // rule it out. It is why this otherwise readable file ends with kFileErr_UnknownObject, and
  // since it makes no object, the point on the axis stays last in the list.
  V3Writer::Object second = system;  // a second system has nothing to be
  w.Add(second);
  const Loaded l = Load(w.Bytes());
  EXPECT_EQ(l.result, kFileErr_UnknownObject);
  GObj made = kNullMemRef;
  for (GObj g : l.objects)
    if (GObj_Deref(g)->kind == CoordSysKind) {
      // Fails when another system has already been met, so the loop also proves that exactly one
      // was made.
      EXPECT_EQ(made, kNullMemRef);
      made = g;
    }
  ASSERT_NE(made, kNullMemRef);
  const GObjRecord* rec = GObj_Deref(made);
  EXPECT_EQ(rec->hidden, 0);
  EXPECT_EQ(rec->defined, 1);
  EXPECT_EQ(GObj_Deref(GObj_GetParent(made, 0))->defined, 1);
  EXPECT_EQ(rec->color, V3_PaletteColor(2));
  EXPECT_EQ(CoordSys_Data(made)->gridStyle, kGridStyle_Dotted);
  EXPECT_NEAR(CoordSys_Data(made)->origin.x, 300, 1e-9);
  EXPECT_NEAR(CoordSys_Data(made)->horizontalUnit, 72, 1e-9);  // where the unit point was stored
  const GObj axisX = GObj_GetParent(made, 0), axisY = GObj_GetParent(made, 1);
  EXPECT_EQ(GObj_Deref(axisX)->hidden, 1);
  EXPECT_EQ(GObj_Deref(axisY)->hidden, 0);
  const GObj point = l.objects.back();
  EXPECT_EQ(GObj_Deref(point)->relation, OnPath_C);
  // The file names the x axis record as the path. The point must hang on the axis made with the
  // system, its first parent, which shows that the record number was mapped to that axis and not
  // to a new object.
  EXPECT_EQ(GObj_GetParent(point, 0), axisX);
  EXPECT_NEAR(Point_Data(point)->location.x, 336, 1e-9);
  // Making the system must leave nothing selected on the page, or the user's next command would
  // act on objects they did not choose.
  EXPECT_EQ(Selection_Count(), 0);
}

}  // namespace

namespace {

// An origin at (300, 200), its unit point an inch of 72 pixels to the right, and the system
// they make; the system's record number.
uint16_t AddCoordinateSystem(V3Writer* w) {
  const uint16_t origin = w->Point(300, 200);
  V3Writer::Object unitPoint;
  unitPoint.relation = 54;
  // This puts one unit at 72 pixels. Page y grows downwards and the system's y upwards, so (444,
  // 56) is the point (2, 2): (444 - 300) / 72 and (200 - 56) / 72. The tests below take their
  // expected numbers from this.
  unitPoint.data = w->PointData(372, 200);
  unitPoint.parents = {origin};
  const uint16_t unit = w->Add(unitPoint);
  V3Writer::Object system;
  system.kind = 12;
  system.genus = 0;
  system.relation = 50;
  system.data.assign(16, 0);
  system.parents = {origin, unit};
  return w->Add(system);
}

// A value plotted as a line: vertical (rule 7) or horizontal (rule 8) through hidden helpers
// that share one hidden parameter.
TEST_F(V3ReaderTest, AValuePlottedAsALineStandsOnHiddenHelpers) {
  V3Writer w(true);
  const uint16_t system = AddCoordinateSystem(&w);
  V3Writer::Object two;  // a free calculation of 2
  two.kind = 6;
  two.genus = 14;
  two.data = w.MeasureData(12, "", true, {2});
  const uint16_t value = w.Add(two);
  for (uint8_t relation : {57, 58}) {
    V3Writer::Object line;
    line.kind = 2;
    line.genus = 8;
    line.relation = relation;
    line.data = w.StraightData(0);
    line.parents = {value, system};
    w.Add(line);
  }
  const Loaded l = Load(w.Bytes());
  EXPECT_EQ(l.result, kFileErr_Imported);
  std::vector<GObj> lines, parameters;
  for (GObj g : l.objects) {
    if (GObj_Deref(g)->relation == Line_C) lines.push_back(g);
    if (Genus_IsA(GObj_Deref(g)->genus, ScalarParameter_Genus)) parameters.push_back(g);
  }
  ASSERT_EQ(lines.size(), 2u);
  // Two lines but a single parameter: the helper made for the first line has to be found again for
  // the second.
  ASSERT_EQ(parameters.size(), 1u);
  EXPECT_NE(GObj_Deref(parameters[0])->hidden, 0);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const GObj plotted = GObj_GetParent(lines[i], 0), along = GObj_GetParent(lines[i], 1);
    EXPECT_EQ(GObj_Deref(plotted)->relation, PlotMarkedXMarkedY_C);
    EXPECT_EQ(GObj_Deref(along)->relation, TranslatefXfY_C);
    EXPECT_NE(GObj_Deref(plotted)->hidden, 0);
    EXPECT_NE(GObj_Deref(along)->hidden, 0);
    // The plotted helper takes x and y as its parents 0 and 1. The vertical line fixes x by the
    // value and leaves y to the parameter, so the parameter is parent 1; for the horizontal line
    // it is parent 0.
    EXPECT_EQ(GObj_GetParent(plotted, i == 0 ? 1 : 0), parameters[0]);
    const DPoint a = Point_Data(plotted)->location, b = Point_Data(along)->location;
    EXPECT_EQ(GObj_Deref(lines[i])->defined, 1);
    if (i == 0) {  // x = 2: a vertical line two units right of the origin
      EXPECT_NEAR(a.x, 444, 1e-9);
      EXPECT_NEAR(b.x, 444, 1e-9);
      // The second helper is the first one moved by 100 pixels along the line, which gives the
      // line its direction. The check ignores the sign, since either way round gives the same
      // line.
      EXPECT_NEAR(std::fabs(b.y - a.y), 100, 1e-9);
    } else {  // y = 2
      EXPECT_NEAR(a.y, 200 - 144, 1e-9);
      EXPECT_NEAR(b.y, a.y, 1e-9);
      EXPECT_NEAR(std::fabs(b.x - a.x), 100, 1e-9);
    }
  }
}

}  // namespace

namespace {

TEST(V3Tokens, RepeatedParentsArePrunedAndReferencesRenumbered) {
  // The parents 7 and 8 occur twice and keep their first places, so the list shrinks to {7, 8, 9}.
  // The old indexes 0 to 4 then mean 0, 1, 0, 2, 1, and the references 0x6000 plus index are
  // rewritten to match. The operator 0x1000 is no reference and passes through.
  std::vector<uint32_t> parents = {7, 8, 7, 9, 8};
  std::vector<uint16_t> tokens = {0x6000, 0x6001, 0x6002, 0x6003, 0x6004, 0x1000};
  EXPECT_EQ(V3_PruneRepeatedParents(&parents, &tokens), 0);
  EXPECT_EQ(parents, (std::vector<uint32_t>{7, 8, 9}));
  EXPECT_EQ(tokens, (std::vector<uint16_t>{0x6000, 0x6001, 0x6000, 0x6002, 0x6001, 0x1000}));
  // A parent no longer named leaves too.
  std::vector<uint32_t> pair = {5, 6, 7};
  std::vector<uint16_t> coordinates = {0x6001, 0x1000, 0x6002};
  EXPECT_EQ(V3_PruneRepeatedParents(&pair, &coordinates), 0);
  EXPECT_EQ(pair, (std::vector<uint32_t>{6, 7}));
  EXPECT_EQ(coordinates, (std::vector<uint16_t>{0x6000, 0x1000, 0x6001}));
  // The list was already cut to three parents above, so index 3 lies past its end and is refused
  // instead of being read.
  std::vector<uint16_t> beyond = {0x6003};
  EXPECT_EQ(V3_PruneRepeatedParents(&parents, &beyond), kFileErr_UnknownObject);
}

// Coordinates of a parent's point become measurements on the page's system: found when the
// point has one, else made hidden, and each joins the calculation's parents once.
TEST_F(V3ReaderTest, CoordinatesInCalculationsAreMeasuredOnThePagesSystem) {
  V3Writer w(true);
  const uint16_t system = AddCoordinateSystem(&w);
  const uint16_t p = w.Point(444, 56), q = w.Point(0, 0);  // p is (2, 2)
  V3Writer::Object distance;
  distance.kind = 6;
  distance.genus = 14;
  distance.relation = 1;
  distance.data = w.MeasureData(1, "");
  distance.parents = {q, p};  // stored the other way round: p comes first
  const uint16_t d = w.Add(distance);
  V3Writer::Object sum;  // x + y + x of p
  sum.kind = 6;
  sum.genus = 14;
  // A coordinate takes two words: 0xFED2 for x or 0xFED3 for y, then the reference to the
  // measurement whose point is meant. The eight words read x + y + x of p, that is 2 + 2 + 2 = 6.
  // Since x occurs twice, the result also shows that one measurement serves both places.
  sum.data = w.MeasureData(12, "", true, {0xFED2, 0xFF9C, 0xFFFF, 0xFED3, 0xFF9C, 0xFFFF, 0xFED2, 0xFF9C});
  sum.parents = {d};
  w.Add(sum);
  V3Writer::Object pair;  // p's coordinates, now a text its relation writes
  pair.kind = 6;
  pair.genus = 14;
  pair.relation = 1;
  pair.data = w.MeasureData(16, "");
  pair.parents = {p, system};
  const uint16_t coordinates = w.Add(pair);
  // Copied for its kind and genus; the formula and the parent are replaced. It reaches p through
  // the coordinate pair and not through the distance.
  V3Writer::Object ofPair = sum;  // the y of the pair
  ofPair.data = w.MeasureData(12, "", true, {0xFED3, 0xFF9C});
  ofPair.parents = {coordinates};
  w.Add(ofPair);
  const Loaded l = Load(w.Bytes());
  EXPECT_EQ(l.result, kFileErr_Imported);
  std::vector<GObj> calculations;
  GObj text = kNullMemRef;
  for (GObj g : l.objects) {
    if (GObj_Deref(g)->kind == ExpressionKind) calculations.push_back(g);
    if (GObj_Deref(g)->relation == RectCoordinateM_C) text = g;
  }
  ASSERT_EQ(calculations.size(), 2u);
  ASSERT_NE(text, kNullMemRef);
  EXPECT_EQ(GObj_Deref(text)->kind, TextKind);
  EXPECT_NE(MFS_PlainText(MetaText_Data(text)->root).find('2'), std::string::npos);
  const GObj calculation = calculations[0];
  double y = 0;
  EXPECT_TRUE(Value_GetValue(calculations[1], &y));
  EXPECT_NEAR(y, 2, 1e-9);
  // Both calculations ask for the y of p, one by way of the distance and one by way of the pair.
  // They must share a single ordinate measurement, so the second request has to find what the
  // first one made.
  EXPECT_EQ(GObj_GetParent(calculations[1], 0), GObj_GetParent(calculation, 1));
  double value = 0;
  EXPECT_TRUE(Value_GetValue(calculation, &value));
  EXPECT_NEAR(value, 6, 1e-9);
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(calculation)->parents, &count);
  ASSERT_EQ(count, 2);  // the distance is named no more
  EXPECT_EQ(GObj_Deref(GObj_GetParent(calculation, 0))->relation, AbscissaM_C);
  EXPECT_EQ(GObj_Deref(GObj_GetParent(calculation, 1))->relation, OrdinateM_C);
  EXPECT_NE(GObj_Deref(GObj_GetParent(calculation, 0))->hidden, 0);
  const ExpressionKindData* e = Expression_Data(calculation);
  const CalcToken* t = GMem_Ptr<CalcToken>(e->infixTokens);
  EXPECT_EQ(std::vector<CalcToken>(t, t + e->numInfixTokens),
            (std::vector<CalcToken>{0x6000, 0x1000, 0x6001, 0x1000, 0x6000}));

  // What the coordinate names must measure a point on a system: a free point refuses the file.
  V3Writer bad(true);
  AddCoordinateSystem(&bad);
  const uint16_t free = bad.Point(10, 10);
  V3Writer::Object noSystem = sum;
  noSystem.data = bad.MeasureData(12, "", true, {0xFED2, 0xFF9C});
  // A free point is no measurement, so there is no point and no system to take the x from. Unlike
  // the unreadable tokens earlier, this ends the load with a fatal code.
  noSystem.parents = {free};
  bad.Add(noSystem);
  EXPECT_EQ(Load(bad.Bytes()).result, kFileErr_Malformed);
}

}  // namespace

namespace {

// A locus's stored parents are path, driver, ..., traced object.
TEST_F(V3ReaderTest, ALocusOfThreeParentsTracesTheLastDrivenByTheSecondOnTheFirst) {
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian);
    V3Writer w(bigEndian);
    const uint16_t a = w.Point(0, 0), b = w.Point(100, 0), c = w.Point(50, 80);
    const uint16_t s = w.Segment(a, b);
    V3Writer::Object onPath;
    onPath.relation = 9;
    onPath.data = w.PointData(40, 0);
    onPath.parents = {s};
    const uint16_t p = w.Add(onPath);
    V3Writer::Object midpoint;
    midpoint.relation = 1;
    midpoint.genus = 7;
    midpoint.data = w.PointData(0, 0);
    // The segment is written while this list is being built, so its record comes before the
    // midpoint's. It loads as object 5 and the midpoint as object 6.
    midpoint.parents = {w.Segment(p, c)};
    const uint16_t m = w.Add(midpoint);
    for (uint16_t samples : {50, 120}) {
      V3Writer::Object locus;
      locus.kind = 14;
      locus.genus = 0;
      locus.relation = 63;
      locus.data = {0, 0, 0, 0, 0, 1};
      // The sample count is the word at offset 2 in the file's byte order: 120 is 0x0078, stored
      // as 00 78 or 78 00.
      locus.data[bigEndian ? 2 : 3] = static_cast<uint8_t>(samples >> 8);
      locus.data[bigEndian ? 3 : 2] = static_cast<uint8_t>(samples);
      locus.parents = {s, p, m};
      w.Add(locus);
    }
    V3Writer::Object two;  // two parents are too few
    two.kind = 14;
    two.genus = 0;
    two.relation = 63;
    two.data.assign(6, 0);
    two.parents = {s, p};
    const Loaded l = Load(w.Bytes());
    EXPECT_EQ(l.result, kFileErr_Imported);
    ASSERT_EQ(l.objects.size(), 9u);
    for (size_t i : {7u, 8u}) {
      const GObj locus = l.objects[i];
      EXPECT_EQ(GObj_Deref(locus)->relation, GeomLocus_C);
      // Stored as path, driver, traced object and made as traced object, path, driver. It is the
      // same turn that parent rule 6 makes of three parents: {p0, p1, p2} becomes {p2, p0, p1}.
      EXPECT_EQ(GObj_GetParent(locus, 0), l.objects[6]);
      EXPECT_EQ(GObj_GetParent(locus, 1), l.objects[3]);
      EXPECT_EQ(GObj_GetParent(locus, 2), l.objects[4]);
      EXPECT_EQ(Sampler_Data(locus)->discrete, 0);
      EXPECT_EQ(GObj_Deref(locus)->defined, 1);
    }
    EXPECT_EQ(Sampler_Data(l.objects[7])->sampleCount, 300);  // the older default becomes the current one
    EXPECT_EQ(Sampler_Data(l.objects[8])->sampleCount, 120);
    // Added after the good file was built and loaded. The writer can be extended and asked for its
    // bytes again, so the second file is the first one with this locus at its end.
    w.Add(two);
    EXPECT_EQ(Load(w.Bytes()).result, kFileErr_Malformed);
  }
}

}  // namespace

namespace {

struct Entry {
  uint32_t object, path;
  uint8_t speed, direction;
};

// A button's data in the file's order: its size, the header with the type byte and the
// word at offset 2, and an animation's entries.
Bytes ButtonData(const V3Writer& w, uint8_t type, uint16_t word, const std::vector<Entry>& entries = {}) {
  Bytes b;
  // The size counts itself: 4 bytes for it, 4 for type, filler and word and 6 of padding make 14,
  // and an entry adds 4 + 4 + 6 + 1 + 1 = 16. Changing the layout below means changing these
  // numbers too.
  w.U32(&b, static_cast<uint32_t>(14 + 16 * entries.size()));
  b.push_back(type);
  b.push_back(0);
  w.U16(&b, word);
  b.resize(b.size() + 6, 0);
  for (const Entry& e : entries) {
    w.U32(&b, e.object);
    w.U32(&b, e.path);
    b.resize(b.size() + 6, 0);
    b.push_back(e.speed);
    b.push_back(e.direction);
  }
  return b;
}

uint16_t AddButton(V3Writer* w, Bytes data, std::vector<uint16_t> parents) {
  V3Writer::Object button;
  button.kind = 7;
  button.genus = 0;
  button.relation = 0;
  button.left = 40;
  button.top = 60;
  button.data = std::move(data);
  button.parents = std::move(parents);
  return w->Add(button);
}

TEST_F(V3ReaderTest, ButtonsKeepTheirTypeTargetsAndAnimationOptions) {
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian);
    V3Writer w(bigEndian);
    const uint16_t a = w.Point(0, 0), b = w.Point(100, 0);
    const uint16_t s = w.Segment(a, b);
    V3Writer::Object onPath;
    onPath.relation = 9;
    onPath.data = w.PointData(40, 0);
    onPath.parents = {s};
    const uint16_t p = w.Add(onPath);
    AddButton(&w, ButtonData(w, 3, 1, {{p, s, 1, 1}}), {p});  // animate p on its own segment
    AddButton(&w, ButtonData(w, 2, 0), {a});                  // hide
    AddButton(&w, ButtonData(w, 0, 0x0200), {a, b});          // move a to b
    const Loaded l = Load(w.Bytes());
    EXPECT_EQ(l.result, kFileErr_Imported);
    // Four drawn objects and three buttons. The animated point already lies on the path its entry
    // names, so the button can act on it directly and no carrier is needed.
    ASSERT_EQ(l.objects.size(), 7u);  // no helpers
    const GObj animate = l.objects[4];
    EXPECT_EQ(Action_Data(animate)->buttonType, kButton_Animate);
    EXPECT_EQ(Action_Data(animate)->x, 40);
    EXPECT_EQ(GObj_GetParent(animate, 0), l.objects[3]);
    WebShortType n = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(animate)->data, &n);
    ASSERT_EQ(n, 8);
    EXPECT_EQ(cells[0], 2u << 28);
    // A cell holds such a number in packed form, so it has to be decoded before it can be
    // compared.
    EXPECT_DOUBLE_EQ(DecodeLongAsDouble_UTIL(cells[1]), 3);
    EXPECT_DOUBLE_EQ(DecodeLongAsDouble_UTIL(cells[4]), 100);
    EXPECT_EQ(Action_Data(l.objects[5])->buttonType, kButton_Hide);
    EXPECT_EQ(Action_Data(l.objects[6])->buttonType, kButton_Move);
    EXPECT_EQ(Action_Data(l.objects[6])->flags, 2);
    EXPECT_EQ(Action_Data(l.objects[6])->param, 1);
  }
}

// A free point animated along a circle is carried by hidden helpers; the button presents
// them.
TEST_F(V3ReaderTest, APointAnimatedAlongAnotherPathIsCarriedByAHiddenComplex) {
  V3Writer w(true);
  const uint16_t centre = w.Point(200, 200), rim = w.Point(260, 200), p = w.Point(10, 10);
  const uint16_t circle = w.Circle(centre, rim);
  AddButton(&w, ButtonData(w, 3, 1, {{p, circle, 0, 2}}), {p});
  // Names the point itself as the path, so this button is left out and gives the load its
  // kFileErr_UnknownObject. The last object in the list is therefore the button of the circle.
  AddButton(&w, ButtonData(w, 3, 1, {{p, p, 0, 0}}), {p});  // a point is no path
  const Loaded l = Load(w.Bytes());
  EXPECT_EQ(l.result, kFileErr_UnknownObject);
  const GObj button = l.objects.back();
  EXPECT_EQ(Action_Data(button)->buttonType, kButton_Presentation);
  EXPECT_EQ(GObj_Deref(button)->hidden, 0);
  const GObj complex = GObj_GetParent(button, 0);
  EXPECT_EQ(Action_Data(complex)->buttonType, kButton_Presentation);
  EXPECT_EQ(Action_Data(complex)->flags, 1);
  EXPECT_NE(GObj_Deref(complex)->hidden, 0);
  // Four drawn objects, eight helpers and the button. The helpers start right behind the drawn
  // objects, so index 4 is the first of them, the mover on the circle. The button leads to it
  // through the hidden presentation, that one's parent 2 and the animation button found there.
  ASSERT_EQ(l.objects.size(), 4u + 8u + 1u);
  const GObj mover = l.objects[4];
  EXPECT_EQ(GObj_Deref(mover)->relation, OnPath_C);
  EXPECT_EQ(GObj_GetParent(mover, 0), l.objects[3]);
  EXPECT_EQ(GObj_Deref(mover)->defined, 1);
  const GObj together = GObj_GetParent(complex, 2);
  const GObj animate = GObj_GetParent(together, 0);
  EXPECT_EQ(Action_Data(animate)->buttonType, kButton_Animate);
  EXPECT_EQ(GObj_GetParent(animate, 0), mover);
  const WebCell* cells = Web_GetThreadCells(GObj_Deref(animate)->data);
  EXPECT_EQ(cells[0], 0x80000000u);  // direction 2 on a closed path
}

}  // namespace

namespace {

// "FGXk" texts name fonts by the numbers of the file's font list, which follows the objects.
TEST_F(V3ReaderTest, FGXkTextsTakeThePlatformFontsOfTheFileFontList) {
  V3Writer w(false);
  for (uint16_t font : {5, 7}) {
    V3Writer::Object caption;
    caption.kind = 0;
    caption.genus = 0;
    caption.font = font;
    caption.data = w.TextData("text");
    w.Add(caption);
  }
  const Bytes objects = w.Bytes();
  Bytes trailer;
  // A trailer entry is a two-byte key, a four-byte length and that many bytes. The unknown key has
  // 3 bytes of data, so the font list behind it is found only if the length is honoured.
  w.U16(&trailer, 1999);  // another key is skipped
  w.U32(&trailer, 3);
  trailer.insert(trailer.end(), {1, 2, 3});
  w.U16(&trailer, 2001);
  // 2 bytes of font number and 32 bytes of name. The name is cut to 31 characters so that a
  // closing zero remains.
  w.U32(&trailer, 34);
  w.U16(&trailer, 5);
  // The last font of the platform's table, by its face.
  const int32_t last = FontTable_GetSize();
  ASSERT_GE(last, 1);
  const std::u16string wide(FontTable_GetEntry(last)->faceName);
  std::string face;
  // The record holds one byte per character, so characters outside ASCII become question marks in
  // the name.
  for (char16_t c : wide) face.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  Bytes name(32, 0);
  std::copy_n(face.begin(), std::min<size_t>(face.size(), 31), name.begin());
  trailer.insert(trailer.end(), name.begin(), name.end());
  w.U16(&trailer, 0);

  uint8_t record[40] = {};
  std::copy(name.begin(), name.end(), record + 2);
  int32_t expected = 0;
  const OS_FontRecordContext context{nullptr, sizeof record};
  // Asks the platform layer which font this name gives, so the expected number holds on machines
  // with different fonts. The name lies at offset 2 of the record, as it does behind the number in
  // the trailer entry.
  OS_InternalizeFontData(&expected, record, &context);
  if (last > 1) {
    // Font 1 is also what a text gets without a match. With more than one font in the table, the
    // expected number has to differ from it, or the check below would pass even if the list were
    // ignored.
    EXPECT_GT(expected, 1);
  }

  Bytes file = objects;
  file.insert(file.end(), trailer.begin(), trailer.end());
  const Loaded l = Load(file);
  EXPECT_EQ(l.result, kFileErr_Imported);
  ASSERT_EQ(l.objects.size(), 2u);
  EXPECT_EQ(MetaText_Data(l.objects[0])->style.attr[kMFSStyle_Font], expected);
  EXPECT_EQ(MetaText_Data(l.objects[1])->style.attr[kMFSStyle_Font], 1);  // not in the list
  // Without a font list every text takes the default font; the page still opens.
  const Loaded bare = Load(objects);
  EXPECT_EQ(bare.result, kFileErr_Imported);
  ASSERT_EQ(bare.objects.size(), 2u);
  EXPECT_EQ(MetaText_Data(bare.objects[0])->style.attr[kMFSStyle_Font], 1);
}

}  // namespace

namespace {

// A plain version-3 table of one row of values, in the file's order.
Bytes TableData(bool bigEndian, const std::vector<float>& values) {
  const auto columns = static_cast<uint16_t>(values.size());
  // A record takes 6 bytes in big-endian files and 5 in the others. The first row holds the column
  // numbers from 1, the second the values, so with two big-endian columns the values start at
  // bytes 12 and 18 of 24.
  const size_t stride = bigEndian ? 6 : 5;
  V3Writer w(bigEndian);
  Bytes records(stride * 2 * columns, 0);
  for (uint16_t i = 0; i < columns; ++i) {
    Bytes n;
    w.U16(&n, static_cast<uint16_t>(i + 1));
    std::copy(n.begin(), n.end(), records.begin() + static_cast<std::ptrdiff_t>(stride * i));
    Bytes v;
    w.F32(&v, values[i]);
    std::copy(v.begin(), v.end(), records.begin() + static_cast<std::ptrdiff_t>(stride * (columns + i)));
  }
  Bytes info(bigEndian ? 10 + 32u * columns : 17, 0);
  Bytes counts;
  w.U16(&counts, columns);
  w.U16(&counts, 1);
  std::copy(counts.begin(), counts.end(), info.begin() + 4);
  // The big-endian form keeps the records inside the counted block: for two columns 10 + 64 + 24 =
  // 98 bytes. The other form counts its 17 bytes alone, notes the size of the records at offset 13
  // and has them follow outside the block.
  if (bigEndian) {
    info.insert(info.end(), records.begin(), records.end());
  } else {
    Bytes size;
    w.U32(&size, static_cast<uint32_t>(records.size()));
    std::copy(size.begin(), size.end(), info.begin() + 13);
  }
  Bytes out;
  w.U32(&out, static_cast<uint32_t>(info.size()));
  out.insert(out.end(), info.begin(), info.end());
  if (!bigEndian) out.insert(out.end(), records.begin(), records.end());
  return out;
}

TEST_F(V3ReaderTest, TablesTabulateTheirParentsAtTheRecordsPlace) {
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian);
    V3Writer w(bigEndian);
    std::vector<uint16_t> values;
    for (uint16_t v : {1, 2}) {
      V3Writer::Object calculation;
      calculation.kind = 6;
      calculation.genus = 14;
      calculation.data = w.MeasureData(12, "", true, {v});
      values.push_back(w.Add(calculation));
    }
    V3Writer::Object table;
    table.kind = 4;
    table.genus = 0;
    table.relation = 27;
    table.left = 120;
    table.top = 80;
    table.data = TableData(bigEndian, {1.5f, 2.5f});
    table.parents = values;
    w.Add(table);
    const Loaded l = Load(w.Bytes());
    EXPECT_EQ(l.result, kFileErr_Imported);
    ASSERT_EQ(l.objects.size(), 3u);
    const GObj made = l.objects[2];
    EXPECT_EQ(GObj_Deref(made)->relation, UserTabulation_C);
    EXPECT_EQ(GObj_GetParent(made, 1), l.objects[1]);
    EXPECT_EQ(Table_Data(made)->numColumns, 3);
    EXPECT_EQ(Table_Data(made)->rowsUsed, 3);
    EXPECT_EQ(GObj_Deref(made)->bounds.left, 120);
    // The second calculation is worth 2 but the stored row says 2.5, so this text can come only
    // from the table's own data.
    EXPECT_EQ(MFS_PlainText(Table_GetCell(made, 2, 2)->notation), "2.5");
  }
}

}  // namespace

namespace {

// Corrections of relations the older version defined the other way: the two meetings of a
// circle with a straight through two points trade names, and an arc on three points is an
// arc around its first.
TEST_F(V3ReaderTest, IntersectionsOfReversedStraightsTradeNamesAndArcsOnPointsGoAroundThem) {
  V3Writer w(true);
  const uint16_t a = w.Point(0, 100), b = w.Point(200, 100), c = w.Point(100, 100), r = w.Point(150, 100);
  const uint16_t s = w.Segment(a, b);
  const uint16_t circle = w.Circle(c, r);
  V3Writer::Object meeting;
  meeting.relation = 11;
  meeting.genus = 3;
  meeting.data = w.PointData(0, 0);
  meeting.parents = {s, circle};
  w.Add(meeting);
  V3Writer::Object arc;
  arc.kind = 10;
  arc.genus = 0;
  arc.relation = 34;
  // An arc record's data with no content: the test is about its relation, and the parents c, r and
  // a decide what is made. The first of them, c, has to become the centre.
  arc.data.assign(36 + 16 + 4 + 1 + 1, 0);
  arc.parents = {c, r, a};
  w.Add(arc);
  const Loaded l = Load(w.Bytes());
  EXPECT_EQ(l.result, kFileErr_Imported);
  ASSERT_EQ(l.objects.size(), 8u);
  // The reader turns a segment's two points round, and the meetings are told apart by the
  // direction of the straight. Keeping the older name would pick the other meeting point, so the
  // name has to change along with the points.
  EXPECT_EQ(GObj_Deref(l.objects[6])->relation, InterLCB_C);
  EXPECT_EQ(GObj_Deref(l.objects[7])->relation, ArcAroundPoint_C);
}

}  // namespace
