// Web requests on libcurl. Each request owns a multi handle with one transfer, driven on the
// request's own thread; an abort raises the request's state and wakes the multi handle, so
// the worker leaves at once even while the server sends nothing.
#include "porvane/os/os_http.h"

#include <curl/curl.h>

#include <QString>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <atomic>
#include <mutex>
#include <new>
#include <string>

#include "port/system/port_seams.h"
#include "porvane/memory/gmem.h"

namespace {

constexpr int64_t kDefaultLimit = int64_t{256} << 20;
constexpr int32_t kNoMemory = 100;
constexpr int32_t kNoWorker = 101;
constexpr int32_t kFailed = 404;
constexpr long kMaxRedirects = 10;
// Stays within int32_t, because Receive adds each chunk to a 32-bit result size.
constexpr int64_t kLargestBody = (int64_t{1} << 31) - 1;
constexpr int32_t kDefaultStallSeconds = 30;

std::atomic<int64_t> gLimit{kDefaultLimit};
std::atomic<int32_t> gStallSeconds{kDefaultStallSeconds};

void GlobalInit() {
  // Requests may be started from several threads, and libcurl's global set-up must finish before a
  // handle is made.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Lives in a raw Porv_malloc block, so it is built with placement new and needs an explicit
// destructor call before Porv_free.
struct OS_HTTPRequest {
  HTTP_PthreadRequest core;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  std::string url;
  int64_t limit = kDefaultLimit;
  int64_t received = 0;
  bool tooLarge = false;
};

namespace {

// libcurl's write callback, run on the worker inside curl_multi_perform. Returning fewer bytes
// than were offered makes libcurl fail the transfer, which is how a cancel, an excess or a lack of
// memory stops it.
size_t Receive(char* data, size_t size, size_t count, void* argument) {
  auto* r = static_cast<OS_HTTPRequest*>(argument);
  const size_t n = size * count;
  if (HTTP_Pthread_GetState(&r->core) != kHTTPState_Running) return 0;
  // Counted before anything is stored: with a limit of 1000 and 900 received, a chunk of 200 makes
  // 1100 and is refused whole.
  r->received += static_cast<int64_t>(n);
  if (r->received > r->limit) {
    r->tooLarge = true;
    return 0;
  }
  uint8_t* at = HTTP_Pthread_GetWriteBuffer(&r->core, static_cast<int32_t>(n));
  if (!at) return 0;
  std::copy(data, data + n, at);
  r->core.result.size += static_cast<int32_t>(n);
  return n;
}

// The error code of a transfer that did not end with a body.
int32_t ErrorOf(OS_HTTPRequest* r, CURLcode code, long status) {
  // A transfer that ended with CURLE_OK comes here only when its status is outside 200 to 299; a
  // 500, for instance, becomes kFailed.
  if (code == CURLE_OK) return status == 404 ? 0 : kFailed;  // 0: the core maps a server's 404 itself
  long osError = 0;
  curl_easy_getinfo(r->easy, CURLINFO_OS_ERRNO, &osError);
  return WinINetErrorToHTTPStatus(static_cast<int32_t>(code), static_cast<int32_t>(osError));
}

void* Run(void* argument) {
  auto* r = static_cast<OS_HTTPRequest*>(argument);
  int running = 1;
  while (running && HTTP_Pthread_GetState(&r->core) == kHTTPState_Running) {
    if (curl_multi_perform(r->multi, &running) != CURLM_OK) break;
    // Sleeps until there is traffic, a wakeup or one second has passed; the loop then looks at the
    // state again.
    if (running) curl_multi_poll(r->multi, nullptr, 0, 1000, nullptr);
  }
  if (HTTP_Pthread_GetState(&r->core) != kHTTPState_Running) return nullptr;  // cancelled
  // Stands when the loop broke on a multi error and no finished message exists; it ends up as
  // kFailed.
  CURLcode code = CURLE_ABORTED_BY_CALLBACK;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(r->multi, &left))
    if (message->msg == CURLMSG_DONE) code = message->data.result;
  long status = 0;
  curl_easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &status);
  // The result fields are filled in before the state leaves Running, so whoever sees the final
  // state finds them written.
  r->core.result.httpStatus = static_cast<int32_t>(status);
  if (code == CURLE_OK && status >= 200 && status < 300) {
    HTTP_Pthread_SetState(&r->core, kHTTPState_Finished);
  } else {
    r->core.result.errorStatus = r->tooLarge ? kFailed : ErrorOf(r, code, status);
    HTTP_Pthread_SetState(&r->core, kHTTPState_Failed);
  }
  return nullptr;
}

// Also serves a half-built request, hence the null tests. The easy handle leaves the multi handle
// before either is cleaned up, and the destructor runs last because the URL string and core are
// members.
void Free(OS_HTTPRequest* r) {
  if (r->multi && r->easy) curl_multi_remove_handle(r->multi, r->easy);
  if (r->easy) curl_easy_cleanup(r->easy);
  if (r->multi) curl_multi_cleanup(r->multi);
  HTTP_Pthread_Free(&r->core);
  r->~OS_HTTPRequest();
  Porv_free(r);
}

}  // namespace

// Zero or less restores the default. The limit is read when a request starts, so one already
// running keeps its own.
void Port_SetDownloadLimit(int64_t bytes) {
  // The received bytes live in one block of the memory manager, below 2 GiB.
  gLimit = bytes > 0 ? std::min<int64_t>(bytes, kLargestBody) : kDefaultLimit;
}

void Port_SetDownloadStallTime(int32_t seconds) { gStallSeconds = seconds > 0 ? seconds : kDefaultStallSeconds; }

int32_t WinINetErrorToHTTPStatus(int32_t transferError, int32_t osError) {
  switch (static_cast<CURLcode>(transferError)) {
    case CURLE_COULDNT_RESOLVE_HOST: return 407;
    case CURLE_OPERATION_TIMEDOUT: return 409;
    case CURLE_COULDNT_RESOLVE_PROXY: return 406;
    // An unreachable network gives 406, as an unresolved proxy does; a refused connection gives
    // 404.
    case CURLE_COULDNT_CONNECT: return osError == ENETUNREACH || osError == ENETDOWN ? 406 : kFailed;
    case CURLE_OUT_OF_MEMORY: return kNoMemory;
    default: return kFailed;
  }
}

// The caller owns the result and releases it with Porv_free. Null comes back for a null or invalid
// address and when memory runs out.
char16_t* CreateCanonicalURL(const char16_t* url) {
  if (!url) return nullptr;
  // Escapes decoded and encoded again, so that an address typed with spaces or letters
  // outside ASCII is sent as the server expects it.
  const QUrl parsed(QString::fromUtf16(url), QUrl::TolerantMode);
  if (!parsed.isValid()) return nullptr;
  const std::u16string canonical = QString::fromLatin1(parsed.toEncoded(QUrl::FullyEncoded)).toStdU16String();
  auto* copy = static_cast<char16_t*>(Porv_malloc((canonical.size() + 1) * sizeof(char16_t), "CreateCanonicalURL"));
  if (!copy) return nullptr;
  std::copy(canonical.c_str(), canonical.c_str() + canonical.size() + 1, copy);
  return copy;
}

// This system keeps no cache of the web.
MemRef Win_ReadURLCacheEntry(const char16_t*) { return kNullMemRef; }

OS_HTTPRequest* OS_HTTP_StartRequest(const char16_t* url, int32_t canonicalise, int32_t connectTimeout,
                                     int32_t* error, int32_t) {
  return OS_HTTP_StartBoundedRequest(url, canonicalise, connectTimeout, 0, error);
}

OS_HTTPRequest* OS_HTTP_StartBoundedRequest(const char16_t* url, int32_t canonicalise, int32_t connectTimeout,
                                            int64_t maxBytes, int32_t* error) {
  GlobalInit();
  *error = 0;
  void* memory = Porv_malloc(sizeof(OS_HTTPRequest), "OS_HTTP_StartRequest");
  if (!memory) {
    *error = kNoMemory;
    return nullptr;
  }
  auto* r = new (memory) OS_HTTPRequest();
  // A caller can lower the global limit but not raise it: under the default, 10 MiB stays 10 MiB
  // and 1 GiB becomes 256 MiB.
  r->limit = maxBytes > 0 ? std::min<int64_t>(maxBytes, gLimit) : gLimit.load();
  char16_t* canonical = canonicalise ? CreateCanonicalURL(url) : nullptr;
  // When no canonical form could be made, the address is tried as given, and the loop below still
  // refuses spaces and non-ASCII characters.
  std::u16string wide(canonical ? canonical : url);
  if (canonical) Porv_free(canonical);
  for (const char16_t c : wide) {
    // Addresses are ASCII; anything else is refused rather than guessed at.
    if (c < 0x21 || c > 0x7E) {
      *error = kFailed;
      // Free is not used here because the core has not been initialised yet.
      r->~OS_HTTPRequest();
      Porv_free(r);
      return nullptr;
    }
    r->url.push_back(static_cast<char>(c));
  }
  if (!HTTP_Pthread_Init(url, connectTimeout, &r->core, 0)) {
    *error = kNoMemory;
    r->~OS_HTTPRequest();
    Porv_free(r);
    return nullptr;
  }
  r->multi = curl_multi_init();
  r->easy = curl_easy_init();
  if (!r->multi || !r->easy) {
    *error = kNoMemory;
    Free(r);
    return nullptr;
  }
  CURL* e = r->easy;
  curl_easy_setopt(e, CURLOPT_URL, r->url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are held to the same schemes, so a server cannot send the transfer on to a file
  // address.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps libcurl from using signals for timeouts, which would not suit transfers on worker
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Refuses a body whose announced length is too large; Receive catches one that announces none.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r->limit));
  if (connectTimeout > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout));
  // A server that accepts and then sends nothing must not hold the download for ever.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // With the default, under one byte a second for 30 seconds ends in CURLE_OPERATION_TIMEDOUT,
  // reported as 409.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(gStallSeconds.load()));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Receive);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, r);
  // The worker starts last, once the handles are fully set up. If adding the handle fails no
  // worker is started, so Free can run at once.
  if (curl_multi_add_handle(r->multi, e) != CURLM_OK || !HTTP_Pthread_Start(&r->core, Run, r)) {
    *error = kNoWorker;
    Free(r);
    return nullptr;
  }
  return r;
}

// Returning 1 also frees the request, so the pointer must not be polled or aborted again; after 0
// it is still valid.
int OS_HTTP_PollRequest(OS_HTTPRequest* request, HTTP_Result* status) {
  if (!HTTP_Pthread_GetResult(&request->core, status)) return 0;
  Free(request);
  return 1;
}

void OS_HTTP_AbortRequest(OS_HTTPRequest* request) {
  if (!request) return;
  // The state must change before the wakeup: a worker woken first could still read Running and go
  // back to sleep for up to a second.
  HTTP_Pthread_SetState(&request->core, kHTTPState_Cancelled);
  curl_multi_wakeup(request->multi);
  HTTP_Pthread_Dispose(&request->core);
  Free(request);
}
