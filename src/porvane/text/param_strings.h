// Text templates with caret parameters ("^A is the midpoint of ^B.") filled into fixed
// buffers, and bounded concatenation into fixed buffers.
#pragma once

#include <cstdint>

// Gives the text of parameter `letter` (flavor from 0): with length 0 and no destination it
// returns the text's full length; otherwise it writes `length` units of it to destination.
using ParamStringProc = int32_t (*)(char16_t letter, int32_t flavor, void* datum, int32_t length,
                                    char16_t* destination);

// Fills the template's parameters into output (capacity units, not terminated) and returns
// the number of units produced. A parameter is "^" and a letter, optionally followed by the
// flavor separator and a lower-case flavor letter. A parameter that does not fit is cut
// (truncate set) or replaced by the ellipsis; a cut output ends with the ellipsis. With no
// output or capacity 0 only the full expanded length is computed.
int32_t InstantiateParamStringToCharArray_UTIL(const char16_t* templateText, int32_t templateLength, int truncate,
                                              int32_t capacity, char16_t* output, ParamStringProc parameter,
                                              void* datum);
// Appends at most count units of source (0: all of it) to the terminated text in dest,
// never writing more than capacity - 1 units and the terminator. Returns the number
// appended. A source shorter than count, or a dest without a terminator, warns.
int32_t ConcatToFixedString_UTIL(char* dest, int32_t capacity, const char* source, int32_t count);
int32_t ConcatToFixedUTF16String_UTIL(char16_t* dest, int32_t capacity, const char16_t* source, int32_t count);
// Whether the character occurs in the string-table entry (at most 255 units read); its
// first position goes to *position.
int FindCharInOSString(char16_t character, int32_t table, int32_t entry, int32_t* position);
