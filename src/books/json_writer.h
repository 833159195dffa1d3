// The streaming JSON writer of the web export and the template expander of its page. The
// writer emits one value at a time straight into a stream; its container stack is a chain of
// caller-owned saved states, so it allocates nothing of its own. Containers open lazily at
// their first item: a named container that gets no item leaves no trace at all, key
// included. Every routine answers 0, the stream's error, or 100 when memory runs out, and
// stops at the first failing write.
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

// Keeps the first error of a chain of writer calls (r << JSON_WriteKey(...) << ...): the
// calls of a chain all run, and the code of the first that failed is the chain's.
struct JSONResult {
  int32_t code = 0;
  JSONResult& operator<<(int32_t e) {
    if (code == 0) code = e;
    return *this;
  }
  bool ok() const { return code == 0; }
};

// JSON_Container kinds.
constexpr int32_t kJSON_BeginObject = 0;
constexpr int32_t kJSON_BeginArray = 1;
constexpr int32_t kJSON_EndObject = 2;
constexpr int32_t kJSON_EndArray = 3;

// Begins (kinds 0, 1) or ends (2, 3) a container. A begin keeps the writer's state in the
// saved state, which must be handed again to the matching end; the name (kept, not copied)
// is the container's key in an object, none in an array or for the outermost value. Nothing
// is written at a begin.
int32_t JSON_Container(JSONWriter* writer, JSONSavedState* saved, const char* name, int32_t kind);
// Opens the current container if it is not yet open, then the separator and indentation of
// one more item. An unnamed container inside an array needs this on the array first.
int32_t JSON_BeginItem(JSONWriter* writer);
// A quoted, escaped key and " : ".
int32_t JSON_WriteKey(JSONWriter* writer, const char* name);
int32_t JSON_WriteKeyUTF16(JSONWriter* writer, const char16_t* name);
int32_t JSON_BeginKeyedItem(JSONWriter* writer, const char* name);
int32_t JSON_BeginKeyedItemUTF16(JSONWriter* writer, const char16_t* name);
// An item keyed by the quoted integer whose value is the quoted text.
int32_t JSON_WriteIntegerKeyedItem(JSONWriter* writer, int32_t number, const char* text);

// Values. A double is written with 17 significant digits and a point whatever the locale;
// infinities and NaN are quoted (JSON has no bare form of them). Strings are quoted and
// escaped; UTF-16 text is converted to UTF-8 first, and a null UTF-16 text is "".
int32_t JSON_WriteBool(JSONWriter* writer, int32_t value);
int32_t JSON_WriteInteger(JSONWriter* writer, int32_t value);
int32_t JSON_WriteQuotedInteger(JSONWriter* writer, int32_t value);
int32_t JSON_WriteDouble(JSONWriter* writer, double value);
int32_t JSON_WriteString(JSONWriter* writer, const char* text);
int32_t JSON_WriteStringUTF16(JSONWriter* writer, const char16_t* text);
// The text as it is (already formatted by the caller), and one byte as it is.
int32_t JSON_WriteRaw(JSONWriter* writer, const char* text);
int32_t JSON_WriteChar(JSONWriter* writer, char c);
// Escaped text without quotation marks.
int32_t JSON_WriteEscaped(JSONWriter* writer, const char* text);
int32_t JSON_WriteEscapedUTF16(JSONWriter* writer, const char16_t* text);

// Keyed items: JSON_BeginKeyedItem and one value.
int32_t JSON_WriteBoolItem(JSONWriter* writer, const char* name, int32_t value);
int32_t JSON_WriteIntegerItem(JSONWriter* writer, const char* name, int32_t value);
int32_t JSON_WriteDoubleItem(JSONWriter* writer, const char* name, double value);
int32_t JSON_WriteStringItem(JSONWriter* writer, const char* name, const char* text);
int32_t JSON_WriteStringUTF16Item(JSONWriter* writer, const char* name, const char16_t* text);

// Writes the 8-bit text escaped, without quotation marks: quotation mark, reverse solidus,
// solidus, backspace, form feed, line feed, carriage return and tab by their two-character
// escapes, the other control bytes as \u00XX, every other byte unchanged (UTF-8 sequences
// pass as they are). 0 or the stream's error.
int32_t JSON_StreamWriteEscaped(StreamID stream, const char* text);
// The UTF-16 text converted to UTF-8 and written escaped, without quotation marks. A null
// text writes nothing and succeeds; 100 when the conversion yields nothing.
int32_t JSON_WriteEscapedUTF16String(StreamID stream, const char16_t* text);

// (stream, placeholder index, user data): writes the placeholder's replacement into the
// stream. What it answers is not read; failures travel in the user data.
using TemplateCallback = int32_t (*)(StreamID stream, int32_t placeholder, void* userData);
// Copies the text into the stream, each occurrence of a placeholder replaced by what the
// callback writes for it: the earliest occurrence first, on a tie the placeholder listed
// first; text a callback writes is not searched again.
void Template_Expand(const char* text, StreamID stream, const char* const* placeholders, int32_t count,
                     TemplateCallback callback, void* userData);
