/*
 * Exercises a library that stores equal blobs once, under an index and a reference count, using
 * heap-allocated ints and callbacks for equality, hash and disposal. Adding a value hands the
 * pointer over: the library keeps it or, for a duplicate, disposes of it at once. The dispose
 * callback records each value, so the cases can see what was let go.
 */
#include "porvane/blob_library.h"

#include <gtest/gtest.h>

#include <vector>

#include "porvane/memory/gmem.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

std::vector<int> gDisposed;

int* NewValue(int v) {
  int* p = static_cast<int*>(Porv_malloc(sizeof(int), "blob test"));
  *p = v;
  return p;
}
int EqualValues(const void* a, const void* b) { return *static_cast<const int*>(a) == *static_cast<const int*>(b); }
// Makes collisions on purpose: 5, 15 and 25 all hash to 5, so only EqualValues can tell them
// apart.
uint32_t HashMod10(const void* a) { return static_cast<uint32_t>(*static_cast<const int*>(a) % 10); }
// The value is recorded before the memory is freed.
void DisposeValue(void* a) {
  gDisposed.push_back(*static_cast<int*>(a));
  Porv_free(a);
}

class BlobLibraryTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    gDisposed.clear();
    library = BlobMgr_NewLibrary(EqualValues, HashMod10, DisposeValue, 2);
    ASSERT_NE(library, nullptr);
  }
  void TearDown() override {
    BlobMgr_DisposeLibrary(library, 0);
    CoreTest::TearDown();
  }
  BlobLibrary* library = nullptr;
};

TEST_F(BlobLibraryTest, EqualBlobsShareOneRecord) {
  std::vector<int32_t> indexes;
  for (int v : {5, 10, 15, 5, 20, 5, 25}) indexes.push_back(BlobMgr_AddBlob(library, NewValue(v), 0));
  EXPECT_EQ(indexes, (std::vector<int32_t>{1, 2, 3, 1, 4, 1, 5}));
  EXPECT_EQ(BlobMgr_GetRefCount(library, 1), 3);
  // The second and third 5 were duplicates, so they were disposed of during the add.
  EXPECT_EQ(gDisposed, (std::vector<int>{5, 5}));
  EXPECT_EQ(*static_cast<int*>(BlobMgr_GetBlobData(library, 4)), 20);
  // Real indexes start at 1; index 0 gives null without a warning, unlike an unknown index.
  EXPECT_EQ(BlobMgr_GetBlobData(library, 0), nullptr);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());

  // Index 1 appears three times in the list, so every add is matched by one release.
  for (int32_t index : indexes) BlobMgr_ReleaseBlob(library, index);
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(BlobMgr_GetRefCount(library, i), 0);
  EXPECT_EQ(BlobMgr_AddBlob(library, NewValue(99), 0), 1);  // the first free record again
}

TEST_F(BlobLibraryTest, UnshareableBlobsAreNeverShared) {
  EXPECT_EQ(BlobMgr_AddBlob(library, NewValue(7), 0), 1);
  EXPECT_EQ(BlobMgr_AddBlob(library, NewValue(7), 1), 2);
  EXPECT_EQ(BlobMgr_AddBlob(library, NewValue(8), 1), 3);
  // The shareable 8 does not join the unshareable 8 already stored, so the flag works in both
  // directions.
  EXPECT_EQ(BlobMgr_AddBlob(library, NewValue(8), 0), 4);
  // Copying raises the count on the same record, even for an unshareable blob.
  EXPECT_EQ(BlobMgr_CopyBlob(library, 2), 2);
  EXPECT_EQ(BlobMgr_GetRefCount(library, 2), 2);
}

TEST_F(BlobLibraryTest, UnknownIndexesWarnAndActiveBlobsAreDisposedWithTheLibrary) {
  EXPECT_EQ(BlobMgr_GetBlobData(library, 9), nullptr);
  BlobMgr_ReleaseBlob(library, 9);
  // One warning each from the lookup and the release, which both return; copying an unknown index
  // ends the process.
  EXPECT_EQ(TestReports_TakeAssertions().size(), 2u);
  EXPECT_EXIT(BlobMgr_CopyBlob(library, 9), ::testing::ExitedWithCode(1), "not known to iLibrary");

  BlobMgr_AddBlob(library, NewValue(1), 0);
  BlobLibrary* other = BlobMgr_NewLibrary(EqualValues, HashMod10, DisposeValue, 1);
  BlobMgr_AddBlob(other, NewValue(3), 0);
  ::testing::internal::CaptureStdout();
  BlobMgr_DisposeLibrary(other, 1);
  // The count covers the disposed library only: the fixture's library holds a blob as well.
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("(1 blob(s) total currently in use.)"), std::string::npos);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].message.find("with active blobs"), std::string::npos);
  EXPECT_EQ(gDisposed.back(), 3);
}

}  // namespace
