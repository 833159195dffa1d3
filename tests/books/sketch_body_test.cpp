// Page and tool bodies and the object records inside them: the key sequences each format
// writes, objects left out on either side, damaged bodies and records, and books that read
// back object by object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <QImage>
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "books/font_io.h"
#include "books/object_records.h"
#include "books/sketch_body.h"
#include "app/construct_commands.h"
#include "calc/calc_edit.h"
#include "calc/calc_tokens.h"
#include "dialogs/dialog_commands.h"
#include "support/scripted_dialogs.h"
#include "ui/back_track.h"
#include "calc/data_function_kind.h"
#include "gobjdefs/picture_import.h"
#include "graphing/coord_sys.h"
#include "graphing/grid_form.h"
#include "sketch/roles.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/measure_appearance.h"
#include "calc/value_kinds.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/text_styles.h"
#include "mfs/mfs_stream.h"
#include "port/text/font_table.h"
#include "porvane/os/os_text.h"
#include "labels/label.h"
#include "porvane/byte_order.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"
#include "scripts/script_table.h"
#include "select/selection.h"
#include "support/kinds_fixture.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"
#include "transfrm/custom_transforms.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One key with its payload, the form in which tests edit a body by key instead of by byte offset.
// The payload's size is not kept as a field: Join takes it from the vector, so a case may put in
// data of another length and the framing still fits.
struct Triple {
  uint32_t key;
  Bytes data;
};
using Triples = std::vector<Triple>;

// Splits a body into triples: a little-endian 32-bit size, a 32-bit key, the payload, then a pad
// byte when the size is odd. It stops without a report at the first triple that does not fit, so a
// cut body gives the whole triples before the cut.
Triples Parse(const Bytes& body) {
  Triples out;
  size_t at = 0;
  while (at + 8 <= body.size()) {
    const uint32_t size = LE_Get32(body.data() + at);
    const uint32_t key = LE_Get32(body.data() + at + 4);
    // Payloads start on even offsets: a size of 5 takes 6 bytes, a size of 6 takes 6.
    const size_t padded = (size + 1) & ~size_t{1};
    // The loop condition covers the 8-byte header and this check covers the payload. An empty
    // triple that ends exactly at the end of the body still passes both.
    if (at + 8 + padded > body.size()) break;
    // The copy takes size bytes and not the padded count, so the pad byte stays out of the data
    // and Join has to write it again.
    out.push_back({key, Bytes(body.begin() + at + 8, body.begin() + at + 8 + size)});
    at += 8 + padded;
  }
  return out;
}

// The reverse of Parse: a body made of whole triples with zero pad bytes comes back byte for byte.
// Sizes are worked out anew from the data, so an edited triple gets a matching header.
Bytes Join(const Triples& triples) {
  Bytes out;
  for (const Triple& t : triples) {
    uint8_t header[8];
    LE_Put32(header, static_cast<uint32_t>(t.data.size()));
    LE_Put32(header + 4, t.key);
    out.insert(out.end(), header, header + 8);
    out.insert(out.end(), t.data.begin(), t.data.end());
    // The pad byte is not counted in the size written above. Without it the next header would
    // start on an odd offset and Parse would misread everything after it.
    if (t.data.size() % 2) out.push_back(0);
  }
  return out;
}

// Order and repeats are kept, so a test can compare the whole sequence a format writes and not
// just which keys occur.
std::vector<uint32_t> Keys(const Triples& triples) {
  std::vector<uint32_t> keys;
  for (const Triple& t : triples) keys.push_back(t.key);
  return keys;
}

// The position of the n-th triple of the key (from 0), or -1.
int Find(const Triples& triples, uint32_t key, int nth = 0) {
  // The short-circuit makes nth count down at matching keys alone. With keys 2000, 2201, 2000 and
  // nth 1, the first match lowers nth to 0, the 2201 leaves it, and position 2 is returned.
  for (size_t i = 0; i < triples.size(); ++i)
    if (triples[i].key == key && nth-- == 0) return static_cast<int>(i);
  return -1;
}

// A payload of little-endian 32-bit words. In parents and givens triples the first word is a count
// and the rest are object indexes from 1, so U32s({2, 1, 3}) is twelve bytes naming objects 1 and
// 3.
Bytes U32s(std::initializer_list<uint32_t> values) {
  Bytes out;
  for (uint32_t v : values) {
    uint8_t b[4];
    LE_Put32(b, v);
    out.insert(out.end(), b, b + 4);
  }
  return out;
}

// Builds the version information that the loader takes beside the stream. The component version
// depends on the format and on the type, so a tool body has to be loaded with the script type and
// a page body with the page type.
ArchiveVersionInfo InfoFor(int32_t format, int32_t type) {
  ArchiveVersionInfo info{};
  Component_GetArchiveVersionFromDocumentFormat(&info, format);
  info.componentType = type;
  info.componentVersion = Component_GetComponentVersionForDocumentFormat(format, type, 1);
  return info;
}

// Result and sketch are kept together because a result other than 0 can still come with a sketch:
// kFileErr_UnknownObject, for one, arrives with the objects that could be read.
struct Read {
  int32_t result = 0;
  Sketch* sketch = nullptr;
};

// One object as the round trip compares it: its header, its parents by list position and
// the place of a point.
std::string Describe(Sketch* s, GObj g) {
  // Parents are printed as positions because handles differ between the saved sketch and the one
  // read back. A segment on the first two objects of its list ends in "parents 0 1" on both sides.
  const GObjRecord* rec = GObj_Deref(g);
  std::string d = std::to_string(rec->relation) + "/" + std::to_string(rec->kind) + "/" + std::to_string(rec->genus) +
                  " hidden " + std::to_string(rec->hidden) + " colour " + std::to_string(rec->color) + " label " +
                  std::to_string(rec->label.state) + (rec->label.shown ? "s" : "") + " parents";
  for (GObj p : TestCells(rec->parents)) {
    // The walk counts the objects before the parent. A parent that is not in this sketch's list
    // gives the length of the list, a position no listed object has.
    int position = 0;
    for (GObj q = s->objectListHead; q && q != p; q = GObj_Deref(q)->nextInSketch) ++position;
    d += " " + std::to_string(position);
  }
  // An undefined point prints no place, so it cannot match a defined one that is otherwise equal.
  // std::to_string writes six decimals, which is why tests look for text such as "at
  // 7.000000,8.000000".
  if (rec->kind == PointKind && rec->defined) {
    const DPoint at = Point_Data(g)->location;
    d += " at " + std::to_string(at.x) + "," + std::to_string(at.y);
  }
  return d;
}

// The sketch is made active for the walk and the one active before is put back, so two sketches
// can be described in one expectation without changing what the test goes on working with.
std::vector<std::string> DescribeAll(Sketch* s) {
  std::vector<std::string> out;
  Sketch* previous = nullptr;
  Sketch_activate(s, &previous);
  for (GObj g = s->objectListHead; g; g = GObj_Deref(g)->nextInSketch) out.push_back(Describe(s, g));
  Sketch_activate(previous, nullptr);
  return out;
}

// Saves and loads single bodies through memory streams. Sketches that Load returns belong to the
// fixture, which disposes of them in TearDown; a test that disposes of one itself must first take
// it off read_.
class SketchBodyTest : public KindsTest {
 protected:
  void TearDown() override {
    for (Sketch* s : read_) {
      // The sketch is detached from its book before it is disposed of, here and where a test
      // disposes of one early.
      s->book = nullptr;
      Sketch_Dispose(s);
    }
    // A test may have left one of the sketches just disposed of active, so the fixture's own
    // sketch is made active before the base class tears down.
    Sketch_activate(sketch, nullptr);
    KindsTest::TearDown();
  }

  // Writes one page or tool body and returns its bytes. Without a result pointer a result other
  // than 0 fails the test; with one the result is handed over unchecked, and whatever reached the
  // stream is returned even when the save was refused.
  Bytes Save(Sketch* s, int32_t isPage, int32_t format, int32_t* result = nullptr) {
    StreamID stream = 0;
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &stream), 0);
    const int32_t saved = isPage ? SaveSketchPage(stream, s, 0, kNullMemRef, format) : SaveScript(stream, s, kNullMemRef, format);
    if (result)
      *result = saved;
    else
      EXPECT_EQ(saved, 0);
    uint32_t length = 0, copied = 0;
    StreamGetLength(stream, &length);
    Bytes bytes(length);
    // An empty stream is not copied, since the data pointer of an empty vector may be null.
    if (length) StreamCopyToBuffer(stream, bytes.data(), length, &copied);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
    return bytes;
  }
  Triples SavePage(int32_t format = kDocFormat_Current) { return Parse(Save(sketch, 1, format)); }

  // Reads one body in the given format and type. The source stream is closed and disposed of
  // before the return, so what is read from the sketch afterwards does not rest on it.
  Read Load(const Bytes& body, int32_t type, int32_t format = kDocFormat_Current) {
    StreamID stream = 0;
    EXPECT_EQ(PtrCopyToStream(body.data(), static_cast<uint32_t>(body.size()), 1, &stream), 0);
    const ArchiveVersionInfo info = InfoFor(format, type);
    Read out;
    out.result = LoadSketchOrScript(stream, &out.sketch, nullptr, nullptr, 0, &info, kNullMemRef, 0);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
    // Checked on each load: there is no sketch exactly when the result is fatal. Tests can
    // therefore tell a body refused as a whole from one that lost some objects.
    EXPECT_EQ(out.sketch == nullptr, File_ErrorIsFatal(out.result)) << out.result;
    // From here the fixture owns the sketch and TearDown disposes of it.
    if (out.sketch) read_.push_back(out.sketch);
    return out;
  }
  Read LoadPage(const Triples& t, int32_t format = kDocFormat_Current) { return Load(Join(t), kBookComponent_Page, format); }

  static int Count(Sketch* s) {
    int n = 0;
    for (GObj g = s->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++n;
    return n;
  }
  // Takes the recorded assertions and leaves none behind. The loops over cases need this: a case
  // that expects one message is followed by cases that expect none.
  static std::vector<std::string> TakeMessages() {
    std::vector<std::string> out;
    for (const RecordedAssertion& a : TestReports_TakeAssertions()) out.push_back(a.message);
    return out;
  }

  // Sketches read by Load and still to be disposed of. The newest is last, so a test can take its
  // latest one off with pop_back.
  std::vector<Sketch*> read_;
};

TEST_F(SketchBodyTest, AnEmptyPageWritesItsKeySequenceWithoutFontTablesAndReadsBackUnselected) {
  Sketch_SetName(sketch, u"Empty");
  const Triples t = SavePage();
  std::vector<uint32_t> expected = {kPageBodyStartKey, 1100};
  // Adds the run of keys 2400 to 2419, which has to appear in this order straight after 1100.
  for (uint32_t u = 0; u < 20; ++u) expected.push_back(2400 + u);
  expected.insert(expected.end(), {2399, 9004, 9008});
  std::vector<uint32_t> keys = Keys(t);
  // Asks for at least two keys beyond the fixed start: one or more from the range checked below,
  // and the end key.
  ASSERT_GT(keys.size(), expected.size() + 1);
  EXPECT_EQ(std::vector<uint32_t>(keys.begin(), keys.begin() + static_cast<long>(expected.size())), expected);
  // The bound i + 1 leaves out the last key, which is the end key and is checked by itself.
  for (size_t i = expected.size(); i + 1 < keys.size(); ++i) EXPECT_TRUE(keys[i] >= 10001 && keys[i] <= 19999) << keys[i];
  EXPECT_EQ(keys.back(), kPageBodyEndKey);
  // The payload is read as a C string, so the comparison also needs the terminating NUL to be
  // stored with it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t[Find(t, 9004)].data.data())), "FGX5_w_3062(dev)N/Feb 23 2026");

  const Read back = LoadPage(t);
  ASSERT_EQ(back.result, 0);
  EXPECT_EQ(Count(back.sketch), 0);
  // With nothing selected at the save, the sketch read back must have an empty selection list too.
  EXPECT_EQ(back.sketch->selectionHead, kNullMemRef);
  EXPECT_EQ(std::u16string(Sketch_GetName(back.sketch)), u"Empty");
}

TEST_F(SketchBodyTest, TheOldestFormatWritesTheWholeLabelPoolAndThePageIdAndNoPreferences) {
  const GObj a = PointAt(10, 20);
  const GObj b = PointAt(30, 40);
  Build(Segment_C, {a, b});
  // 0x8005 does not fit a positive int16_t and becomes -32763. That it comes back equal shows that
  // the top bit of the page id survives.
  sketch->header.pageID = static_cast<int16_t>(0x8005);
  const Triples t = SavePage(kDocFormat_Sibling);
  // After the fixed triples come three records: 2000 with 2201 for each point, and 2000 with 2002
  // for the segment, whose parents the 2002 holds.
  const std::vector<uint32_t> keys = Keys(t);
  // The points' label style fills the font table; these versions keep no style table.
  EXPECT_EQ(keys, (std::vector<uint32_t>{kPageBodyStartKey, 1200, 9004, 9008, 1201, 2000, 2201, 2000, 2201, 2000, 2002,
                                         9001, kPageBodyEndKey}));
  EXPECT_EQ(t[1].data.size(), 78u);

  const Read back = LoadPage(t, kDocFormat_Sibling);
  ASSERT_EQ(back.result, 0);
  EXPECT_EQ(back.sketch->header.pageID, static_cast<int16_t>(0x8005));
  EXPECT_EQ(DescribeAll(back.sketch), DescribeAll(sketch));

  // Records of this version have no end key: a refused one ends at the next record.
  Triples unknown = t;
  // The 16 bits at offset 6 of a record's header hold the kind. The first 2000 is point a, so a
  // becomes an object of a kind the reader does not know.
  LE_Put16(unknown[static_cast<size_t>(Find(unknown, 2000))].data.data() + 6, 25);
  const Read skipped = LoadPage(unknown, kDocFormat_Sibling);
  EXPECT_EQ(skipped.result, kFileErr_UnknownObject);
  ASSERT_NE(skipped.sketch, nullptr);
  const std::vector<std::string> objects = DescribeAll(skipped.sketch);
  // Point a is passed over and the segment that needs it goes too, which leaves b alone. Finding b
  // whole shows that reading went on at the right record.
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_NE(objects[0].find("at 30.000000,40.000000"), std::string::npos) << objects[0];
}

TEST_F(SketchBodyTest, AnUnwritableObjectLeavesOutItsDescendantsAndTheHeaderCountsWhatWasWritten) {
  // Static because the hook below is a lambda without captures and could not reach a local
  // variable.
  static GObj sRefused = kNullMemRef;
  ProcOverrides procs;
  procs.Kind(PointKind).StreamOutFilter = [](GObj g, uint16_t, GObjArchiveInfo*, int after, void*) -> int32_t {
    // Refuses the one chosen object, and only on the call with after at 0. Other objects pass on
    // both calls.
    return g == sRefused && after == 0 ? kFileErr_NotStorable : 0;
  };
  // The list becomes a, the refused point, the segment, its midpoint and c. Refusing the second
  // takes the third and fourth with it, so a and c are written.
  const GObj a = PointAt(0, 0);
  sRefused = PointAt(50, 0);
  const GObj segment = Build(Segment_C, {a, sRefused});
  Build(Midpoint_C, {segment});
  const GObj c = PointAt(5, 5);
  Select(c);
  int32_t result = 0;
  // The result is asked for, so Save does not itself expect 0: leaving an object out is reported
  // although the body is complete enough to read.
  const Triples t = Parse(Save(sketch, 1, kDocFormat_Current, &result));
  EXPECT_EQ(result, kFileErr_NotStorable);
  int records = 0;
  for (const Triple& x : t) records += x.key == 2000 ? 1 : 0;
  EXPECT_EQ(records, 2);
  // The 32 bits at offset 24 of the start triple are the object count. It must be 2, the number
  // written, and not the 5 objects in the sketch.
  EXPECT_EQ(LE_Get32(t[0].data.data() + 24), 2u);
  // The selection names the object by its final index.
  ASSERT_GE(Find(t, 9000), 0);
  // c is fifth in the sketch but second in the body. Its old position would name no object when
  // the page is read.
  EXPECT_EQ(t[Find(t, 9000)].data, U32s({2}));
  // The handle belongs to this test's sketch, so the static must not carry it into whatever runs
  // next.
  sRefused = kNullMemRef;

  const Read back = LoadPage(t);
  ASSERT_EQ(back.result, 0);
  EXPECT_EQ(Count(back.sketch), 2);
  // The selection must have found c again by its index, which the x of 5 in the next line
  // confirms.
  ASSERT_NE(back.sketch->selectionHead, kNullMemRef);
  EXPECT_EQ(Point_Data(back.sketch->selectionHead)->location.x, 5.0);
}

// Data that its relation cannot store is never dropped on the way out: the save is refused.
TEST_F(SketchBodyTest, ADataThreadWithoutItsArchiverRefusesTheSave) {
  ProcOverrides procs;
  procs.Relation(HorizontalUnitPoint_C).dataArchiver = nullptr;
  Build(HorizontalUnitPoint_C, {PointAt(10, 10)}, {30});
  int32_t result = 0;
  Save(sketch, 1, kDocFormat_Current, &result);
  EXPECT_EQ(result, kFileErr_UnstorableData);
  // This result is fatal, unlike kFileErr_NotStorable in the test before, where the object is left
  // out and the rest of the page is still written.
  EXPECT_TRUE(File_ErrorIsFatal(result));
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "WriteOneGObj() finds a data thread that relation 60 cannot store.");
}

TEST_F(SketchBodyTest, AForeignKindArchiveLeavesOutItsObjectAndItsDependantAndTheNextObjectReads) {
  const GObj a = PointAt(0, 0);
  const GObj b = PointAt(40, 0);
  const GObj ab = Build(Segment_C, {a, b});
  const GObj length = Build(LengthM_C, {ab});
  Build(DilatemR_C, {b, a, length});
  PointAt(7, 8);
  Triples t = SavePage();
  // The key of a kind's archive is 2300 plus the kind, so this finds the archive of the length
  // measurement.
  const int archive = Find(t, 2300 + MeasureKind);
  ASSERT_GE(archive, 0);
  // The key alone changes and the bytes stay those of a measurement, so what the reader meets is
  // an archive of another kind than its record's header names.
  t[static_cast<size_t>(archive)].key = 2300 + TextKind;
  const Read back = LoadPage(t);
  EXPECT_EQ(back.result, kFileErr_UnknownObject);
  const std::vector<std::string> objects = DescribeAll(back.sketch);
  // Of six objects the length is lost and so is the dilated point that has it as a parent, leaving
  // a, b, the segment and the last point.
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_NE(objects.back().find("at 7.000000,8.000000"), std::string::npos) << objects.back();
  TakeMessages();
}

// Damage inside one record, by the triple it touches.
TEST_F(SketchBodyTest, DamagedRecordsAreRefusedOrLeftOutByWhatTheyBreak) {
  // The objects are numbered a 1, b 2, the segment 3 and the point on it 4. Expected counts follow
  // from that: losing the segment leaves 2 objects, losing just the point on it leaves 3.
  const GObj a = PointAt(0, 0);
  const GObj b = PointAt(40, 0);
  const GObj ab = Build(Segment_C, {a, b});
  Build(OnPath_C, {ab}, {0.25});
  const Triples saved = SavePage();
  const int parents = Find(saved, 2002);
  const int data = Find(saved, 2003);
  // The third header in the body, counted from 0, is the segment's.
  const int segmentHeader = Find(saved, 2000, 2);
  ASSERT_GE(parents, 0);
  ASSERT_GE(data, 0);
  // The damage is a plain function pointer, so its lambdas cannot capture; the positions of the
  // triples are passed in instead.
  struct Case {
    const char* what;
    void (*damage)(Triples&, int parents, int data, int header);
    int32_t result;
    int objects;  // read, when the body opens
    size_t warnings;
  };
  // What decides the outcome is whether the body can still be followed. Index 9 names nothing
  // among four objects and refuses the body, whereas index 3 is within the map but names the
  // segment itself, so that record and its dependant are left out and the rest stays.
  const Case cases[] = {
      {"a 12-byte parents triple with the count 3",
       [](Triples& t, int p, int, int) { t[static_cast<size_t>(p)].data = U32s({3, 1, 2}); }, kFileErr_Malformed, 0, 1},
      {"a parent index beyond the map", [](Triples& t, int p, int, int) { t[static_cast<size_t>(p)].data = U32s({2, 1, 9}); },
       kFileErr_Malformed, 0, 0},
      {"a parent that is the object itself",
       [](Triples& t, int p, int, int) { t[static_cast<size_t>(p)].data = U32s({2, 1, 3}); }, kFileErr_UnknownObject, 2, 0},
      {"parents that are not distinct",
       [](Triples& t, int p, int, int) { t[static_cast<size_t>(p)].data = U32s({2, 1, 1}); }, kFileErr_UnknownObject, 2, 0},
      {"a data thread of another relation",
       [](Triples& t, int, int d, int) { LE_Put16(t[static_cast<size_t>(d)].data.data(), Midpoint_C); },
       kFileErr_UnknownObject, 3, 0},
      {"a segment stored as a circle",
       [](Triples& t, int, int, int h) { LE_Put16(t[static_cast<size_t>(h)].data.data() + 6, CircleKind); },
       kFileErr_UnknownObject, 2, 0},
      {"an unknown optional triple in a record",
       [](Triples& t, int p, int, int) { t.insert(t.begin() + p + 1, Triple{8123, {1, 2}}); }, kFileErr_NewerData, 4, 0},
      {"a record without its end key",
       [](Triples& t, int p, int, int) {
         // The triple after the segment's parents closes its record; with it gone, the next
         // record's header comes while this one is still open.
         t.erase(t.begin() + p + 1);
       },
       kFileErr_Malformed, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so no damage carries over and the positions found above stay
    // right.
    Triples t = saved;
    c.damage(t, parents, data, segmentHeader);
    const Read back = LoadPage(t);
    EXPECT_EQ(back.result, c.result) << c.what;
    // A malformed body gives no sketch, so the 0 objects named in those cases are not compared
    // with anything.
    if (back.sketch) {
      EXPECT_EQ(Count(back.sketch), c.objects) << c.what;
    }
    EXPECT_EQ(TakeMessages().size(), c.warnings) << c.what;
  }
}

// A caption's archive holding the markup: tag, total, fixed size, left and top, the count,
// the markup, its NUL, padded to 4.
Bytes CaptionArchive(const std::string& markup) {
  // The variable part is the 2-byte count, the markup and its NUL, rounded up to an even size. For
  // "<H<T'read'>>", 12 characters, that is 2 + 12 + 1 + 1 = 16, and the total written in the
  // header is 12 + 4 + 16 = 32.
  const uint32_t variable = (2 + static_cast<uint32_t>(markup.size()) + 1 + 1) & ~1u;
  Bytes out = U32s({2300, 12 + 4 + variable, 4});
  // Left 10 and top 20 come low byte first, then the length of the markup in the same order. After
  // the 12 header bytes these 6 put the first markup character at offset 18, where the tests look
  // for it.
  const uint8_t fixed[6] = {10, 0, 20, 0, static_cast<uint8_t>(markup.size()), static_cast<uint8_t>(markup.size() >> 8)};
  out.insert(out.end(), fixed, fixed + 6);
  out.insert(out.end(), markup.begin(), markup.end());
  while (out.size() % 4) out.push_back(0);
  return out;
}

// Markup that does not read leaves its caption (or measurement) out with 12, and what the
// reader built of its tree goes with it: the block count comes back when the page goes.
TEST_F(SketchBodyTest, TextWhoseMarkupDoesNotReadIsLeftOutWithItsTree) {
  // With the caption made first, the page holds six objects: the caption, a, b, the segment, its
  // length and the last point.
  FreeObject(TextKind, Caption_Genus);
  const GObj a = PointAt(0, 0);
  const GObj b = PointAt(40, 0);
  Build(LengthM_C, {Build(Segment_C, {a, b})});
  PointAt(7, 8);
  const Triples saved = SavePage();
  const int caption = Find(saved, 2300 + TextKind);
  const int measure = Find(saved, 2300 + MeasureKind);
  ASSERT_GE(caption, 0);
  ASSERT_GE(measure, 0);
  {
    // First a sound archive from CaptionArchive has to read with all six objects. Without this,
    // the refusals below might come from the layout of the archive and not from the markup inside
    // it.
    Triples t = saved;
    t[static_cast<size_t>(caption)].data = CaptionArchive("<H<T'read'>>");
    const Read back = LoadPage(t);
    ASSERT_EQ(back.result, 0) << "the archive as the reader expects it";
    EXPECT_EQ(Count(back.sketch), 6);
  }
  struct Case {
    const char* what;
    int archive;
    std::string markup;  // for the caption; empty: the measurement's first token damaged
  };
  const Case cases[] = {
      {"an unknown element", caption, "<H<T'a'><Z>>"},
      {"a count beyond the text", caption, "<H<T9xab>>"},
      {"an element without its end", caption, "<H<T'a'><H<T'b'>"},
      {"a measurement's unknown element", measure, ""},
  };
  for (const Case& c : cases) {
    Triples t = saved;
    // A reference into the copy: assigning to it or changing one byte changes the body that is
    // loaded.
    Bytes& data = t[static_cast<size_t>(c.archive)].data;
    if (!c.markup.empty()) {
      data = CaptionArchive(c.markup);
    } else {
      ASSERT_EQ(data[18], '<') << "the text part's markup leads the archive";
      // The element's letter after the opening bracket becomes Z, which the reader does not know,
      // while the sizes around it stay right.
      data[19] = 'Z';
    }
    // Counted after the body has been edited and before it is loaded, so that the comparison below
    // covers the blocks of the read alone.
    const int32_t blocks = GMem_GetBlockCount();
    const Read back = LoadPage(t);
    EXPECT_EQ(back.result, kFileErr_UnknownObject) << c.what;
    ASSERT_NE(back.sketch, nullptr) << c.what;
    // The measurement takes nothing with it: its segment and the last point stay.
    EXPECT_EQ(Count(back.sketch), 5) << c.what;
    // This case disposes of its sketch at once to count the blocks. It has to leave read_ first,
    // or TearDown would dispose of it a second time.
    read_.pop_back();
    back.sketch->book = nullptr;
    Sketch_Dispose(back.sketch);
    Sketch_activate(sketch, nullptr);
    // A markup tree that was partly built when the reader gave up would show here as blocks still
    // held.
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << c.what;
  }
  // Markup that does not read is told by the result alone: none of the cases may record an
  // assertion.
  EXPECT_TRUE(TakeMessages().empty());
}

// Here the indexes are in order but the kinds are not, a case the index checks of the other tests
// do not reach.
TEST_F(SketchBodyTest, ParentsThatDoNotFitTheTemplateAreRefusedOnAPage) {
  const GObj a = PointAt(0, 0);
  const GObj b = PointAt(40, 0);
  const GObj circle = Build(Circle_C, {a, b});
  Build(Midpoint_C, {Build(Segment_C, {a, b})});
  (void)circle;
  Triples t = SavePage();
  // The segment names the circle as its second point.
  const int parents = Find(t, 2002, 1);
  ASSERT_GE(parents, 0);
  // Index 3 is the circle, which comes before the segment and so can be named by it. What refuses
  // the record is that a circle stands where a point belongs.
  t[static_cast<size_t>(parents)].data = U32s({2, 1, 3});
  const Read back = LoadPage(t);
  EXPECT_EQ(back.result, kFileErr_UnknownObject);
  // The segment and its midpoint are gone; a, b and the circle remain.
  EXPECT_EQ(Count(back.sketch), 3);
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages[0].find("GeneraTemplate"), std::string::npos);
}

TEST_F(SketchBodyTest, OptionalPageTriplesByPlace) {
  const GObj a = PointAt(0, 0);
  const GObj b = PointAt(10, 0);
  Select(a);
  Select(b);
  const Triples saved = SavePage();
  ASSERT_EQ(saved[Find(saved, 9000)].data, U32s({1, 2}));
  // The two places for inserted triples: before the first object record, and straight before the
  // end key.
  const int first = Find(saved, 2000);
  const int end = Find(saved, kPageBodyEndKey);
  // A case with the result Malformed gives no sketch, so its count of selected objects is 0.
  struct Case {
    const char* what;
    int at;  // where the triple goes, -1 replacing the selection
    Triple triple;
    int32_t result;
    int selected;
  };
  // Place matters as much as content. The selection put before the objects is not applied, and the
  // saved one further on still selects both points. In {0, 2, 9} the 0 and the 9 name nothing in a
  // map of two, so one object is selected.
  const Case cases[] = {
      {"a selection before the objects", first, {9000, U32s({1})}, kFileErr_NewerData, 2},
      {"indexes 0 and beyond the map are passed over", -1, {9000, U32s({0, 2, 9})}, 0, 1},
      {"an unknown skippable triple", end, {9123, {1, 2}}, 0, 2},
      {"an unknown data-missing triple", end, {8500, {}}, kFileErr_NewerData, 2},
      {"a second font table before the objects", first, {kFontTripleKey, {0, 0, 'A', 0, 0, 0}}, kFileErr_Malformed, 0},
      {"a comment in a page", end, {9007, {'x', 0}}, 0, 2},
      {"a marked system of the wrong size", end, {9005, {1, 0}}, kFileErr_Malformed, 0},
  };
  for (const Case& c : cases) {
    Triples t = saved;
    if (c.at < 0)
      t[static_cast<size_t>(Find(t, 9000))] = c.triple;
    else
      t.insert(t.begin() + c.at, c.triple);
    const Read back = LoadPage(t);
    EXPECT_EQ(back.result, c.result) << c.what;
    int selected = 0;
    // The walk ends at null or at kGObjUnlinked; either can stand where the next selected object
    // would be.
    if (back.sketch)
      for (GObj g = back.sketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected) ++selected;
    EXPECT_EQ(selected, c.selected) << c.what;
    TakeMessages();
  }
  // More objects than the body could hold.
  Triples many = saved;
  // Overwrites the object count in the start triple with 100000 while the body holds two records.
  LE_Put32(many[0].data.data() + 24, 100000);
  EXPECT_EQ(LoadPage(many).result, kFileErr_Malformed);
  // A component header naming a version no archive can hold.
  StreamID stream = 0;
  // The loader is called directly because Load takes its version from InfoFor, which works out one
  // that matches the format.
  const Bytes body = Join(saved);
  ASSERT_EQ(PtrCopyToStream(body.data(), static_cast<uint32_t>(body.size()), 1, &stream), 0);
  ArchiveVersionInfo info = InfoFor(kDocFormat_Current, kBookComponent_Page);
  info.componentVersion = 60000;
  Sketch* none = nullptr;
  EXPECT_EQ(LoadSketchOrScript(stream, &none, nullptr, nullptr, 0, &info, kNullMemRef, 0), kFileErr_Malformed);
  // A refused load must leave the caller's pointer null.
  EXPECT_EQ(none, nullptr);
  StreamClose(stream, nullptr);
  StreamDispose(stream);
}

TEST_F(SketchBodyTest, FixedTransformationsAndCustomTransformsComeBackWithTheirPoints) {
  // The centre is (50, 50) and p is 10 to its right. The turn by 90 takes p to (50, 40), and the
  // dilation by 2 moves that to (50, 30), the image expected at the end.
  const GObj centre = PointAt(50, 50), p = PointAt(60, 50);
  const GObj rotated = Build(RotatefA_C, {p, centre}, {-1, 0, 90, 0});
  const GObj dilated = Build(DilatefR_C, {rotated, centre}, {2});
  // p is the pre-image and the dilated point the image, so the transform is the turn and the
  // dilation taken together.
  CustomTransform_AddToSketchList(CustomTransform_New(p, dilated, u"Turn and grow"));
  const Triples saved = SavePage();
  const int triple = Find(saved, kCustomTransformTripleKey);
  ASSERT_GE(triple, 0);
  // The name has 13 characters and takes one byte for each; the other 19 bytes do not depend on
  // it.
  EXPECT_EQ(saved[static_cast<size_t>(triple)].data.size(), 13u + 19);
  const Read back = LoadPage(saved);
  ASSERT_EQ(back.result, 0);
  ASSERT_EQ(CustomTransform_Count(back.sketch), 1);
  const CustomTransform* read = CustomTransform_Data(back.sketch->customTransforms);
  EXPECT_EQ(std::u16string(read->name), u"Turn and grow");
  // The definition names the points read, and the images kept their fixed amounts.
  EXPECT_NE(read->preImage, p);
  ASSERT_TRUE(GObj_Deref(read->image)->defined);
  EXPECT_EQ(At(read->image).x, 50);
  EXPECT_EQ(At(read->image).y, 30);
  EXPECT_EQ(At(read->preImage).x, 60);
}

// The objects whose relations keep numbers of their own, made by their commands: a square
// grid's second unit point (its distance for a rectangular grid), a picture centred on a
// point (its scales and angle), a data function (its smoothing).
TEST_F(SketchBodyTest, DataOfUnitPointsCentredPicturesAndDataFunctionsComesBack) {
  // This system is made without a segment and the next one from the selected segment, so the page
  // holds both an internal and an external square unit point.
  const GObj system = CreateNewCoordinateSystem(0, 0, 0, 0, 0, kGridForm_Square, nullptr, nullptr);
  ASSERT_NE(system, kNullMemRef);
  const GObj ab = Build(Segment_C, {PointAt(300, 300), PointAt(360, 300)});
  // The commands here work on the selection, so it is emptied before each input is chosen.
  DeselectAll();
  Select(ab);
  ASSERT_NE(CreateNewCoordinateSystem(0x02, 0, 0, 0, 0, kGridForm_Square, nullptr, nullptr), kNullMemRef);
  QImage image(30, 20, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // Fills a wedge that grows to the right in opaque pixels over the transparent ground: column 0
  // gets none, and column 29 starts at 20 - 58 / 3 = 1 and gets rows 1 to 19.
  for (int x = 0; x < 30; ++x)
    for (int y = 20 - x * 2 / 3; y < 20; ++y) image.setPixel(x, y, 0xFF2040C0u);
  DeselectAll();
  Select(PointAt(200, 150));
  ASSERT_TRUE(PictureGObj_ImportPlatformPicture(&image, nullptr, ChooseBestSketchDestAndIgnorePoint_DestinationSemantics, 0));
  // A new object goes to the end of the list, so the tail is the picture just imported. The
  // relation checked next shows that the selected point became its centre.
  const GObj picture = sketch->objectListTail;
  ASSERT_EQ(GObj_Deref(picture)->relation, PictureCenteredOnOnePoint_C);
  DeselectAll();
  Select(picture);
  // The first system is marked so that the data function made from the picture has a coordinate
  // system to be plotted in.
  Role_MarkObject(kRole_CoordSys, system, kNullMemRef, 0);
  UIC_NewDataFunction_actionProc(0);
  ASSERT_EQ(GObj_Deref(sketch->objectListTail)->relation, PictureFunction_C);

  // Objects are grouped by relation because handles cannot be matched between the two sketches.
  // The relations compared below occur once each.
  std::map<int32_t, std::vector<GObj>> before;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    before[GObj_Deref(g)->relation].push_back(g);
  const Read back = LoadPage(SavePage());
  ASSERT_EQ(back.result, 0);
  std::map<int32_t, std::vector<GObj>> after;
  for (GObj g = back.sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    after[GObj_Deref(g)->relation].push_back(g);
  Sketch_activate(back.sketch, nullptr);
  for (const int32_t relation : {InternalSquareUnitPoint_C, ExternalSquareUnitPoint_C, PictureCenteredOnOnePoint_C,
                                 PictureFunction_C}) {
    SCOPED_TRACE(relation);
    ASSERT_EQ(after[relation].size(), 1u);
    // The active sketch is switched before the cells of either side are read, so that each data
    // thread is read with its own sketch active.
    Sketch_activate(sketch, nullptr);
    const std::vector<GObj> data = TestCells(GObj_Deref(before[relation][0])->data);
    Sketch_activate(back.sketch, nullptr);
    EXPECT_EQ(TestCells(GObj_Deref(after[relation][0])->data), data);
    EXPECT_EQ(GObj_Deref(after[relation][0])->defined, 1);
  }
  int32_t level = 0;
  ASSERT_TRUE(DataFunction_GetCurrentSmoothing(after[PictureFunction_C][0], &level));
  // The smoothing is asked for through the function's own query as well, so the stored cells are
  // shown to be understood and not merely copied.
  EXPECT_EQ(level, 3);
  // The square grid read back can still be made rectangular, its plots with it.
  const GObj readSystem = after[CoordSys_C][0];
  // The change of form needs the data kept by the unit point, so it would show a distance that was
  // lost on the way even if the square grid looked right.
  ASSERT_EQ(CoordSys_ShapeShift(readSystem, kGridForm_Rectangular, 0, 0, 0), 1);
  EXPECT_EQ(GObj_Deref(readSystem)->defined, 1);
  EXPECT_EQ(GObj_Deref(after[PictureFunction_C][0])->defined, 1);
  Sketch_activate(sketch, nullptr);
  TakeMessages();
}

// The tables must hold one entry for equal styles, however many objects use them, while each
// object still names its style.
TEST_F(SketchBodyTest, ThreeCaptionsOfOneStyleShareOneFontAndOneStyle) {
  for (int i = 0; i < 3; ++i) FreeObject(TextKind, Caption_Genus);
  const Triples t = SavePage();
  int fonts = 0, styles = 0;
  std::vector<Bytes> indexes;
  for (const Triple& x : t) {
    fonts += x.key == kFontTripleKey;
    styles += x.key == kStyleTripleKey;
    if (x.key == kTextStyleTripleKey) indexes.push_back(x.data);
  }
  EXPECT_EQ(fonts, 1);
  EXPECT_EQ(styles, 1);
  // Each caption stores a two-byte index, and all three are 0, the first and only style of the
  // table.
  EXPECT_EQ(indexes, (std::vector<Bytes>(3, Bytes{0, 0})));
  const Read back = LoadPage(t);
  ASSERT_EQ(back.result, 0);
  EXPECT_EQ(DescribeAll(back.sketch), DescribeAll(sketch));
  for (GObj g = back.sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    EXPECT_TRUE(MFS_Style_Equal(&GObj_Deref(g)->textStyle, &GObj_Deref(sketch->objectListHead)->textStyle));

  // The older formats: the previous one keeps the tables; the oldest stores the size, face
  // and font (its number plus one) in each object.
  MFS_Style larger = GObj_Deref(sketch->objectListHead)->textStyle;
  // Just the first caption is enlarged, and it is the one looked at after each of the older
  // formats is read.
  larger.attr[kMFSStyle_Size] = 18;
  MetaTextGObj_SetTextStyle(sketch->objectListHead, &larger);
  for (const int32_t format : {kDocFormat_Previous, kDocFormat_Sibling}) {
    const Triples old = SavePage(format);
    // This expectation and the next are equalities, so they also demand that the other format's
    // triple is absent.
    EXPECT_EQ(Find(old, kTextStyleTripleKey) >= 0, format == kDocFormat_Previous) << format;
    EXPECT_EQ(Find(old, kOldTextStyleTripleKey) >= 0, format == kDocFormat_Sibling) << format;
    const Read again = LoadPage(old, format);
    // An older format may give a result other than 0; what matters here is that a sketch comes
    // back.
    ASSERT_FALSE(File_ErrorIsFatal(again.result)) << format;
    ASSERT_NE(again.sketch->objectListHead, kNullMemRef);
    const MFS_Style& style = GObj_Deref(again.sketch->objectListHead)->textStyle;
    EXPECT_EQ(style.attr[kMFSStyle_Size], 18) << format;
    EXPECT_EQ(style.attr[kMFSStyle_Font], GObj_Deref(sketch->objectListHead)->textStyle.attr[kMFSStyle_Font]) << format;
    TakeMessages();
  }
}

// The reports differ in their face names alone, so a text that comes back in another face cannot
// be put down to any other property.
FontFamilyReport Family(const char16_t* face) {
  FontFamilyReport r{};
  r.face = face;
  r.pitchAndFamily = 0x22;
  r.weight = 400;
  r.fontType = kFontTypeTrueType;
  return r;
}
std::vector<FontFamilyReport> ThreeFamilies() { return {Family(u"Arial"), Family(u"Courier New"), Family(u"Tahoma")}; }

// Bodies whose texts use several faces: a platform font list of known faces, so that fonts 1
// to 3 have records.
class FacesBodyTest : public SketchBodyTest {
 protected:
  void SetUp() override {
    SketchBodyTest::SetUp();
    // The enumerator has to be set before FontTable_Initialize, which builds the table from it;
    // the defaults are then chosen from that table.
    FontTable_SetEnumerator(ThreeFamilies);
    ASSERT_EQ(FontTable_Initialize(), 1);
    ASSERT_EQ(FontTable_SetDefaults(), 1);
    ASSERT_GE(FontTable_GetSize(), 3);
    // The page's default styles name fonts of that list.
    for (MFS_Style& style : Sketch_GetCurrentPrefs()->textStyles)
      if (style.attr[kMFSStyle_Font] > 3) style.attr[kMFSStyle_Font] = 1;
  }
  // The table is built again without the three-face list before the base class tears down, so the
  // replaced list does not outlast the test.
  void TearDown() override {
    FontTable_SetEnumerator(nullptr);
    FontTable_Initialize();
    FontTable_SetDefaults();
    SketchBodyTest::TearDown();
  }
};

// Texts of every kind come back in their own styles, also once they are rebuilt, and a read
// page saves again as it was read.
TEST_F(FacesBodyTest, TextsKeepTheirStylesThroughAReadAndAReadPageSavesTheSame) {
  Sketch_RegisterFrontmost();
  SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  // Captions and measurements get sizes and faces that differ (36 and font 3 against 18 and font
  // 2), so a style taken from the other kind of text shows up in the comparison.
  MFS_Style caption = prefs->textStyles[kTextType_Caption], value = prefs->textStyles[kTextType_Measure];
  caption.attr[kMFSStyle_Size] = 36;
  caption.attr[kMFSStyle_Weight] = 2;
  value.attr[kMFSStyle_Size] = 18;
  caption.attr[kMFSStyle_Font] = 3;
  value.attr[kMFSStyle_Font] = 2;
  prefs->textStyles[kTextType_Caption] = caption;
  prefs->textStyles[kTextType_Measure] = value;
  const GObj label = FreeObject(TextKind, Caption_Genus);
  GObj_UpdateTextDimensions(label, 0);
  const GObj ab = Build(Segment_C, {PointAt(0, 0), PointAt(90, 0)});
  const GObj length = Build(LengthM_C, {ab});
  ScriptedDialogs dialogs;
  // The script stands in for the user of the calculator: it picks the length, then enters times
  // and 2. It is set before the command runs, since the dialog is answered inside that call.
  dialogs.AnswerCalculator([&](int32_t, int32_t) {
    int32_t out = 0;
    EXPECT_NE(BackTrack_ClickObject(length, &out), 0);
    EXPECT_EQ(CalcEdit_InsertToken(times_Token), 1);
    EXPECT_EQ(CalcEdit_InsertToken(2), 1);
    return 1;
  });
  DeselectAll();
  UIC_Calculate_actionProc(0);
  // The calculation is the newest object and so the tail; its relation is checked before it is
  // relied on.
  const GObj twice = sketch->objectListTail;
  ASSERT_EQ(GObj_Deref(twice)->relation, CalculationM_C);
  const std::vector<GObj> texts = {label, length, twice};

  const Bytes first = Save(sketch, 1, kDocFormat_Current);
  const Read back = LoadPage(Parse(first));
  ASSERT_EQ(back.result, 0);
  std::vector<GObj> read;
  // Collects the objects whose kind has text methods. List order is the order of creation, so
  // read[i] stands for texts[i], and read[1] is the length.
  for (GObj g = back.sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObjKind_Row(GObj_Deref(g)->kind).textMethods) read.push_back(g);
  ASSERT_EQ(read.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    // A text holds its style twice, in its own data and in its object record. Both copies have to
    // come back.
    const MFS_Style& own = MetaText_Data(texts[i])->style;
    EXPECT_TRUE(MFS_Style_Equal(&MetaText_Data(read[i])->style, &own));
    EXPECT_TRUE(MFS_Style_Equal(&GObj_Deref(read[i])->textStyle, &GObj_Deref(texts[i])->textStyle));
  }
  // A rebuilt value is measured in its own style: the same box as before.
  Sketch_activate(back.sketch, nullptr);
  // Each length is computed again with its own sketch active, so the two boxes below are both
  // fresh measurements.
  GObj_constrain(read[1], nullptr, 0);
  const INT_Rect readBox = GObj_Deref(read[1])->bounds;
  Sketch_activate(sketch, nullptr);
  GObj_constrain(length, nullptr, 0);
  const INT_Rect box = GObj_Deref(length)->bounds;
  // Width and height are compared rather than corners, since the test is about the style that
  // measures the text and not about its place.
  EXPECT_EQ(readBox.right - readBox.left, box.right - box.left);
  EXPECT_EQ(readBox.bottom - readBox.top, box.bottom - box.top);
  // The keys are compared before the raw bytes, so that a difference in the sequence is reported
  // as such and not just as unequal bodies.
  const Triples again = Parse(Save(back.sketch, 1, kDocFormat_Current)), was = Parse(first);
  EXPECT_EQ(Keys(again), Keys(was));
  EXPECT_EQ(Save(back.sketch, 1, kDocFormat_Current), first);
}

// A word of a caption set in another face names that face in the body's font table, and the
// caption's markup names it by its number there; both come back as the face.
TEST_F(FacesBodyTest, FontsInsideACaptionAreNamedInTheFontTableAndReadBack) {
  const int32_t other = 3;
  // Gives "<H<T'Area '><SP3<T'bold'>>>": plain text in the caption's own face, then one word set
  // in font 3.
  const std::string markup = "<H<T'Area '><SP" + std::to_string(other) + "<T'bold'>>>";
  MFS_StreamInOptions options{nullptr, nullptr, kTextEncoding_UTF8, 0, 0};
  TextIntrinsic intrinsic{};
  ASSERT_EQ(MFS_StreamIn(&intrinsic.root, markup.c_str(), &options), kMFSStream_OK);
  TextType_GetStyle(&intrinsic.style, kTextType_Caption, sketch);
  // The caption's own font is 1, so font 3 occurs nowhere but inside the markup and has to be
  // found there by the writer.
  intrinsic.style.attr[kMFSStyle_Font] = 1;
  intrinsic.left = 20;
  intrinsic.top = 30;
  GObjAllocSpec spec{};
  spec.relation = Free_C;
  spec.kind = TextKind;
  spec.genus = Caption_Genus;
  spec.layerOrder = kLayerOrderUnassigned;
  spec.opacity = 1.0f;
  uint16_t flags = 0;
  const GObj caption = GObj_CreateWithStyle(&spec, &intrinsic, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  ASSERT_NE(caption, kNullMemRef);
  MFS_Style style = MetaText_Data(caption)->style;
  style.attr[kMFSStyle_Font] = 1;
  MetaTextGObj_SetTextStyle(caption, &style);

  const Triples t = SavePage();
  int fonts = 0;
  for (const Triple& x : t) fonts += x.key == kFontTripleKey;
  // One entry for the caption's own face and one for the face of the styled word.
  EXPECT_EQ(fonts, 2);
  const int archive = Find(t, 2300 + TextKind);
  ASSERT_GE(archive, 0);
  const Bytes& text = t[static_cast<size_t>(archive)].data;
  // The archive has the layout CaptionArchive builds: a 16-bit length at offset 16 and the markup
  // from offset 18.
  const std::string stored(text.begin() + 18, text.begin() + 18 + LE_Get16(text.data() + 16));
  EXPECT_NE(stored.find("<SP1<T4xbold>>"), std::string::npos) << stored;  // number 1 of the table, not the face's id
  const Read back = LoadPage(t);
  ASSERT_EQ(back.result, 0);
  // Writes a caption's tree as markup in two passes: the first, without a buffer, gives the
  // length, and the second fills a buffer that is one byte longer for the NUL.
  const auto markupOf = [](Sketch* s, GObj g) {
    Sketch* previous = nullptr;
    Sketch_activate(s, &previous);
    MFS_StreamOutOptions out{nullptr, nullptr, 0, kTextEncoding_UTF8};
    std::vector<char> bytes(static_cast<size_t>(MFS_StreamOut(MetaText_Data(g)->root, nullptr, &out)) + 1, 0);
    MFS_StreamOut(MetaText_Data(g)->root, bytes.data(), &out);
    Sketch_activate(previous, nullptr);
    return std::string(bytes.data());
  };
  // In memory the markup keeps the face's id 3, though the body says 1. The reader has to turn the
  // table number back into the id for the next comparison to hold.
  EXPECT_NE(markupOf(sketch, caption).find("<SP3<T4xbold>>"), std::string::npos);
  EXPECT_EQ(markupOf(back.sketch, back.sketch->objectListHead), markupOf(sketch, caption));
}

// A measurement's own name (read from a document that gave it one) that sets a face: a save
// names that face in the font table, also where the text shown does not hold the styled part
// (a style with no text of its own is dropped from it), and the reopened name is the same.
TEST_F(FacesBodyTest, AFaceInAMeasurementsOwnNameIsNamedInTheFontTable) {
  // As markupOf does for a caption, but for a measurement's custom name. Without one the length is
  // 0 and the single zero byte gives an empty string.
  const auto nameOf = [](Sketch* s, GObj g) {
    Sketch* previous = nullptr;
    Sketch_activate(s, &previous);
    const MemRef custom = Value_Data(g)->customName;
    MFS_StreamOutOptions out{nullptr, nullptr, 0, kTextEncoding_UTF8};
    std::vector<char> bytes(static_cast<size_t>(custom ? MFS_StreamOut(custom, nullptr, &out) : 0) + 1, 0);
    if (custom) MFS_StreamOut(custom, bytes.data(), &out);
    Sketch_activate(previous, nullptr);
    return std::string(bytes.data());
  };
  // In the first case the styled part has text and in the second it has none, so there the face
  // can be found in the stored name but not in the text shown.
  const struct {
    const char* markup;
    const char* kept;  // the name as the page holds it, the face by its id
  } cases[] = {
      {"<H<T'Side '><SP3<T'AB'>>>", "<SP3<T2xAB>>"},
      {"<SP3>", "<SP3<0>>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    const GObj length = Build(LengthM_C, {Build(Segment_C, {PointAt(0, 0), PointAt(90, 0)})});
    MFS_StreamInOptions options{nullptr, nullptr, kTextEncoding_UTF8, 0, 0};
    MemRef name = kNullMemRef;
    ASSERT_LE(MFS_StreamIn(&name, c.markup, &options), kMFSStream_Warning);  // a childless style warns
    // Makes the parsed tree the measurement's custom name; the recomputation after it brings the
    // shown text in line before the save.
    ResetAppearance(length, kNameOrigin_Custom, name);
    GObj_constrain(length, nullptr, 0);
    ASSERT_NE(nameOf(sketch, length).find(c.kept), std::string::npos) << nameOf(sketch, length);

    const Triples t = SavePage();
    ASSERT_FALSE(t.empty());  // a face the table lacks is an assertion of the writer
    const Read back = LoadPage(t);
    ASSERT_EQ(back.result, 0);
    // The page holds one length at a time, because the end of each round disposes of its own, so
    // the search cannot pick up the one of the case before.
    GObj read = kNullMemRef;
    for (GObj g = back.sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->relation == LengthM_C) read = g;
    ASSERT_NE(read, kNullMemRef);
    EXPECT_EQ(nameOrigin(read), kNameOrigin_Custom);
    EXPECT_EQ(nameOf(back.sketch, read), nameOf(sketch, length));
    GObj_dispose(length, 1, 1);
  }
}

TEST_F(SketchBodyTest, LabelsOfPointsKeepTheirTextAndStyle) {
  const GObj p = PointAt(10, 0);
  ASSERT_EQ(Label_SetUserLabelString(p, u"Apex", 0), 0);
  GObj_Deref(p)->label.shown = 1;
  GObj_Deref(p)->textStyle.attr[kMFSStyle_Size] = 24;
  const Triples t = SavePage();
  // The label's text is written under 2005 and the changed size as a text style index; both must
  // be there before the reading is worth testing.
  ASSERT_GE(Find(t, 2005), 0);
  ASSERT_GE(Find(t, kTextStyleTripleKey), 0);
  const Read back = LoadPage(t);
  ASSERT_EQ(back.result, 0);
  const GObj read = back.sketch->objectListHead;
  int32_t length = 0;
  // The text is taken with its length, so the comparison does not rest on a terminating NUL.
  const char16_t* text = LabelData_Text(&GObj_Deref(read)->label, &length);
  EXPECT_EQ(std::u16string(text, static_cast<size_t>(length)), u"Apex");
  EXPECT_EQ(GObj_Deref(read)->label.shown, 1);
  EXPECT_TRUE(MFS_Style_Equal(&GObj_Deref(read)->textStyle, &GObj_Deref(p)->textStyle));
}

TEST_F(SketchBodyTest, InteriorsFromThePreviousVersionTakeOpacityByColour) {
  const GObj a = PointAt(0, 0);
  const GObj b = PointAt(40, 0);
  const GObj c = PointAt(0, 40);
  const GObj black = Build(Polygon_C, {a, b, c});
  // The red interior and the segment get the same colour, so the segment shows that the rule goes
  // by kind as well as by colour.
  const GObj red = Build(Polygon_C, {a, c, PointAt(40, 40)});
  const GObj segment = Build(Segment_C, {a, b});
  GObj_Deref(black)->color = 0;
  GObj_Deref(red)->color = 0x0000FF;
  GObj_Deref(segment)->color = 0x0000FF;
  // The 0.5 is not expected back: after a trip through the previous format the segment reads as
  // 1.0.
  GObj_SetOpacity(segment, 0.5f);
  const Read back = LoadPage(SavePage(kDocFormat_Previous), kDocFormat_Previous);
  ASSERT_EQ(back.result, 0);
  std::vector<float> opacities;
  for (GObj g = back.sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->kind != PointKind) opacities.push_back(GObj_Deref(g)->opacity);
  // In list order: the black interior is opaque, the red one gets 0.75, and the segment stays
  // opaque although it is red.
  EXPECT_EQ(opacities, (std::vector<float>{1.0f, 0.75f, 1.0f}));
}

// Adds tool bodies to the page fixture. They go through the same Save and Load, with the page flag
// at 0 and the script component type.
class ToolBodyTest : public SketchBodyTest {
 protected:
  // A tool of two given points and the segment between them.
  Triples SaveTool(const char16_t* comment = nullptr) {
    ScriptBuilder tool;
    const GObj a = tool.Given(Point_Genus);
    const GObj b = tool.Given(Point_Genus);
    tool.Production(Segment_C, {a, b});
    Sketch* script = tool.Finish();
    if (comment) {
      // The size counts the terminator and two bytes for each character: "Two points" has 10
      // characters and takes 22 bytes.
      const size_t bytes = (std::char_traits<char16_t>::length(comment) + 1) * sizeof(char16_t);
      script->comment = GMem_NewHandle(static_cast<uint32_t>(bytes), 0, "test", 0);
      std::memcpy(GMem_Deref(script->comment), comment, bytes);
    }
    // Edited tool bodies start from this parsed form and go back through LoadTool, which joins
    // them again.
    return Parse(Save(script, 0, kDocFormat_Current));
  }
  Read LoadTool(const Triples& t) { return Load(Join(t), kBookComponent_Script); }
};

TEST_F(ToolBodyTest, AToolWritesItsGivensAndCommentAndReadsBackAsAScript) {
  const Triples t = SaveTool(u"Two points");
  EXPECT_EQ(Keys(t), (std::vector<uint32_t>{kToolBodyStartKey, 1100, 1201, 1203, 2000, 2201, 2007, 2000, 2201, 2007, 2000, 2002,
                                            2007, 1204, 9007, kToolBodyEndKey}));
  // The givens triple comes after the object records and names them by index: a count of 2, then
  // objects 1 and 2.
  EXPECT_EQ(t[Find(t, 1204)].data, U32s({2, 1, 2}));
  const Read back = LoadTool(t);
  ASSERT_EQ(back.result, 0);
  EXPECT_EQ(back.sketch->numGivens, 2);
  EXPECT_EQ(back.sketch->sobjCount, 3);
  // A result of 0 means that the script read back satisfies the checks made on scripts in memory.
  EXPECT_EQ(Script_CheckInvariants(back.sketch), 0);
  EXPECT_EQ(std::u16string(GMem_Ptr<char16_t>(back.sketch->comment)), u"Two points");
}

TEST_F(ToolBodyTest, AValueGivenStoredAsAPointReadsAsAnExpression) {
  ScriptBuilder tool;
  tool.Given(Point_Genus);
  const GObj value = tool.Given(UniMeasure_Genus);
  // Pins down the starting point: the builder makes the value given as a point, so the expression
  // found below comes from the reading.
  ASSERT_EQ(GObj_Deref(value)->kind, PointKind);
  const Read back = LoadTool(Parse(Save(tool.Finish(), 0, kDocFormat_Current)));
  ASSERT_EQ(back.result, 0);
  ASSERT_EQ(back.sketch->numGivens, 2);
  const GivenInfo* givens = Script_GetGivens(back.sketch);
  EXPECT_EQ(GObj_Deref(givens[0].gobj)->kind, PointKind);
  EXPECT_EQ(GObj_Deref(givens[1].gobj)->kind, ExpressionKind);
  // The kind changes on reading but the genus asked of the given stays as it was.
  EXPECT_EQ(givens[1].genus, UniMeasure_Genus);
}

TEST_F(ToolBodyTest, DamagedToolsByTheirGivensAndComments) {
  const Triples saved = SaveTool();
  const int givens = Find(saved, 1204);
  struct Case {
    const char* what;
    void (*damage)(Triples&, int givens);
    int32_t result;
    size_t warnings;
  };
  // Givens and free objects must match one to one: named once, free, and none left out. The count
  // 0x40000001 times 4 bytes is 4 in 32-bit arithmetic, so a size check made in 32 bits would let
  // it through; the reader has to refuse it.
  const Case cases[] = {
      {"no free object could be read",
       [](Triples& t, int) {
         // Gives both points a kind the reader does not know. The segment depends on them, so no
         // free object remains for the givens to name.
         for (int n = 0; n < 2; ++n) LE_Put16(t[static_cast<size_t>(Find(t, 2000, n))].data.data() + 6, 25);
       },
       kFileErr_Malformed, 1},
      {"a given named twice", [](Triples& t, int g) { t[static_cast<size_t>(g)].data = U32s({2, 1, 1}); },
       kFileErr_Malformed, 0},
      {"a given that is not free", [](Triples& t, int g) { t[static_cast<size_t>(g)].data = U32s({2, 1, 3}); },
       kFileErr_Malformed, 0},
      {"a count beyond the triple", [](Triples& t, int g) { t[static_cast<size_t>(g)].data = U32s({0x40000001, 1, 2}); },
       kFileErr_Malformed, 0},
      {"fewer givens than free objects", [](Triples& t, int g) { t[static_cast<size_t>(g)].data = U32s({1, 1}); },
       kFileErr_Malformed, 0},
      {"no givens triple", [](Triples& t, int g) { t.erase(t.begin() + g); }, kFileErr_Malformed, 0},
  };
  for (const Case& c : cases) {
    Triples t = saved;
    c.damage(t, givens);
    EXPECT_EQ(LoadTool(t).result, c.result) << c.what;
    EXPECT_EQ(TakeMessages().size(), c.warnings) << c.what;
  }
  // Two comments in one tool are no reason to refuse it: the later one is kept, and one message is
  // recorded about it. Both go after the givens and before the end key.
  Triples comments = saved;
  comments.insert(comments.begin() + givens + 1, Triple{9007, {'o', 'n', 'e', 0}});
  comments.insert(comments.begin() + givens + 2, Triple{9007, {'t', 'w', 'o', 0}});
  const Read back = LoadTool(comments);
  ASSERT_EQ(back.result, 0);
  // The comment is stored with one byte for each of these characters and held in memory as 16-bit
  // text.
  EXPECT_EQ(std::u16string(GMem_Ptr<char16_t>(back.sketch->comment)), u"two");
  EXPECT_EQ(TakeMessages().size(), 1u);
}

// Works on whole books. The books in books_ belong to the fixture, both those that LoadBook
// returns and those a test makes and adds itself.
class BookBodyTest : public SketchBodyTest {
 protected:
  void TearDown() override {
    // Disposing of a book may take the active sketch with it, so the fixture's own sketch is made
    // active again before the page fixture tears down.
    for (Book* b : books_) Book_Dispose(b);
    Sketch_activate(sketch, nullptr);
    SketchBodyTest::TearDown();
  }
  // Saves in the current format and expects 0, so it suits sound books; the tests of refused saves
  // call Book_Save themselves.
  Bytes SaveBook(Book* b) {
    StreamID stream = 0;
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &stream), 0);
    EXPECT_EQ(Book_Save(stream, b, kDocFormat_Current), 0);
    uint32_t length = 0, copied = 0;
    StreamGetLength(stream, &length);
    Bytes bytes(length);
    StreamCopyToBuffer(stream, bytes.data(), length, &copied);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
    return bytes;
  }
  // Opens a book from bytes and hands the result and the copy flag to the caller unchecked. The
  // message handle is released here, and a book that was opened is disposed of by TearDown.
  Book* LoadBook(const Bytes& file, int32_t* result, int32_t* copy) {
    StreamID stream = 0;
    EXPECT_EQ(PtrCopyToStream(file.data(), static_cast<uint32_t>(file.size()), 1, &stream), 0);
    Book* b = nullptr;
    MemRef message = kNullMemRef;
    *result = Book_LoadFromFile(stream, &b, copy, nullptr, &message, 0);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
    if (message) GMem_DisposeHandle(message);
    if (b) books_.push_back(b);
    return b;
  }
  std::vector<Book*> books_;
};

TEST_F(BookBodyTest, ATwoPageBookWithAToolRoundTripsObjectByObject) {
  Book* b = nullptr;
  ASSERT_EQ(Book_New(&b, nullptr), 0);
  // Added as soon as it exists, so that an assertion that ends the test early still leaves the
  // book to be disposed of.
  books_.push_back(b);
  b->windowSize = BookWindowSize{640, 480};
  Sketch* first = nullptr;
  Sketch* second = nullptr;
  ASSERT_EQ(Book_NewComponent(b, &first, kBookComponent_Page, nullptr, 0), 0);
  ASSERT_EQ(Book_NewComponent(b, &second, kBookComponent_Page, nullptr, 0), 0);
  Sketch_activate(first, nullptr);
  const GObj a = PointAt(10, 10);
  const GObj p = PointAt(90, 20);
  const GObj q = PointAt(40, 80);
  const GObj ab = Build(Segment_C, {a, p});
  Build(Midpoint_C, {ab});
  Build(CircleInterior_C, {Build(Circle_C, {a, q})});
  Build(Polygon_C, {a, p, q});
  Build(OnPath_C, {ab}, {0.25});
  Build(LengthM_C, {ab});
  FreeObject(TextKind, Caption_Genus);
  ASSERT_EQ(Label_SetUserLabelString(q, u"Q", 0), 0);
  // A shown label and a hidden point give the description something other than default flags to
  // compare.
  GObj_Deref(q)->label.shown = 1;
  GObj_Deref(p)->hidden = 1;
  Sketch_activate(second, nullptr);
  const GObj c = PointAt(5, 5);
  Build(Circle_C, {c, PointAt(25, 5)});
  ScriptBuilder tool;
  const GObj g1 = tool.Given(Point_Genus);
  tool.Production(Segment_C, {g1, tool.Given(Point_Genus)});
  // Release hands the script over to the book, which then owns it in place of the builder.
  ASSERT_EQ(Book_AddComponent(b, tool.Release(), kBookComponent_Script, nullptr), 0);
  Sketch_activate(sketch, nullptr);

  const Bytes file = SaveBook(b);
  int32_t result = 0, copy = 0;
  Book* back = LoadBook(file, &result, &copy);
  ASSERT_EQ(result, 0);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(Book_NumSketches(back), 2);
  EXPECT_EQ(DescribeAll(Book_Sketch(back, 0)), DescribeAll(first));
  EXPECT_EQ(DescribeAll(Book_Sketch(back, 1)), DescribeAll(second));
  // 0 says that the book opened as itself; the test of a cut book expects 1.
  EXPECT_EQ(copy, 0);
  ASSERT_EQ(ScriptTable_NumEntries(back->scriptTable), 1);
  Sketch* original = nullptr;
  Sketch* readTool = nullptr;
  // A script fetched from a table is released again below, once for each fetch and after its last
  // use.
  ASSERT_EQ(ScriptTable_FetchEntryScript(b->scriptTable, 0, &original), 0);
  ASSERT_EQ(ScriptTable_FetchEntryScript(back->scriptTable, 0, &readTool), 0);
  EXPECT_EQ(DescribeAll(readTool), DescribeAll(original));
  EXPECT_EQ(readTool->numGivens, 2);
  ScriptTable_ReleaseEntryScript(b->scriptTable, 0);
  ScriptTable_ReleaseEntryScript(back->scriptTable, 0);

  // With DRAFTON_FUZZ_SEEDS set to a folder, the book and cut copies of it seed the book
  // reader's fuzz target; with DRAFTON_BODY_SEEDS, the page and tool bodies seed the body
  // reader's.
  const auto write = [](const char* folder, const std::string& name, const Bytes& bytes) {
    // Writes the whole body, its first half, and all but the last 3 bytes. A body of 1000 bytes
    // gives files whose names end in 1000, 500 and 997.
    for (const size_t cut : {bytes.size(), bytes.size() / 2, bytes.size() - 3}) {
      std::ofstream out(std::string(folder) + "/" + name + "_" + std::to_string(cut), std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(cut));
    }
  };
  if (const char* folder = std::getenv("DRAFTON_FUZZ_SEEDS")) write(folder, "objects", file);
  if (const char* folder = std::getenv("DRAFTON_BODY_SEEDS")) {
    write(folder, "page", Save(first, 1, kDocFormat_Current));
    write(folder, "previous_page", Save(first, 1, kDocFormat_Previous));
    write(folder, "second_page", Save(Book_Sketch(back, 1), 1, kDocFormat_Current));
    Sketch* script = nullptr;
    ASSERT_EQ(ScriptTable_FetchEntryScript(back->scriptTable, 0, &script), 0);
    write(folder, "tool", Save(script, 0, kDocFormat_Current));
    ScriptTable_ReleaseEntryScript(back->scriptTable, 0);
  }

}

TEST_F(BookBodyTest, ABookCutInsideItsPageObjectsOpensAsACopyWithWhatWasRead) {
  Book* b = nullptr;
  ASSERT_EQ(Book_New(&b, nullptr), 0);
  books_.push_back(b);
  b->windowSize = BookWindowSize{640, 480};
  Sketch* page = nullptr;
  ASSERT_EQ(Book_NewComponent(b, &page, kBookComponent_Page, nullptr, 0), 0);
  Sketch_activate(page, nullptr);
  for (int i = 0; i < 5; ++i) PointAt(10.0 * i, 0);
  Sketch_activate(sketch, nullptr);
  const Bytes file = SaveBook(b);
  // The triples of a book file start after its first 4 bytes, so the offset counted below starts
  // at 4 too.
  const Triples triples = Parse(Bytes(file.begin() + 4, file.end()));
  size_t offset = 4;
  int records = 0;
  for (const Triple& t : triples) {
    // Stops with the offset at the start of the fourth object record, which leaves three whole
    // records before the cut.
    if (t.key == 2000 && ++records == 4) break;
    // A triple takes its 8-byte header and its padded payload: 5 bytes of data move the offset by
    // 14.
    offset += 8 + ((t.data.size() + 1) & ~size_t{1});
  }
  // The first cut falls exactly between two records, the second 3 bytes into the next header. Both
  // must give the same three objects.
  for (const size_t cut : {offset, offset + 3}) {
    int32_t result = 0, copy = 0;
    Book* back = LoadBook(Bytes(file.begin(), file.begin() + static_cast<long>(cut)), &result, &copy);
    EXPECT_EQ(result, kFileErr_UnknownObject) << cut;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(copy, 1);
    EXPECT_EQ(Count(Book_Sketch(back, 0)), 3);
  }
  TakeMessages();
}

// An allocation refused at any step of an open or a save, a resize as well as a new block:
// the open gives the memory result and no book, or reads the whole book; the save gives the
// memory result or writes the whole book. Either way nothing is left behind, and the only
// reports are the allocation warnings of the readers.
TEST_F(BookBodyTest, AnAllocationRefusedAtAnyStepOfAnOpenOrASaveLeavesNothingBehind) {
  Book* b = nullptr;
  ASSERT_EQ(Book_New(&b, nullptr), 0);
  books_.push_back(b);
  b->windowSize = BookWindowSize{640, 480};
  Sketch* page = nullptr;
  ASSERT_EQ(Book_NewComponent(b, &page, kBookComponent_Page, nullptr, 0), 0);
  Sketch_activate(page, nullptr);
  const GObj a = PointAt(10, 10);
  const GObj p = PointAt(90, 20);
  const GObj ab = Build(Segment_C, {a, p});
  Build(CircleInterior_C, {Build(Circle_C, {a, p})});
  Build(LengthM_C, {ab});
  FreeObject(TextKind, Caption_Genus);
  ASSERT_EQ(Label_SetUserLabelString(a, u"A", 0), 0);
  GObj_Deref(a)->label.shown = 1;
  CoordSysAt(DPoint{200, 200}, 40, 40, 0);
  ScriptBuilder tool;
  tool.Production(Segment_C, {tool.Given(Point_Genus), tool.Given(Point_Genus)});
  ASSERT_EQ(Book_AddComponent(b, tool.Release(), kBookComponent_Script, nullptr), 0);
  Sketch_activate(sketch, nullptr);
  const Bytes file = SaveBook(b);
  // A book read back saves as this (the reading itself sets some of what is saved).
  int32_t readResult = 0, readCopy = 0;
  // The open loop compares with this second save and not with the file, because reading a book
  // changes some of what a later save writes.
  const Bytes reread = SaveBook(LoadBook(file, &readResult, &readCopy));
  ASSERT_EQ(readResult, 0);
  TakeMessages();

  // The messages that a refused allocation may cause. Whatever else is reported during the two
  // loops fails the test at its end.
  const std::vector<std::string> allowed = {
      "Streams:StreamReadTripleNewBuffer memory allocation failed.",
      "Streams:AddStorage memory allocation failed.",
      "AxisGObj_GetMaxTickLabelSize failed to allocate the LabelNodeMFSMap",
      "DrawOrMeasureMFS() called with an unmanufacturable mfsLabel. Should only happen in extreme low-memory.",
  };
  std::set<std::string> reported;
  // Arms the refusal of the n-th allocation request, with resizes counted as requests. It is
  // called after the stream has been made, so the test's own allocations are not counted.
  const auto refusing = [](int32_t n) {
    GMem_Debug_CountResizesInCountdown(true);
    gMemStressCountdown = n;
  };
  // Reports whether the refusal took place: the countdown stands at 0 once it has. It must run
  // straight after the call under test, or the clean-up and the checks would be counted as well.
  const auto stopRefusing = [] {
    const bool reached = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    GMem_Debug_CountResizesInCountdown(false);
    return reached;
  };
  std::set<int32_t> openResults;
  int opens = 0;
  // One round for each request: the first refuses request 1, the second request 2, and so on. The
  // loop ends at the first n beyond the number of requests, a round in which nothing is refused.
  for (int32_t n = 1;; ++n, ++opens) {
    // Counted before the stream is made and compared after stream, message and book are gone, so
    // whatever is left was leaked by the open.
    const int32_t blocks = GMem_GetBlockCount();
    StreamID stream = 0;
    ASSERT_EQ(PtrCopyToStream(file.data(), static_cast<uint32_t>(file.size()), 1, &stream), 0);
    Book* back = nullptr;
    MemRef message = kNullMemRef;
    int32_t copy = 0;
    refusing(n);
    const int32_t result = Book_LoadFromFile(stream, &back, &copy, nullptr, &message, 0);
    const bool reached = stopRefusing();
    StreamClose(stream, nullptr);
    StreamDispose(stream);
    if (message) GMem_DisposeHandle(message);
    // Collected so that, after the loop, both outcomes can be shown to have occurred and no third
    // one.
    openResults.insert(result);
    EXPECT_EQ(back == nullptr, File_ErrorIsFatal(result)) << n;
    if (back) {
      EXPECT_EQ(Book_NumSketches(back), 1) << n;
      // Every record of the file came back: saved again, the book has the same triples and
      // the same objects on the same parents. (Recomputing after the read may be refused
      // too; what it derives, such as a label's default place, comes again with the next.)
      if (result == 0) {
        const Bytes saved = SaveBook(back);
        const Triples again = Parse(Bytes(saved.begin() + 4, saved.end()));
        const Triples expected = Parse(Bytes(reread.begin() + 4, reread.end()));
        EXPECT_EQ(Keys(again), Keys(expected)) << "open, request " << n;
        // Only the headers and the parents are compared by content; the other triples may hold
        // derived values that the refused request kept from being computed.
        for (size_t k = 0; k < std::min(again.size(), expected.size()); ++k)
          if (again[k].key == 2000 || again[k].key == 2002) {
            EXPECT_EQ(again[k].data, expected[k].data) << "open, request " << n;
          }
      }
      // Disposed of here and not through books_, because the block count below has to see the book
      // gone.
      Book_Dispose(back);
    }
    Sketch_activate(sketch, nullptr);
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << "open, request " << n;
    for (const std::string& m : TakeMessages()) reported.insert(m);
    // Checked last, so the round without a refusal goes through the same checks before the loop
    // ends.
    if (!reached) break;
  }
  // Guards the loop itself: if the countdown did not act on the reader, the loop would end after
  // one round and the test would prove nothing.
  EXPECT_GT(opens, 100);
  EXPECT_TRUE(openResults.count(0) && openResults.count(kFileErr_Memory));
  // A refused resize is counted as a refused allocation is: the open says memory ran out,
  // never that the document is damaged or of another version.
  for (const int32_t r : openResults) EXPECT_TRUE(r == 0 || r == kFileErr_Memory) << r;

  int saves = 0;
  // The same scheme for saving. The book stays the same throughout, so a failed save must also
  // leave it fit for the next one.
  for (int32_t n = 1;; ++n, ++saves) {
    const int32_t blocks = GMem_GetBlockCount();
    StreamID stream = 0;
    ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &stream), 0);
    refusing(n);
    const int32_t result = Book_Save(stream, b, kDocFormat_Current);
    const bool reached = stopRefusing();
    uint32_t length = 0, copied = 0;
    StreamGetLength(stream, &length);
    Bytes bytes(length);
    if (length) StreamCopyToBuffer(stream, bytes.data(), length, &copied);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
    EXPECT_TRUE(result == 0 || result == kFileErr_Memory) << "save, request " << n << ": " << result;
    if (result == 0) {
      // A save that reports success must give the very bytes of an undisturbed save, so a refusal
      // cannot pass as a shorter or altered file.
      EXPECT_EQ(bytes, file) << "save, request " << n;
    }
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << "save, request " << n;
    for (const std::string& m : TakeMessages()) reported.insert(m);
    if (!reached) break;
  }
  EXPECT_GT(saves, 20);
  for (const std::string& m : reported)
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), m), allowed.end()) << m;
}

}  // namespace
