// The book record and its components. Pages are kept in page order in one growable table;
// page ids, not indexes, name pages wherever a name must outlive a reordering (the back
// stack, link buttons in a file). The record itself is a fixed block, so its address is
// what pages and the shell keep.
#include "books/book.h"

#include <cstring>

#include "books/file_util.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/listening.h"
#include "porvane/os/os_books.h"
#include "porvane/os/os_commands.h"
#include "porvane/os/os_draw.h"
#include "porvane/random.h"
#include "porvane/text/utf16char.h"
#include "porvane/uicommnd/available_commands.h"
#include "scripts/custom_tool.h"
#include "scripts/script_table.h"
#include "scripts/toolbox.h"
#include "sketch/sketch.h"
#include "undo/undo.h"

namespace {

// Shouted to the listeners of the page being left while it is still the book's active page, before
// its output values are collected.
constexpr int32_t kPageLeavingMessage = 4;
constexpr char16_t kOutputPrefix[] = u"_OUTPUT_";
constexpr char16_t kInputPrefix[] = u"_INPUT_";
// Both lengths leave out the terminating zero: "_OUTPUT_" is 8 units and "_INPUT_" is 7. They are
// also the offset at which the bare name starts in a label, so a prefix and its length must change
// together.
constexpr int32_t kOutputPrefixLength = 8;
constexpr int32_t kInputPrefixLength = 7;

// Whether the built-in menu set was the last one installed (it is then still in place).
bool gBuiltInMenuSetInstalled = false;

// One growth rule for a component table. ReallocateTable refuses a type whose elementBytes is 0,
// so a new table-backed component needs a row here before it can be grown.
struct TableGrowth {
  uint32_t elementBytes;
  int32_t step;
  int32_t initial;
};

// {element, growth step, initial capacity} by component type; 0 bytes: no element.
constexpr TableGrowth kGrowth[kBookComponentTypes] = {
    {0, 0, 0}, {sizeof(Sketch*), 3, 1}, {0, 0, 0}, {sizeof(BookMenuSet), 1, 1}, {sizeof(MemRef), 1, 1}, {0, 0, 0}};

// Answers null for a table that was never allocated, so test count before indexing. Fetch the
// pointer again after ReallocateTable, which may store a different handle in the table.
template <typename T>
T* TableData(const BookComponentTable& table) {
  return table.handle ? GMem_Ptr<T>(table.handle) : nullptr;
}

Sketch** Pages(Book* book) { return TableData<Sketch*>(book->components[kBookComponent_Page]); }

// Compares positions in the undo history rather than content, so a page whose undo head comes back
// to the step recorded by Book_MarkSaved counts as unchanged.
bool PageChangedSinceSave(const Sketch* page) { return page->undoHead != page->undoStepAtLastSave; }

// Frees only the table's own block. Whatever the elements point to must be released first, as
// Book_RemoveContents does. Count and capacity go back to 0, so the next ReallocateTable starts
// from a new block.
void FreeTable(BookComponentTable* table) {
  if (table->handle) GMem_DisposeHandle(table->handle);
  *table = BookComponentTable{kNullMemRef, 0, 0};
}

// Appends the page: a fresh id when it has none or another page's, the active page when it is
// the first. The table has room.
void AppendPage(Book* book, Sketch* page, void* document) {
  // The caller must have run ReallocateTable for one more page, because the slot at count is
  // written without a check. The id test comes after the page is in the table; that works because
  // Book_PageIDInUse skips the page it is asked about.
  BookComponentTable& table = book->components[kBookComponent_Page];
  Pages(book)[table.count++] = page;
  page->book = book;
  page->frontEndDocument = document;
  if (page->header.pageID == 0 || Book_PageIDInUse(page, book)) page->header.pageID = Book_NewPageID(book);
  if (table.count == 1) book->activePage = page;
}

// The length test makes sure the text holds the whole prefix. A label that is nothing but the
// prefix passes too, and then leaves an empty name.
bool StartsWithIgnoringCase(const char16_t* text, const char16_t* prefix, int32_t prefixLength) {
  return UTF16char_strnicmp(text, prefix, prefixLength) == 0 && UTF16char_strlen(text) >= prefixLength;
}

// Ends a page switch request, whether it has run or is being dropped by Book_Dispose. The job must
// leave the queue before its memory is freed, and clearing pendingSwitch lets
// Book_RequestPageSwitch accept a new request.
void Book_PageSwitchJobDone(Book* book, BookPageSwitchJob* record) {
  if (record->job.queued) Job_Dequeue(&record->job);
  book->pendingSwitch = nullptr;
  Porv_free(record);
}

int32_t Book_PageSwitchJobProc(Job* job, int32_t) {
  // The cast from the job to its record holds only while job is the first member of
  // BookPageSwitchJob.
  auto* record = reinterpret_cast<BookPageSwitchJob*>(job);
  Book* book = record->book;
  const ActiveSketch active(book->activePage);
  const int32_t result = Book_SwitchToPage(book, record->index, record->pushOld);
  // The callback and its data are copied out because the record is freed before the callback runs.
  // By then pendingSwitch is clear as well, so the callback may itself request another page
  // switch.
  const BookSwitchDoneProc done = record->doneProc;
  const intptr_t doneData = record->doneData;
  Book_PageSwitchJobDone(book, record);
  if (done) done(result, doneData);
  return 0;
}

// Completion callback of Book_Link: once the page has changed, it performs the button on the new
// page whose linkId matches. A refused switch or a button id of 0 does nothing, and the search
// stops at the first match.
void Book_LinkSwitchDone(int32_t result, intptr_t buttonId) {
  if (result != 0 || buttonId == 0 || !gBook || !gBook->activePage) return;
  Sketch* page = gBook->activePage;
  const ActiveSketch active(page);
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (GObj_Deref(g)->kind == ActionKind && Action_Data(g)->linkId == buttonId) {
      ActionButtonPerformAction(g);
      break;
    }
  }
}

// Moves the page with no page stack: the shell may refuse; the page left hands its values on.
int32_t switchPage_NoPageStack(Book* book, int32_t newIndex, int32_t oldIndex) {
  // An index of -1 is allowed on either side and means no page: as newIndex it leaves the book
  // without an active page, as oldIndex there is nothing to leave.
  Porvane_Assert(newIndex >= -1 && newIndex < Book_NumSketches(book), 2,
                 "switchPage_NoPageStack() called with a destination page that's out of range.");
  // The shell is asked before anything is touched, so a refusal returns its code with the old page
  // still active and no values collected.
  const int32_t refused = OS_Book_WillSwitchPage(book, newIndex);
  if (refused) return refused;
  Sketch* previous = gSketch;
  Sketch* oldPage = oldIndex >= 0 ? Book_Sketch(book, oldIndex) : nullptr;
  // The old page is made current for its farewell: its activity stops, its listeners are told, and
  // only then are its output values read. The values go into the book's table, which keeps them
  // between switches, so a name set two pages ago is still there unless a later page replaced it.
  if (oldPage) {
    Sketch_activate(oldPage, nullptr);
    OS_Draw_SyncSketchWindowRect(oldPage);
    Sketch_StopActivity(oldPage);
    Listening_Shout(&oldPage->listeners, oldPage, kPageLeavingMessage);
    Book_CollectOutputParams(oldPage, book->params, &book->paramCount);
  }
  Sketch* newPage = newIndex >= 0 ? Pages(book)[newIndex] : nullptr;
  book->activePage = newPage;
  Sketch_activate(newPage, nullptr);
  if (gSketch) {
    const char16_t* name = Sketch_GetName(gSketch);
    Log_AppendEntryUTF16("SKETCH", "PageFlip", name ? name : u"", 0);
  }
  // The frontmost registration follows the switch only when this book is the frontmost one or
  // there is none; a page change in a background book leaves it alone.
  if (book == gFrontmostBook || !gFrontmostBook) Sketch_RegisterFrontmost();
  // Values are handed on only from a page to a page. This comes after the new page is active and
  // before the shell hears of the switch, so the shell is told once the inputs are set.
  if (oldPage && newPage) DistributeParams(newPage, book->params, book->paramCount);
  OS_Book_PageSwitched(book, oldIndex, newIndex);
  // The sketch that was current on entry is made current again, so callers must not expect gSketch
  // to be the new page afterwards; book->activePage tells them that.
  Sketch_activate(previous, nullptr);
  return 0;
}

}  // namespace

// On failure *outBook stays null. The zeroed record is already a valid empty book: no tables, no
// script table, no active page, an empty back stack and no pending switch. Only the document and
// the tab setting need values of their own.
int32_t Book_New(Book** outBook, void* document) {
  *outBook = nullptr;
  void* record = Porv_malloc(sizeof(Book), "bookfile");
  if (!record) return kFileErr_Memory;
  std::memset(record, 0, sizeof(Book));
  Book* book = static_cast<Book*>(record);
  book->document = document;
  book->showTabs = 1;
  *outBook = book;
  return 0;
}

// A pending switch is dropped first, since its job keeps a pointer to this book. The contents go
// next, then the shell's hook runs while the record still exists, and the record itself is freed
// after the back stack.
void Book_Dispose(Book* book) {
  if (!book) return;
  if (book->pendingSwitch) Book_PageSwitchJobDone(book, book->pendingSwitch);
  Sketch* previous = gSketch;
  // Whether the current sketch belongs to this book must be settled before the contents are
  // released. The script table is searched too, because a current sketch may be one of the book's
  // scripts rather than a page.
  bool previousIsOurs = previous && previous->book == book;
  for (int32_t i = 0; previous && i < ScriptTable_NumEntries(book->scriptTable); ++i)
    if (ScriptTable_GetEntry(book->scriptTable, i).script == previous) previousIsOurs = true;
  for (int32_t type = kBookComponent_Page; type <= kBookComponent_Pictures; ++type) Book_RemoveContents(book, type);
  OS_Book_DisposeHook(book);
  Book_DisposeBackStack(book);
  // Both comparisons are made while the record is still allocated, and their answers steer the
  // global state after it is freed.
  const bool wasFrontmost = book == gFrontmostBook;
  const bool wasCurrent = book == gBook;
  Porv_free(book);
  if (wasFrontmost) {
    Sketch_activate(nullptr, nullptr);
    Sketch_RegisterFrontmost();
    gFrontmostBook = nullptr;
    // The earlier sketch becomes current again only when it was not part of this book; otherwise
    // none is current.
    Sketch_activate(previousIsOurs ? nullptr : previous, nullptr);
  }
  if (wasCurrent && gBook == book) Sketch_activate(nullptr, nullptr);
}

// Makes room for extra more elements without changing count; the caller fills the slots and raises
// count. Scripts have a table type of their own, so for them this only creates the script table
// when there is none and ignores extra.
int32_t ReallocateTable(Book* book, int32_t componentType, int32_t extra) {
  if (componentType == kBookComponent_Script) {
    if (!book->scriptTable) {
      book->scriptTable = ScriptTable_new(0, book);
      if (!book->scriptTable) return kFileErr_Memory;
    }
    return 0;
  }
  Porvane_Assert(componentType > 0 && componentType < kBookComponentTypes && kGrowth[componentType].elementBytes, 2,
                 "bookfile: ReallocateTable cannot handle this component.");
  const TableGrowth& growth = kGrowth[componentType];
  BookComponentTable& table = book->components[componentType];
  // The arithmetic is done in 64 bits and the byte size is held to INT32_MAX, so an oversized
  // request returns kFileErr_Memory instead of wrapping round to a small block.
  const int64_t needed = static_cast<int64_t>(table.count) + extra;
  if (needed > INT32_MAX / static_cast<int64_t>(growth.elementBytes)) return kFileErr_Memory;
  if (!table.handle) {
    const int64_t capacity = needed > growth.initial ? needed : growth.initial;
    MemRef block = GMem_NewHandle(static_cast<uint32_t>(capacity * growth.elementBytes), kGMemFlag_Clear,
                                  "bookfile: ReallocateTable", 0);
    if (!block) return kFileErr_Memory;
    table.handle = block;
    table.capacity = static_cast<int32_t>(capacity);
  } else if (table.capacity < needed) {
    // Growth is by the shortage or the step, whichever is larger. With pages (initial 1, step 3)
    // the first page allocates 1 slot, the second needs 2 and grows the table to 1 + 3 = 4, and
    // the fifth grows it to 7.
    const int64_t more = needed - table.capacity > growth.step ? needed - table.capacity : growth.step;
    const int64_t capacity = table.capacity + more;
    if (capacity > INT32_MAX / static_cast<int64_t>(growth.elementBytes)) return kFileErr_Memory;
    // Resizing works on a copy of the handle. The table takes the new handle and capacity only
    // after success, so a failure leaves its fields as they were.
    MemRef block = table.handle;
    if (!GMem_SetHandleSize(&block, static_cast<uint32_t>(capacity * growth.elementBytes), 0))
      return kFileErr_Memory;
    // New slots are cleared here just as a first allocation clears its block. Book_NewComponent
    // relies on it: a menu set slot it counts has a null handle and size 0 until it is filled.
    std::memset(GMem_Ptr<uint8_t>(block) + table.capacity * growth.elementBytes, 0,
                static_cast<size_t>(more * growth.elementBytes));
    table.handle = block;
    table.capacity = static_cast<int32_t>(capacity);
  }
  return 0;
}

// For a page this creates the sketch and appends it; for a menu set it only counts one more empty
// slot, which Book_AddMenuSet then fills. Room is made before the sketch is created, so a failed
// table growth leaves no sketch to clean up.
int32_t Book_NewComponent(Book* book, Sketch** outComponent, int32_t componentType, void* document,
                          int32_t markModified) {
  if (outComponent) *outComponent = nullptr;
  Porvane_Assert(componentType == kBookComponent_Page || componentType == kBookComponent_MenuSet, 2,
                 "Book_NewComponent called to create an unsupported doc type.");
  int32_t result = ReallocateTable(book, componentType, 1);
  if (result) return result;
  if (componentType == kBookComponent_Page) {
    Sketch* page = Sketch_New(0, book);
    if (!page) return kFileErr_Memory;
    AppendPage(book, page, document);
    if (outComponent) *outComponent = page;
  } else {
    book->components[kBookComponent_MenuSet].count++;
  }
  if (markModified) Book_MarkModified(book, 1);
  return 0;
}

// A null component answers kFileErr_Memory, so the result of a failed creation can be passed
// straight in. Unlike Book_NewComponent, this never marks the book modified.
int32_t Book_AddComponent(Book* book, Sketch* component, int32_t componentType, void* document) {
  Porvane_Assert(componentType == kBookComponent_Page || componentType == kBookComponent_Script, 2,
                 "Book_AddComponent doesn't know how to handle this component.");
  if (!component) return kFileErr_Memory;
  if (componentType == kBookComponent_Script) {
    if (ReallocateTable(book, kBookComponent_Script, 1)) return kFileErr_Memory;
    return CustomTool_AddEntry(&book->scriptTable, component, 0) ? 0 : kFileErr_Memory;
  }
  const int32_t result = ReallocateTable(book, kBookComponent_Page, 1);
  if (result) return result;
  AppendPage(book, component, document);
  return 0;
}

// Stores a private copy of the bytes, so the caller keeps its own buffer. A size of 0 still
// allocates one byte, which gives the entry a real handle, while the recorded size stays 0.
int32_t Book_AddMenuSet(Book* book, const void* data, int32_t size) {
  if (size < 0) return kFileErr_Memory;
  int32_t result = Book_NewComponent(book, nullptr, kBookComponent_MenuSet, nullptr, 0);
  if (result) return result;
  BookComponentTable& table = book->components[kBookComponent_MenuSet];
  MemRef copy = GMem_NewHandle(size > 0 ? static_cast<uint32_t>(size) : 1u, 0, "Book_AddMenuSet", 0);
  if (!copy) {
    // Takes back the slot counted by Book_NewComponent. It is still all zero, so it can be used
    // again by the next call.
    table.count--;
    return kFileErr_Memory;
  }
  if (size > 0) std::memcpy(GMem_Deref(copy), data, static_cast<size_t>(size));
  TableData<BookMenuSet>(table)[table.count - 1] = BookMenuSet{copy, size};
  return 0;
}

// Pages are taken out and the later ones move down; menu sets and tool sets are only emptied in
// place, keeping count and the other indexes. The answer is 1 only when a page was removed; an
// index out of range changes nothing and answers 0.
int32_t Book_RemoveIndexedComponent(Book* book, int32_t index, int32_t componentType, int32_t dispose) {
  if (componentType == kBookComponent_MenuSet) {
    BookComponentTable& table = book->components[kBookComponent_MenuSet];
    if (index >= 0 && index < table.count) {
      BookMenuSet& entry = TableData<BookMenuSet>(table)[index];
      if (entry.data) GMem_DisposeHandle(entry.data);
      entry = BookMenuSet{kNullMemRef, 0};
    }
    return 0;
  }
  if (componentType == kBookComponent_ToolSet) {
    BookComponentTable& table = book->components[kBookComponent_ToolSet];
    if (index >= 0 && index < table.count) {
      MemRef& entry = TableData<MemRef>(table)[index];
      if (entry) GMem_DisposeHandle(entry);
      entry = kNullMemRef;
    }
    return 0;
  }
  Porvane_Assert(componentType == kBookComponent_Page, 2,
                 "Book_RemoveIndexedComponent called to remove an unsupported doc type.");
  BookComponentTable& table = book->components[kBookComponent_Page];
  if (index < 0 || index >= table.count) return 0;
  Sketch** pages = Pages(book);
  Sketch* page = pages[index];
  // The active page must be switched away from first, or activePage cleared as Book_RemoveContents
  // does; otherwise the book would go on naming a page it no longer holds.
  Porvane_Assert(page != book->activePage, 2, " Book_RemoveIndexedComponent() called on active sketch. This is illegal.");
  if (page == gFrontmostSketch) {
    Sketch_activate(nullptr, nullptr);
    Sketch_RegisterFrontmost();
  }
  // Dropping a page that has no objects and no changes since the last save does not make the book
  // modified.
  if (page->objectListHead || PageChangedSinceSave(page)) Book_MarkModified(book, 1);
  // Closes the gap: removing index 1 of 4 pages moves the two after it down. For the last page the
  // length is 0.
  std::memmove(pages + index, pages + index + 1, static_cast<size_t>(table.count - index - 1) * sizeof(Sketch*));
  table.count--;
  if (dispose) {
    // The page's link to the book is cut before disposal, since the table no longer lists it. With
    // dispose 0 the sketch stays allocated and the caller has to deal with it.
    page->book = nullptr;
    Sketch_Dispose(page);
  }
  return 1;
}

int32_t Book_RemoveComponent(Book* book, Sketch* sketch, int32_t componentType, int32_t dispose) {
  Porvane_Assert(componentType == kBookComponent_Page, 2, "Book_RemoveComponent called to remove an unsupported doc type.");
  const int32_t count = Book_NumSketches(book);
  for (int32_t i = 0; i < count; ++i)
    if (Pages(book)[i] == sketch) return Book_RemoveIndexedComponent(book, i, componentType, dispose);
  return 0;
}

void Book_RemoveContents(Book* book, int32_t componentType) {
  switch (componentType) {
    case kBookComponent_Page:
      // Clearing activePage first lets every page go, including the active one, past the check in
      // Book_RemoveIndexedComponent. Running from the last page down means no removal has to move
      // others.
      book->activePage = nullptr;
      for (int32_t i = book->components[kBookComponent_Page].count - 1; i >= 0; --i)
        Book_RemoveIndexedComponent(book, i, kBookComponent_Page, 1);
      FreeTable(&book->components[kBookComponent_Page]);
      break;
    case kBookComponent_MenuSet:
    case kBookComponent_ToolSet:
      for (int32_t i = book->components[componentType].count - 1; i >= 0; --i)
        Book_RemoveIndexedComponent(book, i, componentType, 1);
      FreeTable(&book->components[componentType]);
      break;
    case kBookComponent_Script: {
      if (!book->scriptTable) break;
      int32_t released = 0;
      // The table is let go by the custom tool before it is disposed of. The toolbox is told only
      // afterwards, and only if something was released, when the book no longer refers to the
      // table.
      CustomTool_ReleaseIfTable(book->scriptTable, &released);
      ScriptTable_Dispose(book->scriptTable);
      book->scriptTable = kNullMemRef;
      if (released) Toolbox_DeactivateCustomTool();
      break;
    }
    case kBookComponent_Pictures:
      break;
    default:
      Porvane_Assert(0, 2, "Book_RemoveContents called for an unrecognized component type.");
  }
}

Sketch* Book_Sketch(Book* book, int32_t index) {
  if (!book || index < 0 || index >= book->components[kBookComponent_Page].count) {
    Porvane_Assert(0, 1, "Book_Sketch was passed an out-of-range index.");
    return nullptr;
  }
  return Pages(book)[index];
}

int32_t Book_GetActivePageIndex(Book* book) {
  if (!book || !book->activePage) return -1;
  return Book_GetSketchIndex(book->activePage);
}

// Works through the page's own book pointer, so a sketch without a book, or one its book does not
// list, gives -1.
int32_t Book_GetSketchIndex(Sketch* sketch) {
  Book* book = sketch ? sketch->book : nullptr;
  if (!book) return -1;
  for (int32_t i = book->components[kBookComponent_Page].count - 1; i >= 0; --i)
    if (Pages(book)[i] == sketch) return i;
  return -1;
}

// *outIndex is set to -1 before the search, so it is meaningful even when no page has the id or
// the book is null.
Sketch* Book_GetSketchByPageID(Book* book, int16_t pageId, int32_t* outIndex) {
  if (outIndex) *outIndex = -1;
  if (!book) return nullptr;
  const int32_t count = book->components[kBookComponent_Page].count;
  for (int32_t i = 0; i < count; ++i) {
    if (Pages(book)[i]->header.pageID == pageId) {
      if (outIndex) *outIndex = i;
      return Pages(book)[i];
    }
  }
  return nullptr;
}

int32_t Book_NumSketches(Book* book) { return book ? book->components[kBookComponent_Page].count : 0; }

int32_t Book_GetShowTabs(Book* book) { return book->showTabs; }

int16_t Book_NewPageID(Book* book) {
  for (;;) {
    // The top bit is forced on, so a new id is never 0, which AppendPage takes to mean no id. As
    // int16_t it is negative: random bits 0x0012 give 0x8012, which is -32750.
    const auto id = static_cast<int16_t>((static_cast<uint32_t>(Random_Next("bookfile")) & 0xFFFF) | 0x8000);
    if (!Book_GetSketchByPageID(book, id, nullptr)) return id;
  }
}

bool Book_PageIDInUse(Sketch* page, Book* book) {
  const int32_t count = Book_NumSketches(book);
  for (int32_t i = 0; i < count; ++i) {
    Sketch* other = Pages(book)[i];
    if (other != page && other->header.pageID == page->header.pageID) return true;
  }
  return false;
}

void Book_MarkModified(Book* book, int32_t modified) {
  if (!book) return;
  book->modified = modified;
  if (book == gFrontmostBook) UIC_MarkFamilyStale(kUndoSavedStateFamily);
}

// A book is modified when its own flag is set, when a page's undo head has left its saved step, or
// when a script is flagged changed or renamed. Book_MarkSaved resets all three, so a new kind of
// change has to be added to both.
bool Book_IsModified(Book* book) {
  if (book->modified) return true;
  const int32_t count = Book_NumSketches(book);
  for (int32_t i = 0; i < count; ++i)
    if (PageChangedSinceSave(Pages(book)[i])) return true;
  const int32_t tools = ScriptTable_NumEntries(book->scriptTable);
  for (int32_t i = 0; i < tools; ++i)
    if (ScriptTable_TestEntryFlag(book->scriptTable, i, kScriptFlag_Changed | kScriptFlag_Renamed)) return true;
  Porvane_Assert(book->components[kBookComponent_ToolSet].count == 0, 1,
                 "Book_IsModified doesn't know how to check tool sets.");
  return false;
}

void Book_MarkSaved(Book* book) {
  if (!book) return;
  const int32_t count = Book_NumSketches(book);
  for (int32_t i = 0; i < count; ++i) Pages(book)[i]->undoStepAtLastSave = Pages(book)[i]->undoHead;
  const int32_t tools = ScriptTable_NumEntries(book->scriptTable);
  for (int32_t i = 0; i < tools; ++i)
    ScriptTable_ClearEntryFlag(book->scriptTable, i, kScriptFlag_Changed | kScriptFlag_Renamed);
  Book_MarkModified(book, 0);
}

// Asking for the page already active succeeds without leaving it, so no values are handed on and
// nothing is pushed. The old page goes on the back stack only after the switch succeeded, and by
// its id, since its index may change later.
int32_t Book_SwitchToPage(Book* book, int32_t index, int32_t pushOld) {
  const int32_t active = Book_GetActivePageIndex(book);
  if (index == active) return 0;
  Sketch* oldPage = book->activePage;
  const int32_t result = switchPage_NoPageStack(book, index, active);
  if (result == 0 && pushOld && oldPage) pushPageIndexOnBackStack(book, oldPage->header.pageID);
  return result;
}

// Queues the switch and returns at once: 1 when queued, 0 when another switch is pending or memory
// ran out. After a 0 the callback is never called. The index is kept as given and used when the
// job runs.
int32_t Book_RequestPageSwitch(Book* book, int32_t index, int32_t pushOld, BookSwitchDoneProc doneProc,
                               intptr_t doneData) {
  if (book->pendingSwitch) return 0;
  void* block = Porv_malloc(sizeof(BookPageSwitchJob), "Book_RequestPageSwitch");
  if (!block) return 0;
  std::memset(block, 0, sizeof(BookPageSwitchJob));
  auto* record = static_cast<BookPageSwitchJob*>(block);
  record->book = book;
  record->pushOld = pushOld;
  record->index = index;
  record->doneProc = doneProc;
  record->doneData = doneData;
  book->pendingSwitch = record;
  Job_QueueFixedPeriod(&record->job, Book_PageSwitchJobProc, 0, 0, "Page Switch job");
  return 1;
}

int32_t Book_Link(int32_t pageIndex, int32_t buttonId) {
  Porvane_Assert(gBook != nullptr, 2, "Book_Link called with no global sketchbook.");
  // The index comes from a link and may be stale, so it is checked here before a job is queued. A
  // request that cannot be queued gives the same error code.
  if (!gBook || pageIndex < 0 || pageIndex >= Book_NumSketches(gBook)) return kBookErr_BrokenLink;
  if (!Book_RequestPageSwitch(gBook, pageIndex, 1, Book_LinkSwitchDone, buttonId)) return kBookErr_BrokenLink;
  return 0;
}

void Book_Back() {
  Porvane_Assert(gBook != nullptr, 2, "Book_Back called with no global sketchbook.");
  if (!gBook) return;
  int32_t pageId = 0;
  // Ids of pages that have since been removed are popped and skipped until one still exists. The
  // switch is requested with pushOld 0, so going back does not push the page being left.
  while (popPageIndexFromBackStack(gBook, &pageId)) {
    int32_t index = -1;
    if (Book_GetSketchByPageID(gBook, static_cast<int16_t>(pageId), &index)) {
      Book_RequestPageSwitch(gBook, index, 0, nullptr, 0);
      return;
    }
  }
}

void pushPageIndexOnBackStack(Book* book, int32_t pageId) {
  // When memory runs out the page is simply not remembered; the switch that has already happened
  // stands.
  void* block = Porv_malloc(sizeof(BookBackStackNode), "pushPageIndexOnBackStack");
  if (!block) return;
  auto* node = static_cast<BookBackStackNode*>(block);
  node->pageId = pageId;
  node->next = book->backStack;
  book->backStack = node;
}

int32_t popPageIndexFromBackStack(Book* book, int32_t* outPageId) {
  BookBackStackNode* node = book->backStack;
  if (!node) return 0;
  *outPageId = node->pageId;
  book->backStack = node->next;
  Porv_free(node);
  return 1;
}

void Book_DisposeBackStack(Book* book) {
  int32_t ignored = 0;
  while (popPageIndexFromBackStack(book, &ignored)) {
  }
}

// Names match without regard to case, and a match takes over the new spelling along with the
// value, so one name never fills two entries. Answers 0 only when a new name finds the table full.
int32_t ParamTable_Put(BookParam* table, int32_t* count, const char16_t* name, double value) {
  for (int32_t i = 0; i < *count; ++i) {
    if (UTF16char_stricmp(table[i].name, name) == 0) {
      UTF16char_strlcpy(table[i].name, name, kBookParamNameLength);
      table[i].value = value;
      return 1;
    }
  }
  if (*count >= kBookParamCount) return 0;
  UTF16char_strlcpy(table[*count].name, name, kBookParamNameLength);
  table[*count].value = value;
  ++*count;
  return 1;
}

// A measure labelled "_OUTPUT_Speed" with value 3.5 becomes the entry "Speed" = 3.5.
// DistributeParams then gives 3.5 to a parameter labelled "_INPUT_Speed" on the next page.
void Book_CollectOutputParams(Sketch* page, BookParam* table, int32_t* count) {
  const ActiveSketch active(page);
  char16_t label[kBookParamNameLength + 1];
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (!Genus_IsA(GObj_Deref(g)->genus, UniMeasure_Genus)) continue;
    Label_GetLabelString(g, 0, label, kBookParamNameLength + 1, 1);
    if (!StartsWithIgnoringCase(label, kOutputPrefix, kOutputPrefixLength)) continue;
    double value = 0.0;
    // A value that does not exist now has nothing to hand on.
    if (!Value_GetValue(g, &value)) continue;
    if (!ParamTable_Put(table, count, label + kOutputPrefixLength, value)) break;
  }
}

namespace {

struct DistributeTour {
  uint32_t stamp;
};

// Marks an object as depending on a changed parameter. It answers 0 for one already marked, so
// parameters that share descendants do not mark them twice.
int TagDescendant(GObj g, void* data) {
  const uint32_t stamp = static_cast<DistributeTour*>(data)->stamp;
  GObjRecord* rec = GObj_Deref(g);
  if (rec->stamp == stamp) return 0;
  rec->stamp = stamp;
  return 1;
}

}  // namespace

void DistributeParams(Sketch* page, const BookParam* table, int32_t count) {
  const ActiveSketch active(page);
  // Entry i tags its parameter with S + 1 + i, so the counter moves past every tag used here:
  // a later walk must never take one of them for its own fresh stamp.
  const uint32_t stamp = Sketch_NextStamp();
  // With S = 100, entry 2 tags its parameter 103 and plain descendants get 100. The largest tag
  // possible is S + kBookParamCount, one below the new counter.
  page->stampCounter = stamp + kBookParamCount + 1;
  DistributeTour tour{stamp};
  GObj first = kNullMemRef;
  char16_t label[kBookParamNameLength + 1];
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (!IsActualParameter(g)) continue;
    Label_GetLabelString(g, 0, label, kBookParamNameLength + 1, 1);
    if (!StartsWithIgnoringCase(label, kInputPrefix, kInputPrefixLength)) continue;
    for (int32_t i = 0; i < count; ++i) {
      // The prefix ignores case but the rest must match exactly: "_INPUT_speed" does not receive
      // the value of "Speed".
      if (UTF16char_strcmp(label + kInputPrefixLength, table[i].name) != 0) continue;
      GObj_Deref(g)->stamp = stamp + 1 + static_cast<uint32_t>(i);
      TourDescendants(0, g, TagDescendant, &tour);
      if (!first) first = g;
      break;
    }
  }
  // The second pass runs in list order from the first matched parameter. A tag above S leads back
  // to its entry (103 - 100 - 1 = 2) and sets the value; a tag equal to S only has the object
  // recalculated. With no match first is null and nothing is redrawn.
  for (GObj g = first; g; g = GObj_Deref(g)->nextInSketch) {
    const uint32_t tag = GObj_Deref(g)->stamp;
    if (tag < stamp || tag > stamp + kBookParamCount) continue;
    if (tag > stamp) Param_SetValueAndUnits(g, table[tag - stamp - 1].value, 0);
    GObj_reconstrainAndRedraw(g);
  }
}

// Only the book's first menu set is tried, and a result of 2 or less is final. A higher result, an
// emptied entry or a book without sets falls through to the built-in set.
int32_t Book_InstallMenuSet(Book* book, int32_t force) {
  int32_t result = 4;
  if (book && book->components[kBookComponent_MenuSet].count > 0) {
    const BookComponentTable& sets = book->components[kBookComponent_MenuSet];
    const BookMenuSet& first = TableData<BookMenuSet>(sets)[0];
    if (first.data) {
      int32_t wasLocked = 0;
      // The block is locked because the installer gets a plain pointer into it.
      GMem_Lock(first.data, &wasLocked);
      result = InstallMacMenuSet(GMem_Deref(first.data), static_cast<uint32_t>(first.size));
      GMem_Unlock(first.data, wasLocked);
      // Cleared whatever the result was, so after a failed attempt the built-in set is really
      // installed again instead of being taken as still in place.
      gBuiltInMenuSetInstalled = false;
      if (result <= 2) return result;
    }
  }
  // Nothing is installed while the built-in set is still in place: 1 tells the caller so.
  if (!force && gBuiltInMenuSetInstalled) return 1;
  result = InstallMacMenuSet(nullptr, 0);
  gBuiltInMenuSetInstalled = true;
  return result;
}
