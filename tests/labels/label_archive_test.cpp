// The stored forms of labels and label pools: the external label record and its sizes, the
// internal image, damaged records, the per-class pool records and the old whole-pool record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gobjdefs/gobj_create.h"
#include "labels/label.h"
#include "labels/label_archive.h"
#include "labels/label_pool.h"
#include "porvane/os/os_text.h"
#include "support/archive_requests.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// Runs the archive functions for labels and label pools in both directions and checks the exact
// bytes, result codes and fields. A request pairs two sides: a live one, naming an object or the
// address of a pool struct, and an image, a byte buffer with a form, an encoding and a version.
// Writing puts the live side first, reading puts the image first. The label tests write a point's
// label, patch or reuse the bytes, and read them into a second point; the pool tests do the same
// with entries and whole pools. Images borrow the caller's vector, so it must outlive the call and
// keep its storage.
class LabelArchiveTest : public KindsTest {
 protected:
  // The live side has no byte count, hence size -1; the object itself travels in info.reference.
  static ArchiveSpec Live(GObj g) {
    ArchiveSpec side{};
    side.archiveType = kArchive_Intrinsic;
    side.size = -1;
    side.data.intrinsicType = kIntrinsic_Label;
    side.info.reference = g;
    return side;
  }
  // Size and address are taken from the vector at this moment, so resize or patch the length
  // before calling, not after.
  static ArchiveSpec Image(std::vector<uint8_t>* bytes, int32_t form, int32_t encoding = kTextEncoding_UTF8) {
    ArchiveSpec side{};
    side.archiveType = form;
    side.size = static_cast<int32_t>(bytes->size());
    side.data.address = bytes->data();
    side.info.version = ArchiveVersionInfo{1, encoding, 4, 5};
    return side;
  }
  static ArchiveRequest Request(const ArchiveSpec& from, const ArchiveSpec& to, int32_t op = kArchiveOp_Convert) {
    return Test_ArchiveRequest(op, from, to);
  }
  // The external record of the object's label.
  static std::vector<uint8_t> External(GObj g, int32_t* result = nullptr, int32_t encoding = kTextEncoding_UTF8) {
    std::vector<uint8_t> none;
    // An empty vector would give size 0; -1 replaces it for the size query, whose answer comes
    // back in size.oDest.size.
    ArchiveSpec sized = Image(&none, kArchive_External, encoding);
    sized.size = -1;
    ArchiveRequest size = Request(Live(g), sized, kArchiveOp_SizeDest);
    EXPECT_EQ(Label_Archive(&size), 0);
    // The 0xEE filler makes a byte the writer skips stand out, above all a terminator or padding
    // byte expected to be 0.
    std::vector<uint8_t> bytes(static_cast<size_t>(size.oDest.size), 0xEE);
    ArchiveRequest out = Request(Live(g), Image(&bytes, kArchive_External, encoding));
    const int32_t r = Label_Archive(&out);
    // The conversion's code is handed back rather than asserted, since a lossy encoding returns a
    // nonzero code and still yields a record.
    if (result) *result = r;
    return bytes;
  }
  static std::u16string Text(GObj g) {
    char16_t buffer[300];
    // Asking for no more than the unassigned state reads the text as it stands, without raising
    // the label to a lasting name.
    Label_GetLabelString(g, kLabelState_Unassigned, buffer, 300, 1);
    return buffer;
  }
};

TEST_F(LabelArchiveTest, ExternalRecordSizesAndFields) {
  const GObj p = PointAt(0, 0);
  struct SizeCase {
    const char16_t* text;
    size_t bytes;
  };
  // A record is a 24-byte header, the text and a terminator, rounded up to an even size: "AB"
  // needs 24 + 2 + 1 = 27 and takes 28, "ABC" fills 28 exactly.
  for (const SizeCase& c : {SizeCase{u"", 26}, SizeCase{u"AB", 28}, SizeCase{u"ABC", 28}, SizeCase{u"ABCDE", 30},
                            SizeCase{u"\u00e9", 28}}) {  // two bytes of UTF-8
    Label_SetUserLabelString(p, c.text, 0);
    EXPECT_EQ(External(p).size(), c.bytes);
  }
  Label_SetUserLabelString(p, u"Pt[1]", 0);
  LabelData& label = GObj_Deref(p)->label;
  label.shown = 1;
  label.aux = 0x1234;
  label.offsetX = -5;
  label.offsetY = 300;
  label.position = 0.75;
  const std::vector<uint8_t> bytes = External(p);
  label.shown = 0;  // the object itself is no longer shown; its record says it was
  ASSERT_EQ(bytes.size(), 30u);
  const std::vector<uint8_t> header(bytes.begin(), bytes.begin() + 24);
  // Fields are little-endian: state 7 at byte 0, shown at 2, aux at 4, -5 as 0xFFFB at 6, 300 as
  // 0x012C at 8, 0.75 as a double in bytes 14 to 21, and the text length at 22.
  EXPECT_EQ(header, (std::vector<uint8_t>{7, 0, 1, 0, 0x34, 0x12, 0xFB, 0xFF, 0x2C, 0x01, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0, 0, 0xE8, 0x3F, 5, 0}));
  EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 29), "Pt[1]");
  EXPECT_EQ(bytes[29], 0);

  const GObj q = PointAt(1, 1);
  std::vector<uint8_t> copy(bytes);
  ArchiveRequest in = Request(Image(&copy, kArchive_External), Live(q));
  EXPECT_EQ(Label_Archive(&in), 0);
  const LabelData& read = GObj_Deref(q)->label;
  EXPECT_EQ(Text(q), u"Pt[1]");
  EXPECT_EQ(read.length, 5);
  EXPECT_EQ(read.state, kLabelState_UserAssigned);
  EXPECT_EQ(read.shown, 1);
  EXPECT_EQ(read.aux, 0x1234);
  EXPECT_EQ(read.offsetX, -5);
  EXPECT_EQ(read.offsetY, 300);
  EXPECT_EQ(read.position, 0.75);
  GObj_Deref(q)->label.shown = 0;
}

TEST_F(LabelArchiveTest, StatesTextsAndDamagedRecords) {
  const GObj p = PointAt(0, 0);
  Label_SetUserLabelString(p, u"AB", 0);
  const std::vector<uint8_t> good = External(p);
  struct Case {
    const char* name;
    uint16_t state;
    uint16_t storedLength;
    size_t bytes;
    int32_t result;
    const char16_t* text;  // the label after the read; null: the one it had
  };
  // At 28 bytes, 4 remain after the header. A stored length of 4 would fill them and leave no
  // place for the terminator, while 200 runs past the end. Extra bytes after the text do no harm.
  const Case cases[] = {
      {"each stored state", 2, 2, 28, 0, u"AB"},
      {"state 8", 8, 2, 28, 0, u"AB"},
      {"state 9 skips the object", 9, 2, 28, kLabelArchive_SkipObject, nullptr},
      {"text longer than the record", 7, 200, 28, kArchiveErr_Malformed, nullptr},
      {"no room for the terminator", 7, 4, 28, kArchiveErr_Malformed, nullptr},
      {"shorter than the header", 7, 2, 20, kArchiveErr_Malformed, nullptr},
      {"a longer record", 7, 2, 40, 0, u"AB"},
  };
  for (const Case& c : cases) {
    // Each row gets a fresh point, so a refused read is compared with that point's own earlier
    // text.
    const GObj q = PointAt(1, 1);
    const std::u16string before = Text(q);
    std::vector<uint8_t> bytes(good);
    bytes.resize(c.bytes, 0);
    // Only the low byte is patched, which suffices while the table's states and lengths stay below
    // 256.
    bytes[0] = static_cast<uint8_t>(c.state);
    // The 20-byte record ends before the length field, so patching it there would write outside
    // the vector.
    if (bytes.size() > 23) bytes[22] = static_cast<uint8_t>(c.storedLength);
    ArchiveRequest in = Request(Image(&bytes, kArchive_External), Live(q));
    EXPECT_EQ(Label_Archive(&in), c.result) << c.name;
    EXPECT_EQ(Text(q), c.text ? std::u16string(c.text) : before) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(GObj_Deref(q)->label.state, c.state) << c.name;
    }
    GObj_dispose(q, 1, 1);
  }

  // Characters the file's code page cannot hold are replaced and reported.
  Label_SetUserLabelString(p, u"\u4e2d", 0);
  int32_t result = 0;
  External(p, &result, kTextEncoding_WindowsLatin1);
  EXPECT_EQ(result, kLabelArchive_Lossy);
}

TEST_F(LabelArchiveTest, InternalImageKeepsTheTextAfterTheRecord) {
  const GObj p = PointAt(0, 0);
  Label_SetUserLabelString(p, u"Longer label", 0);
  std::vector<uint8_t> none;
  ArchiveSpec sized = Image(&none, kArchive_Internal);
  sized.size = -1;
  ArchiveRequest size = Request(Live(p), sized, kArchiveOp_SizeDest);
  ASSERT_EQ(Label_Archive(&size), 0);
  // Twelve two-byte units take 24 bytes and the fixed part 50, 74 in all; the last two bytes, 72
  // and 73, are the terminator.
  EXPECT_EQ(size.oDest.size, 2 * 12 + 50);
  std::vector<uint8_t> image(74, 0xEE);
  ArchiveRequest out = Request(Live(p), Image(&image, kArchive_Internal));
  ASSERT_EQ(Label_Archive(&out), 0);
  LabelData record;
  std::memcpy(&record, image.data(), sizeof record);
  EXPECT_EQ(record.length, 12);
  // The image must not carry a reference to the source object's notation tree.
  EXPECT_EQ(record.labelMFS, kNullMemRef);
  EXPECT_EQ(image[72], 0);
  EXPECT_EQ(image[73], 0);

  const GObj q = PointAt(1, 1);
  ArchiveRequest in = Request(Image(&image, kArchive_Internal), Live(q));
  ASSERT_EQ(Label_Archive(&in), 0);
  EXPECT_EQ(Text(q), u"Longer label");
  EXPECT_EQ(GObj_Deref(q)->label.length, 12);
  EXPECT_EQ(GObj_Deref(q)->label.state, kLabelState_UserAssigned);
}

TEST_F(LabelArchiveTest, PoolRecordsPerClass) {
  LabelPoolEntry entry{25, 3, 9};
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = -1;
  live.data.intrinsicType = kIntrinsic_Address;
  live.info.reference = reinterpret_cast<uintptr_t>(&entry);
  std::vector<uint8_t> bytes(6, 0xEE);
  ArchiveRequest out = Request(live, Image(&bytes, kArchive_External));
  ASSERT_EQ(Label_ArchivePoolClass(&out), 0);
  // Only nextIndex and cycle are stored; the entry's nextNumber of 9 leaves no trace in the last
  // two bytes.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{25, 0, 3, 0, 0, 0}));

  struct Case {
    size_t bytes;
    int32_t result;
    LabelPoolEntry read;
  };
  // A good read sets nextNumber to 1. A longer record is still read but reported as newer data; a
  // short one leaves the entry alone, so the 7 survives.
  for (const Case& c : {Case{6, 0, {25, 3, 1}}, Case{8, kArchiveErr_NewerData, {25, 3, 1}},
                        Case{5, kArchiveErr_Malformed, {0, 0, 7}}}) {
    std::vector<uint8_t> source(bytes);
    source.resize(c.bytes, 0);
    LabelPoolEntry back{0, 0, 7};
    live.info.reference = reinterpret_cast<uintptr_t>(&back);
    ArchiveRequest in = Request(Image(&source, kArchive_External), live);
    EXPECT_EQ(Label_ArchivePoolClass(&in), c.result) << c.bytes;
    EXPECT_EQ(back.nextIndex, c.read.nextIndex) << c.bytes;
    EXPECT_EQ(back.cycle, c.read.cycle) << c.bytes;
    EXPECT_EQ(back.nextNumber, c.read.nextNumber) << c.bytes;
  }

  // An index far beyond its sequence, as a damaged document may hold: the next label is the
  // sequence's last letter.
  std::vector<uint8_t> far{0x30, 0x75, 0, 0, 0, 0};
  // The bytes give index 0x7530, 30000, with cycle 0. They go into the sketch's own pool because
  // Label_GetNextPoolLabel draws from it.
  live.info.reference = reinterpret_cast<uintptr_t>(&gSketch->labelPool.entry[PointKind]);
  ArchiveRequest in = Request(Image(&far, kArchive_External), live);
  ASSERT_EQ(Label_ArchivePoolClass(&in), 0);
  char16_t text[kLabelSequenceUnits];
  Label_GetNextPoolLabel(PointKind, text);
  EXPECT_EQ(std::u16string(text), u"Z");
}

TEST_F(LabelArchiveTest, OldWholePoolRecord) {
  LabelPool& pool = gSketch->labelPool;
  pool.entry[PointKind] = LabelPoolEntry{4, 2, 5};
  pool.entry[kLabelClass_NoKind] = LabelPoolEntry{1, 0, 3};
  pool.entry[ArcKind] = LabelPoolEntry{0, 9, 1};  // stored id 12
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = -1;
  live.data.intrinsicType = kIntrinsic_Address;
  live.info.reference = reinterpret_cast<uintptr_t>(&pool);
  std::vector<uint8_t> bytes(kLabelPoolOldRecordBytes, 0xEE);
  ArchiveRequest out = Request(live, Image(&bytes, kArchive_External));
  ASSERT_EQ(Label_ArchiveOldLabelPool(&out), 0);
  // Each slot is six bytes and is found by stored id, not by class number: index at offset 0,
  // cycle at offset 2.
  EXPECT_EQ(bytes[6 * 1], 4);
  EXPECT_EQ(bytes[6 * 1 + 2], 2);
  EXPECT_EQ(bytes[6 * 11], 1);  // class 20 in the place of stored id 11
  EXPECT_EQ(bytes[6 * 12 + 2], 9);

  LabelPool fresh{};
  live.info.reference = reinterpret_cast<uintptr_t>(&fresh);
  ArchiveRequest in = Request(Image(&bytes, kArchive_External), live);
  ASSERT_EQ(Label_ArchiveOldLabelPool(&in), 0);
  EXPECT_EQ(fresh.entry[PointKind].nextIndex, 4);
  // The 5 set in the source pool is not carried over; numbering starts again at 1.
  EXPECT_EQ(fresh.entry[PointKind].nextNumber, 1);
  EXPECT_EQ(fresh.entry[kLabelClass_NoKind].nextIndex, 1);
  EXPECT_EQ(fresh.entry[ArcKind].cycle, 9);
  EXPECT_EQ(fresh.entry[kLabelClass_Function].cycle, 0);  // not in the old record

  // One entry beyond reason and the whole record is ignored.
  std::vector<uint8_t> suspicious(bytes);
  suspicious[6 * 3] = 0x58;  // 600
  suspicious[6 * 3 + 1] = 0x02;
  LabelPool untouched{};
  untouched.entry[PointKind] = LabelPoolEntry{7, 7, 7};
  live.info.reference = reinterpret_cast<uintptr_t>(&untouched);
  ArchiveRequest ignored = Request(Image(&suspicious, kArchive_External), live);
  EXPECT_EQ(Label_ArchiveOldLabelPool(&ignored), 0);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  // Slot 1 comes before the bad slot 3 and holds 4, yet the 7 stays: nothing may be written to the
  // pool until the whole record has been checked.
  EXPECT_EQ(untouched.entry[PointKind].nextIndex, 7);
  EXPECT_EQ(untouched.entry[CircleKind].nextIndex, 0);

  // Slot 12 covers bytes 72 to 77, so 77 bytes cut off its last one.
  std::vector<uint8_t> shortRecord(bytes.begin(), bytes.begin() + 77);
  ArchiveRequest tooShort = Request(Image(&shortRecord, kArchive_External), live);
  EXPECT_EQ(Label_ArchiveOldLabelPool(&tooShort), kArchiveErr_Malformed);
}

}  // namespace
