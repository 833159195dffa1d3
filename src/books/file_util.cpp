// Document results and the names of new documents. Names are built in a buffer of 256
// units and only then copied to the caller's, so a generated name is checked for being free
// exactly as the caller will hold it.
#include "books/file_util.h"

#include <algorithm>

#include "mfs/mfs_template_params.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_books.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/utf16char.h"

namespace {

constexpr int32_t kNameTable = 3;
constexpr uint16_t kUntitledEntry = 9;   // "Untitled ^A"
constexpr uint16_t kCopyEntry = 10;      // "^A copy"
constexpr uint16_t kNumberedCopyEntry = 11;  // "^A copy ^B"
constexpr int32_t kNameBuffer = kFileNameLimit + 1;
constexpr int32_t kExtensionLength = 4;  // ".fgx": a full stop and three characters
const char16_t kDocumentExtension[] = u".fgx";

// Shared by all untitled names and only counted up until it is reset, so a number once tried is
// not offered again.
int32_t sUntitledCounter = 0;

// A string that cannot be loaded leaves an empty template instead of an unset buffer.
void LoadTemplate(uint16_t entry, char16_t* buffer) {
  if (!OS_GetStringAsUTF16(kNameTable, entry, buffer, kNameBuffer)) buffer[0] = 0;
}

// The name as the caller's buffer will hold it.
void Fit(const char16_t* name, char16_t* buffer, int32_t capacity) {
  if (capacity > 0) UTF16char_strlcpy(buffer, name, std::min(capacity, kNameBuffer));
}

// The template with ^A the first length units of the base and ^B the number (none when 0)
// into out (twice the name buffer, so that the base is never left out); its length.
int32_t Expand(const char16_t* templateText, const char16_t* base, int32_t length, int32_t number, char16_t* out) {
  char16_t part[kNameBuffer];
  // The size given includes the terminator, so exactly the first length units of the base are
  // taken.
  UTF16char_strlcpy(part, base, length + 1);
  const TemplateParameter params[2] = {{kParam_UTF16String, 0, 0, part}, {kParam_Integer, number, 0, nullptr}};
  UTF16_SubstituteParametersByArray(templateText, out, params, number ? 2 : 1, 2 * kNameBuffer);
  return UTF16char_strlen(out);
}

// The copy name for the number (0: the unnumbered one), its base shortened until the whole
// name fits the limit; the number and extension always survive, so candidates differ.
void CopyCandidate(const char16_t* templateText, const char16_t* base, const char16_t* extension, int32_t number,
                   int32_t limit, char16_t* out) {
  const int32_t extensionLength = UTF16char_strlen(extension);
  char16_t expanded[2 * kNameBuffer];
  int32_t length = std::min(UTF16char_strlen(base), kFileNameLimit);
  int32_t total = Expand(templateText, base, length, number, expanded) + extensionLength;
  while (total > limit && length > 0) {
    // Shortens the base by the whole overrun at once. With a limit of 255, a base of 255 units, "
    // copy" and ".fgx" make 264, so the base drops to 246 and the total is 255. Splitting a pair
    // costs one more unit. The loop also ends when the base is used up.
    length = std::max(0, length - (total - limit));
    if (length > 0 && base[length - 1] >= 0xD800 && base[length - 1] < 0xDC00) --length;  // keep pairs whole
    total = Expand(templateText, base, length, number, expanded) + extensionLength;
  }
  UTF16char_strlcpy(out, expanded, kNameBuffer);
  UTF16char_strlcat(out, extension, kNameBuffer);
}

}  // namespace

bool File_ErrorIsFatal(int32_t code) { return code > kFileErr_FatalAbove; }

// Keeps the highest code seen and answers for that one, not for the code just passed: after a
// fatal error, a later 0 still returns true.
bool File_AccumulateError(int32_t* result, int32_t code) {
  if (code > *result) *result = code;
  return File_ErrorIsFatal(*result);
}

void File_GenerateUniqueUntitledName(char16_t* buffer, int32_t capacity) {
  char16_t templateText[kNameBuffer];
  LoadTemplate(kUntitledEntry, templateText);
  Porvane_Assert(UTF16char_strlen(templateText) + 2 < capacity, 2,
                 "File_GenerateUniqueUntitledName() may not have room to build this filename.");
  char16_t name[kNameBuffer];
  do {
    // Counting comes before the test, so the first name after a reset carries 1, and each taken
    // name moves on to the next number.
    ++sUntitledCounter;
    const TemplateParameter number = {kParam_Integer, sUntitledCounter, 0, nullptr};
    UTF16_SubstituteParametersByArray(templateText, name, &number, 1, kNameBuffer);
    Fit(name, buffer, capacity);
  } while (!OS_DocumentNameIsFree(buffer));
}

// Replaces the name in place. "Plan.fgx" becomes "Plan copy.fgx", or "Plan copy 2.fgx" if that is
// taken, and so on upward. The caller's buffer is left alone until a free candidate is found, and
// a capacity of 1 or less changes nothing.
void File_GenerateUniqueCopyName(char16_t* name, int32_t capacity) {
  const int32_t limit = std::min(capacity - 1, kFileNameLimit);
  if (limit <= 0) return;
  char16_t base[kNameBuffer];
  char16_t extension[kExtensionLength + 1] = {0};
  UTF16char_strlcpy(base, name, kNameBuffer);
  const int32_t length = UTF16char_strlen(base);
  // Any full stop followed by exactly three characters counts as an extension, not only the
  // document's own. A name that is nothing but an extension is kept as the base.
  if (length > kExtensionLength && base[length - kExtensionLength] == u'.') {
    UTF16char_strcpy(extension, base + length - kExtensionLength);
    base[length - kExtensionLength] = 0;
  }
  char16_t templateText[kNameBuffer];
  char16_t candidate[kNameBuffer];
  LoadTemplate(kCopyEntry, templateText);
  CopyCandidate(templateText, base, extension, 0, limit, candidate);
  if (!OS_DocumentNameIsFree(candidate)) {
    LoadTemplate(kNumberedCopyEntry, templateText);
    for (int32_t number = 2;; ++number) {
      CopyCandidate(templateText, base, extension, number, limit, candidate);
      if (OS_DocumentNameIsFree(candidate)) break;
    }
  }
  UTF16char_strlcpy(name, candidate, limit + 1);
}

// Looks for the document extension after the last slash and takes the name characters before it: a
// last part of "get?f=Plan.fgx&x=1" gives "Plan.fgx", because "=" stops the walk back. A name
// already in use goes through the copy naming. Without a slash or a usable match the result is an
// untitled name.
void File_GenerateFileNameFromURL(const char16_t* url, char16_t* buffer, int32_t capacity) {
  const char16_t* slash = nullptr;
  for (const char16_t* at = url; *at; ++at)
    if (*at == u'/') slash = at;
  if (slash) {
    for (const char16_t* at = slash + 1; *at; ++at) {
      const char16_t* after = File_MatchExtension(at, kDocumentExtension);
      if (!after) continue;
      const char16_t* start = at;
      while (start > slash + 1 && File_IsFileNameChar(start[-1])) --start;
      // At least two name characters must stand before the extension; otherwise the search goes on
      // behind this match.
      if (at - start >= 2) {
        char16_t name[kNameBuffer];
        const int32_t units = static_cast<int32_t>(std::min<ptrdiff_t>(after - start, kFileNameLimit));
        UTF16char_strlcpy(name, start, units + 1);
        Fit(name, buffer, capacity);
        if (!OS_DocumentNameIsFree(buffer)) File_GenerateUniqueCopyName(buffer, capacity);
        return;
      }
      // The loop's own increment then lands on the first unit after the extension.
      at = after - 1;
    }
  }
  File_GenerateUniqueUntitledName(buffer, capacity);
}

// The hyphen, space and full stop are not included, so "my-plan.fgx" in an address gives
// "plan.fgx". Percent signs are, so escapes stay in the name undecoded.
bool File_IsFileNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'%' ||
         c == u'\'' || c == u'_';
}

const char16_t* File_MatchExtension(const char16_t* text, const char16_t* extension) {
  // Text that ends early fails on its terminator, so nothing is read beyond it. On success the
  // result points just after the extension.
  for (; *extension; ++text, ++extension)
    if (*text != UTF16char_tolower(*extension)) return nullptr;
  return text;
}

void File_Debug_ResetUntitledCounter() { sUntitledCounter = 0; }

namespace {

// The one stream whose length is remembered between the begin and end calls; 0 means none.
StreamID sReadStream = 0;
uint32_t sReadLength = 0;

}  // namespace

void File_BeginReadingStream(StreamID stream) {
  // Cleared first, so that a length that cannot be read leaves nothing remembered. The stream must
  // not change its length until File_EndReadingStream, since the stored value is not refreshed.
  sReadStream = 0;
  if (StreamGetLength(stream, &sReadLength) == 0) sReadStream = stream;
}

void File_EndReadingStream() { sReadStream = 0; }

int32_t File_GetStreamLength(StreamID stream, uint32_t* length) {
  // The second test keeps a stream id of 0 from matching the empty state and getting an old
  // length.
  if (stream == sReadStream && sReadStream != 0) {
    *length = sReadLength;
    return 0;
  }
  return StreamGetLength(stream, length);
}

int32_t File_SkipTriple(StreamID id, uint32_t* key) {
  uint32_t position = 0, length = 0, size = 0, padded = 0, found = 0;
  int32_t result = StreamGetPosition(id, &position);
  if (!result) result = File_GetStreamLength(id, &length);
  if (!result) result = StreamReadTripleHeader(id, &found, &size, &padded);
  if (result) return result;
  // Added in 64 bits because the padded size comes from the stream: at position 100 a size of
  // 0xFFFFFFF8 would wrap to 100 in 32 bits and seem to fit. On failure the position goes back to
  // the header and the key is not set.
  if (static_cast<uint64_t>(position) + 8u + padded > length) {
    StreamSeekByte(id, position, 0);
    return kFileErr_EndOfStream;
  }
  if (key) *key = found;
  return padded ? StreamSeekByte(id, position + 8u + padded, 0) : 0;
}

// Copies at most capacity bytes but reports the full size, so a caller sees a cut when the size
// exceeds its capacity.
int32_t File_ReadTripleInto(StreamID id, uint32_t* key, uint32_t* size, void* buffer, uint32_t capacity) {
  uint32_t position = 0, length = 0, found = 0, bytes = 0, padded = 0;
  int32_t result = StreamGetPosition(id, &position);
  if (!result) result = File_GetStreamLength(id, &length);
  if (!result) result = StreamReadTripleHeader(id, &found, &bytes, &padded);
  if (result) return result;
  if (static_cast<uint64_t>(position) + 8u + padded > length) {
    StreamSeekByte(id, position, 0);
    return kFileErr_EndOfStream;
  }
  if (key) *key = found;
  if (size) *size = bytes;
  const uint32_t taken = std::min(bytes, capacity);
  if (taken && (result = StreamReadBytes(id, buffer, taken))) return result;
  // Skips what was not copied, padding included, so the stream stands at the next header: from
  // position 100, a padded size of 12 with 4 bytes taken leads to 120.
  return padded > taken ? StreamSeekByte(id, position + 8u + padded, 0) : 0;
}
