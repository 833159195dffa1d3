// The open documents. Until the shell keeps a list of its documents, the platform knows the
// frontmost one only.
#include "books/book.h"
#include "porvane/os/os_books.h"
#include "sketch/sketch.h"

void OS_ForEachOpenBook(OS_OpenBookProc proc, void* data) {
  if (gFrontmostBook && gFrontmostBook->activePage) proc(data, gFrontmostBook->activePage);
}
