// The open documents as the application lists them, the titles and paths the shell has
// noted, and the book's page services, which reach the views through the book's document.
#include <QChar>
#include <QString>
#include <algorithm>
#include <map>
#include <utility>

#include "books/book.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/front_end_document.h"
#include "port/front_end/open_documents.h"
#include "porvane/os/os_books.h"
#include "sketch/sketch.h"

namespace {

// Entries are keyed by numbers handed out from 1 upward and not reused: after entry 2 is
// forgotten, 1 and 3 stay valid and the next document gets 4. Either string may be empty.
struct OpenDocumentNames {
  std::map<int32_t, std::pair<std::u16string, std::u16string>> entries;  // title, path
  int32_t next = 1;
};

OpenDocumentNames& Names() {
  static OpenDocumentNames names;
  return names;
}

// An empty known name matches nothing, so a document noted without a path does not make an empty
// wanted name count as taken. Case is ignored: "Plan" and "PLAN" are the same name.
bool SameName(const std::u16string& known, const QString& name) {
  return !known.empty() && QString::fromStdU16String(known).compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Passes proc the front sketch of each shell document, not the book; a document without a front
// sketch is skipped. Once the shell has a document open, the fallback to gFrontmostBook is not
// reached, even if no sketch was found.
void OS_ForEachOpenBook(OS_OpenBookProc proc, void* data) {
  if (const Win_FrontEndApp* app = Win_GetFrontEndApp(); app && app->OpenDocumentCount() > 0) {
    for (int32_t i = 0; i < app->OpenDocumentCount(); ++i)
      if (Win_FrontEndDocument* document = app->OpenDocumentAt(i))
        if (Sketch* front = document->GetFrontSketch()) proc(data, front);
    return;
  }
  // Without documents of the shell (the core's own tests) only the frontmost book is open.
  if (gFrontmostBook && gFrontmostBook->activePage) proc(data, gFrontmostBook->activePage);
}

// The name is compared with titles and paths alike, so it may be given as either. The asking
// document is not excepted: its own noted name counts as taken.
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
  // Uses find because operator[] would create an entry for an unknown number, and its names would
  // then count as taken.
  const auto found = Names().entries.find(entry);
  if (found != Names().entries.end()) found->second = {title, path};
}

void Port_ForgetOpenDocument(int32_t entry) { Names().entries.erase(entry); }

namespace {
// A book's document is the shell's document, or none for a book without windows.
Win_FrontEndDocument* DocumentOfBook(const Book* book) {
  // The cast is unchecked, so book->document must hold a Win_FrontEndDocument or null.
  return book ? static_cast<Win_FrontEndDocument*>(book->document) : nullptr;
}
}  // namespace

void OS_Book_AttachToViews(Book* book) {
  if (Win_FrontEndDocument* document = DocumentOfBook(book)) document->AttachBook(book);
}

void OS_Book_DisposeHook(Book*) {}

int32_t OS_Book_WillSwitchPage(Book*, int32_t) { return 0; }

namespace {
// Keyed by the book's address without owning it: a title must be forgotten before its book is
// freed, or a later book at the same address would answer to it.
std::map<const Book*, std::u16string>& WindowlessTitles() {
  static std::map<const Book*, std::u16string> titles;
  return titles;
}
}  // namespace

void Port_NoteBookTitle(const Book* book, const std::u16string& title) { WindowlessTitles()[book] = title; }
void Port_ForgetBookTitle(const Book* book) { WindowlessTitles().erase(book); }

void OS_Book_GetTitle(Book* book, char16_t* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  // From here on the caller has a terminated string, empty when the book has neither a document
  // nor a noted title.
  buffer[0] = 0;
  const Win_FrontEndDocument* document = DocumentOfBook(book);
  const auto windowless = WindowlessTitles().find(book);
  if (!document && windowless == WindowlessTitles().end()) return;
  // The document's title wins over a noted one.
  const std::u16string title = document ? document->GetTitle() : windowless->second;
  // The size includes the terminator: with size 8 at most 7 units are copied and a longer title is
  // cut.
  const size_t length = std::min(title.size(), static_cast<size_t>(size - 1));
  std::copy_n(title.begin(), length, buffer);
  buffer[length] = 0;
  // Only the first unit is raised, so "my plan" reads "My plan".
  if (length > 0) buffer[0] = static_cast<char16_t>(QChar::toUpper(static_cast<char32_t>(buffer[0])));
}

void OS_Book_PageSwitched(Book* book, int32_t oldPage, int32_t newPage) {
  // A negative new page is not passed on to the document; oldPage is forwarded unchecked.
  if (newPage < 0) return;
  if (Win_FrontEndDocument* document = DocumentOfBook(book)) document->PageSwitched(oldPage, newPage);
}

// A null page is forwarded as index -1, without asking Book_GetSketchIndex.
void OS_Book_PageRenamed(Book* book, Sketch* page, const char16_t* text) {
  if (Win_FrontEndDocument* document = DocumentOfBook(book))
    document->PageRenamed(page ? Book_GetSketchIndex(page) : -1, text);
}

void OS_Book_RebuildPageTabs(Book* book) {
  if (Win_FrontEndDocument* document = DocumentOfBook(book)) document->RebuildPageTabs();
}
