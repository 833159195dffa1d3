// The book, in the least form the sketch needs until books exist: the default window size
// of its pages, its active page and its modified flag.
#pragma once

#include <cstdint>

struct Sketch;

struct BookWindowSize {
  int16_t width;
  int16_t height;
};

struct Book {
  BookWindowSize windowSize;  // default size of a page's window; width 0 = not known yet
  Sketch* activePage;         // the page shown in the book's windows, or none
  int32_t modified;           // 1 when the book differs from its saved document
};

// A new empty book (no pages, window size 0, not modified), or none when memory is refused.
Book* Book_New();
// Frees the book; its pages must have been detached from it.
void Book_Dispose(Book* book);
// Sets the book's modified flag (1 marks it modified).
void Book_MarkModified(Book* book, int32_t modified);
