// Web requests of the platform: one transfer on its own worker thread, polled from the user
// interface thread. Only http and https are spoken, on redirects too (at most 10 of them);
// certificates are checked; a body larger than the download limit is refused while it
// arrives, and a transfer that receives nothing for the stall time ends as timed out.
#pragma once

#include <cstdint>

#include "porvane/http_request.h"

struct OS_HTTPRequest;

constexpr int32_t kHTTP_ModeGet = 1;

// Starts fetching the URL (canonicalised first when canonicalise is set, as the core's
// fetch asks; connectTimeout in milliseconds, 0 for the platform's own). The request, or none with *error set (100 memory, 101 no worker, 404 a
// URL that cannot be fetched).
OS_HTTPRequest* OS_HTTP_StartRequest(const char16_t* url, int32_t canonicalise, int32_t connectTimeout, int32_t* error,
                                     int32_t unused);
// The same with a cap of the request's own on the body: maxBytes (0 or less for none); the
// download limit of the platform still holds where it is lower.
OS_HTTPRequest* OS_HTTP_StartBoundedRequest(const char16_t* url, int32_t canonicalise, int32_t connectTimeout,
                                            int64_t maxBytes, int32_t* error);
// Whether the request has ended; when it has, *status holds the outcome (state 1 and the
// received bytes, which then belong to the caller, or the error code) and the request is
// freed: it must not be used again.
int OS_HTTP_PollRequest(OS_HTTPRequest* request, HTTP_Result* status);
// Cancels the request, waits for its worker and frees it.
void OS_HTTP_AbortRequest(OS_HTTPRequest* request);
// The error code of a transfer that failed (the transfer library's code and the system's
// error number): 407 the host name did not resolve ("That server is unavailable."), 409 a
// time-out, 406 no network, 100 memory, else 404 ("That URL cannot currently be accessed.").
int32_t WinINetErrorToHTTPStatus(int32_t transferError, int32_t osError);
// A canonical copy of the URL (escapes decoded and encoded again) in a new block
// (Porv_malloc, tag "CreateCanonicalURL"), or none when the URL does not parse.
char16_t* CreateCanonicalURL(const char16_t* url);
// The bytes of the URL's copy in the system's web cache: always none, as there is no cache.
MemRef Win_ReadURLCacheEntry(const char16_t* url);
