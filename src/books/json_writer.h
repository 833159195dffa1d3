// The streaming JSON writer's state and its escaping routines on a bare stream. The writer
// emits one value at a time straight into a stream; its container stack is a chain of
// caller-owned saved states, so it allocates nothing of its own.
#pragma once

#include <cstdint>

#include "porvane/stream.h"

struct JSONSavedState;

struct JSONWriter {
  int32_t streamID;           // the output stream
  int32_t itemCount;          // items already begun in the current container
  int32_t indent;             // spaces before each item of the current container
  int32_t containerKind;      // 0 object, 1 array
  const char* pendingName;    // the key of the current container in its parent, or none
  JSONSavedState* savedLink;  // the enclosing container's state
  void* context;              // the writer's user's; never read here
};

struct JSONSavedState {
  int32_t itemCount;
  int32_t indent;
  int32_t containerKind;
  const char* pendingName;
  JSONSavedState* savedLink;
};

// Writes the 8-bit text with the eight JSON escapes (quotation mark, reverse solidus,
// solidus, backspace, form feed, line feed, carriage return, tab), without quotation marks;
// every other byte unchanged. 0 or the stream's error.
int32_t JSON_StreamWriteEscaped(StreamID stream, const char* text);
// The UTF-16 text converted to UTF-8 and written escaped, without quotation marks. A null
// text writes nothing and succeeds; 100 when the conversion yields nothing.
int32_t JSON_WriteEscapedUTF16String(StreamID stream, const char16_t* text);
