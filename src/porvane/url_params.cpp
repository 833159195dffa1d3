// Dynamic URL parameters and the opening of links from the string tables.
#include "porvane/url_params.h"

#include <cstring>

#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_links.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/utf16char.h"
#include "porvane/user_errors.h"

namespace {

constexpr int32_t kPairBuffer = 512;
constexpr int32_t kValueBuffer = 256;
constexpr int32_t kOpenBuffer = 2048;
constexpr int32_t kAboutTable = 5;
constexpr int32_t kHelpTable = 21;
// The build's own texts.
constexpr char kBuildNumberText[] = "3062";
constexpr char kBuildVersionText[] = "5.11D3062(dev)";

// The value of the parameter, unencoded.
void ParameterValue(int32_t index, char16_t* value) {
  value[0] = 0;
  switch (index) {
    case 0: OS_GetStringAsUTF16(kAboutTable, 14, value, kValueBuffer); break;
    case 1: OS_GetStringAsUTF16(kAboutTable, 15, value, kValueBuffer); break;
    case 2: UTF16char_strlcpyCString(value, kBuildVersionText, kValueBuffer); break;
    case 3: OS_GetOSVersionDescription(value); break;
    case 4: UTF16char_strlcpyCString(value, "WIN32", kValueBuffer); break;
    case 5: UTF16char_strlcpyCString(value, kBuildNumberText, kValueBuffer); break;
  }
}

int32_t IndexOf(char16_t letter) {
  for (int32_t i = 0; i < NUM_DynamicURLParameters; ++i)
    if (gDynamicParameterInfo[i].request == letter) return i;
  return -1;
}

// Whether the address after its leading requests already has a query, so that the pairs
// continue it with "&" rather than begin a second one.
int AddressHasQuery(const char16_t* url) {
  int32_t at = 0;
  while (url[at] == u'?' && url[at + 1] != 0) at += 2;
  for (; url[at]; ++at)
    if (url[at] == u'?') return 1;
  return 0;
}

}  // namespace

const DynamicURLParameterInfo gDynamicParameterInfo[NUM_DynamicURLParameters] = {
    {u'P', "product"}, {u'S', "variant"}, {u'V', "version"}, {u'O', "os"}, {u'A', "platform"}, {u'B', "build"},
};

int URLParameter_GetNameValuePair(int32_t index, char16_t* buffer, int32_t size) {
  Porvane_Assert(index >= 0 && index < NUM_DynamicURLParameters, 2,
                 "URLParameter_GetNameValuePair() called with a parameter out of range");
  const char* name = gDynamicParameterInfo[index].name;
  const int32_t nameLength = static_cast<int32_t>(std::strlen(name));
  if (nameLength + 2 >= size) return 0;
  UTF16char_strlcpyCString(buffer, name, size);
  buffer[nameLength] = u'=';
  buffer[nameLength + 1] = 0;
  char16_t value[kValueBuffer];
  ParameterValue(index, value);
  if (!URL_PercentEncode(value, kValueBuffer, 1)) return 0;
  const int32_t valueLength = UTF16char_strlen(value);
  if (valueLength >= size - nameLength - 1) return 0;
  UTF16char_strcpy(buffer + nameLength + 1, value);
  return 1;
}

int32_t ExpandDynamicURLParameterRequests(char16_t* url, int32_t capacity, int hasQuery) {
  int32_t count = 0;
  while (url[0] == u'?' && url[1] != 0) {
    const int32_t index = IndexOf(url[1]);
    if (index < 0) {
      Porvane_Assert(0, 1,
                     "ExpandDynamicURLParameterRequests() notes an illegitimate URL parameter request in a fixed string "
                     "-- ignoring");
    } else {
      char16_t pair[kPairBuffer];
      pair[0] = hasQuery || count ? u'&' : u'?';
      if (URLParameter_GetNameValuePair(index, pair + 1, kPairBuffer - 1) &&
          UTF16char_strlen(url) + UTF16char_strlen(pair) < capacity) {
        UTF16char_strcat(url, pair);
        ++count;
      }
    }
    const int32_t length = UTF16char_strlen(url);
    for (int32_t i = 2; i <= length; ++i) url[i - 2] = url[i];
  }
  return count;
}

void URL_OpenURL(const char16_t* url) {
  char16_t copy[kOpenBuffer];
  UTF16char_strlcpy(copy, url, kOpenBuffer);
  if (copy[0] == u'?') ExpandDynamicURLParameterRequests(copy, kOpenBuffer - 1, AddressHasQuery(copy));
  SoftError_ReportUserError(OS_OpenLink(copy, nullptr, 0), 0);
}

int32_t URL_GetStringTableURL(uint16_t entry, char16_t* buffer, int32_t size) {
  return OS_GetStringAsUTF16(kHelpTable, entry, buffer, size);
}

void URL_OpenStringTableURL(uint16_t entry) {
  char16_t url[kOpenBuffer];
  if (URL_GetStringTableURL(entry, url, kOpenBuffer)) URL_OpenURL(url);
}

int URL_VerifyStringTableHelpURL(uint16_t entry) {
  char16_t url[kOpenBuffer];
  if (!URL_GetStringTableURL(entry, url, kOpenBuffer)) return 0;
  return OS_Verify_HelpUrl(url);
}
