// External 8-bit strings. Counts come from documents, so a string is measured against its
// buffer before any byte of it is converted.
#include "books/external_strings.h"

#include <algorithm>
#include <cstdint>

#include "books/archive_fields.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_text.h"
#include "porvane/text/text_convert.h"
#include "porvane/text/utf16char.h"

namespace {

constexpr int32_t kCountBytes = 2;

// Two count bytes and the NUL make 3, and one more rounds up to even once the low bit is cleared:
// 4 bytes of text give 8, 5 also give 8, and none gives 4.
int32_t ExternalSize(int32_t bytes) { return (bytes + 4) & ~1; }

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }

// The UTF-16 length of the counted bytes; written to the destination when given.
int32_t ConvertExternalStringToUTF16(char16_t* destination, const uint8_t* bytes, int32_t count, int32_t encoding,
                                     int32_t* lossy) {
  int32_t lost = 0;
  const int32_t units = TextConvert_ConvertCharacterRun(destination, kTextEncoding_UTF16, bytes, count, encoding, &lost);
  // Counted bytes that yield no text at all are a loss even if the converter reported none. The
  // caller's flag is only ever raised here, so the caller must clear it first.
  if (units == 0 && count > 0) lost = 1;
  if (lossy && lost) *lossy = 1;
  return units;
}

}  // namespace

int32_t ExternalizeUTF16StringAs8Bit(uint8_t* destination, int32_t encoding, const char16_t* text, int32_t length,
                                     int32_t* lossy) {
  Porvane_Assert(encoding != kTextEncoding_UTF16, 2, "ExternalizeUTF16StringAs8Bit() can only externalize 8-bit encodings.");
  if (length == 0) length = UTF16char_strlen(text);
  int32_t lost = 0;
  int32_t bytes = length > 0 ? TextConvert_ConvertCharacterRun(nullptr, encoding, text, length, kTextEncoding_UTF16, &lost) : 0;
  if (bytes == 0 && length > 0) lost = 1;
  // A count holds 65,535 bytes: a longer text keeps its first whole characters that fit.
  while (bytes > kExternalStringMaxBytes) {
    lost = 1;
    // Drops a quarter of the excess in units, since one unit may take several bytes, then measures
    // again. At 65,935 bytes the excess is 400, so 100 units go. At least one unit goes each time,
    // so the loop ends.
    length -= std::max(1, (bytes - kExternalStringMaxBytes) / 4);
    // A cut between the halves of a surrogate pair would leave a lone half, so the first half goes
    // too.
    if (length > 0 && IsHighSurrogate(text[length - 1])) --length;
    int32_t ignored = 0;
    bytes = length > 0 ? TextConvert_ConvertCharacterRun(nullptr, encoding, text, length, kTextEncoding_UTF16, &ignored) : 0;
  }
  if (lossy) *lossy = lost;
  if (destination) {
    LE_Put16(destination, static_cast<uint16_t>(bytes));
    if (bytes > 0) {
      int32_t ignored = 0;
      TextConvert_ConvertCharacterRun(destination + kCountBytes, encoding, text, length, kTextEncoding_UTF16, &ignored);
    }
    destination[kCountBytes + bytes] = 0;
    // After an even count the NUL sits at an even offset and a pad byte must follow: 4 bytes of
    // text occupy offsets 2 to 5, the NUL 6 and the pad 7.
    if ((bytes & 1) == 0) destination[kCountBytes + bytes + 1] = 0;
  }
  return ExternalSize(bytes);
}

int32_t InternalizeExternal8BitString(char16_t* destination, const uint8_t* string, int32_t available,
                                      int32_t encoding, int32_t* lossy) {
  if (lossy) *lossy = 0;
  if (available < kCountBytes) return 0;
  const int32_t count = LE_Get16(string);
  // The count is checked before any text byte is read; the NUL is not required to be among the
  // available bytes. Since a valid empty string returns 1, a result of 0 means failure alone.
  if (count > available - kCountBytes) return 0;
  const int32_t units = ConvertExternalStringToUTF16(destination, string + kCountBytes, count, encoding, lossy);
  if (destination) destination[units] = 0;
  return units + 1;
}

// Finds the end by the NUL and does not read the count, so the scan starts past the count bytes,
// which may themselves be zero.
const uint8_t* AdvanceBeyondExternalString(const uint8_t* string, const uint8_t* end) {
  Porvane_Assert((reinterpret_cast<uintptr_t>(string) & 1) == 0, 1,
                 "AdvanceBeyondExternalString was passed an odd source pointer.");
  Porvane_Assert((reinterpret_cast<uintptr_t>(end) & 1) == 0, 1,
                 "AdvanceBeyondExternalString was passed an odd end-limit pointer.");
  if (end - string <= kCountBytes) return nullptr;
  for (const uint8_t* at = string + kCountBytes; at < end; ++at) {
    if (*at != 0) continue;
    // Rounds the offset after the NUL up to even: a NUL at offset 6 or at 7 leads to 8.
    const uint8_t* next = string + ((at - string + 2) & ~static_cast<ptrdiff_t>(1));
    return next < end ? next : nullptr;
  }
  return nullptr;
}
