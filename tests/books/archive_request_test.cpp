// The shared archive helpers: the generic converter of fixed blocks with its length codes,
// swaps that walk several objects, the size check of external sources, the accumulation of
// results and the version table.
#include <gtest/gtest.h>

#include <cstring>

#include "books/archive_request.h"
#include "support/core_fixture.h"

namespace {

class ArchiveRequestTest : public CoreTest {
 protected:
  ArchiveRequest Request(int32_t op) {
    ArchiveRequest r;
    DEBUG_InitializeNewArchiveRequest(&r);
    r.advancePtrs = 0;
    r.iRequest = op;
    return r;
  }
  // An internal or external byte image with version information.
  static ArchiveSpec Image(int32_t type, uint8_t* bytes, int32_t size) {
    ArchiveSpec s{};
    s.archiveType = type;
    s.size = size;
    s.data.address = bytes;
    s.info.version = ArchiveVersionInfo{1, 9, 4, 5};
    return s;
  }
  static ArchiveSpec External(uint8_t* bytes, int32_t size) { return Image(kArchive_External, bytes, size); }
  static ArchiveSpec Internal(uint8_t* bytes, int32_t size) { return Image(kArchive_Internal, bytes, size); }
  static ArchiveSpec Live(void* address) {
    ArchiveSpec s{};
    s.archiveType = kArchive_Intrinsic;
    s.size = -1;
    s.data.intrinsicType = kIntrinsic_Address;
    s.info.reference = reinterpret_cast<uintptr_t>(address);
    return s;
  }
};

// The external form reverses the bytes, so the direction shows.
int32_t Reverse28(void* destination, const void* source, int32_t, const ArchiveSpec*) {
  for (int i = 0; i < 28; ++i) static_cast<uint8_t*>(destination)[i] = static_cast<const uint8_t*>(source)[27 - i];
  return 0;
}

TEST_F(ArchiveRequestTest, ExternalSourcesOfAnotherLengthAreReadWithTheirCodes) {
  uint8_t live[28] = {}, external[30] = {};
  for (int i = 0; i < 30; ++i) external[i] = static_cast<uint8_t>(i);
  const struct {
    int32_t size, code;
  } cases[] = {{28, 0}, {30, 4}, {26, 3}};
  for (const auto& c : cases) {
    ArchiveRequest r = Request(kArchiveOp_Convert);
    r.iSource = External(external, c.size);
    r.oDest = Live(live);
    EXPECT_EQ(GenericArchiveUtil(&r, nullptr, 0, 28, 28, Reverse28), c.code) << c.size;
    EXPECT_EQ(live[0], 27);
  }
  ArchiveRequest size = Request(kArchiveOp_SizeDest);
  size.iSource = Live(live);
  size.oDest = External(external, -1);
  EXPECT_EQ(GenericArchiveUtil(&size, nullptr, 0, 28, 30, Reverse28), 0);
  EXPECT_EQ(size.oDest.size, 30);
}

TEST_F(ArchiveRequestTest, ASwapWithAdvancingPointersWalksThreeObjects) {
  int32_t objects[3] = {1, 2, 3};
  int32_t saved[3] = {10, 20, 30};
  uint8_t* const start = reinterpret_cast<uint8_t*>(saved);
  ArchiveRequest r = Request(kArchiveOp_Swap);
  r.advancePtrs = 1;
  r.iSource = Internal(start, 4);
  int32_t buffer = 0;
  for (int32_t& object : objects) {
    r.oDest = Live(&object);
    r.oDest.size = 4;
    EXPECT_EQ(GenericArchiveUtil(&r, &buffer, 0, 4, 4, nullptr), 0);
  }
  EXPECT_EQ(r.iSource.data.address, start + 3 * 4);
  EXPECT_EQ(objects[2], 30);
  EXPECT_EQ(saved[0], 1);
}

TEST_F(ArchiveRequestTest, UncheckedRequestsAreRefusedBeforeAnythingIsTouched) {
  uint8_t live[28] = {}, external[28] = {};
  ArchiveRequest r{};
  r.iRequest = kArchiveOp_Convert;
  r.iSource = External(external, 28);
  r.oDest = Live(live);
  EXPECT_EXIT(GenericArchiveUtil(&r, nullptr, 0, 28, 28, Reverse28), ::testing::ExitedWithCode(1),
              "Caller failed to call DEBUG_InitializeNewArchiveRequest");
  r = Request(kArchiveOp_Convert);
  r.iSource = External(external, -1);
  r.oDest = Live(live);
  EXPECT_EXIT(GenericArchiveUtil(&r, nullptr, 0, 28, 28, Reverse28), ::testing::ExitedWithCode(1),
              "not providing external source size");
  r.iSource = External(external, 28);
  r.iSource.info.version.componentType = kUnsetComponentType;
  EXPECT_EXIT(GenericArchiveUtil(&r, nullptr, 0, 28, 28, Reverse28), ::testing::ExitedWithCode(1),
              "not providing external source version info");
  r = Request(kArchiveOp_Swap);
  r.iSource = Internal(external, 28);
  r.oDest = Live(live);
  EXPECT_EXIT(DEBUG_ValidateArchiveRequest(&r, 28, 28, 0, 1), ::testing::ExitedWithCode(1), "Swap not supported");
}

TEST_F(ArchiveRequestTest, ExternalReadSizeStopsShortSourcesAndNotesLongOnes) {
  uint8_t bytes[40] = {};
  ArchiveRequest r = Request(kArchiveOp_Convert);
  int32_t result = 0;
  r.iSource = External(bytes, 11);
  EXPECT_EQ(ArchiveRequest_CheckExternalReadSize(&r, &result, 12, 28), 1);
  EXPECT_EQ(result, 37);
  result = 0;
  r.iSource = External(bytes, 40);
  EXPECT_EQ(ArchiveRequest_CheckExternalReadSize(&r, &result, 12, 28), 0);
  EXPECT_EQ(result, 4);
  result = 0;
  EXPECT_EQ(ArchiveRequest_CheckExternalReadSize(&r, &result, 12, 0), 0);
  EXPECT_EQ(result, 0);
  r.iSource = Internal(bytes, 1);
  EXPECT_EQ(ArchiveRequest_CheckExternalReadSize(&r, &result, 12, 28), 0);
}

TEST_F(ArchiveRequestTest, ResultsKeepTheLargestCodeAndCodesAbove16AreFatal) {
  int32_t result = 0;
  EXPECT_FALSE(File_AccumulateError(&result, 4));
  EXPECT_FALSE(File_AccumulateError(&result, 3));
  EXPECT_EQ(result, 4);
  EXPECT_FALSE(File_AccumulateError(&result, 16));
  EXPECT_TRUE(File_AccumulateError(&result, 37));
  EXPECT_TRUE(File_AccumulateError(&result, 5));
  EXPECT_EQ(result, 37);
}

TEST_F(ArchiveRequestTest, ComponentVersionsByFormat) {
  EXPECT_EQ(Component_GetComponentVersionForDocumentFormat(2, 1, 1), 4);
  EXPECT_EQ(Component_GetComponentVersionForDocumentFormat(2, 0, 1), 5);
  EXPECT_EQ(Component_GetComponentVersionForDocumentFormat(2, 0, 0), 4);
  EXPECT_EQ(Component_GetComponentVersionForDocumentFormat(1, 0, 1), 4);
  EXPECT_EQ(Component_GetComponentVersionForDocumentFormat(1, 5, 1), 0);
  EXPECT_EQ(Component_GetComponentVersionForDocumentFormat(0, 2, 1), 0);
  EXPECT_EXIT(Component_GetComponentVersionForDocumentFormat(3, 1, 1), ::testing::ExitedWithCode(1),
              "passed unrecognized iDocFormat");
}

}  // namespace
