// The book: one document's pages, custom tools and menu sets, with the page back stack, the
// page-switch job and the values that pages hand to each other when the user moves between
// them. The record lives in one block of the memory manager that never moves, so that the
// pages and the shell can keep its address.
//
// The back stack holds page ids, never indexes, so that it survives pages being reordered or
// deleted. Pages are switched only at an idle tick (Book_RequestPageSwitch), never inside the
// handler that asked for it.
#pragma once

#include <cstdint>

#include "porvane/jobs.h"
#include "porvane/memory/gmem.h"

struct Sketch;

// Component types, also the types of the components of a book file.
constexpr int32_t kBookComponent_File = 0;
constexpr int32_t kBookComponent_Page = 1;
constexpr int32_t kBookComponent_Script = 2;
constexpr int32_t kBookComponent_MenuSet = 3;
constexpr int32_t kBookComponent_ToolSet = 4;
constexpr int32_t kBookComponent_Pictures = 5;
constexpr int32_t kBookComponentTypes = 6;

constexpr int32_t kBookParamCount = 256;       // entries of the parameter exchange table
constexpr int32_t kBookParamNameLength = 256;  // UTF-16 units of a name, terminator included
constexpr int32_t kBookErr_BrokenLink = 400;   // a link to a page that is not there

struct BookWindowSize {
  int16_t width;
  int16_t height;
};

// One component table: a block of elements with its count and capacity.
struct BookComponentTable {
  MemRef handle;
  int32_t count;
  int32_t capacity;
};

// A menu set as the book keeps it: the blob and its size in bytes.
struct BookMenuSet {
  MemRef data;
  int32_t size;
};

// One value handed from a page that was left to the pages entered later.
struct BookParam {
  char16_t name[kBookParamNameLength];
  double value;
};

struct BookBackStackNode {
  int32_t pageId;
  BookBackStackNode* next;
};

using BookSwitchDoneProc = void (*)(int32_t result, intptr_t data);

// The page-switch job: the queue's record first, so that the job procedure finds the rest.
struct BookPageSwitchJob {
  Job job;
  struct Book* book;
  int32_t pushOld;
  int32_t index;
  BookSwitchDoneProc doneProc;
  intptr_t doneData;
};

struct Book {
  // By component type. Pages hold a Sketch* per page; menu sets a BookMenuSet per set; tool
  // sets a MemRef per set. The script table is kept in scriptTable instead (type 2 stays 0).
  BookComponentTable components[kBookComponentTypes];
  MemRef scriptTable;  // the custom tools (scripts/script_table.h), or none
  BookParam params[kBookParamCount];
  int32_t paramCount;
  Sketch* activePage;  // one of the pages, or none
  void* document;      // the owning document of the shell
  int32_t modified;    // 1 when the book differs from its saved document
  BookPageSwitchJob* pendingSwitch;
  int32_t showTabs;
  BookWindowSize windowSize;  // default size of a page's window; width 0 = not known yet
  int32_t pasteLinks;         // a copy was made from a page of this book
  BookBackStackNode* backStack;
};

// A new empty book of the document: no pages, no active page, not modified, show-tabs 1.
// 0, or 100 with *outBook none.
int32_t Book_New(Book** outBook, void* document);
// Ends a pending page switch, disposes every page, tool and menu set, the back stack and the
// record. Afterwards no current sketch belongs to it.
void Book_Dispose(Book* book);

// Grows the table of the component type for extra more elements (a book without a script
// table gets one). 0, or 100 with the table as it was. Fatal for types 0 and 5.
int32_t ReallocateTable(Book* book, int32_t componentType, int32_t extra);
// Type 1: a new page of the document, appended (the active page when it is the first); type 3
// counts one more menu-set entry for Book_AddMenuSet to fill. 0 or 100. Fatal for other types.
int32_t Book_NewComponent(Book* book, Sketch** outComponent, int32_t componentType, void* document,
                          int32_t markModified);
// Type 1 appends an existing page (new id when it has none or a used one); type 2 adds a tool
// to the script table. 0 or 100 (also for no page). Fatal for other types.
int32_t Book_AddComponent(Book* book, Sketch* component, int32_t componentType, void* document);
// Adds a copy of the menu-set blob; 0, or 100 with nothing added. Does not mark the book.
int32_t Book_AddMenuSet(Book* book, const void* data, int32_t size);
// Type 1: removes the page at the index (disposed when asked), 1 when a page was removed;
// type 3 frees the set's data. Fatal for the active page and for other types.
int32_t Book_RemoveIndexedComponent(Book* book, int32_t index, int32_t componentType, int32_t dispose);
// Removes the page; 0 when it is not one of the book's. Fatal for types other than 1.
int32_t Book_RemoveComponent(Book* book, Sketch* sketch, int32_t componentType, int32_t dispose);
// Removes every component of the type (1-5); the tables become empty.
void Book_RemoveContents(Book* book, int32_t componentType);

// The page at the index, or none (a warning for an index out of range).
Sketch* Book_Sketch(Book* book, int32_t index);
// The index of the active page; -1 without a book or an active page.
int32_t Book_GetActivePageIndex(Book* book);
// The sketch's index among its own book's pages, searched from the last; -1 when none.
int32_t Book_GetSketchIndex(Sketch* sketch);
// The page with the id and its index; none and -1 when there is none.
Sketch* Book_GetSketchByPageID(Book* book, int16_t pageId, int32_t* outIndex);
int32_t Book_NumSketches(Book* book);
int32_t Book_GetShowTabs(Book* book);
// A random id with the top bit set that no page of the book has.
int16_t Book_NewPageID(Book* book);
// Whether another page of the book has the page's id.
bool Book_PageIDInUse(Sketch* page, Book* book);

// Sets the modified flag; the saved-state commands go stale when the book is frontmost.
void Book_MarkModified(Book* book, int32_t modified);
// The flag, a page changed since its save, or a tool marked changed.
bool Book_IsModified(Book* book);
// The book as it is now counts as saved: no page changed since, no tool changed, flag clear.
void Book_MarkSaved(Book* book);

// Shows the page (0 when it is already shown; nothing is pushed then); with pushOld the page
// left goes on the back stack. The shell may refuse with its own code.
int32_t Book_SwitchToPage(Book* book, int32_t index, int32_t pushOld);
// Queues the switch for the next idle tick; doneProc (or none) is told the result. 1 when
// queued, 0 when a switch is already pending or memory is refused.
int32_t Book_RequestPageSwitch(Book* book, int32_t index, int32_t pushOld, BookSwitchDoneProc doneProc,
                               intptr_t doneData);
// A link-to-page button's press: requests the switch to the page, then presses the page's
// button of that id (0: none). 0, or 400 when the page is missing or a switch is pending.
int32_t Book_Link(int32_t pageIndex, int32_t buttonId);
// Requests a switch back to the last page visited that still exists; nothing when none does.
void Book_Back();
void pushPageIndexOnBackStack(Book* book, int32_t pageId);
// 1 with the newest id, 0 when the stack is empty.
int32_t popPageIndexFromBackStack(Book* book, int32_t* outPageId);
void Book_DisposeBackStack(Book* book);

// Values labelled "_OUTPUT_name" of the page into the table (count in and out).
void Book_CollectOutputParams(Sketch* page, BookParam* table, int32_t* count);
// Stores or replaces the value of the name (compared without regard to case); 0 when the
// name is new and the table is full.
int32_t ParamTable_Put(BookParam* table, int32_t* count, const char16_t* name, double value);
// Parameters labelled "_INPUT_name" of the page take the table's values; they and their
// descendants are recomputed in the page's order.
void DistributeParams(Sketch* page, const BookParam* table, int32_t count);

// Installs the book's first menu set (none: no book), else the built-in one. The platform's
// result: 0 or 2 installed, 3 or 4 failed; 1 when, without force, nothing was installed
// because the built-in set is still in place.
int32_t Book_InstallMenuSet(Book* book, int32_t force);
