// Threaded web requests, driven by thread bodies of the test's own: the write buffer, the
// state that only rises, and the result handed over or refused.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "porvane/http_request.h"
#include "support/core_fixture.h"

namespace {

class HTTPRequestTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ASSERT_EQ(HTTP_Pthread_Init(u"http://example.org/a.rdb", 5000, &request, 0), 1);
  }
  // Runs after the body of every test, including ones that have already collected or disposed the
  // request, so both calls have to accept a request that is already finished with. The request
  // goes before the core fixture is torn down.
  void TearDown() override {
    HTTP_Pthread_Dispose(&request);
    HTTP_Pthread_Free(&request);
    CoreTest::TearDown();
  }
  HTTP_PthreadRequest request{};
};

// Receives "abc", waits until the test has cancelled, then reports what the test chose.
struct Body {
  // Points at the fixture's request. Body itself is a local of the test, so its thread must be
  // finished before the test returns.
  HTTP_PthreadRequest* request;
  int32_t finalState;
  int32_t status;
  std::atomic<bool> cancelled{false};
  static void* Run(void* argument) {
    auto* body = static_cast<Body*>(argument);
    uint8_t* at = HTTP_Pthread_GetWriteBuffer(body->request, 3);
    // Asking for room does not advance size; the writer adds what it actually wrote, here 3.
    if (at) {
      std::memcpy(at, "abc", 3);
      body->request->result.size += 3;
    }
    body->request->result.httpStatus = body->status;
    // Holds the thread back until the test lets go. Without this wait the thread could report its
    // final state before the test has set state 3 or seen the request still running.
    while (!body->cancelled) {
    }
    HTTP_Pthread_SetState(body->request, body->finalState);
    return nullptr;
  }
};

TEST_F(HTTPRequestTest, AsksThatFitTheRoomAllocateOnceAndTheBlockGrowsGeometrically) {
  uint8_t* first = HTTP_Pthread_GetWriteBuffer(&request, 4096);
  ASSERT_NE(first, nullptr);
  const MemRef block = request.result.data;
  // size is still 0, so the same 4096 bytes answer every ask and neither the handle nor the
  // capacity changes.
  EXPECT_EQ(HTTP_Pthread_GetWriteBuffer(&request, 4096), first);
  EXPECT_EQ(HTTP_Pthread_GetWriteBuffer(&request, 4096), first);
  EXPECT_EQ(request.result.data, block);
  EXPECT_EQ(request.result.capacity, 4096);
  // Now size moves, so every round needs 4096 bytes more. The last one starts at 61440 and needs
  // 65536, which doubling from 4096 reaches exactly, below the limit of 131072.
  for (int i = 0; i < 16; ++i) {
    ASSERT_NE(HTTP_Pthread_GetWriteBuffer(&request, 4096), nullptr);
    request.result.size += 4096;
  }
  EXPECT_GE(request.result.capacity, 16 * 4096);
  EXPECT_LT(request.result.capacity, 32 * 4096);
  // Never past 2^31 - 1 bytes.
  request.result.size = 0x7FFFF000;
  // 0x7FFFF000 + 8192 is 2147487744, above 2147483647, so the ask is refused.
  EXPECT_EQ(HTTP_Pthread_GetWriteBuffer(&request, 8192), nullptr);
  // Puts size back to what was really counted before TearDown sees the request.
  request.result.size = 16 * 4096;
}

TEST_F(HTTPRequestTest, StatesOnlyRise) {
  EXPECT_EQ(HTTP_Pthread_SetState(&request, 3), 3);
  // The answer is the state in force, not the one asked for: 1 after 3 yields 3.
  EXPECT_EQ(HTTP_Pthread_SetState(&request, 1), 3);
  EXPECT_EQ(HTTP_Pthread_GetState(&request), 3);
}

TEST_F(HTTPRequestTest, ACancelledRequestStaysCancelledWhenItsThreadReportsSuccess) {
  for (int32_t status : {200, 404}) {
    // States cannot go down, so each round needs a freshly initialised request; a 3 left from the
    // round before would hide the outcome.
    HTTP_Pthread_Dispose(&request);
    HTTP_Pthread_Free(&request);
    ASSERT_EQ(HTTP_Pthread_Init(u"http://example.org/a.rdb", 5000, &request, 0), 1);
    Body body{&request, 1, status};
    ASSERT_EQ(HTTP_Pthread_Start(&request, Body::Run, &body), 1);
    EXPECT_EQ(HTTP_Pthread_SetState(&request, 3), 3);
    body.cancelled = true;
    HTTP_Result result{};
    result.state = -7;
    // The state is already 3, so this single call has to succeed even if the thread has not yet
    // left its waiting loop.
    ASSERT_EQ(HTTP_Pthread_GetResult(&request, &result), 1);
    EXPECT_EQ(result.state, -7);  // not written
    // The error depends on what the thread stored: 404 becomes 408, while 200 becomes 404.
    EXPECT_EQ(result.errorStatus, status == 404 ? 408 : 404);
    EXPECT_EQ(result.data, kNullMemRef);
    EXPECT_EQ(request.result.data, kNullMemRef);  // the bytes were freed
    EXPECT_EQ(HTTP_Pthread_GetState(&request), 3);
  }
}

TEST_F(HTTPRequestTest, AFinishedRequestHandsItsBytesOver) {
  Body body{&request, 1, 200};
  HTTP_Result result{};
  ASSERT_EQ(HTTP_Pthread_Start(&request, Body::Run, &body), 1);
  EXPECT_EQ(HTTP_Pthread_GetResult(&request, &result), 0);  // still running
  body.cancelled = true;
  while (HTTP_Pthread_GetResult(&request, &result) == 0) {
  }
  EXPECT_EQ(result.state, 1);
  EXPECT_EQ(result.size, 3);
  ASSERT_NE(result.data, kNullMemRef);
  EXPECT_EQ(std::memcmp(GMem_Deref(result.data), "abc", 3), 0);
  // After a successful collection the handle belongs to the caller, who has to dispose of it.
  GMem_DisposeHandle(result.data);
  // Collected once: disposing afterwards neither joins again nor frees the bytes.
  HTTP_Pthread_Dispose(&request);
}

}  // namespace
