// The shared archive helpers: the generic converter of fixed blocks with its length codes,
// swaps that walk several objects, the size check of external sources, the accumulation of
// results and the version table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "books/archive_fields.h"
#include "books/archive_request.h"
#include "support/archive_requests.h"
#include "support/core_fixture.h"

namespace {

// Drives the shared archive utilities with hand-built requests, each pairing a source and a
// destination that are either a live object or an internal or external byte image. Small
// converters defined here do the copying, so a test can tell what the utility adds around them:
// zero-filling, codes for missing or extra bytes, sizing, advancing and refusals. The fixture's
// builders fill in the specs, and each test then changes the one property it is about. A misused
// request ends the program, which the tests observe with EXPECT_EXIT.
class ArchiveRequestTest : public CoreTest {
 protected:
  // Requests have to be made here: one that is only zeroed is refused by the utility, as a later
  // test shows.
  ArchiveRequest Request(int32_t op) { return Test_ArchiveRequest(op); }
  // An internal or external byte image with version information.
  static ArchiveSpec Image(int32_t type, uint8_t* bytes, int32_t size) {
    ArchiveSpec s{};
    s.archiveType = type;
    s.size = size;
    s.data.address = bytes;
    // TwoFields takes this file version as 5 or later, so conversions that leave it alone move
    // both fields.
    s.info.version = ArchiveVersionInfo{1, 9, 4, 5};
    return s;
  }
  static ArchiveSpec External(uint8_t* bytes, int32_t size) { return Image(kArchive_External, bytes, size); }
  static ArchiveSpec Internal(uint8_t* bytes, int32_t size) { return Image(kArchive_Internal, bytes, size); }
  static ArchiveSpec Live(void* address) {
    ArchiveSpec s{};
    s.archiveType = kArchive_Intrinsic;
    // A live object carries no size of its own. The swap test puts one in by hand because it
    // exchanges raw bytes.
    s.size = -1;
    s.data.intrinsicType = kIntrinsic_Address;
    s.info.reference = reinterpret_cast<uintptr_t>(address);
    return s;
  }
};

// The external form reverses the bytes, so the direction shows.
int32_t Reverse28(void* destination, const void* source, int32_t, const ArchiveSpec*) {
  // Byte 0 of the destination comes from byte 27 of the source, so with external[i] = i a full
  // read gives live[0] = 27.
  for (int i = 0; i < 28; ++i) static_cast<uint8_t*>(destination)[i] = static_cast<const uint8_t*>(source)[27 - i];
  return 0;
}

TEST_F(ArchiveRequestTest, ExternalSourcesOfAnotherLengthAreReadWithTheirCodes) {
  uint8_t live[28] = {}, external[30] = {};
  for (int i = 0; i < 30; ++i) external[i] = static_cast<uint8_t>(i);
  const struct {
    int32_t size, code;
  } cases[] = {{28, 0}, {30, 4}, {26, 3}};
  // A source of 30 bytes has two left over and gives 4, one of 26 has two missing and gives 3.
  // Both are converted all the same.
  for (const auto& c : cases) {
    ArchiveRequest r = Request(kArchiveOp_Convert);
    r.iSource = External(external, c.size);
    r.oDest = Live(live);
    EXPECT_EQ(GenericArchiveUtil(&r, nullptr, 0, 28, 28, Reverse28), c.code) << c.size;
    EXPECT_EQ(live[0], c.size >= 28 ? 27 : 0);  // a short source is read zero-filled
  }
  ArchiveRequest size = Request(kArchiveOp_SizeDest);
  size.iSource = Live(live);
  size.oDest = External(external, -1);
  // The two sizes differ on purpose: 30 must come back because the destination is external, not
  // the 28 of the other form.
  EXPECT_EQ(GenericArchiveUtil(&size, nullptr, 0, 28, 30, Reverse28), 0);
  EXPECT_EQ(size.oDest.size, 30);
}

// Reads all 28 bytes whatever the source's size: only the utility keeps it in bounds.
int32_t Sum28(void* destination, const void* source, int32_t, const ArchiveSpec*) {
  int32_t sum = 0;
  for (int i = 0; i < 28; ++i) sum += static_cast<const uint8_t*>(source)[i];
  std::memcpy(destination, &sum, sizeof sum);
  return 0;
}

TEST_F(ArchiveRequestTest, AShortExternalSourceReachesTheConverterZeroFilled) {
  std::vector<uint8_t> external(26, 1);  // on the heap, so a read of byte 26 is caught
  int32_t live[7] = {};
  ArchiveRequest r = Request(kArchiveOp_Convert);
  r.iSource = External(external.data(), 26);
  r.oDest = Live(live);
  EXPECT_EQ(GenericArchiveUtil(&r, nullptr, 0, 28, 28, Sum28), kArchiveErr_DataMissing);
  // 26 ones and two filled-in zeros add up to 26. Stray bytes after the source would change the
  // sum.
  EXPECT_EQ(live[0], 26);
  // A size of 0 is a valid, entirely missing source, unlike -1, which means that no size was given
  // and ends the program.
  r.iSource = External(external.data(), 0);
  EXPECT_EQ(GenericArchiveUtil(&r, nullptr, 0, 28, 28, Sum28), kArchiveErr_DataMissing);
  EXPECT_EQ(live[0], 0);
}

// A record of two fields: a u16, and a second u16 that only versions 5 and later hold.
int32_t TwoFields(int32_t mode, void* address, int32_t* sizeInOut, const ArchiveVersionInfo* destinationTail,
                  uint8_t* bytes, int32_t* remaining, const ArchiveVersionInfo* sourceTail) {
  auto* fields = static_cast<uint16_t*>(address);
  // Sizing looks only at the destination's version and has to agree with the write branch, which
  // puts out the same number of fields without checking the room.
  if (mode == kArchiveRW_Size) {
    *sizeInOut = destinationTail->fileVersion >= 5 ? 4 : 2;
    return 0;
  }
  if (mode == kArchiveRW_Read) {
    // The number of fields follows the source's version, but the loop also stops when fewer than
    // two bytes remain, so a short source never causes a read past its end.
    const int32_t count = sourceTail->fileVersion >= 5 ? 2 : 1;
    for (int32_t i = 0; i < count && *remaining >= 2; ++i, *remaining -= 2) fields[i] = LE_Get16(bytes + 2 * i);
    return 0;
  }
  const int32_t count = destinationTail->fileVersion >= 5 ? 2 : 1;
  // Lowering the remaining count tells the utility how much was written. Whatever is left above
  // zero is treated as an error.
  for (int32_t i = 0; i < count; ++i, *remaining -= 2) LE_Put16(bytes + 2 * i, fields[i]);
  return 0;
}

TEST_F(ArchiveRequestTest, FieldByFieldArchivesSizeWriteAndReadByVersion) {
  uint16_t live[2] = {0x1234, 0x5678};
  uint8_t image[8] = {};
  for (int32_t fileVersion : {4, 5}) {
    ArchiveRequest size = Request(kArchiveOp_SizeDest);
    size.iSource = Live(live);
    size.oDest = Internal(image, -1);
    size.oDest.info.version.fileVersion = fileVersion;
    ASSERT_EQ(ArchiveNGReadWriteUtil(&size, TwoFields, 4, 0), 0);
    EXPECT_EQ(size.oDest.size, fileVersion >= 5 ? 4 : 2);
  }
  ArchiveRequest out = Request(kArchiveOp_Convert);
  out.iSource = Live(live);
  out.oDest = Internal(image, 4);
  ASSERT_EQ(ArchiveNGReadWriteUtil(&out, TwoFields, 4, 0), 0);
  EXPECT_EQ((std::vector<uint8_t>(image, image + 4)), (std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56}));
  uint8_t copy[4] = {};
  ArchiveRequest across = Request(kArchiveOp_Convert);
  // An external archive is reached in two steps, from the record to the internal image and from
  // there to the external one.
  across.iSource = Internal(image, 4);
  across.oDest = External(copy, 4);
  ASSERT_EQ(ArchiveNGReadWriteUtil(&across, TwoFields, 4, 0), 0);
  EXPECT_EQ(std::memcmp(copy, image, 4), 0);
  // Back into the record: a short source adds 3, bytes left over add 4.
  const struct {
    int32_t size, code;
    uint16_t second;
  } cases[] = {{4, 0, 0x5678}, {2, 3, 0}, {6, 4, 0x5678}};
  for (const auto& c : cases) {
    // Starting from zeros makes a second field that was not read show up as 0 in the two-byte
    // case.
    uint16_t back[2] = {};
    ArchiveRequest in = Request(kArchiveOp_Convert);
    in.iSource = Internal(image, c.size);
    in.oDest = Live(back);
    EXPECT_EQ(ArchiveNGReadWriteUtil(&in, TwoFields, 4, 0), c.code) << c.size;
    EXPECT_EQ(back[0], 0x1234);
    EXPECT_EQ(back[1], c.second);
  }
}

TEST_F(ArchiveRequestTest, FieldByFieldArchivesRefuseSwapsAdvancingAndDirectExternalSteps) {
  uint16_t live[2] = {};
  uint8_t image[4] = {};
  ArchiveRequest r = Request(kArchiveOp_Convert);
  r.iSource = Live(live);
  r.oDest = External(image, 4);
  // EXPECT_EXIT runs its statement in a child process, so the request can be altered and used
  // again for the next refusal.
  EXPECT_EXIT(ArchiveNGReadWriteUtil(&r, TwoFields, 4, 0), ::testing::ExitedWithCode(1),
              "illegal source/destination pair for NGArchivers");
  r.oDest = Internal(image, 4);
  r.advancePtrs = 1;
  EXPECT_EXIT(ArchiveNGReadWriteUtil(&r, TwoFields, 4, 0), ::testing::ExitedWithCode(1), "AdvancePtrs not supported");
  // Advancing is switched off again, or its refusal would come up in place of the one for
  // unwritten data.
  r.advancePtrs = 0;
  // TwoFields writes four bytes, which leaves four of the eight claimed here unwritten.
  r.oDest = Internal(image, 8);
  EXPECT_EXIT(ArchiveNGReadWriteUtil(&r, TwoFields, 4, 0), ::testing::ExitedWithCode(1),
              "left some needed data unwritten");
}

TEST_F(ArchiveRequestTest, ASwapWithAdvancingPointersWalksThreeObjects) {
  int32_t objects[3] = {1, 2, 3};
  int32_t saved[3] = {10, 20, 30};
  uint8_t* const start = reinterpret_cast<uint8_t*>(saved);
  ArchiveRequest r = Request(kArchiveOp_Swap);
  r.advancePtrs = 1;
  // The saved side is set up once, before the loop, because the utility moves its address by four
  // bytes with each swap. Only the live side is aimed anew.
  r.iSource = Internal(start, 4);
  int32_t buffer = 0;
  for (int32_t& object : objects) {
    r.oDest = Live(&object);
    r.oDest.size = 4;
    // The local buffer holds one object during the exchange, and no converter is passed because
    // the bytes are swapped as they are.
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
  // The size is valid again here, so the missing version information is the only reason left for a
  // refusal.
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
  // 1 tells the caller to stop: 11 bytes are below the minimum of 12. For the 40-byte source the
  // call returns 0 and only adds the code 4, since the 28 expected bytes are there.
  EXPECT_EQ(ArchiveRequest_CheckExternalReadSize(&r, &result, 12, 28), 1);
  EXPECT_EQ(result, 37);
  result = 0;
  r.iSource = External(bytes, 40);
  EXPECT_EQ(ArchiveRequest_CheckExternalReadSize(&r, &result, 12, 28), 0);
  EXPECT_EQ(result, 4);
  result = 0;
  // An expected size of 0 switches off the note about extra bytes, so the same 40 bytes now pass
  // without a code.
  EXPECT_EQ(ArchiveRequest_CheckExternalReadSize(&r, &result, 12, 0), 0);
  EXPECT_EQ(result, 0);
  // Only external sources are measured, so a single internal byte is accepted.
  r.iSource = Internal(bytes, 1);
  EXPECT_EQ(ArchiveRequest_CheckExternalReadSize(&r, &result, 12, 28), 0);
}

TEST_F(ArchiveRequestTest, ComponentVersionsByFormat) {
  EXPECT_EQ(Component_GetComponentVersionForDocumentFormat(2, 1, 1), 4);
  // With the first two arguments equal, the last one decides between version 5 and version 4.
  EXPECT_EQ(Component_GetComponentVersionForDocumentFormat(2, 0, 1), 5);
  EXPECT_EQ(Component_GetComponentVersionForDocumentFormat(2, 0, 0), 4);
  EXPECT_EQ(Component_GetComponentVersionForDocumentFormat(1, 0, 1), 4);
  // Zero is an ordinary answer for this pair, while a first argument of 3 ends the program.
  EXPECT_EQ(Component_GetComponentVersionForDocumentFormat(1, 5, 1), 0);
  EXPECT_EQ(Component_GetComponentVersionForDocumentFormat(0, 2, 1), 0);
  EXPECT_EXIT(Component_GetComponentVersionForDocumentFormat(3, 1, 1), ::testing::ExitedWithCode(1),
              "passed unrecognized iDocFormat");
}

}  // namespace
