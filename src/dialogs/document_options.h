// The page operations of the document options dialog: page names (a page without one is
// shown by its one-based number) and the order of the pages.
#pragma once

#include <cstdint>

struct Book;

constexpr int32_t kDocPageNameUnits = 81;  // at most 80 characters and a terminator

// The page's name (at most 80 characters) into the buffer of 81 units: 1 when the page has
// one, else 0 with its number written.
int Doc_GetPageName(Book* book, int32_t index, char16_t* name);
// Renames the page. Empty text or the page's number leaves it unnamed; longer text is cut to
// 80 characters. 0, or 100 when the name cannot be kept, and then the old name stays.
int32_t Doc_SetPageName(Book* book, int32_t index, const char16_t* name);
// Moves the page at from to to; the pages between shift by one.
void Doc_ChangeSketchOrder(Book* book, int32_t from, int32_t to);
