// Dynamic URL parameters: a URL kept in a string table may begin with requests of two units
// each ("?B?V..."), which are replaced, when it is opened, by name=value pairs appended to
// the URL proper, telling the page which product, variant, version, system, platform and
// build asks.
#pragma once

#include <cstdint>

constexpr int32_t NUM_DynamicURLParameters = 6;

struct DynamicURLParameterInfo {
  char16_t request;  // the letter after the question mark
  const char* name;
};
extern const DynamicURLParameterInfo gDynamicParameterInfo[NUM_DynamicURLParameters];

// Replaces the requests at the front of the URL (a buffer of capacity units) by their pairs
// at its end, the first starting with "&" when hasQuery is set, else "?". Pairs that do not
// fit and unknown letters (with a warning) are dropped. Returns the pairs appended.
int32_t ExpandDynamicURLParameterRequests(char16_t* url, int32_t capacity, int hasQuery);
// Writes name=value of the parameter (0-5; another is fatal), the value percent-encoded as
// UTF-8, into buffer of size units: 1, or 0 when it does not fit.
int URLParameter_GetNameValuePair(int32_t index, char16_t* buffer, int32_t size);
// Opens the URL, its requests expanded in a copy of at most 2,047 units; a failure is
// reported to the user by its code.
void URL_OpenURL(const char16_t* url);
// The URL of entry of string table 21 (the help pages); the length with its terminator.
int32_t URL_GetStringTableURL(uint16_t entry, char16_t* buffer, int32_t size);
void URL_OpenStringTableURL(uint16_t entry);
// Whether the help page of the entry exists on this machine.
int URL_VerifyStringTableHelpURL(uint16_t entry);
