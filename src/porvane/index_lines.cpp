// Collection-index lines. Every line is its own block and every value its own converted
// copy, both freed before the next line, so the reader holds nothing between calls.
#include "porvane/index_lines.h"

#include "porvane/memory/gmem.h"
#include "porvane/text/text_convert.h"
#include "porvane/text/utf16char.h"

namespace {

// Reads a stream line by line, cuts each line up in place and passes the pieces to a callback. The
// first non-zero value, whether from the stream, the callback or a failed conversion, ends the
// loop, so a callback that answers 100 looks like a memory failure.
constexpr int32_t kNoMemory = 100;

// Hands one trimmed line to the procedure when it is a header or a key line.
int32_t HandLine(char16_t* line, IndexLineProc proc, void* userData) {
  const int32_t length = UTF16char_strlen(line);
  // Tested before the search for "=", so "[a=b]" is a section named "a=b"; "[]" gives an empty
  // name.
  if (length >= 2 && line[0] == u'[' && line[length - 1] == u']') {
    line[length - 1] = 0;
    const IndexLineRecord record = {kIndexLine_Section, line + 1, nullptr};
    return proc(&record, userData);
  }
  // Only the first "=" splits the line: "a=b=c" gives key "a" and value "b=c".
  char16_t* equals = const_cast<char16_t*>(UTF16char_strchr(line, u'='));
  if (!equals) return 0;
  *equals = 0;
  const char16_t* key = RDB_TrimWhitespace(line);
  char16_t* value = RDB_TrimWhitespace(equals + 1);
  if (*value == u'"') {
    ++value;
    const int32_t valueLength = UTF16char_strlen(value);
    // The quotes go after trimming, so blanks inside them survive, and before unescaping, so an
    // escaped quote is not taken for the closing one. A value of one lone quote is empty by now,
    // hence the length test.
    if (valueLength > 0 && value[valueLength - 1] == u'"') value[valueLength - 1] = 0;
  }
  RDB_UnescapeValue(value);
  // Converting after unescaping also covers line breaks that were written as escapes.
  char16_t* native = TextConvert_ConvertToNativeLinebreaks(value);
  if (!native) return kNoMemory;
  const IndexLineRecord record = {kIndexLine_Key, key, native};
  const int32_t answer = proc(&record, userData);
  Porv_free(native);
  return answer;
}

}  // namespace

int32_t RDB_ParseIndexLines(StreamID stream, int32_t encoding, IndexLineProc proc, void* userData) {
  int32_t result = 0;
  while (result == 0) {
    MemRef line = kNullMemRef;
    const int32_t read = StreamReadTextLine(stream, &line, encoding, nullptr);
    if (read) {
      if (line) GMem_DisposeHandle(line);
      return read == kStreamEndOfData ? 0 : read;
    }
    {
      // The inner scope ends the lock before the block is disposed of.
      GMem_LockScope lock(line);
      result = HandLine(RDB_TrimWhitespace(GMem_Ptr<char16_t>(line)), proc, userData);
    }
    GMem_DisposeHandle(line);
  }
  return result;
}

// Answers a pointer into the same text, so a block must be freed through its original pointer, not
// this one.
char16_t* RDB_TrimWhitespace(char16_t* text) {
  while (*text && UTF16char_isspace(*text)) ++text;
  int32_t length = UTF16char_strlen(text);
  while (length > 0 && UTF16char_isspace(text[length - 1])) text[--length] = 0;
  return text;
}

void RDB_UnescapeValue(char16_t* text) {
  char16_t* out = text;
  // An escape shrinks from two units to one, so the write position never overtakes the read
  // position.
  for (const char16_t* in = text; *in; ++in) {
    if (*in != u'\\') {
      *out++ = *in;
      continue;
    }
    const char16_t next = *++in;
    // Leaves the loop before its increment could step past the terminator.
    if (!next) break;
    switch (next) {
      case u'a': *out++ = 7; break;
      case u'b': *out++ = 8; break;
      case u'f': *out++ = 12; break;
      case u'n': *out++ = 10; break;
      case u'r': *out++ = 13; break;
      case u't': *out++ = 9; break;
      case u'v': *out++ = 11; break;
      default: *out++ = next;
    }
  }
  *out = 0;
}
