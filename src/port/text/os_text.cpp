// Text conversion between UTF-16 and the core's numbered 8-bit encodings, through ICU.
//
// Every encoding number names a code page (the table below, one row per number); a code
// page names an ICU converter. Converters are opened once per thread and reset before
// each use, since a converter carries state and must not be shared between threads.
// Undecodable input becomes U+FFFD, unencodable characters the code page's "?", and
// either is reported through the lossy flag; best-fit look-alikes are never used.
#include "porvane/os/os_text.h"

#include <langinfo.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"

// Turns an encoding number into a code page, the code page into this thread's ICU converter, and
// runs the text through it in either direction. Both public conversions install a callback that
// records losses, then hand a conversion step to one shared routine, which counts, allocates or
// fills the caller's buffer. A result of 0 means empty input or failure. In the table the index is
// the encoding number, so rows must keep their places, and code page 0 marks a number without a
// conversion of its own, which falls back to the default encoding.
const TextConversionInfo gTextConversionInfo[kTextEncodingCount] = {
    {0, 0},  // 0
    {0, 0},  // 1
    {10000, 1},  // 2
    {1252, 1},  // 3
    {10006, 1},  // 4
    {1251, 1},  // 5
    {0, 0},  // 6
    {0, 0},  // 7
    {0, 0},  // 8
    {65001, 0},  // 9
    {874, 1},  // 10
    {949, 1},  // 11
    {852, 1},  // 12
    {1253, 1},  // 13
    {10001, 1},  // 14
    {10002, 1},  // 15
    {10003, 1},  // 16
    {10004, 1},  // 17
    {10005, 1},  // 18
    {10006, 1},  // 19
    {10009, 1},  // 20
    {10010, 1},  // 21
    {10011, 1},  // 22
    {10012, 1},  // 23
    {10013, 1},  // 24
    {10014, 1},  // 25
    {10015, 1},  // 26
    {10016, 1},  // 27
    {10017, 1},  // 28
    {10018, 1},  // 29
    {10019, 1},  // 30
    {10020, 1},  // 31
    {10021, 1},  // 32
    {10022, 1},  // 33
    {10023, 1},  // 34
    {10024, 1},  // 35
    {10025, 1},  // 36
    {10026, 1},  // 37
    {10027, 1},  // 38
    {10028, 1},  // 39
    {10029, 1},  // 40
    {0, 0},  // 41
    {0, 0},  // 42
    {0, 0},  // 43
    {0, 0},  // 44
    {10081, 1},  // 45
    {10082, 1},  // 46
    {10079, 1},  // 47
    {10010, 1},  // 48
    {0, 0},  // 49
    {0, 0},  // 50
    {0, 0},  // 51
    {0, 0},  // 52
    {0, 0},  // 53
    {0, 0},  // 54
    {0, 0},  // 55
    {0, 0},  // 56
    {28591, 0},  // 57
    {28592, 0},  // 58
    {28593, 0},  // 59
    {28594, 0},  // 60
    {28595, 0},  // 61
    {28596, 0},  // 62
    {28597, 0},  // 63
    {28598, 0},  // 64
    {28599, 0},  // 65
    {28600, 0},  // 66
    {28603, 0},  // 67
    {28604, 0},  // 68
    {28605, 0},  // 69
    {0, 0},  // 70
    {437, 1},  // 71
    {737, 1},  // 72
    {775, 1},  // 73
    {850, 1},  // 74
    {851, 1},  // 75
    {855, 1},  // 76
    {857, 1},  // 77
    {860, 1},  // 78
    {861, 1},  // 79
    {862, 1},  // 80
    {863, 1},  // 81
    {864, 1},  // 82
    {865, 1},  // 83
    {866, 1},  // 84
    {869, 1},  // 85
    {932, 1},  // 86
    {936, 1},  // 87
    {950, 1},  // 88
    {1250, 1},  // 89
    {1254, 1},  // 90
    {1255, 1},  // 91
    {1256, 1},  // 92
    {1257, 1},  // 93
    {1258, 1},  // 94
    {1361, 1},  // 95
    {0, 0},  // 96
    {0, 0},  // 97
    {0, 0},  // 98
    {0, 0},  // 99
    {0, 0},  // 100
    {0, 0},  // 101
    {0, 0},  // 102
    {0, 0},  // 103
    {0, 0},  // 104
    {0, 0},  // 105
    {54936, 1},  // 106
    {0, 0},  // 107
    {0, 0},  // 108
    {0, 0},  // 109
    {0, 0},  // 110
    {0, 0},  // 111
    {50220, 1},  // 112
    {0, 0},  // 113
    {0, 0},  // 114
    {0, 0},  // 115
    {50227, 1},  // 116
    {0, 0},  // 117
    {50225, 1},  // 118
    {0, 0},  // 119
    {0, 0},  // 120
    {0, 0},  // 121
    {0, 0},  // 122
    {0, 0},  // 123
    {20866, 1},  // 124
    {0, 0},  // 125
    {52936, 1},  // 126
    {0, 0},  // 127
    {0, 0},  // 128
    {21866, 1},  // 129
    {0, 0},  // 130
    {0, 0},  // 131
    {0, 0},  // 132
    {0, 0},  // 133
    {0, 0},  // 134
};

namespace {

// 2^30 - 1, so that even two-byte units take 2147483646 bytes, which still fits a signed 32-bit
// size.
constexpr int32_t kUnlimitedUnits = 1073741823;
constexpr uint32_t kFallbackCodePage = 1252;

// The default branch builds names such as "windows-1252". A name ICU does not know makes ucnv_open
// fail, which Get records as null.
std::string ConverterNameOf(uint32_t codePage) {
  switch (codePage) {
    case 65001: return "UTF-8";
    case 28591: return "ISO-8859-1";
    case 28600: return "ISO-8859-10";
    case 28604: return "ISO-8859-14";
    case 50220: return "ISO-2022-JP";
    case 50225: return "ISO-2022-KR";
    case 50227: return "ISO-2022-CN";
    case 52936: return "HZ";
    case 54936: return "GB18030";
    default: return "windows-" + std::to_string(codePage);
  }
}

// The converters of this thread by code page; null for a code page this system lacks.
class ConverterCache {
 public:
  // Runs when the thread ends. The cache owns its converters, so callers of Get must not close
  // them.
  ~ConverterCache() {
    for (auto& [codePage, converter] : converters_)
      if (converter) ucnv_close(converter);
  }
  UConverter* Get(uint32_t codePage) {
    const auto found = converters_.find(codePage);
    // A stored null counts as found too, so a code page that failed to open is not tried again on
    // this thread.
    if (found != converters_.end()) return found->second;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = codePage ? ucnv_open(ConverterNameOf(codePage).c_str(), &status) : nullptr;
    // Warnings such as U_AMBIGUOUS_ALIAS_WARNING are not failures, so a converter opened with one
    // is kept.
    if (U_FAILURE(status)) converter = nullptr;
    // UTF-8 keeps ICU's own substitute, the bytes EF BF BD of U+FFFD, which it can encode; an
    // unpaired surrogate is written that way.
    if (converter && ucnv_getType(converter) != UCNV_UTF8) {
      UErrorCode ignored = U_ZERO_ERROR;
      ucnv_setSubstChars(converter, "?", 1, &ignored);  // the default character of the code pages
    }
    converters_.emplace(codePage, converter);
    return converter;
  }

 private:
  std::unordered_map<uint32_t, UConverter*> converters_;
};

UConverter* ConverterFor(int32_t encoding) {
  thread_local ConverterCache cache;
  return cache.Get(ConvertPorvaneEncodingToCodepage(encoding));
}

// ICU also calls the callbacks on reset and close, with the context of the last conversion, whose
// lossy pointer may no longer be valid by then. Both callbacks must therefore return on those
// reasons before they touch the context.
bool IsSubstitution(UConverterCallbackReason reason) {
  return reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR;
}

void MarkLossyToUnicode(const void* context, UConverterToUnicodeArgs* args, const char*, int32_t,
                        UConverterCallbackReason reason, UErrorCode* status) {
  if (!IsSubstitution(reason)) return;
  // The context is the caller's lossy pointer, null when the caller did not ask.
  if (context) *static_cast<int32_t*>(const_cast<void*>(context)) = 1;
  static const UChar kReplacement = 0xFFFD;
  *status = U_ZERO_ERROR;
  // The status arrives holding the decoding error; unless it is cleared first, this write does
  // nothing and the conversion stops. If the target is full, ICU keeps the unit in the converter
  // and delivers it on the next call.
  ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, status);
}

void MarkLossyFromUnicode(const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t length,
                          UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* status) {
  if (!IsSubstitution(reason)) return;
  if (context) *static_cast<int32_t*>(const_cast<void*>(context)) = 1;
  // The null context makes ICU substitute for illegal and irregular input as well as for
  // unassigned characters.
  UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codePoint, reason, status);
}

// One pass of a conversion. With out null it only counts; otherwise it writes at most limit
// units. Returns the units produced, or -1 on failure or when the output does not fit.
template <typename In, typename Out, typename Step>
int64_t RunConversion(const In* source, int32_t count, Out* out, int64_t limit, Step step) {
  const In* next = source;
  const In* end = source + count;
  UErrorCode status = U_ZERO_ERROR;
  // A full target counts as failure here: the overflow status gives -1, though the units that did
  // fit have been written.
  if (out) {
    Out* target = out;
    step(&target, out + limit, &next, end, &status);
    return U_SUCCESS(status) ? target - out : -1;
  }
  int64_t total = 0;
  Out scratch[512];
  // Counts in chunks: 1200 units come out as 512, 512 and 176, the first two steps ending in
  // overflow. The status is cleared each round because ICU returns at once on a failed one, while
  // next and the converter's state carry over, so the converter must not be reset in between.
  do {
    status = U_ZERO_ERROR;
    Out* target = scratch;
    step(&target, scratch + 512, &next, end, &status);
    total += target - scratch;
  } while (status == U_BUFFER_OVERFLOW_ERROR);
  return U_SUCCESS(status) ? total : -1;
}

// The buffer convention shared by both directions: count, allocate and hand over, or
// write into the caller's buffer. convert(out, limit) runs one pass and returns its count.
template <typename Out, typename Convert, typename Repair>
int32_t ConvertWithBuffer(Out** buffer, int32_t capacity, const char* tag, Convert convert, Repair repair) {
  // Count only: capacity is ignored, and a failure or a count above the limit gives 0.
  if (!buffer) {
    const int64_t n = convert(static_cast<Out*>(nullptr), 0);
    return n > 0 && n <= kUnlimitedUnits ? static_cast<int32_t>(n) : 0;
  }
  int64_t limit = capacity > 0 ? capacity : kUnlimitedUnits;
  // Measuring is needed to size an allocation or when no capacity was given. With capacity 10 and
  // a measured 12, the call returns 0 before allocating. A caller's buffer with a positive
  // capacity skips this pass and relies on the overflow check of the writing pass.
  if (!*buffer || capacity <= 0) {
    const int64_t measured = convert(static_cast<Out*>(nullptr), 0);
    if (measured <= 0 || measured > limit) return 0;
    limit = measured;
  }
  Out* out = *buffer;
  const bool allocated = !out;
  if (allocated) {
    // Sized exactly to the measured units; there is a terminator only if the source included one.
    out = static_cast<Out*>(Porv_malloc(static_cast<size_t>(limit) * sizeof(Out), tag));
    if (!out) return 0;
  }
  const int64_t n = convert(out, limit);
  if (n <= 0) {
    if (allocated) Porv_free(out);
    return 0;
  }
  // Repair may change units but not their number, so n and the measured count stay valid. *buffer
  // is set after it, so a failed call leaves a null pointer null.
  repair(out, static_cast<int32_t>(n));
  if (allocated) *buffer = out;
  return static_cast<int32_t>(n);
}

// Windows code page of a character set name of the C library, 0 when there is none.
uint32_t CodePageOfCharset(const char* charset) {
  std::string name;
  for (const char* c = charset; *c; ++c) name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  if (name == "UTF-8" || name == "UTF8") return 65001;
  if (name == "KOI8-R") return 20866;
  if (name == "KOI8-U") return 21866;
  if (name == "GBK" || name == "GB2312") return 936;
  if (name == "GB18030") return 54936;
  if (name == "BIG5" || name == "BIG5-HKSCS") return 950;
  if (name == "EUC-KR") return 949;
  if (name == "SHIFT_JIS" || name == "SJIS") return 932;
  if (name == "TIS-620") return 874;
  if (name.rfind("ISO-8859-", 0) == 0) {
    const int part = std::atoi(name.c_str() + 9);
    // ISO-8859-2 gives 28592 and ISO-8859-15 gives 28605; parts 11, 12 and 16 have no row in the
    // table and give 0.
    if (part >= 1 && part <= 10) return static_cast<uint32_t>(28590 + part);
    if (part >= 13 && part <= 15) return static_cast<uint32_t>(28590 + part);
    return 0;
  }
  for (const char* prefix : {"CP", "WINDOWS-"}) {
    const size_t length = std::strlen(prefix);
    // "CP1251" gives 1251 and "WINDOWS-1252" gives 1252; the digit test rejects a bare prefix or
    // one followed by letters. The number is not checked here: the table lookup does that.
    if (name.rfind(prefix, 0) == 0 && name.size() > length && std::isdigit(static_cast<unsigned char>(name[length])))
      return static_cast<uint32_t>(std::atol(name.c_str() + length));
  }
  return 0;
}

}  // namespace

// Number 9 gives 65001, while an empty row such as 41, or a number out of range, gives the default
// code page.
uint32_t ConvertPorvaneEncodingToCodepage(int32_t encoding) {
  if (encoding >= 0 && encoding < kTextEncodingCount && gTextConversionInfo[encoding].codePage != 0)
    return gTextConversionInfo[encoding].codePage;
  // Older documents may name any encoding: this is logged, never shown.
  Porvane_AssertFormatted(0, 0, encoding, "ConvertPorvaneEncodingToCodepage found an unsported codepage %d.");
  // The program's default encoding is the one the system reported at start-up.
  static const uint32_t defaultCodePage = gTextConversionInfo[OS_GetDefaultTextEncoding()].codePage;
  // The static is filled by the first call that gets this far, so a later change of locale does
  // not alter it.
  return defaultCodePage ? defaultCodePage : kFallbackCodePage;
}

// The lowest matching number wins: 10006 stands in rows 4 and 19 and gives 4, so 19 does not
// survive a round trip. Code page 0 is excluded because it would match the empty row 0.
int32_t ConvertCodepageToPorvaneEncoding(uint32_t codePage) {
  if (codePage != 0)
    for (int32_t encoding = 0; encoding < kTextEncodingCount; ++encoding)
      if (gTextConversionInfo[encoding].codePage == codePage) return encoding;
  return kTextEncoding_WindowsLatin1;
}

// nl_langinfo follows the current locale, so the result depends on setlocale having been called. A
// character set without a code page ends as Windows Latin 1.
int32_t OS_GetDefaultTextEncoding() { return ConvertCodepageToPorvaneEncoding(CodePageOfCharset(nl_langinfo(CODESET))); }

int OS_TextConvert_IsLocallySupportedEncoding(int32_t encoding) {
  // Must come before ConverterFor, which would replace an unmapped number by the default encoding
  // and so report it as supported.
  if (encoding < 0 || encoding >= kTextEncodingCount || gTextConversionInfo[encoding].codePage == 0) return 0;
  return ConverterFor(encoding) != nullptr;
}

// Needs room for 260 units at path. Empty or failed input returns 29 and leaves an empty path.
int32_t OS_ConvertUTF8ToPath(char16_t* path, const char* utf8) {
  constexpr int32_t kMaxUnits = 259;
  path[0] = 0;
  char16_t* converted = nullptr;
  const int32_t n = OS_TextConvert_ConvertToUTF16(utf8, static_cast<int32_t>(std::strlen(utf8)), kTextEncoding_UTF8,
                                                  &converted, 0, nullptr);
  if (n <= 0) return 29;
  // Longer text is cut without an error: of 300 units, 259 are kept and the result is still 0.
  const int32_t kept = n < kMaxUnits ? n : kMaxUnits;
  std::memcpy(path, converted, static_cast<size_t>(kept) * sizeof(char16_t));
  // The byte count passed above excludes the terminator, so it is added here.
  path[kept] = 0;
  Porv_free(converted);
  return 0;
}

int32_t OS_TextConvert_ConvertToUTF16(const char* text, int32_t byteCount, int32_t encoding, char16_t** buffer,
                                      int32_t capacity, int32_t* lossy) {
  if (lossy) *lossy = 0;
  if (byteCount <= 0 || !text) return 0;
  UConverter* converter = ConverterFor(encoding);
  if (!converter) return 0;
  UErrorCode status = U_ZERO_ERROR;
  // Set on every call, since the cached converter still holds the previous caller's lossy pointer,
  // and before the reset in convert, which calls the callback.
  ucnv_setToUCallBack(converter, MarkLossyToUnicode, lossy, nullptr, nullptr, &status);
  const auto convert = [&](char16_t* out, int64_t limit) {
    // ConvertWithBuffer may run convert twice, to measure and to write; both passes must start
    // from the same state to agree.
    ucnv_resetToUnicode(converter);
    return RunConversion(text, byteCount, reinterpret_cast<UChar*>(out), limit,
                         [&](UChar** target, UChar* targetEnd, const char** next, const char* end, UErrorCode* s) {
                           // The flush flag is true because the whole source is given: a sequence
                           // cut off at its end, such as a lone C3 in UTF-8, becomes U+FFFD
                           // instead of waiting for more bytes.
                           ucnv_toUnicode(converter, target, targetEnd, next, end, nullptr, true, s);
                         });
  };
  // A zero unit may only come from a zero byte: a stray one is shown as "?", and a source
  // that ends in a zero byte keeps its terminator.
  const auto repair = [&](char16_t* out, int32_t n) {
    bool changed = false;
    if (!std::memchr(text, 0, static_cast<size_t>(byteCount))) {
      for (int32_t i = 0; i < n; ++i)
        if (out[i] == 0) out[i] = u'?', changed = true;
    } else if (text[byteCount - 1] == 0 && out[n - 1] != 0) {
      // Overwrites the last unit instead of appending, so the count and the buffer size still
      // hold.
      out[n - 1] = 0;
      changed = true;
    }
    if (changed && lossy) *lossy = 1;
  };
  return ConvertWithBuffer(buffer, capacity, "OS_TextConvert_ConvertToUTF16", convert, repair);
}

int32_t OS_TextConvert_ConvertTo8BitText(const char16_t* text, int32_t count, char** buffer, int32_t capacity,
                                         int32_t encoding, int32_t* lossy) {
  if (lossy) *lossy = 0;
  if (count <= 0 || !text) return 0;
  UConverter* converter = ConverterFor(encoding);
  if (!converter) return 0;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(converter, MarkLossyFromUnicode, lossy, nullptr, nullptr, &status);
  const auto convert = [&](char* out, int64_t limit) {
    ucnv_resetFromUnicode(converter);
    return RunConversion(reinterpret_cast<const UChar*>(text), count, out, limit,
                         [&](char** target, char* targetEnd, const UChar** next, const UChar* end, UErrorCode* s) {
                           // Flushing also lets stateful encodings such as ISO-2022-JP write their
                           // closing escape sequence, which the measured count then includes.
                           ucnv_fromUnicode(converter, target, targetEnd, next, end, nullptr, true, s);
                         });
  };
  return ConvertWithBuffer(buffer, capacity, "OS_TextConvert_ConvertTo8BitText", convert, [](char*, int32_t) {});
}
