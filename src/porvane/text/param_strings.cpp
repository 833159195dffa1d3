// Caret templates and bounded concatenation. A template is filled left to right into a
// fixed buffer: the output is never written past its capacity, and a text that had to be
// cut says so by ending with the ellipsis.
#include "porvane/text/param_strings.h"

#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"
#include "porvane/string_tables.h"

namespace {

constexpr int32_t kEllipsisEntry = 31;
constexpr int32_t kFlavorSeparatorEntry = 49;

struct Ellipsis {
  char16_t text[16];
  int32_t length;
};

Ellipsis ReadEllipsis() {
  Ellipsis e{};
  OS_GetStringAsUTF16(3, kEllipsisEntry, e.text, 16);
  while (e.length < 15 && e.text[e.length]) ++e.length;
  return e;
}

char16_t FlavorSeparator() {
  char16_t text[16];
  OS_GetStringAsUTF16(3, kFlavorSeparatorEntry, text, 16);
  return text[0];
}

// The next parameter at template[i] (a caret): its letter, flavor and template length.
struct Parameter {
  char16_t letter;
  int32_t flavor;
  int32_t span;
};

Parameter ReadParameter(const char16_t* t, int32_t i, int32_t length, char16_t separator) {
  Parameter p{t[i + 1], 0, 2};
  if (i + 3 < length && t[i + 2] == separator) {
    const char16_t f = t[i + 3];
    if (f < u'a') {
      Porvane_Assert(0, 1, "InstantiateParamStringToCharArray_UTIL encountered invalid flavor!");
    } else {
      p.flavor = f - u'a';
    }
    p.span = 4;
  }
  return p;
}

template <typename C>
int32_t ConcatFixed(C* dest, int32_t capacity, const C* source, int32_t count, const char* shortSource,
                    const char* noNull) {
  if (!dest || capacity <= 0) return 0;
  int32_t used = 0;
  while (used < capacity - 1 && dest[used]) ++used;
  if (used == capacity - 1 && dest[used]) {
    Porvane_Assert(0, 1, noNull);
    return 0;
  }
  int32_t n = 0;
  if (count == 0) {
    while (source[n]) ++n;
  } else {
    while (n < count && source[n]) ++n;
    if (n < count) Porvane_Assert(0, 1, shortSource);
  }
  if (n > capacity - 1 - used) n = capacity - 1 - used;
  for (int32_t i = 0; i < n; ++i) dest[used + i] = source[i];
  dest[used + n] = 0;
  return n;
}

}  // namespace

int32_t InstantiateParamStringToCharArray_UTIL(const char16_t* t, int32_t length, int truncate, int32_t capacity,
                                              char16_t* output, ParamStringProc parameter, void* datum) {
  const char16_t separator = FlavorSeparator();
  const bool measuring = !output || capacity <= 0;
  int32_t out = 0;
  bool truncated = false;
  int32_t i = 0;
  while (i < length && !truncated && (measuring || out < capacity)) {
    if (t[i] != u'^' || i + 1 >= length) {
      // Literal text up to the next parameter (a caret at the very end is literal too).
      int32_t end = i + 1;
      while (end < length && !(t[end] == u'^' && end + 1 < length)) ++end;
      int32_t n = end - i;
      if (!measuring && n > capacity - out) {
        n = capacity - out;
        truncated = true;
      }
      if (!measuring)
        for (int32_t k = 0; k < n; ++k) output[out + k] = t[i + k];
      out += n;
      i = end;
      continue;
    }
    const Parameter p = ReadParameter(t, i, length, separator);
    i += p.span;
    const int32_t full = parameter(p.letter, p.flavor, datum, 0, nullptr);
    if (measuring) {
      out += full;
      continue;
    }
    const int32_t left = capacity - out;
    const int32_t room = truncate ? left : left - (length - i);
    int32_t n = full;
    if (full > room) {
      if (!truncate) {
        const Ellipsis e = ReadEllipsis();
        if (e.length <= left) {
          for (int32_t k = 0; k < e.length; ++k) output[out + k] = e.text[k];
          out += e.length;
        }
        continue;
      }
      n = room > 0 ? room : 0;
      truncated = true;
    }
    if (n > 0) parameter(p.letter, p.flavor, datum, n, output + out);
    out += n;
  }
  if (truncated) {
    const Ellipsis e = ReadEllipsis();
    if (capacity >= e.length)
      for (int32_t k = 0; k < e.length; ++k) output[capacity - e.length + k] = e.text[k];
  }
  return out;
}

int32_t ConcatToFixedString_UTIL(char* dest, int32_t capacity, const char* source, int32_t count) {
  return ConcatFixed(dest, capacity, source, count,
                     "ConcatToFixedString_UTIL() is being passed too-short sourceText. Not necessarily fatal, but "
                     "suspicious.",
                     "ConcatToFixedString_UTIL() found no null in the dest buffer. Suspicious caller behavior, but not "
                     "necessarily fatal.");
}

int32_t ConcatToFixedUTF16String_UTIL(char16_t* dest, int32_t capacity, const char16_t* source, int32_t count) {
  return ConcatFixed(dest, capacity, source, count,
                     "ConcatToFixedUTFString_UTIL() is being passed too-short sourceText. Not necessarily fatal, but "
                     "suspicious.",
                     "ConcatToFixedUTF16String_UTIL() found no null in the dest buffer. Suspicious caller behavior, "
                     "but not necessarily fatal.");
}

int FindCharInOSString(char16_t character, int32_t table, int32_t entry, int32_t* position) {
  char16_t* text = nullptr;
  OS_GetStringAsUTF16(table, static_cast<uint16_t>(entry), &text, 0);
  if (!text) return 0;
  int found = 0;
  for (int32_t i = 0; i < 255 && text[i]; ++i)
    if (text[i] == character) {
      if (position) *position = i;
      found = 1;
      break;
    }
  Porv_free(text);
  return found;
}
