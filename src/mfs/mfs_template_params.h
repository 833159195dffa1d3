// Text templates of the user interface ("&Undo ^A^B ^C") filled from an array of typed
// parameters: numbers, string-table entries, genus names, object names and labels, and
// strings. "^" and a capital letter name parameter 0 ("^A") to 25 ("^Z"); the letter may be
// followed by the flavour separator and a small letter choosing a flavour of a genus name.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

enum : int32_t {
  kParam_Integer = 0,     // value: the integer, written as "%i"
  kParam_StringTable = 1, // value: the table; extra: the entry (low 16 bits)
  kParam_GenusName = 2,   // value: the genus; extra: plural flag
  kParam_GObjName = 3,    // value: the object; extra: label option. Its genus name, a space, its label
  kParam_GObjLabel = 4,   // value: the object; extra: label option. Its label
  kParam_7BitString = 5,  // string: 7-bit text, widened
  kParam_UTF16String = 6, // string: UTF-16 text
};
constexpr int32_t kTemplateParamTextLimit = 256;  // units of a parameter text of types 0..5

// One parameter. The strings of types 5 and 6 are passed by address.
struct TemplateParameter {
  int32_t type;
  int32_t value;
  int32_t extra;
  const void* string;
};

// Fills the template's parameters into buffer (capacity units with the terminator). The
// template must be shorter than capacity - 1 (fatal otherwise). A parameter whose text would
// not leave room for the rest of the template is left out; a letter beyond the count gives
// "<?>" with a warning.
void UTF16_SubstituteParametersByArray(const char16_t* templateText, char16_t* buffer, const TemplateParameter* params,
                                       int32_t count, int32_t capacity);
