// Least form of the book: a record in one locked memory block, so that its address stays
// valid for the pages that point at it.
#include "books/book.h"

#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "scripts/custom_tool.h"

Book* Book_New() {
  void* record = Porv_malloc(sizeof(Book), "Book_New");
  if (!record) return nullptr;
  Book* book = static_cast<Book*>(record);
  *book = Book{{0, 0}, nullptr, 0, kNullMemRef};
  return book;
}

void Book_Dispose(Book* book) {
  if (!book) return;
  Porvane_Assert(book->activePage == nullptr, 1, "Book_Dispose() called on a book that still shows a page.");
  CustomTool_ReleaseIfTable(book->scriptTable, nullptr);
  ScriptTable_Dispose(book->scriptTable);
  Porv_free(book);
}

void Book_MarkModified(Book* book, int32_t modified) {
  if (book) book->modified = modified ? 1 : 0;
}
