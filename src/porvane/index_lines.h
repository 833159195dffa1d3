// The line reader of document-collection indexes: INI-like text cut into section headers
// ("[name]") and key lines ("key = value", the value optionally in double quotes and with
// backslash escapes). Lines of any other form are ignored.
#pragma once

#include <cstdint>

#include "porvane/stream.h"

constexpr int32_t kIndexLine_Section = 0;
constexpr int32_t kIndexLine_Key = 1;

// One useful line; the texts live only during the call.
struct IndexLineRecord {
  int32_t type;          // kIndexLine_Section or kIndexLine_Key
  const char16_t* name;  // the section name, or the key
  const char16_t* value; // the value of a key line (native line breaks); null for a section
};
// Answers 0 to go on; anything else stops the reading and becomes its result.
using IndexLineProc = int32_t (*)(const IndexLineRecord* line, void* userData);

// Reads the stream's lines in the encoding and hands each header and key line to the
// procedure. 0 at the end of the stream, the procedure's non-zero answer, a stream error, or
// 100 when memory runs out.
int32_t RDB_ParseIndexLines(StreamID stream, int32_t encoding, IndexLineProc proc, void* userData);
// The text without leading white space; trailing white space is overwritten with 0.
char16_t* RDB_TrimWhitespace(char16_t* text);
// Decodes backslash escapes in place: \a \b \f \n \r \t \v give their control characters,
// a backslash before any other character gives that character, one at the end is dropped.
void RDB_UnescapeValue(char16_t* text);
