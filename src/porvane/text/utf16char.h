// The string operations of 8-bit text for the core's UTF-16 text: zero-terminated arrays of
// char16_t. Lengths count units without the terminator, sizes count units with it. The
// helpers work on code units: surrogate pairs are two units, case and character classes
// apply only below 128, and comparisons (-1, 0 or 1) order by unsigned unit value.
#pragma once

#include <cstdint>

int UTF16char_is7bit(char16_t unit);
// 7-bit and a letter A-Z or a-z.
int UTF16char_isalpha(char16_t unit);
// 7-bit and one of space, tab, line feed, vertical tab, form feed, carriage return.
int UTF16char_isspace(char16_t unit);
// The ASCII case mappings; other units are returned unchanged.
char16_t UTF16char_tolower(char16_t unit);
char16_t UTF16char_toupper(char16_t unit);
// 1 when s is empty or holds only spaces (U+0020).
int UTF16char_IsBlank(const char16_t* s);

int32_t UTF16char_strlen(const char16_t* s);
// Copies src with its terminator; returns dst.
char16_t* UTF16char_strcpy(char16_t* dst, const char16_t* src);
// Appends src with its terminator; returns dst.
char16_t* UTF16char_strcat(char16_t* dst, const char16_t* src);
// Copies at most size - 1 units and always terminates (size at least 1). Returns the length
// of src, so a result of size or more means the copy was cut.
int32_t UTF16char_strlcpy(char16_t* dst, const char16_t* src, int32_t size);
// UTF16char_strlcpy at the end of dst (which must be shorter than size). Returns the length
// dst would have had uncut.
int32_t UTF16char_strlcat(char16_t* dst, const char16_t* src, int32_t size);
// The same from 8-bit text, one byte per unit.
int32_t UTF16char_strlcpyCString(char16_t* dst, const char* src, int32_t size);
int32_t UTF16char_strlcatCString(char16_t* dst, const char* src, int32_t size);
// Copies units up to and including the terminator, at most n (at least 1); after n units
// without the terminator dst is not terminated. Returns dst.
char16_t* UTF16char_strncpy(char16_t* dst, const char16_t* src, int32_t n);
// UTF16char_strncpy, then unit n - 1 of dst becomes 0.
char16_t* UTF16char_strncpyTerminated(char16_t* dst, const char16_t* src, int32_t n);
// A copy in a new block (Porv_malloc, tag "UTF16char_strdup", freed with Porv_free); null
// when memory runs out.
char16_t* UTF16char_strdup(const char16_t* s);
// Cuts s at its first line feed or carriage return; 1 when it cut.
int UTF16char_TruncateAtLineBreak(char16_t* s);
// Removes leading and trailing 7-bit white space in place; 1 when s changed.
int UTF16char_TrimSpaces(char16_t* s);

// The first occurrence of the unit before the terminator, or null (0 is never found).
const char16_t* UTF16char_strchr(const char16_t* s, char16_t unit);
// The first occurrence among exactly count units (at least 1), the terminator not being
// special; or null.
const char16_t* UTF16char_FindUniChar(const char16_t* s, char16_t unit, int32_t count);
// The first occurrence of needle in s; an empty needle gives s; null when there is none.
const char16_t* UTF16char_strstr(const char16_t* s, const char16_t* needle);
int UTF16char_strcmp(const char16_t* a, const char16_t* b);
int UTF16char_strncmp(const char16_t* a, const char16_t* b, int32_t n);
int UTF16char_strcmpCString(const char16_t* a, const char* b);
// Case-insensitive: units compared through UTF16char_tolower, bytes through ASCII lower case.
int UTF16char_stricmp(const char16_t* a, const char16_t* b);
int UTF16char_strnicmp(const char16_t* a, const char16_t* b, int32_t n);
int UTF16char_stricmpCString(const char16_t* a, const char* b);
int UTF16char_strnicmpCString(const char16_t* a, const char* b, int32_t n);

// Copies 7-bit text, one unit per byte, cut to size - 1 units and terminated (size 0 writes
// nothing). A byte of 0x80 or more warns and becomes 0xFF00 + byte.
void UTF16char_convertFrom7bit(char16_t* dst, const char* src, int32_t size);
// 0, writing nothing, when any unit of src is 128 or more; else 1. With dst null it only
// tests; when *dst is null a block of length + 1 bytes (tag "UTF16char_convertTo7bit") is
// made for the caller, and stays null when memory runs out; otherwise the text is cut to
// size - 1 bytes. The low byte of each unit is copied and terminated.
int UTF16char_convertTo7bit(char** dst, const char16_t* src, int32_t size);
// The value as "%d". Without dst: its length, plus 1 for the terminator when asked. With dst
// (size at least 1): at most size units; with terminate a terminator follows, replacing the
// last unit when size was reached. Returns the units written, the terminator included.
int32_t UTF16char_GetInteger(char16_t* dst, int32_t value, int32_t size, int terminate);
// The integer in the first min(count, stringSize) units (at most 127), read as "%d" from
// their low bytes; anything else is fatal.
int32_t UTF16char_toint(const char16_t* s, int32_t count, int32_t stringSize);

// Percent-encodes s in place in its buffer of size units; with utf8 set the text is taken
// as UTF-8 bytes first. Returns 1 when s holds the encoded form, 0 (s unchanged) when that
// does not fit.
int URL_PercentEncode(char16_t* s, int32_t size, int utf8);
