// The open documents. Until the shell keeps a list of its documents, the platform knows the
// frontmost one only for the sketch walks, and the titles and paths the shell has noted.
#include <QString>
#include <map>
#include <utility>

#include "books/book.h"
#include "port/front_end_document.h"
#include "port/open_documents.h"
#include "porvane/os/os_books.h"
#include "sketch/sketch.h"

namespace {

struct OpenDocumentNames {
  std::map<int32_t, std::pair<std::u16string, std::u16string>> entries;  // title, path
  int32_t next = 1;
};

OpenDocumentNames& Names() {
  static OpenDocumentNames names;
  return names;
}

bool SameName(const std::u16string& known, const QString& name) {
  return !known.empty() && QString::fromStdU16String(known).compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

void OS_ForEachOpenBook(OS_OpenBookProc proc, void* data) {
  if (gFrontmostBook && gFrontmostBook->activePage) proc(data, gFrontmostBook->activePage);
}

bool OS_DocumentNameIsFree(const char16_t* name) {
  const QString wanted = QString::fromUtf16(name);
  for (const auto& [entry, names] : Names().entries)
    if (SameName(names.first, wanted) || SameName(names.second, wanted)) return false;
  return true;
}

int32_t Port_NoteOpenDocument(const std::u16string& title, const std::u16string& path) {
  const int32_t entry = Names().next++;
  Names().entries[entry] = {title, path};
  return entry;
}

void Port_RenameOpenDocument(int32_t entry, const std::u16string& title, const std::u16string& path) {
  const auto found = Names().entries.find(entry);
  if (found != Names().entries.end()) found->second = {title, path};
}

void Port_ForgetOpenDocument(int32_t entry) { Names().entries.erase(entry); }

// A book's document is the shell's document, or none for a book without windows.
void OS_Book_AttachToViews(Book* book) {
  if (book && book->document) static_cast<Win_FrontEndDocument*>(book->document)->AttachBook(book);
}

void OS_Book_DisposeHook(Book*) {}

int32_t OS_Book_WillSwitchPage(Book*, int32_t) { return 0; }

void OS_Book_PageSwitched(Book* book, int32_t, int32_t) { OS_Book_AttachToViews(book); }
