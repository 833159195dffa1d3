// The book, in the least form the sketch and the custom tools need until books exist: the
// default window size of its pages, its active page, its modified flag and its tools.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct Sketch;

struct BookWindowSize {
  int16_t width;
  int16_t height;
};

struct Book {
  BookWindowSize windowSize;  // default size of a page's window; width 0 = not known yet
  Sketch* activePage;         // the page shown in the book's windows, or none
  int32_t modified;           // 1 when the book differs from its saved document
  MemRef scriptTable;         // the custom tools (scripts/script_table.h), or none
};

// A new empty book (no pages, window size 0, not modified), or none when memory is refused.
Book* Book_New();
// Frees the book and its custom tools (the current custom tool, when it is one of them, is
// released first); its pages must have been detached from it.
void Book_Dispose(Book* book);
// Sets the book's modified flag (1 marks it modified).
void Book_MarkModified(Book* book, int32_t modified);
