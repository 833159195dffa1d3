// The object header archive: the header's three external sizes by version, ids through the
// universal maps, values out of range replaced and reported, objects that a version cannot
// hold left out, and render styles packed and turned into the older line weights.
#include "books/object_header_archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "books/archive_fields.h"
#include "books/archive_request.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "support/archive_requests.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

// Converts object headers between the 48-byte form in memory and the external bytes of several
// versions, always through the archive procedure. Image describes one side of a request; Write
// first asks for the external size and then converts into a buffer of that size, and Read converts
// bytes into a header. The tests build and inspect external data as 16-bit words, low byte first,
// so they fix offsets as well as values. The last test exercises the render style functions
// directly and needs no sketch.
ArchiveSpec Image(int32_t form, uint8_t* bytes, int32_t size, int32_t componentVersion, int32_t fileVersion) {
  ArchiveSpec s{};
  s.archiveType = form;
  s.size = size;
  s.data.address = bytes;
  s.info.version = ArchiveVersionInfo{1, 9, componentVersion, fileVersion};
  return s;
}

// The fields set here are mostly distinct and not zero, so one that is lost or swapped shows after
// a round trip. The style lists width 3, stroke 0 and point style 2.
GObjHeader PointHeader() {
  GObjHeader h{};
  h.relation = Free_C;
  h.kind = PointKind;
  h.genus = Point_Genus;
  h.layerOrder = 7;
  h.opacity = 0.5f;
  h.style = {3, 0, 2};
  h.styleFlags = 1;
  h.color = 0x00332211u;
  return h;
}

class ObjectHeaderArchiveTest : public SketchTest {
 protected:
  // The header written for a version, through the archive procedure.
  int32_t Write(const GObjHeader& h, int32_t componentVersion, int32_t fileVersion, std::vector<uint8_t>* out) {
    GObjHeader copy = h;
    // The size pass has no destination yet, so it gets a null address and a size of -1. The
    // procedure fills in the size for the requested version, and the conversion below reuses the
    // same source.
    ArchiveRequest size =
        Test_ArchiveRequest(kArchiveOp_SizeDest, Image(kArchive_Internal, reinterpret_cast<uint8_t*>(&copy), 48, 4, 5),
                            Image(kArchive_External, nullptr, -1, componentVersion, fileVersion));
    EXPECT_EQ(GObj_GenericGeometryArchive(&size), 0);
    // Filled with 0xEE, so a byte the conversion skips cannot pass for a written zero, such as the
    // last byte of the colour.
    out->assign(static_cast<size_t>(size.oDest.size), 0xEE);
    ArchiveRequest r =
        Test_ArchiveRequest(kArchiveOp_Convert, size.iSource,
                            Image(kArchive_External, out->data(), size.oDest.size, componentVersion, fileVersion));
    return GObj_GenericGeometryArchive(&r);
  }
  // The external bytes read into a header.
  int32_t Read(std::vector<uint8_t> bytes, int32_t componentVersion, int32_t fileVersion, GObjHeader* h) {
    // Junk goes in first, so the defaults expected for absent fields must be set by the
    // conversion.
    std::memset(h, 0xAB, sizeof *h);
    ArchiveRequest r = Test_ArchiveRequest(
        kArchiveOp_Convert,
        Image(kArchive_External, bytes.data(), static_cast<int32_t>(bytes.size()), componentVersion, fileVersion),
        Image(kArchive_Internal, reinterpret_cast<uint8_t*>(h), 48, 4, 5));
    return GObj_GenericGeometryArchive(&r);
  }
  static std::vector<uint8_t> External(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> bytes;
    // The comma joins both pushes into one statement, which keeps them inside the loop without
    // braces.
    for (uint16_t w : words) bytes.push_back(static_cast<uint8_t>(w)), bytes.push_back(static_cast<uint8_t>(w >> 8));
    return bytes;
  }
};

TEST_F(ObjectHeaderArchiveTest, EachVersionWritesItsOwnSizeAndTheCurrentOneReadsBackWhole) {
  const GObjHeader h = PointHeader();
  std::vector<uint8_t> out;
  const struct {
    int32_t componentVersion, fileVersion;
    size_t size;
  } cases[] = {{1, 1, 12}, {2, 3, 16}, {4, 4, 16}, {4, 5, 28}};
  for (const auto& c : cases) {
    EXPECT_EQ(Write(h, c.componentVersion, c.fileVersion, &out), 0) << c.fileVersion;
    EXPECT_EQ(out.size(), c.size);
  }
  // The buffer still holds the last case, the 28-byte form. Width takes the lowest four bits,
  // stroke the next four and point style the four above: 2 * 256 + 0 * 16 + 3 = 0x0203.
  EXPECT_EQ(LE_Get16(out.data() + 10), 0x0203);  // width 3, stroke 0, point style 2
  EXPECT_EQ(LE_Get16(out.data() + 16), 32767);   // opacity 0.5, truncated
  EXPECT_EQ(LE_Get32(out.data() + 20), 7u);
  EXPECT_EQ((std::vector<uint8_t>(out.begin() + 12, out.begin() + 16)), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0}));
  GObjHeader back;
  ASSERT_EQ(Read(out, 4, 5, &back), 0);
  EXPECT_EQ(back.relation, Free_C);
  EXPECT_EQ(back.kind, PointKind);
  EXPECT_EQ(back.genus, Point_Genus);
  EXPECT_EQ(back.layerOrder, 7);
  // Opacity does not come back exactly: 0.5 * 65535 is 32767.5 and is stored as 32767.
  EXPECT_FLOAT_EQ(back.opacity, 32767 / 65535.0f);
  EXPECT_EQ(back.style.width, 3);
  EXPECT_EQ(back.style.pointStyle, 2);
  EXPECT_EQ(back.styleFlags, 1);
  EXPECT_EQ(back.color, 0x00332211u);
}

TEST_F(ObjectHeaderArchiveTest, OlderHeadersReadWithDefaultsForWhatTheyLack) {
  // relation, hidden, traced, kind, genus, line weight 1, colour.
  const std::vector<uint8_t> v4 = External({0, 0, 1, PointKind, Point_Genus, 1, 0x2211, 0x0033});
  GObjHeader h;
  // Missing data is a notice and not a refusal: the header is still filled, from the bytes present
  // and from defaults. The single line weight 1 turns into width 1, stroke 2 and point style 1.
  EXPECT_EQ(Read(v4, 4, 4, &h), kArchiveErr_DataMissing);  // 16 of 28 bytes
  EXPECT_EQ(h.opacity, 1.0f);
  EXPECT_EQ(h.layerOrder, -999999);
  EXPECT_EQ(h.styleFlags, 0);
  EXPECT_EQ(h.traced, 1);
  EXPECT_EQ(h.color, 0x00332211u);
  EXPECT_EQ(h.style.width, 1);
  EXPECT_EQ(h.style.stroke, 2);
  EXPECT_EQ(h.style.pointStyle, 1);
  // The oldest component has no colour: the kind's default colour of the current sketch.
  const std::vector<uint8_t> v1 = External({0, 0, 0, PointKind, Point_Genus, 2});
  // Twelve bytes end after the line weight, so the colour has to come from the sketch's
  // preferences, by way of the kind's colour class.
  EXPECT_EQ(Read(v1, 1, 1, &h), kArchiveErr_DataMissing);
  EXPECT_EQ(h.color, sketch->header.prefs.colors[GObjKind_Row(PointKind).defaultColorClass(kNullMemRef)]);
  EXPECT_EQ(h.style.width, 2);
}

TEST_F(ObjectHeaderArchiveTest, ReplacedValuesAndUnknownIdsAreReported) {
  GObjHeader h;
  // Two values are out of range: hidden is 9 and becomes 1, and the point style in 0x0F13 is 15
  // and becomes 2. Width 3 and stroke 1 of the same word are kept. An opacity of 0xFFFF is exactly
  // 1.
  std::vector<uint8_t> bytes = External({0, 9, 0, PointKind, Point_Genus, 0x0F13, 0, 0, 0xFFFF, 0, 0, 0, 0, 0});
  EXPECT_EQ(Read(bytes, 4, 5, &h), kArchiveErr_NewerData);
  EXPECT_EQ(h.hidden, 1);
  EXPECT_EQ((std::vector<int32_t>{h.style.width, h.style.stroke, h.style.pointStyle}), (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(h.opacity, 1.0f);
  bytes = External({0, 0, 0, PointKind, Point_Genus, 7, 0, 0});
  // These 16 bytes are also short of the full header, but the replaced line weight decides the
  // result.
  EXPECT_EQ(Read(bytes, 4, 4, &h), kArchiveErr_NewerData);  // a line weight of 7
  EXPECT_EQ(h.style.stroke, 2);

  // An unknown genus takes the relation's; an unknown relation or kind skips the object.
  bytes = External({static_cast<uint16_t>(Constraints_LocalToUniversal(Segment_C)), 0, 0, StraightKind, 250, 0x0111, 0,
                    0, 0, 0, 0, 0, 0, 0});
  // Replacing genus 250 is not reported; the result stays 0. The relation is stored by its
  // universal id, which is why the test converts it when building the bytes.
  EXPECT_EQ(Read(bytes, 4, 5, &h), 0);
  EXPECT_EQ(h.genus, Segment_Genus);
  const std::vector<uint8_t> unknown[] = {External({200, 0, 0, PointKind, Point_Genus, 0x0111, 0, 0}),
                                          External({0, 0, 0, 25, Point_Genus, 0x0111, 0, 0})};
  // These images are short as well, yet the unknown id takes precedence over missing data.
  for (const auto& u : unknown) EXPECT_EQ(Read(u, 4, 5, &h), kFileErr_UnknownObject);
}

TEST_F(ObjectHeaderArchiveTest, SizesOutsideTheVersionsAreStoppedOrNoted) {
  GObjHeader h;
  std::vector<uint8_t> bytes = External({0, 0, 0, PointKind, Point_Genus, 0x0111, 0, 0, 0xFFFF, 0, 5, 0, 3, 0, 9});
  EXPECT_EQ(Read(bytes, 4, 5, &h), kArchiveErr_NewerData);  // 30 bytes: the first 28 are read
  EXPECT_EQ(h.layerOrder, 5);
  EXPECT_EQ(h.styleFlags, 3);
  // Eleven bytes are fewer than the smallest header of 12, so this is malformed and not merely
  // short.
  EXPECT_EQ(Read(std::vector<uint8_t>(11, 0), 4, 5, &h), kArchiveErr_Malformed);
  bytes.resize(26);  // on the heap: the flags at 24-27 must not be read
  EXPECT_EQ(Read(bytes, 4, 5, &h), kArchiveErr_DataMissing);
  // At 26 bytes the layer order at 20 to 23 is still complete and is read. The flags are cut in
  // half, so they take their default 0 and not the 3 whose low bytes are present.
  EXPECT_EQ(h.layerOrder, 5);
  EXPECT_EQ(h.styleFlags, 0);
}

TEST_F(ObjectHeaderArchiveTest, OlderVersionsReplaceOrRefuseWhatTheyCannotHold) {
  std::vector<uint8_t> out;
  GObjHeader h = PointHeader();
  h.genus = Drawing_Genus;  // universal 98
  // The older version gets a replacement genus, 78 for 98, and the result says so. The current
  // version stores 98 and returns 0.
  EXPECT_EQ(Write(h, 4, 4, &out), kArchiveErr_PartlySaved);
  EXPECT_EQ(LE_Get16(out.data() + 8), 78);
  EXPECT_EQ(Write(h, 4, 5, &out), 0);
  EXPECT_EQ(LE_Get16(out.data() + 8), 98);
  h = PointHeader();
  h.hidden = 5;
  EXPECT_EQ(Write(h, 1, 1, &out), kArchiveErr_PartlySaved);
  EXPECT_EQ(LE_Get16(out.data() + 2), 1);
  h = PointHeader();
  h.kind = AngleMarkerKind;
  // A genus or hidden value can be replaced, but a kind or relation the version does not have
  // makes the object not storable.
  EXPECT_EQ(Write(h, 4, 4, &out), kFileErr_NotStorable);
  h = PointHeader();
  h.relation = CoordinateDistanceM_C;  // universal 86
  EXPECT_EQ(Write(h, 1, 1, &out), kFileErr_NotStorable);
  // The same relation is refused for version 1 but fits version 4, so the limit depends on the
  // target version.
  EXPECT_EQ(Write(h, 4, 4, &out), 0);
  h.genus = 500;
  EXPECT_EQ(Write(h, 4, 5, &out), kFileErr_NotStorable);
  // The list covers the whole test, so only genus 500 raised an assertion; objects refused or
  // altered for an older version are ordinary results.
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

TEST(RenderStyles, PackingAndTheOlderLineWeights) {
  RenderStyle style{};
  EXPECT_TRUE(RenderStyleFromUINT16(&style, 0x0123));
  EXPECT_EQ((std::vector<int32_t>{style.width, style.stroke, style.pointStyle}), (std::vector<int32_t>{3, 2, 1}));
  // A false result still leaves a usable style: the point style 15 is replaced by 2 and the other
  // two parts are kept. In the next call, false comes from a bit above the three fields.
  EXPECT_FALSE(RenderStyleFromUINT16(&style, 0x0F13));
  EXPECT_EQ((std::vector<int32_t>{style.width, style.stroke, style.pointStyle}), (std::vector<int32_t>{3, 1, 2}));
  EXPECT_FALSE(RenderStyleFromUINT16(&style, 0x1000));
  const RenderStyle packed{2, 1, 3};
  // Point style 3, stroke 1 and width 2 pack to 3 * 256 + 1 * 16 + 2 = 0x0312, the reverse of the
  // layout read above.
  EXPECT_EQ(RenderStyleToUINT16(&packed), 0x0312);
  // Width alone does not decide the weight: width 0 gives 0 with stroke 1 but 1 with stroke 2.
  // Widths 2 and 3 with stroke 0 both give 2, the highest weight expected here.
  const struct {
    RenderStyle style;
    int32_t weight;
  } weights[] = {{{3, 0, 1}, 2}, {{1, 2, 1}, 1}, {{0, 1, 1}, 0}, {{2, 0, 1}, 2}, {{0, 2, 1}, 1}};
  for (const auto& w : weights) EXPECT_EQ(RenderStyleTOFGX4LineWeight(&w.style), w.weight) << w.style.width;
}

}  // namespace
