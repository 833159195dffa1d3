// The measurement archive: a custom name kept through the internal and external forms, a
// template's text never stored, the pad to 4 bytes, old documents whose text held the name,
// the oldest form written, and damaged parts refused with 37 and nothing leaked.
#include "gobjdefs/measure_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/archive_request.h"
#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/measure_kind.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/byte_order.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/mfs_measuring_double.h"
#include "support/script_fixture.h"

namespace {

// Goes into the second field of the version info that Bytes builds, so the images in these tests
// all declare the same value there.
constexpr int32_t kUTF8 = 9;

// Describes a live object as one side of a conversion. There is no byte image behind it, so the
// size is -1 and the reference carries the object's handle itself, where Record below puts an
// address in the same field.
ArchiveSpec Live(GObj gobj) {
  ArchiveSpec side{};
  side.archiveType = kArchive_Intrinsic;
  side.size = -1;
  side.data.intrinsicType = kIntrinsic_GObj;
  side.info.reference = gobj;
  return side;
}

// The spec keeps the vector's raw address and its size at the moment of the call. Resizing the
// vector afterwards leaves both stale, so a caller that grows its image has to build a new spec.
// The version argument picks the measurement's layout; the last field of the version info stays 5
// throughout.
ArchiveSpec Bytes(int32_t form, std::vector<uint8_t>* bytes, int32_t version) {
  ArchiveSpec side{};
  side.archiveType = form;
  side.size = static_cast<int32_t>(bytes->size());
  side.data.address = bytes->data();
  side.info.version = ArchiveVersionInfo{1, kUTF8, version, 5};
  return side;
}

// Describes a creation record as one side. The reference is the record's address cast to an
// integer, so the record must stay in place until the conversion has run.
ArchiveSpec Record(MeasureAllocData* data) {
  ArchiveSpec side{};
  side.archiveType = kArchive_Intrinsic;
  side.size = sizeof(MeasureAllocData);
  side.data.intrinsicType = kIntrinsic_Address;
  side.info.reference = reinterpret_cast<uintptr_t>(data);
  return side;
}

// The source sized into a new image of the form and converted into it.
std::vector<uint8_t> Convert(const ArchiveSpec& source, int32_t form, int32_t version, int32_t* result) {
  // The work takes two passes over the same source. The sizing pass sees an empty image and
  // answers in size.oDest.size; the second pass converts into an image of just that many bytes.
  std::vector<uint8_t> image;
  ArchiveSpec sized = Bytes(form, &image, version);
  // Bytes would give 0 for the empty vector; -1 marks the size as not yet known.
  sized.size = -1;
  ArchiveRequest size = Test_ArchiveRequest(kArchiveOp_SizeDest, source, sized);
  *result = MeasureKind_NGArchive(&size, kNullMemRef);
  // Without a usable size there is nothing to allocate, so a source refused while sizing gives
  // back an empty image and its result.
  if (File_ErrorIsFatal(*result)) return image;
  // Filling with 0xCD instead of 0 makes bytes that the conversion leaves unwritten visible: a pad
  // that reads as 0 afterwards was really written.
  image.assign(static_cast<size_t>(size.oDest.size), 0xCD);
  // The destination spec is built anew because assign has changed both the address and the size of
  // the image.
  ArchiveRequest convert = Test_ArchiveRequest(kArchiveOp_Convert, source, Bytes(form, &image, version));
  *result = MeasureKind_NGArchive(&convert, kNullMemRef);
  return image;
}

// The internal image read into a creation record.
int32_t ReadRecord(std::vector<uint8_t>* internal, int32_t version, MeasureAllocData* data) {
  // On success the record can own a text and a custom name. The caller has to pass it on to
  // Length, which hands it to a new object, or release it with MeasureKind_postAllocInit, or the
  // handles leak.
  ArchiveRequest convert =
      Test_ArchiveRequest(kArchiveOp_Convert, Bytes(kArchive_Internal, internal, version), Record(data));
  return MeasureKind_NGArchive(&convert, kNullMemRef);
}

// An old document's measurement: the compact text part (position, the shown text) and the
// 8-byte part with the name's length, the template flag and the precision.
std::vector<uint8_t> Version1(const std::string& shown, uint16_t nameLength, uint16_t templateFlag,
                              uint16_t precision) {
  // Lays out 6 bytes of header (left 40, top 60, character count), the characters, a terminating 0
  // and a pad to 4 bytes, then four 16-bit fields. For "AB = 3.2 cm", 6 + 11 + 1 is 18, padded to
  // 20, and the 8-byte part makes 28 bytes.
  std::vector<uint8_t> bytes(6, 0);
  LE_Put16(bytes.data(), 40);
  LE_Put16(bytes.data() + 2, 60);
  LE_Put16(bytes.data() + 4, static_cast<uint16_t>(shown.size()));
  for (char c : shown) bytes.push_back(static_cast<uint8_t>(c));
  bytes.push_back(0);
  while (bytes.size() % 4) bytes.push_back(0);
  // The order is fixed by the layout: name length, a field left at 0, template flag, precision,
  // each with its low byte first. The test of the oldest written form reads the fields back in
  // this order.
  for (uint16_t field : {nameLength, uint16_t{0}, templateFlag, precision}) {
    bytes.push_back(static_cast<uint8_t>(field));
    bytes.push_back(static_cast<uint8_t>(field >> 8));
  }
  return bytes;
}

// The same in the second form: a partitioned text part and a part that gives its own size.
std::vector<uint8_t> Version2(const std::string& shown, uint16_t nameLength, uint16_t partSize) {
  // Size of the variable partition: a 2-byte count, the characters and a terminator, rounded up to
  // an even number. For 11 characters, (2 + 11 + 1 + 1) & ~1 gives 14.
  const int32_t variable = (2 + static_cast<int32_t>(shown.size()) + 1 + 1) & ~1;
  std::vector<uint8_t> bytes(16, 0);
  LE_Put32(bytes.data(), 2300);
  // The text part's own size counts its 16 fixed bytes and the variable partition, so 30 for 11
  // characters. The pad that brings the bytes to 32 is not part of it.
  LE_Put32(bytes.data() + 4, static_cast<uint32_t>(16 + variable));
  LE_Put32(bytes.data() + 8, 4);
  // The count takes one byte here, so the shown text must stay below 256 characters.
  bytes.push_back(static_cast<uint8_t>(shown.size()));
  bytes.push_back(0);
  for (char c : shown) bytes.push_back(static_cast<uint8_t>(c));
  while (bytes.size() % 4) bytes.push_back(0);
  // Five 16-bit fields are always written, 10 bytes, whatever partSize claims. A caller passes 10
  // for an honest part, and another number to make the size field disagree with the bytes.
  for (uint16_t field : {partSize, nameLength, uint16_t{0}, uint16_t{0}, uint16_t{2}}) {
    bytes.push_back(static_cast<uint8_t>(field));
    bytes.push_back(static_cast<uint8_t>(field >> 8));
  }
  return bytes;
}

// Gives the tests a segment from (0, 0) to (30, 40), whose length is exactly 50, and ways to make
// a length measurement of it from a record. Expected texts follow from that 50 and the precision,
// such as "50.000 pixels" at 3.
class MeasureArchiveTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // The expected texts end in "pixels", so the unit is set here and not left to whatever an
    // earlier test chose.
    Sketch_SetDistanceUnit(0);
    segment = Build(Segment_C, {PointAt(0, 0), PointAt(30, 40)});
  }
  // Makes the measurement from the record and constrains it once, which computes the value and
  // builds the text. A refused creation returns null and is not constrained.
  GObj Length(MeasureAllocData* data) {
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(LengthM_C, data, TestThread({segment}), kEmptyThread, 1, 0, &flags);
    if (g) GObj_constrain(g, nullptr, 0);
    return g;
  }
  static std::string Text(GObj g) { return MFS_PlainText(Value_Data(g)->text.root); }
  // A length named as the origin says, shown once so that its text holds the value.
  GObj Named(int32_t origin, MemRef name, int32_t precision) {
    // The record starts zeroed and gets an empty text placed at left 300, top 200. Those two
    // numbers are what a stored measurement must bring back. The name passes into the record and
    // from there into the new object, so the caller must not dispose it.
    MeasureAllocData data{};
    MFS_Style style{};
    TextType_GetStyle(&style, 2, gSketch);
    TextKind_InitEmptyIntrinsic(&data.text, &style, 300, 200);
    data.precision = precision;
    data.nameOrigin = origin;
    data.customName = name;
    return Length(&data);
  }

  MFSMeasuringDouble fonts;
  GObj segment = 0;
};

// Follows one measurement from the live object to the internal form, the external form, back to
// internal, into a record and finally into a second object, which must show the same text as the
// first.
TEST_F(MeasureArchiveTest, ACustomNameIsKeptThroughEveryFormAndTheWholeIsPaddedTo4) {
  const GObj side = Named(kNameOrigin_Custom, MFS_NewTextNodeA("Side", 4, kNullMemRef), 3);
  ASSERT_EQ(Text(side), "Side = 50.000 pixels");
  int32_t result = 0;
  std::vector<uint8_t> internal = Convert(Live(side), kArchive_Internal, 4, &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(internal.size() % 4, 0u);
  // The text part holds the name, not the shown text; the measurement part follows it.
  const std::string stored(internal.begin(), internal.end());
  EXPECT_NE(stored.find("Side"), std::string::npos);
  EXPECT_EQ(stored.find("50"), std::string::npos);
  // The walker finds the end of the measurement without converting anything. Nothing follows the
  // measurement in this image, so the end has to be the image's full size.
  int32_t end = 0;
  ArchiveSpec image = Bytes(kArchive_Internal, &internal, 4);
  ASSERT_EQ(MeasureKind_AdvancePastNGExternalInternalArchive(&image, &end), 0);
  EXPECT_EQ(end, static_cast<int32_t>(internal.size()));
  // The measurement part is the last 8 bytes: size, origin and precision take 2 bytes each, and 2
  // more pad the whole to a multiple of 4.
  const uint8_t* part = internal.data() + end - 8;
  // The stored size is 6 because it counts itself, the origin and the precision but not the pad.
  EXPECT_EQ(LE_Get16(part), 6);
  EXPECT_EQ(LE_Get16(part + 2), kNameOrigin_Custom);
  EXPECT_EQ(LE_Get16(part + 4), 3);
  EXPECT_EQ(LE_Get16(part + 6), 0);  // the pad

  std::vector<uint8_t> external = Convert(image, kArchive_External, 9, &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(external, internal);  // the current external form is the internal one
  // The way back starts from the external bytes, so the record read below has passed through both
  // forms and not just the first image.
  std::vector<uint8_t> back = Convert(Bytes(kArchive_External, &external, 9), kArchive_Internal, 9, &result);
  ASSERT_EQ(result, 0);
  MeasureAllocData data{};
  ASSERT_EQ(ReadRecord(&back, 9, &data), 0);
  EXPECT_EQ(data.nameOrigin, kNameOrigin_Custom);
  EXPECT_EQ(data.precision, 3);
  EXPECT_EQ(MFS_PlainText(data.customName), "Side");
  EXPECT_EQ(data.text.left, 300);
  EXPECT_EQ(data.text.top, 200);
  // Creating the copy hands over the name and text that ReadRecord put into the record, so nothing
  // is released here by hand.
  const GObj copy = Length(&data);
  ASSERT_NE(copy, kNullMemRef);
  EXPECT_EQ(Text(copy), "Side = 50.000 pixels");
  EXPECT_EQ(Text(side), "Side = 50.000 pixels");  // the live object got its tree back
}

// The name "m AB" is made from the labels of the segment's end points. It can be made again at any
// time, so the image needs just the origin and the precision.
TEST_F(MeasureArchiveTest, ATemplatesTextIsNotStoredAndIsRebuiltOnReading) {
  const GObj length = Named(kNameOrigin_Template, kNullMemRef, 1);
  ASSERT_EQ(Text(length), "m AB = 50.0 pixels");
  int32_t result = 0;
  std::vector<uint8_t> internal = Convert(Live(length), kArchive_Internal, 9, &result);
  ASSERT_EQ(result, 0);
  const std::string stored(internal.begin(), internal.end());
  // "AB" occurs in the shown text, so finding it here would mean that the generated text had gone
  // into the image.
  EXPECT_EQ(stored.find("AB"), std::string::npos);
  MeasureAllocData data{};
  ASSERT_EQ(ReadRecord(&internal, 9, &data), 0);
  EXPECT_EQ(data.customName, kNullMemRef);
  // The copy measures the same segment, so the template finds the same labels and the text comes
  // out equal to the original's.
  const GObj copy = Length(&data);
  EXPECT_EQ(Text(copy), "m AB = 50.0 pixels");
}

// Old documents store the whole shown text and the length of the name at its start. Reading cuts
// the name out of the text and drops the old value, which is computed again.
TEST_F(MeasureArchiveTest, OldDocumentsKeepTheNameTheirTextBeganWith) {
  struct Case {
    const char* shown;
    // What the old document holds: how many characters of the shown text belong to the name,
    // whether the name came from the template, and the number of decimals.
    uint16_t nameLength, templateFlag, precision;
    int32_t origin;
    const char* name;  // the custom name, when there is one
    int32_t precisionRead;
  };
  // In the first case the length 3 covers "AB " and the trailing blank is trimmed, leaving "AB".
  // With the template flag set the same length is ignored. Length 3 of " = 3.2" covers just blanks
  // and "=", so no name remains. A length of 40 in a text of 2 characters falls back to the
  // template. Precision 9 is read as 5.
  const Case cases[] = {
      {"AB = 3.2 cm", 3, 0, 2, kNameOrigin_Custom, "AB", 2},  // the blank before "=" goes
      {"AB = 3.2 cm", 3, 1, 2, kNameOrigin_Template, nullptr, 2},
      {"= 3.2 cm", 0, 0, 9, kNameOrigin_None, nullptr, 5},
      {" = 3.2", 3, 0, 1, kNameOrigin_None, nullptr, 1},     // nothing but blanks and "="
      {"AB", 40, 0, 1, kNameOrigin_Template, nullptr, 1},    // a length beyond the text is refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::vector<uint8_t> old = Version1(c.shown, c.nameLength, c.templateFlag, c.precision);
    int32_t result = 0;
    std::vector<uint8_t> internal = Convert(Bytes(kArchive_External, &old, 1), kArchive_Internal, 1, &result);
    ASSERT_EQ(result, 0);
    MeasureAllocData data{};
    ASSERT_EQ(ReadRecord(&internal, 1, &data), 0);
    EXPECT_EQ(data.nameOrigin, c.origin);
    EXPECT_EQ(data.precision, c.precisionRead);
    EXPECT_EQ(data.text.left, 40);
    EXPECT_EQ(data.text.top, 60);
    if (c.name) {
      EXPECT_EQ(MFS_PlainText(data.customName), c.name);
      const GObj read = Length(&data);
      // The document showed "3.2 cm" but the segment is 50 long, so the new text proves that the
      // name alone was taken from the old one.
      EXPECT_EQ(Text(read), std::string(c.name) + " = 50.00 pixels");
    } else {
      EXPECT_EQ(data.customName, kNullMemRef);
      // No object takes this record over, so its text has to be released here. Passing no object
      // asks for exactly that.
      MeasureKind_postAllocInit(kNullMemRef, &data);
    }
  }
}

// A custom name with 5 decimals has no place in version 1. The write still succeeds, drops "Side"
// and marks the measurement as named by the template.
TEST_F(MeasureArchiveTest, TheOldestFormIsWrittenWithTheTemplateFlagAndAtMost4Decimals) {
  const GObj side = Named(kNameOrigin_Custom, MFS_NewTextNodeA("Side", 4, kNullMemRef), 5);
  int32_t result = 0;
  std::vector<uint8_t> internal = Convert(Live(side), kArchive_Internal, 1, &result);
  ASSERT_EQ(result, 0);
  std::vector<uint8_t> old = Convert(Bytes(kArchive_Internal, &internal, 1), kArchive_External, 1, &result);
  ASSERT_EQ(result, 0);
  // With no characters, the 6-byte header and the terminator make 7 bytes, padded to 8.
  ASSERT_EQ(old.size(), 16u);  // an empty compact text (8 bytes) and the 8-byte part
  EXPECT_EQ(LE_Get16(old.data() + 4), 0);  // the oldest form has no custom names
  // In the order of Version1: name length 0, the unused 0, template flag 1, and precision 4,
  // lowered from 5.
  const std::vector<uint16_t> fields{LE_Get16(&old[8]), LE_Get16(&old[10]), LE_Get16(&old[12]), LE_Get16(&old[14])};
  EXPECT_EQ(fields, (std::vector<uint16_t>{0, 0, 1, 4}));
}

TEST_F(MeasureArchiveTest, DamagedPartsAreRefusedAndLeaveNothingBehind) {
  // 28 bytes in all: 20 for the padded text part and 8 for the measurement part. The damaged
  // version 1 images are made from it.
  std::vector<uint8_t> good = Version1("AB = 3.2 cm", 3, 0, 2);
  // A part cut short, a text count beyond the bytes, and version 2 parts whose size field
  // is too small or runs past the archive.
  std::vector<uint8_t> shortPart(good.begin(), good.end() - 2);
  std::vector<uint8_t> longCount = good;
  // Offset 4 holds the character count. It now claims 200 characters in an archive of 28 bytes.
  LE_Put16(longCount.data() + 4, 200);
  // The three version 2 images have the same 42 bytes except for the size field. 10 is the true
  // size, 8 is less than the five fields take, and 12 reaches 2 bytes past the end.
  std::vector<uint8_t> v2 = Version2("AB = 3.2 cm", 3, 10);
  std::vector<uint8_t> v2Small = Version2("AB = 3.2 cm", 3, 8);
  std::vector<uint8_t> v2Past = Version2("AB = 3.2 cm", 3, 12);
  struct Case {
    std::vector<uint8_t>* bytes;
    int32_t version, expected;
  };
  const Case cases[] = {{&shortPart, 1, kFileErr_Malformed}, {&longCount, 1, kFileErr_Malformed},
                        {&v2, 2, 0},                       {&v2Small, 2, kFileErr_Malformed},
                        {&v2Past, 2, kFileErr_Malformed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version * 100 + static_cast<int32_t>(c.bytes->size()));
    int32_t result = 0;
    ArchiveSpec source = Bytes(kArchive_External, c.bytes, c.version);
    int32_t end = 0;
    // Walking past a measurement and converting it must give the same answer, or a reader could
    // skip a part that it would refuse to read, or the reverse.
    EXPECT_EQ(MeasureKind_AdvancePastNGExternalInternalArchive(&source, &end), c.expected);
    std::vector<uint8_t> internal = Convert(source, kArchive_Internal, c.version, &result);
    EXPECT_EQ(result, c.expected);
    // A refused image yields no internal form to read, so there is no record to check or release.
    if (result) continue;
    MeasureAllocData data{};
    ASSERT_EQ(ReadRecord(&internal, c.version, &data), 0);
    EXPECT_EQ(MFS_PlainText(data.customName), "AB");
    MeasureKind_postAllocInit(kNullMemRef, &data);
  }
  // An internal image cut inside its measurement part reads as nothing.
  const GObj length = Named(kNameOrigin_Template, kNullMemRef, 1);
  int32_t result = 0;
  std::vector<uint8_t> internal = Convert(Live(length), kArchive_Internal, 9, &result);
  // Guards the erase below, which would step before the beginning of a shorter image.
  ASSERT_GT(internal.size(), 6u);
  // Of the 8 bytes of the measurement part 2 remain: the size field, which still says 6.
  internal.erase(internal.end() - 6, internal.end());
  MeasureAllocData data{};
  EXPECT_EQ(ReadRecord(&internal, 9, &data), kFileErr_Malformed);
  // The text part before the cut is whole, so a reader could have filled in the text by the time
  // it meets the damage. The record must come back without it, since a caller that sees the
  // failure has nothing to release.
  EXPECT_EQ(data.text.root, kNullMemRef);
}

class MeasureToolTest : public PlaybackTest {
 protected:
  MFSMeasuringDouble fonts;
};

// The tool is recorded from two given points, a segment and its length. Playing it on other points
// must carry over the name and precision, while the value is measured afresh.
TEST_F(MeasureToolTest, AToolsMeasurementKeepsItsNameAndPrecisionOnNewGivens) {
  Sketch_SetDistanceUnit(0);
  ScriptBuilder tool;
  const GObj a = tool.Given(Point_Genus);
  const GObj b = tool.Given(Point_Genus);
  const GObj s = tool.Production(Segment_C, {a, b});
  const GObj length = tool.Production(LengthM_C, {s});
  // Precision and name are set on the script's own objects before the tool is finished, because
  // playing copies them from there.
  tool.InScript([&] {
    Value_Data(length)->precision = 1;
    ResetAppearance(length, kNameOrigin_Custom, MFS_NewTextNodeA("Side", 4, kNullMemRef));
  });
  Sketch* script = tool.Finish();
  // The new points are 25 apart, a length that occurs nowhere in the recorded script.
  ASSERT_EQ(Play(script, {PointAt(0, 0), PointAt(0, 25)}), 0);
  const GObj made = Produced(length);
  ASSERT_NE(made, kNullMemRef);
  // The segment is constrained before the length because the length is computed from it.
  GObj_constrain(Produced(s), nullptr, 0);
  GObj_constrain(made, nullptr, 0);
  EXPECT_EQ(Value_Data(made)->nameOrigin, kNameOrigin_Custom);
  EXPECT_EQ(MFS_PlainText(Value_Data(made)->text.root), "Side = 25.0 pixels");
}

}  // namespace
