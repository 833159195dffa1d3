// Text-encoding services: the core's encoding numbers (0-134; 8 is UTF-16, the core's own
// text, 9 UTF-8, 3 Windows Latin 1, 2 Mac Roman) mapped to code pages, and conversions
// between UTF-16 and the 8-bit encodings.
#pragma once

#include <cstdint>

constexpr int32_t kTextEncodingCount = 135;
constexpr int32_t kTextEncoding_UTF16 = 8;
constexpr int32_t kTextEncoding_UTF8 = 9;
constexpr int32_t kTextEncoding_WindowsLatin1 = 3;

// One row per encoding number: its code page (0 when it has none) and whether the
// preferences offer it as the encoding of older documents.
struct TextConversionInfo {
  uint32_t codePage;
  uint32_t listed;
};
extern const TextConversionInfo gTextConversionInfo[kTextEncodingCount];

// The encoding's code page; one without a code page logs and gives the code page of the
// default text encoding.
uint32_t ConvertPorvaneEncodingToCodepage(int32_t encoding);
// The first encoding with that code page, 3 when none has it.
int32_t ConvertCodepageToPorvaneEncoding(uint32_t codePage);
// The encoding of the system's 8-bit text (the locale's character set).
int32_t OS_GetDefaultTextEncoding();
// 1 when the encoding has a code page that this system can convert.
int OS_TextConvert_IsLocallySupportedEncoding(int32_t encoding);
// Converts a terminated UTF-8 path into path (at most 259 units and a terminator); 29 when
// nothing was converted, else 0.
int32_t OS_ConvertUTF8ToPath(char16_t* path, const char* utf8);

// Both conversions follow one buffer convention. With buffer null they only count the
// result; with *buffer null they allocate the result with Porv_malloc and hand it over
// (freed again when nothing was converted); otherwise they write into *buffer, at most
// capacity units (0: no limit), failing with 0 when it does not fit. The result is the
// number of units produced, 0 for an empty input or a failure, never terminated. The
// lossy flag, when given, reports input that had no exact counterpart.

// 8-bit text in the encoding to UTF-16; invalid sequences become U+FFFD.
int32_t OS_TextConvert_ConvertToUTF16(const char* text, int32_t byteCount, int32_t encoding, char16_t** buffer,
                                      int32_t capacity, int32_t* lossy);
// UTF-16 to 8-bit text in the encoding; characters it lacks become its default character
// ("?"), never a look-alike.
int32_t OS_TextConvert_ConvertTo8BitText(const char16_t* text, int32_t count, char** buffer, int32_t capacity,
                                         int32_t encoding, int32_t* lossy);
