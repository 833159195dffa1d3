// Starting the editing of a new caption, in the least form the sketch's mouse needs until
// captions can be made: the request is only remembered.
#pragma once

#include <cstdint>

// A new caption at (x, y) of the width and height (0: sized to its text), its editing
// started. Returns a result code; until captions exist nothing is made and 0 is returned.
int32_t Caption_CommenceNewCaptionEditing(int32_t x, int32_t y, int32_t width, int32_t height);

// Tests only: the requests made so far and the last one; taking them forgets them.
struct CaptionNewRequest {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};
int32_t Caption_Debug_TakeNewCaptionRequests(CaptionNewRequest* last);
