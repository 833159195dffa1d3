// Web requests of the platform: one transfer on its own worker thread, polled from the user
// interface thread. Only http and https are spoken, on redirects too; certificates are
// checked; a body larger than the download limit is refused while it arrives.
#pragma once

#include <cstdint>

#include "porvane/http_request.h"

struct OS_HTTPRequest;

constexpr int32_t kHTTP_ModeGet = 1;

// Starts fetching the URL (mode 1, a GET; connectTimeout in milliseconds, 0 for the
// platform's own). The request, or none with *error set (100 memory, 101 no worker, 404 a
// URL that cannot be fetched).
OS_HTTPRequest* OS_HTTP_StartRequest(const char16_t* url, int32_t mode, int32_t connectTimeout, int32_t* error,
                                     int32_t unused);
// Whether the request has ended; when it has, *status holds the outcome (state 1 and the
// received bytes, which then belong to the caller, or the error code) and the request is
// freed: it must not be used again.
int OS_HTTP_PollRequest(OS_HTTPRequest* request, HTTP_Result* status);
// Cancels the request, waits for its worker and frees it.
void OS_HTTP_AbortRequest(OS_HTTPRequest* request);
