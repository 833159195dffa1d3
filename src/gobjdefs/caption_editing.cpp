// New captions, least form: a caption needs its text kind and the notation session, which
// come later; the request is kept so that its callers can be seen to ask for the right one.
#include "gobjdefs/caption_editing.h"

namespace {
int32_t gRequestCount = 0;
CaptionNewRequest gLastRequest = {};
}  // namespace

int32_t Caption_CommenceNewCaptionEditing(int32_t x, int32_t y, int32_t width, int32_t height) {
  ++gRequestCount;
  gLastRequest = CaptionNewRequest{x, y, width, height};
  return 0;
}

int32_t Caption_Debug_TakeNewCaptionRequests(CaptionNewRequest* last) {
  const int32_t count = gRequestCount;
  if (last) *last = gLastRequest;
  gRequestCount = 0;
  gLastRequest = CaptionNewRequest{};
  return count;
}
