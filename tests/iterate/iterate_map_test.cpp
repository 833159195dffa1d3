// Iteration maps and iterated images: the depth limits of a new map, the image count, the
// map archive, the reallocation of image buffers and the walk over the samples an image
// shows (full orbit or only the last level).
#include "iterate/iterate_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "books/archive_request.h"
#include "books/file_util.h"
#include "books/prefs.h"
#include "gobjdefs/basic_samples.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "iterate/iterate_image.h"
#include "paths/vector_server.h"
#include "porvane/byte_order.h"
#include "support/archive_requests.h"
#include "support/kinds_fixture.h"

namespace {

// Builds small maps straight from their creation data and checks the numbers that follow from the
// depth and the map count. Map makes a map over loose points, NumberedImage fills an image's
// buffer so that a sample's x is its own slot number, and Shown walks the image and returns the
// slots it visits, so the expected lists are plain buffer positions. The archive test passes byte
// vectors through MapKind_NGArchive with External, Side and Read instead. The sample limit in
// gPrefs is global, so the fixture sets it before a test and puts it back afterwards.
class IterateMapTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    savedMaximum_ = gPrefs.iterationSamples;
    gPrefs.iterationSamples = 100000;
    iterMap_Debug_ResetAllocationFailures();
  }
  void TearDown() override {
    gPrefs.iterationSamples = savedMaximum_;
    KindsTest::TearDown();
  }
  // A map of m maps over one free pre-image, each map's image a point of its own, at the
  // depth asked; none when the kind refuses it.
  GObj Map(uint16_t m, uint32_t depth, uint32_t finalOnly = 0, int32_t cells = -1) {
    std::vector<GObj> parents{PointAt(0, 0)};
    for (uint16_t i = 0; i < m; ++i) parents.push_back(PointAt(i + 1, 0));
    // A non-negative cells cuts the mapping to that length while the counts below still claim m
    // maps, which gives a mapping that disagrees with its counts.
    if (cells >= 0) parents.resize(static_cast<size_t>(cells));
    WebThread thread = kEmptyThread;
    for (GObj p : parents) Web_AddCellToThread(&thread, p);
    MapCreationData init{1, m, depth, finalOnly, 0, 7};
    uint16_t flags = 0;
    return GObj_CreateFromRelation(IterateMap_C, &init, thread, kEmptyThread, 1, 0, &flags);
  }
  // An image of a point under the map whose samples are numbered by their x.
  GObj NumberedImage(GObj map) {
    // One point serves all samples: it is moved to x = i and then recorded in slot i. The slot
    // count comes from the image's buffer, so the map must already have its depth, for example 14
    // slots for two maps at depth 3.
    const GObj point = PointAt(0, 0);
    const GObj image = Make(IterateImage_C, {point, map});
    const uint32_t count = IterateImage_Data(image)->sampleCapacity;
    for (uint32_t i = 0; i < count; ++i) {
      Point_Data(point)->location = DPoint{static_cast<double>(i), 0};
      VectorOwner_RecordSample(image, static_cast<int32_t>(i), nullptr);
    }
    return image;
  }
  static std::vector<int> Shown(GObj image, int32_t* result = nullptr) {
    std::vector<int> shown;
    const int32_t r = iteration_VectorSampleWalk(
        image,
        [](void* data, void* sample, int32_t index) -> int32_t {
          auto* out = static_cast<std::vector<int>*>(data);
          // The index counts the samples shown, not the buffer slots: when only slot 2 is shown,
          // it still arrives with index 0.
          EXPECT_EQ(index, static_cast<int32_t>(out->size()));
          out->push_back(static_cast<int>(static_cast<PointSample*>(sample)->x));
          // Returning 1 lets the walk go on to the next sample.
          return 1;
        },
        &shown);
    if (result) *result = r;
    return shown;
  }

 private:
  int32_t savedMaximum_ = 0;
};

TEST_F(IterateMapTest, NewMapsClampTheirDepthToTheLimits) {
  struct Case {
    uint16_t maps;
    uint32_t asked, depth;
    int64_t count;
  };
  // With m maps the count is m + m^2 + ... up to the depth. Two maps fit 100000 samples at depth
  // 15 (2^16 - 2 = 65534) but not at 16 (131070); five maps fit at depth 7 (97655) but not at 8
  // (488280). A single map adds one image a level, so its depth equals its count.
  for (const Case c : {Case{1, 3, 3, 3}, Case{2, 3, 3, 14}, Case{2, 25, 15, 65534}, Case{5, 20, 7, 97655},
                       Case{1, 200000, 100000, 100000}}) {
    const GObj map = Map(c.maps, c.asked);
    ASSERT_NE(map, kNullMemRef);
    EXPECT_EQ(Map_Data(map)->depth, c.depth) << c.maps << " maps at " << c.asked;
    EXPECT_EQ(Map_Data(map)->imageCount, c.count) << c.maps << " maps at " << c.asked;
  }
  // Counts that do not fit 32 bits count as too many, however far they go.
  EXPECT_EQ(Iterate_CountImagesForDepth(20, 65535), kIterateCountTooLarge);
  // This count would fit an unsigned 32-bit integer; it is refused because it is over the signed
  // maximum of 2147483647.
  EXPECT_EQ(Iterate_CountImagesForDepth(4000000000u, 1), kIterateCountTooLarge);
  EXPECT_EQ(Iterate_CountImagesForDepth(0, 3), 0);
}

TEST_F(IterateMapTest, AMappingShorterThanItsCountsIsRefusedAndScriptsReadItsGenera) {
  // The mapping needs n * (m + 1) cells, here 1 * 3, and only two are given.
  EXPECT_EQ(Map(2, 3, 0, 2), kNullMemRef) << "two maps of one pre-image need three cells";
  const GObj map = Map(2, 3, 0, 3);
  ASSERT_NE(map, kNullMemRef);
  EXPECT_EQ(Iterate_FetchDynamicParentTemplateGenus_UTIL(map, 0), Point_Genus);
  EXPECT_EQ(Iterate_FetchDynamicParentTemplateGenus_UTIL(map, 2), Point_Genus);
  // Cells 0 to 2 hold the pre-image and its two images, so index 3 is the first one past the
  // mapping.
  EXPECT_EQ(Iterate_FetchDynamicParentTemplateGenus_UTIL(map, 3), Object_Genus) << "the drive chain";
}

TEST_F(IterateMapTest, ImagesShowTheFullOrbitOrTheLastLevelInPreorder) {
  const GObj one = Map(1, 3);
  const GObj orbit = NumberedImage(one);
  EXPECT_EQ(Shown(orbit), (std::vector<int>{0, 1, 2})) << "depth 3: levels 1, 2 and 3";
  // The flag is changed after the samples were recorded. The walk reads it from the map each time,
  // so the display switches without a new run.
  Map_Data(one)->finalIterationOnly = 1;
  EXPECT_EQ(Shown(orbit), (std::vector<int>{2}));

  // 1, 11, 111, 112, 12, 121, 122, 2, 21, 211, 212, 22, 221, 222
  const GObj two = Map(2, 3);
  const GObj tree = NumberedImage(two);
  EXPECT_EQ(Shown(tree).size(), 14u);
  Map_Data(two)->finalIterationOnly = 1;
  // These are the zero-based places of the three-digit nodes in the list above: 111 is in slot 2,
  // 112 in 3, 121 in 5, and so on up to 222 in 13.
  EXPECT_EQ(Shown(tree), (std::vector<int>{2, 3, 5, 6, 9, 10, 12, 13}));

  const GObj three = Map(3, 2, 1);
  // The preorder is 1, 11, 12, 13, 2, 21, 22, 23, 3, 31, 32, 33, so slots 0, 4 and 8 hold the
  // first level and are skipped.
  EXPECT_EQ(Shown(NumberedImage(three)), (std::vector<int>{1, 2, 3, 5, 6, 7, 9, 10, 11}));
}

TEST_F(IterateMapTest, ADepthOfZeroShowsNothing) {
  const GObj map = Map(2, 3);
  const GObj image = NumberedImage(map);
  uint32_t depth = 0;
  // The depth is passed by address because the call may lower it; the result is true when the
  // depth asked for was kept. Zero is accepted and gives up the sample buffer.
  EXPECT_TRUE(iterMap_reallocateDepth(map, &depth));
  EXPECT_EQ(Map_Data(map)->imageCount, 0u);
  EXPECT_EQ(IterateImage_Data(image)->sampleBuffer, kNullMemRef);
  // A buffer left over from before shows nothing either.
  Map_Data(map)->finalIterationOnly = 1;
  // Gives the image four slots while the map's depth is still 0, so the walk has to stop on the
  // depth and not on a missing buffer.
  ASSERT_TRUE(allocateIterImageBuffers(image, 4));
  int32_t result = 0;
  EXPECT_TRUE(Shown(image, &result).empty());
  // A walk with nothing to visit still reports 1.
  EXPECT_EQ(result, 1);
}

TEST_F(IterateMapTest, ReallocatingResizesTheImagesAndNeverTakesSeveralMapsPast20) {
  const GObj map = Map(2, 3);
  const GObj image = NumberedImage(map);
  uint32_t depth = 4;
  EXPECT_TRUE(iterMap_reallocateDepth(map, &depth));
  // 2 + 4 + 8 + 16 = 30.
  EXPECT_EQ(IterateImage_Data(image)->sampleCapacity, 30u);
  // Raises the sample limit far enough that depth 21, with 2^22 - 2 = 4194302 images, would fit.
  // Only the fixed cap of 20 for several maps can then lower it, to 2^21 - 2 = 2097150 images.
  gPrefs.iterationSamples = 1 << 30;
  depth = 21;
  EXPECT_FALSE(iterMap_reallocateDepth(map, &depth));
  EXPECT_EQ(depth, 20u);
  EXPECT_EQ(Map_Data(map)->depth, 20u);
  EXPECT_EQ(IterateImage_Data(image)->sampleCapacity, 2097150u);
  gPrefs.iterationSamples = 100000;
  depth = 20;
  EXPECT_FALSE(iterMap_reallocateDepth(map, &depth)) << "too many images lower the depth";
  EXPECT_EQ(depth, 15u);
}

// The 24 external bytes of a map.
std::vector<uint8_t> External(uint16_t legacy, uint16_t n, uint16_t m, uint32_t depth) {
  // Bytes 10 and 11 and the last four stay zero. The value at offset 4 is the final-iteration
  // flag, and the one at 12 is the random seed.
  std::vector<uint8_t> bytes(kMapArchiveBytes, 0);
  LE_Put16(bytes.data(), legacy);
  LE_Put16(bytes.data() + 2, 5);  // randomize, read as 1
  LE_Put16(bytes.data() + 4, 1);
  LE_Put16(bytes.data() + 6, n);
  LE_Put16(bytes.data() + 8, m);
  LE_Put32(bytes.data() + 12, 0xABCD1234u);
  LE_Put32(bytes.data() + 16, depth);
  return bytes;
}

ArchiveSpec Side(int32_t form, std::vector<uint8_t>* bytes) {
  ArchiveSpec s{};
  s.archiveType = form;
  s.size = static_cast<int32_t>(bytes->size());
  // The spec points into the vector without copying it, so the vector must outlive the request and
  // keep its size.
  s.data.address = bytes->data();
  s.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  return s;
}

// External bytes read into creation data: the result and the data.
int32_t Read(std::vector<uint8_t> external, MapCreationData* out) {
  std::vector<uint8_t> internal(kMapArchiveBytes);
  // External bytes reach creation data in two conversions, with the internal form between them. If
  // the first fails, its error is returned and out is left untouched.
  ArchiveRequest in = Test_ArchiveRequest(kArchiveOp_Convert, Side(kArchive_External, &external),
                                          Side(kArchive_Internal, &internal));
  const int32_t read = MapKind_NGArchive(&in, kNullMemRef);
  if (read) return read;
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.data.intrinsicType = kIntrinsic_Address;
  live.info.reference = reinterpret_cast<uintptr_t>(out);
  ArchiveRequest toLive = Test_ArchiveRequest(kArchiveOp_Convert, Side(kArchive_Internal, &internal), live);
  return MapKind_NGArchive(&toLive, kNullMemRef);
}

TEST_F(IterateMapTest, TheArchiveReadsTheLegacyDepthAndRefusesEmptyMappings) {
  MapCreationData init{};
  ASSERT_EQ(Read(External(9, 2, 3, 0), &init), 0);
  EXPECT_EQ(init.depth, 9u) << "a 32-bit depth of 0 reads the 16-bit one";
  EXPECT_EQ(init.preImageCount, 2);
  EXPECT_EQ(init.mapCount, 3);
  EXPECT_EQ(init.randomize, 1u);
  EXPECT_EQ(init.finalIterationOnly, 1u);
  EXPECT_EQ(init.randomSeed, 0xABCD1234u);
  ASSERT_EQ(Read(External(9, 2, 3, 12), &init), 0);
  EXPECT_EQ(init.depth, 12u);
  EXPECT_EQ(Read(External(0, 0, 3, 4), &init), kFileErr_Malformed);
  EXPECT_EQ(Read(External(0, 2, 0, 4), &init), kFileErr_Malformed);
  std::vector<uint8_t> shortBytes = External(0, 1, 1, 4);
  // Twenty bytes still include the whole 32-bit depth, so the refusal is for the record being
  // shorter than 24 bytes.
  shortBytes.resize(20);
  EXPECT_EQ(Read(shortBytes, &init), kFileErr_Malformed);

  // A live map goes out with the legacy depth written 0.
  const GObj map = Map(2, 5, 1);
  // The 0xEE filling shows that the zeros expected below were written and not just left there.
  std::vector<uint8_t> internal(kMapArchiveBytes), external(kMapArchiveBytes, 0xEE);
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.data.intrinsicType = kIntrinsic_GObj;
  live.info.reference = map;
  ArchiveRequest toInternal = Test_ArchiveRequest(kArchiveOp_Convert, live, Side(kArchive_Internal, &internal));
  ASSERT_EQ(MapKind_NGArchive(&toInternal, map), 0);
  ArchiveRequest out = Test_ArchiveRequest(kArchiveOp_Convert, Side(kArchive_Internal, &internal),
                                           Side(kArchive_External, &external));
  ASSERT_EQ(MapKind_NGArchive(&out, map), 0);
  EXPECT_EQ(LE_Get16(external.data()), 0);
  EXPECT_EQ(LE_Get16(external.data() + 8), 2);
  EXPECT_EQ(LE_Get32(external.data() + 16), 5u);
  EXPECT_EQ(LE_Get32(external.data() + 20), 0u);
  ASSERT_EQ(Read(external, &init), 0);
  EXPECT_EQ(init.depth, 5u);
  EXPECT_EQ(init.finalIterationOnly, 1u);
}

}  // namespace
