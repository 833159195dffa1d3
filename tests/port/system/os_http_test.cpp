// Web requests on their own worker thread, against a server on the loopback address: what a
// transfer hands back for each kind of answer, the error codes of failures, and an abort
// that ends a stalled transfer at once.
#include "porvane/os/os_http.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "port/system/port_seams.h"
#include "porvane/memory/gmem.h"
#include "support/core_fixture.h"
#include "support/loopback_http.h"

namespace {

using Clock = std::chrono::steady_clock;

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

size_t ThreadCount() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

struct Outcome {
  int32_t startError = 0;
  HTTP_Result result{};
  std::string body;
};

// Runs the request to its end (at most 20 s).
Outcome Transfer(const std::string& url, int32_t timeout = 5000) {
  Outcome o;
  OS_HTTPRequest* request = OS_HTTP_StartRequest(Wide(url).c_str(), 1, timeout, &o.startError, 0);
  if (!request) return o;
  const auto end = Clock::now() + std::chrono::seconds(20);
  while (!OS_HTTP_PollRequest(request, &o.result)) {
    if (Clock::now() > end) {
      OS_HTTP_AbortRequest(request);
      ADD_FAILURE() << "the request did not end";
      return o;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (o.result.data) {
    o.body.assign(GMem_Ptr<const char>(o.result.data), static_cast<size_t>(o.result.size));
    GMem_DisposeHandle(o.result.data);
  }
  return o;
}

class OSHttpTest : public CoreTest {};

TEST_F(OSHttpTest, EachAnswerEndsInItsStateAndCode) {
  std::map<std::string, LoopbackRoute> routes = {
      {"/book", Loopback_Body(200, "bytes of a book")},
      {"/empty", Loopback_Body(200, "")},
      {"/server-error", Loopback_Body(500, "oops")},
      {"/to-ftp", Loopback_Redirect("ftp://127.0.0.1/x")},
  };
  routes["/r0"] = Loopback_Body(200, "arrived");
  for (int k = 1; k <= 11; ++k) routes["/r" + std::to_string(k)] = Loopback_Redirect("/r" + std::to_string(k - 1));
  LoopbackHttpServer server(routes);
  struct Case {
    std::string url;
    bool done;  // else failed, with the error
    int32_t error;
    const char* body;
  };
  const std::vector<Case> cases = {
      {server.Url("/book"), true, 0, "bytes of a book"},
      {server.Url("/empty"), true, 0, ""},
      {server.Url("/missing"), false, 408, ""},
      {server.Url("/server-error"), false, 404, ""},
      {server.Url("/to-ftp"), false, 404, ""},
      {server.Url("/r10"), true, 0, "arrived"},
      {server.Url("/r11"), false, 404, ""},
      {"http://no-such-host.invalid/x.fgx", false, 407, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const Outcome o = Transfer(c.url);
    EXPECT_EQ(o.startError, 0);
    EXPECT_EQ(o.result.state == kHTTPState_Finished, c.done);
    EXPECT_EQ(o.result.errorStatus, c.error);
    EXPECT_EQ(o.body, c.body);
    EXPECT_EQ(o.result.size, static_cast<int32_t>(std::strlen(c.body)));
  }
  // Only the web's own schemes are spoken.
  for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd"}) {
    SCOPED_TRACE(url);
    const Outcome o = Transfer(url);
    EXPECT_TRUE(o.startError != 0 || o.result.errorStatus == 404);
    EXPECT_TRUE(o.body.empty());
  }
}

TEST_F(OSHttpTest, AConnectionThatIsNeverTakenTimesOut) {
  // A listener with a full queue drops every further connection attempt unanswered.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::vector<int> fillers;
  for (int i = 0; i < 3; ++i) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers.push_back(s);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const Outcome o = Transfer("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x", 300);
  EXPECT_NE(o.result.state, kHTTPState_Finished);
  EXPECT_EQ(o.result.errorStatus, 409);
  for (const int s : fillers) close(s);
  close(listener);
}

TEST_F(OSHttpTest, AnAbortEndsAStalledTransferAtOnceAndLeavesNoThread) {
  LoopbackHttpServer server({{"/stall", Loopback_Stall()}});
  const size_t before = ThreadCount();
  int32_t error = 0;
  // A long time-out, so an abort that only returned when the transfer timed out could not
  // pass the bound below even on a loaded machine.
  OS_HTTPRequest* request = OS_HTTP_StartRequest(Wide(server.Url("/stall")).c_str(), 1, 30000, &error, 0);
  ASSERT_NE(request, nullptr);
  // Wait until the server has the request, so the worker sits in its read.
  for (int i = 0; i < 400 && server.Requests() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto start = Clock::now();
  OS_HTTP_AbortRequest(request);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(ThreadCount(), before);
}

TEST_F(OSHttpTest, ARequestsOwnCapAndTheStallTimeEndATransfer) {
  LoopbackHttpServer server({{"/book", Loopback_Body(200, std::string(2000, 'b'))}, {"/stall", Loopback_Stall()}});
  const auto bounded = [&](int64_t cap) {
    Outcome o;
    OS_HTTPRequest* request = OS_HTTP_StartBoundedRequest(Wide(server.Url("/book")).c_str(), 1, 5000, cap, &o.startError);
    EXPECT_NE(request, nullptr);
    while (request && !OS_HTTP_PollRequest(request, &o.result)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (o.result.data) GMem_DisposeHandle(o.result.data);
    return o;
  };
  EXPECT_EQ(bounded(1999).result.errorStatus, 404);
  EXPECT_EQ(bounded(2000).result.state, kHTTPState_Finished);
  Port_SetDownloadLimit(1000);  // the platform's limit holds where it is lower
  EXPECT_EQ(bounded(2000).result.errorStatus, 404);
  Port_SetDownloadLimit(0);
  // A server that sends nothing ends the transfer as timed out once the stall time passes.
  Port_SetDownloadStallTime(1);
  const Outcome stalled = Transfer(server.Url("/stall"));
  Port_SetDownloadStallTime(0);
  EXPECT_EQ(stalled.result.errorStatus, 409);
}

TEST_F(OSHttpTest, CanonicalAddressesAreEscapedAndTheCacheHasNothing) {
  char16_t* canonical = CreateCanonicalURL(u"http://host.example/a b/\u00e9.fgx");
  ASSERT_NE(canonical, nullptr);
  EXPECT_EQ(std::u16string(canonical), u"http://host.example/a%20b/%C3%A9.fgx");
  Porv_free(canonical);
  EXPECT_EQ(Win_ReadURLCacheEntry(u"http://host.example/"), kNullMemRef);
}

}  // namespace
