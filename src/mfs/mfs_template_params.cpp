// Template substitution. Room is counted down from capacity - 1 as the text before each
// parameter and each parameter's text are copied; a parameter is taken only when it still
// leaves room for everything after it in the template, so the template's own words always
// survive and the result always ends inside the buffer.
#include "mfs/mfs_template_params.h"

#include <cstdio>

#include "gobjdefs/genus_names.h"
#include "labels/label.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/utf16char.h"

namespace {

constexpr int32_t kSeparatorTable = 3;
constexpr uint16_t kSeparatorEntry = 49;

char16_t FlavorSeparator() {
  char16_t text[8] = {0};
  OS_GetStringAsUTF16(kSeparatorTable, kSeparatorEntry, text, 8);
  return text[0];
}

// The parameter's text into out (kTemplateParamTextLimit + 1 units); its length.
int32_t ParameterText(const TemplateParameter& p, int32_t flavor, char16_t* out) {
  constexpr int32_t cap = kTemplateParamTextLimit + 1;
  out[0] = 0;
  switch (p.type) {
    case kParam_Integer: {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%i", static_cast<int>(p.value));
      UTF16char_strlcpyCString(out, digits, cap);
      break;
    }
    case kParam_StringTable:
      if (flavor)
        Porvane_Assert(0, 0,
                       "UTF16_SubstituteParametersByArray() template requests flavors, FYI, which are only currently "
                       "supported by GenusStrings.");
      if (!OS_GetStringAsUTF16(p.value, static_cast<uint16_t>(p.extra & 0xFFFF), out, cap)) out[0] = 0;
      break;
    case kParam_GenusName:
      GetFlavoredGenusUnicode(p.value, p.extra, flavor, out, cap);
      break;
    case kParam_GObjName:
      Label_GetName(static_cast<GObj>(p.value), flavor, p.extra, out, cap, 1);
      break;
    case kParam_GObjLabel:
      Label_GetLabelString(static_cast<GObj>(p.value), p.extra, out, cap, 1);
      break;
    case kParam_7BitString:
      UTF16char_strlcpyCString(out, static_cast<const char*>(p.string), cap);
      break;
    case kParam_UTF16String:
      return -1;  // copied straight from the caller's text
    default:
      Porvane_Assert(0, 2, "UTF16_SubstituteParametersByArray(): doesn't recognize this parameterType");
  }
  return UTF16char_strlen(out);
}

}  // namespace

void UTF16_SubstituteParametersByArray(const char16_t* templateText, char16_t* buffer, const TemplateParameter* params,
                                       int32_t count, int32_t capacity) {
  const int32_t templateLength = UTF16char_strlen(templateText);
  Porvane_Assert(templateLength < capacity - 1, 2,
                 "UTF16_SubstituteParametersByArray(): template larger than expansionBuffer!");
  char16_t separator = 0;
  int32_t room = capacity - 1;
  int32_t out = 0;
  const char16_t* at = templateText;
  char16_t text[kTemplateParamTextLimit + 1];
  for (;;) {
    const char16_t* caret = UTF16char_strchr(at, u'^');
    if (!caret) break;
    while (at < caret) buffer[out++] = *at++, --room;
    ++at;
    Porvane_Assert(*at != 0, 2, "UTF16_SubstituteParametersByArray() finds a malformed param at end-of-string.");
    const int32_t index = *at++ - u'A';
    int32_t flavor = 0;
    if (!separator) separator = FlavorSeparator();
    // A table without a separator must not turn the terminator into one.
    if (separator != 0 && *at == separator) {
      ++at;
      Porvane_Assert(*at != 0, 2, "UTF16_SubstituteParametersByArray() finds a malformed param|flavor at end-of-string.");
      flavor = *at++ - u'a';
    }
    const char16_t* source = text;
    int32_t length;
    if (index >= 0 && index < count) {
      length = ParameterText(params[index], flavor, text);
      if (length < 0) {
        source = static_cast<const char16_t*>(params[index].string);
        if (!source) source = u"";
        length = UTF16char_strlen(source);
      }
    } else {
      Porvane_AssertFormatted(0, 1, index,
                              "UTF16_SubstituteParametersByArray() sent an out of range parameter(%li)---returning <?>");
      source = u"<?>";
      length = 3;
    }
    if (UTF16char_strlen(at) + length > room) continue;  // an exact fit still leaves the terminator its unit
    for (int32_t i = 0; i < length; ++i) buffer[out++] = source[i];
    room -= length;
  }
  while (*at) buffer[out++] = *at++;
  buffer[out] = 0;
  Porvane_Assert(out < capacity, 2, "UTF16_SubstituteParametersByArray() overwrote its buffer. Whaaa!");
}
