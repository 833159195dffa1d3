/*
 * Carries out the Document Options dialog: renaming, reordering, copying and deleting a book's
 * pages, and editing its list of custom tools. Page changes reach the book at once, and the
 * snapshot in gPageCache lets a cancel put the old pages back. Tool renames, moves and deletions
 * instead wait in gToolCache and in flags on the script table until a confirm applies them.
 * Doc_DoDocumentOptionsDialog opens both caches, runs the dialog and then closes them, so tool
 * edits and page deletion work only in between.
 */
#include "dialogs/document_options.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "books/sketch_body.h"
#include "porvane/stream.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "select/selection.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_books.h"
#include "porvane/os/os_dialogs.h"
#include "dialogs/dialog_sheets.h"
#include "porvane/user_errors.h"
#include "scripts/custom_tool.h"
#include "scripts/script_table.h"
#include "scripts/script_view.h"
#include "scripts/toolbox.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kPageComponents = kBookComponent_Page;
// One unit is kept back for the terminating null.
constexpr size_t kMaxNameCharacters = kDocPageNameUnits - 1;

// The default name of a page is its position counted from 1, so index 0 gives "1".
std::u16string PageNumber(int32_t index) {
  const std::string digits = std::to_string(index + 1);
  return {digits.begin(), digits.end()};
}

}  // namespace

// The buffer must hold kDocPageNameUnits units. Returns 1 for a name of the page's own and 0 for
// the number: an unnamed page at index 2 gives "3" and 0.
int Doc_GetPageName(Book* book, int32_t index, char16_t* name) {
  const Sketch* page = Book_Sketch(book, index);
  const char16_t* own = page ? Sketch_GetName(page) : nullptr;
  const std::u16string text = own && own[0] ? std::u16string(own).substr(0, kMaxNameCharacters) : PageNumber(index);
  std::copy(text.begin(), text.end(), name);
  name[text.size()] = 0;
  return own && own[0] ? 1 : 0;
}

// Returns 0 on success, when nothing changes and when there is no such page; kUserError_Memory
// when the new name cannot be stored.
int32_t Doc_SetPageName(Book* book, int32_t index, const char16_t* name) {
  Sketch* page = Book_Sketch(book, index);
  if (!page) return 0;
  const std::u16string number = PageNumber(index);
  const std::u16string_view wanted = std::u16string_view(name ? name : u"").substr(0, kMaxNameCharacters);
  const char16_t* old = Sketch_GetName(page);
  const bool unnamed = !old || !old[0];
  // Typing a page's own number counts as giving no name: "3" at index 2 stores nothing, so the
  // page keeps following its position when pages move.
  const bool toDefault = wanted.empty() || wanted == number;
  // Leaving here keeps an unchanged name from marking the book modified.
  if (unnamed ? toDefault : std::u16string_view(old) == wanted) return 0;

  MemRef block = kNullMemRef;
  if (!toDefault) {
    // The new block comes first, so a refusal leaves the page its old name.
    block = GMem_NewHandle(static_cast<uint32_t>((wanted.size() + 1) * sizeof(char16_t)), 0, "dlg_doc", 0);
    if (!block) return kUserError_Memory;
    auto* text = GMem_Ptr<char16_t>(block);
    std::copy(wanted.begin(), wanted.end(), text);
    text[wanted.size()] = 0;
  }
  if (page->name) GMem_DisposeHandle(page->name);
  page->name = block;
  ScriptView_UpdateTitle(page, nullptr);
  // The front end needs text to show, so a page without a name passes its number.
  OS_Book_PageRenamed(book, page, block ? GMem_Ptr<const char16_t>(block) : number.c_str());
  Book_MarkModified(book, 1);
  return 0;
}

void Doc_ChangeSketchOrder(Book* book, int32_t from, int32_t to) {
  const int32_t count = Book_NumSketches(book);
  Porvane_Assert(from >= 0 && from < count, 2, "Doc_ChangeSketchOrder called for a non-existent old page.");
  Porvane_Assert(to >= 0 && to < count, 2, "Doc_ChangeSketchOrder called for a non-existent new page.");
  if (from < 0 || from >= count || to < 0 || to >= count) return;
  if (from != to) {
    Sketch** pages = GMem_Ptr<Sketch*>(book->components[kPageComponents].handle);
    // The pages in between shift by one place. With A B C D, moving 0 to 2 gives B C A D, and
    // moving 3 to 1 gives A D B C.
    if (from < to)
      std::rotate(pages + from, pages + from + 1, pages + to + 1);
    else
      std::rotate(pages + to, pages + from, pages + from + 1);
  }
  Book_MarkModified(book, 1);
  OS_Book_RebuildPageTabs(book);
}

namespace {

// One tool as the dialog shows it. The record's place in the list is the shown order, while entry
// is the tool's index in the script table; the two drift apart until ToolCacheFinished brings them
// together.
struct ToolRecord {
  int32_t entry;
  std::u16string name;
};

struct ToolCache {
  bool open = false;
  ScriptTable table = kNullMemRef;
  int32_t startCount = 0;
  std::vector<ToolRecord> records;
};
ToolCache gToolCache;

std::u16string Cut(const char16_t* name) {
  return std::u16string(std::u16string_view(name ? name : u"").substr(0, kMaxNameCharacters));
}

std::u16string EntryName(ScriptTable table, int32_t index) {
  char16_t name[kDocPageNameUnits] = {};
  ScriptTable_GetEntryName(table, index, name, kDocPageNameUnits);
  return name;
}

// Also fails when the cache is not open, so the callers need no test of their own.
bool InRange(int32_t index, const char* message) {
  const bool ok = gToolCache.open && index >= 0 && index < static_cast<int32_t>(gToolCache.records.size());
  Porvane_Assert(ok, 2, message);
  return ok;
}

void ShowTitle(int32_t entry, const char16_t* name) {
  if (Sketch* script = ScriptTable_GetEntry(gToolCache.table, entry).script) ScriptView_UpdateTitle(script, name);
}

}  // namespace

int ToolCacheAllocAndInit() {
  gToolCache = ToolCache{};
  const ScriptTable table = gFrontmostBook ? gFrontmostBook->scriptTable : kNullMemRef;
  if (table) {
    int32_t released = 0;
    // If the active custom tool comes from this table it is let go first, before the dialog can
    // delete or move its entry.
    CustomTool_ReleaseIfTable(table, &released);
    if (released) Toolbox_DeactivateCustomTool();
  }
  gToolCache.table = table;
  gToolCache.startCount = ScriptTable_NumEntries(table);
  gToolCache.records.reserve(static_cast<size_t>(gToolCache.startCount));
  // At the start, position and entry agree: record i names entry i.
  for (int32_t i = 0; i < gToolCache.startCount; ++i) gToolCache.records.push_back({i, EntryName(table, i)});
  gToolCache.open = true;
  return 1;
}

int32_t DocOpt_GetNumScripts() { return static_cast<int32_t>(gToolCache.records.size()); }

// With no buffer, returns the units needed, terminator included; otherwise it copies what fits and
// returns the units written. For "Square", no buffer gives 7, and a size of 4 gives "Squ" and 4.
// Returns 0 on a bad index or size.
int32_t DocOpt_GetIndexedScriptName(int32_t index, char16_t* buffer, int32_t size) {
  if (!InRange(index, "DocOpt_GetIndexedScriptName called with an out-of-range index")) return 0;
  const std::u16string& name = gToolCache.records[static_cast<size_t>(index)].name;
  if (!buffer) return static_cast<int32_t>(name.size()) + 1;
  if (size <= 0) return 0;
  const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  std::copy_n(name.begin(), n, buffer);
  buffer[n] = 0;
  return static_cast<int32_t>(n) + 1;
}

void DocOpt_SetIndexedScriptName(int32_t index, const char16_t* name) {
  if (!InRange(index, "DocOpt_SetIndexedScriptName called with an out-of-range index")) return;
  ToolRecord& record = gToolCache.records[static_cast<size_t>(index)];
  record.name = Cut(name);
  // The table keeps its old name for now. The flag tells ToolCacheFinished to store the new one on
  // confirm, or to put the title back on cancel.
  ScriptTable_SetEntryFlag(gToolCache.table, record.entry, kScriptFlag_DlgRenamed);
  ShowTitle(record.entry, record.name.c_str());
}

void DocOpt_ChangeIndexedScriptOrder(int32_t from, int32_t to) {
  if (!InRange(from, "DocOpt_ChangeIndexedScriptOrder called with an out-of-range index") ||
      !InRange(to, "DocOpt_ChangeIndexedScriptOrder called with an out-of-range index"))
    return;
  // Only the records move; the script table keeps its order until the dialog is confirmed.
  auto& r = gToolCache.records;
  if (from < to)
    std::rotate(r.begin() + from, r.begin() + from + 1, r.begin() + to + 1);
  else if (from > to)
    std::rotate(r.begin() + to, r.begin() + from, r.begin() + from + 1);
}

void DocOpt_DeleteIndexedScript(int32_t index) {
  if (!InRange(index, "DocOpt_DeleteIndexedScript called with an out-of-range index")) return;
  // The entry stays in the table, only flagged, so the entry numbers in the other records remain
  // valid and a cancel can keep the tool.
  ScriptTable_SetEntryFlag(gToolCache.table, gToolCache.records[static_cast<size_t>(index)].entry,
                           kScriptFlag_DlgDeleted);
  gToolCache.records.erase(gToolCache.records.begin() + index);
}

// Takes in the table's last entry, so the caller must have appended the new tool to the table
// first. Returns 0 when the cache is closed or the table has no entries.
int DocOpt_AppendNewScript() {
  if (!gToolCache.open) return 0;
  // A document that had no script table when the dialog opened may have gained one with its first
  // tool.
  if (!gToolCache.table && gFrontmostBook) gToolCache.table = gFrontmostBook->scriptTable;
  const int32_t last = ScriptTable_NumEntries(gToolCache.table) - 1;
  if (last < 0) return 0;
  ScriptTable_SetEntryFlag(gToolCache.table, last, kScriptFlag_DlgAdded | kScriptFlag_Changed);
  gToolCache.records.push_back({last, EntryName(gToolCache.table, last)});
  return 1;
}

// Closes the tool cache. A confirm applies deletions, then the order, then the names; a cancel
// clears the flags and removes the tools that were added. Returns 0 only when a new name could not
// be stored.
int ToolCacheFinished(int confirmed) {
  const ScriptTable table = gToolCache.table;
  auto& records = gToolCache.records;
  bool changed = false;
  int ok = 1;
  if (!gToolCache.open || !table) {
    gToolCache = ToolCache{};
    return 1;
  }
  if (confirmed) {
    // Deletions first, walking down so the indexes still to visit stay put.
    for (int32_t i = ScriptTable_NumEntries(table) - 1; i >= 0; --i) {
      // Once confirmed, an added tool is an ordinary entry, and its arrival alone counts as a
      // change.
      if (ScriptTable_TestEntryFlag(table, i, kScriptFlag_DlgAdded)) {
        ScriptTable_ClearEntryFlag(table, i, kScriptFlag_DlgAdded);
        changed = true;
      }
      if (!ScriptTable_TestEntryFlag(table, i, kScriptFlag_DlgDeleted)) continue;
      ScriptTable_DeleteEntry(table, i, 1);
      // Deleting an entry moves the later ones down, and the records must follow: after entry 1
      // goes, records naming 0, 2, 3 name 0, 1, 2.
      for (ToolRecord& r : records)
        if (r.entry > i) --r.entry;
      changed = true;
    }
    // Each remaining entry should now have exactly one record; the reordering below is skipped if
    // the counts differ.
    const auto count = static_cast<int32_t>(records.size());
    Porvane_Assert(ScriptTable_NumEntries(table) == count, 2, "ToolCacheFinished is confused about the number of tools.");
    // Then the shown order: position j takes the entry its record names.
    for (int32_t j = 0; j < count && ScriptTable_NumEntries(table) == count; ++j) {
      // Positions before j are settled, so the entry wanted here cannot lie before j. With records
      // 2, 0, 1, step 0 swaps entries 2 and 0 and leaves 0, 2, 1; step 1 swaps 2 and 1 and leaves
      // 0, 1, 2.
      const int32_t i = records[static_cast<size_t>(j)].entry;
      Porvane_Assert(i >= j, 2, "ToolCacheFinished is confused about the tool order.");
      if (i <= j) continue;
      ScriptTable_SetEntryFlag(table, i, kScriptFlag_Renamed);
      ScriptTable_SetEntryFlag(table, j, kScriptFlag_Renamed);
      ScriptTable_SwapEntries(table, i, j);
      // The swap moved the entry that was at j to i, so the record that named j has to name i from
      // now on.
      const auto later = std::find_if(records.begin() + j + 1, records.end(), [j](const ToolRecord& r) { return r.entry == j; });
      Porvane_Assert(later != records.end(), 2, "ToolCacheFinished: reshuffling of tools failed.");
      if (later != records.end()) later->entry = i;
      records[static_cast<size_t>(j)].entry = j;
      changed = true;
    }
    // Names come last, when the entry numbers in the records are final. The loop ends at the first
    // name that cannot be stored.
    for (int32_t j = 0; j < count && ok; ++j) {
      if (!ScriptTable_TestEntryFlag(table, j, kScriptFlag_DlgRenamed)) continue;
      ScriptTable_ClearEntryFlag(table, j, kScriptFlag_DlgRenamed);
      const ToolRecord* record = nullptr;
      for (const ToolRecord& r : records)
        if (r.entry == j) record = &r;
      if (record && !ScriptTable_SetEntryName(table, j, record->name.c_str())) ok = 0;
      ScriptTable_SetEntryFlag(table, j, kScriptFlag_Renamed);
      changed = true;
    }
  } else {
    // Walks down so that deleting an added tool does not shift the entries still to be visited.
    for (int32_t i = ScriptTable_NumEntries(table) - 1; i >= 0; --i) {
      if (ScriptTable_TestEntryFlag(table, i, kScriptFlag_DlgRenamed)) {
        ScriptTable_ClearEntryFlag(table, i, kScriptFlag_DlgRenamed);
        // The table's name was never changed, so only the title shown for the script has to go
        // back.
        ShowTitle(i, nullptr);
      }
      ScriptTable_ClearEntryFlag(table, i, kScriptFlag_DlgDeleted);
      if (ScriptTable_TestEntryFlag(table, i, kScriptFlag_DlgAdded)) ScriptTable_DeleteEntry(table, i, 1);
    }
  }
  gToolCache = ToolCache{};
  if (changed && gFrontmostBook) Book_MarkModified(gFrontmostBook, 1);
  return ok;
}

namespace {

constexpr int32_t kQuestion_PagesRemoved = 411;
constexpr int32_t kQuestion_BrokenLinks = 410;

// A page as it was when the dialog opened. The pointer keeps a deleted page within reach until the
// dialog ends, brokenLinks is the count to compare against later, and named tells a missing name
// from an empty one.
struct PageCacheEntry {
  Sketch* page;
  int32_t brokenLinks;
  std::u16string name;
  bool named;
};

// The snapshot a cancel restores: the pages in their old order, the active page's index, and the
// book's modified and tab settings.
struct PageCache {
  bool open = false;
  Book* book = nullptr;
  int32_t active = -1;
  int32_t modified = 0;
  int32_t showTabs = 0;
  std::vector<PageCacheEntry> pages;
};
PageCache gPageCache;

bool InBook(Book* book, const Sketch* page) {
  for (int32_t i = 0; i < Book_NumSketches(book); ++i)
    if (Book_Sketch(book, i) == page) return true;
  return false;
}

// Tells the pages that were there when the dialog opened from those added since.
bool InCache(const Sketch* page) {
  return std::any_of(gPageCache.pages.begin(), gPageCache.pages.end(),
                     [page](const PageCacheEntry& e) { return e.page == page; });
}

void DisposePage(Sketch* page) {
  Porvane_Assert(page != gSketch, 2, "dlg_doc: PageCacheFinished is deleting the global sketch.");
  // The current sketch must not be freed, so callers move gSketch elsewhere first.
  if (page == gSketch) return;
  // The page has already left the book's table, so its link to the book is cut before it is
  // disposed.
  page->book = nullptr;
  Sketch_Dispose(page);
}

}  // namespace

// A link names a page by id and, if param is not 0, a button on it by link id. With target 3 and
// param 7, page 3 must exist and hold an action button whose linkId is 7.
bool Doc_LinkButtonTargetExists(Book* book, GObj button) {
  const ActionKindData* d = Action_Data(button);
  int32_t index = -1;
  Sketch* target = Book_GetSketchByPageID(book, static_cast<int16_t>(d->target), &index);
  if (!target) return false;
  if (d->param == 0) return true;
  for (GObj g = target->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->kind == ActionKind && Action_Data(g)->linkId == d->param) return true;
  return false;
}

// Counts the page's link buttons whose target is gone. With select set, it also replaces the
// page's selection with those buttons.
int32_t Doc_CountBrokenLinkButtons(Book* book, Sketch* page, int select) {
  const ActiveSketch active(page);
  if (select) DeselectAll();
  int32_t count = 0;
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (GObj_Deref(g)->kind != ActionKind || Action_Data(g)->buttonType != kButton_LinkToPage) continue;
    if (Doc_LinkButtonTargetExists(book, g)) continue;
    ++count;
    if (!select) continue;
    // A hidden button is shown first, so that the user can see what was selected.
    if (GObj_Deref(g)->hidden) GObj_alterVisibility(g, 0, 0);
    Select(g);
  }
  return count;
}

// Takes the snapshot for the front book. Every success must be matched by PageCacheFinished,
// because an open cache makes the next call fail.
int PageCacheAllocAndInit() {
  Book* book = gFrontmostBook;
  Porvane_Assert(book != nullptr, 2, "dlg_doc:DataAllocAndInit found no active document.");
  if (!book) return 0;
  Porvane_Assert(Book_NumSketches(book) > 0, 2, "dlg_doc:DataAllocAndInit found no active pages in the document.");
  Porvane_Assert(!gPageCache.open, 2, "dlg_doc:DataAllocAndInit found the cache non-empty.");
  if (Book_NumSketches(book) <= 0 || gPageCache.open) return 0;
  // The modified state is saved before the dialog can change anything, so a cancel can restore it.
  gPageCache = PageCache{true, book, Book_GetActivePageIndex(book), book->modified, Book_GetShowTabs(book), {}};
  for (int32_t i = 0; i < Book_NumSketches(book); ++i) {
    Sketch* page = Book_Sketch(book, i);
    const char16_t* name = Sketch_GetName(page);
    // Links that are broken already are counted here, so they raise no question when the dialog
    // closes.
    gPageCache.pages.push_back({page, Doc_CountBrokenLinkButtons(book, page, 0), Cut(name), name != nullptr});
  }
  return 1;
}

// Takes the page out of the book at once, but a page from the snapshot stays in memory until
// PageCacheFinished, because a cancel may need it again.
void Doc_DeletePage(Book* book, int32_t index) {
  const int32_t count = Book_NumSketches(book);
  Porvane_Assert(index >= 0 && index < count, 2, "Doc_DeletePage called for a non-existent page.");
  if (index < 0 || index >= count) return;
  // The dialog offers deletion only while two pages remain; the last one always stays.
  Porvane_Assert(count > 1, 1, "Doc_DeletePage() called when there's only one page left. That's illegal!");
  if (count <= 1) return;
  Porvane_Assert(gPageCache.open, 2, "Doc_DeletePage called without a cache.");
  if (!gPageCache.open) return;
  Sketch* page = Book_Sketch(book, index);
  if (page == book->activePage) {
    // The book must show another page first: the next one, or the previous one when the last is
    // deleted. Of three pages, deleting index 1 goes to 2, and deleting 2 goes to 1.
    const int32_t next = index + 1 < count ? index + 1 : index - 1;
    // If the switch fails, the page is left in place.
    if (Book_SwitchToPage(book, next, 1) != 0 || book->activePage == page) return;
  }
  // The current sketch can still be this page, so it moves to the book's active page before the
  // removal.
  if (page == gSketch) Sketch_activate(book->activePage, nullptr);
  Book_RemoveIndexedComponent(book, index, kPageComponents, 0);
  // A page added during the dialog is not in the snapshot and no cancel would bring it back, so it
  // is disposed now.
  if (!InCache(page)) {
    page->book = nullptr;
    Sketch_Dispose(page);
  }
  Book_MarkModified(book, 1);
  OS_Book_RebuildPageTabs(book);
}

void PageCacheFinished(int confirmed) {
  if (!gPageCache.open) return;
  Book* book = gPageCache.book;
  GMem_ValidateAllBlocks();
  const bool removed = std::any_of(gPageCache.pages.begin(), gPageCache.pages.end(),
                                   [book](const PageCacheEntry& e) { return !InBook(book, e.page); });
  // Declining turns the confirm into a cancel, and the next question is then not asked.
  if (confirmed && removed && !SoftError_QueryUserError(kQuestion_PagesRemoved, 0, 0)) confirmed = 0;
  const bool broken = std::any_of(gPageCache.pages.begin(), gPageCache.pages.end(), [book](const PageCacheEntry& e) {
    // Compares with the count taken at the start: a page that had 2 broken links and still has 2
    // asks nothing, while 3 does.
    return InBook(book, e.page) && Doc_CountBrokenLinkButtons(book, e.page, 0) > e.brokenLinks;
  });
  if (confirmed && broken && !SoftError_QueryUserError(kQuestion_BrokenLinks, 0, 0)) confirmed = 0;
  if (confirmed) {
    // The pages deleted in the dialog can no longer be restored, so they are freed here.
    for (const PageCacheEntry& e : gPageCache.pages)
      if (!InBook(book, e.page)) DisposePage(e.page);
  } else {
    // An active index of -1 falls back to the first page; the snapshot holds at least one page.
    Sketch* const cachedActive = gPageCache.pages[static_cast<size_t>(std::max(gPageCache.active, 0))].page;
    const bool switchBack = book->activePage != cachedActive;
    // The page now active may be one that is disposed below, so neither the book nor the current
    // sketch may go on pointing to it.
    if (switchBack) {
      book->activePage = nullptr;
      Sketch_activate(nullptr, nullptr);
    }
    // Removes the pages added during the dialog, walking down so the indexes still to visit stay
    // put.
    for (int32_t i = Book_NumSketches(book) - 1; i >= 0; --i) {
      Sketch* page = Book_Sketch(book, i);
      if (InCache(page)) continue;
      Book_RemoveIndexedComponent(book, i, kPageComponents, 0);
      DisposePage(page);
    }
    const auto n = static_cast<int32_t>(gPageCache.pages.size());
    BookComponentTable& table = book->components[kPageComponents];
    // Room is needed for all the old pages, and the growth is counted from the current count: 5
    // old pages and 3 left ask for 2 more.
    const int32_t grown = table.capacity >= n ? 0 : ReallocateTable(book, kPageComponents, n - table.count);
    Porvane_Assert(grown == 0 && table.capacity >= n, 2,
                   "dlg_doc:PageCacheFinished found not enough space in the sketch table.");
    if (grown == 0 && table.capacity >= n) {
      Sketch** pages = GMem_Ptr<Sketch*>(table.handle);
      // Rewriting the table from the snapshot brings back deleted pages, the old order and the old
      // names in one pass.
      for (int32_t i = 0; i < n; ++i) {
        const PageCacheEntry& e = gPageCache.pages[static_cast<size_t>(i)];
        pages[i] = e.page;
        e.page->book = book;
        Sketch_SetName(e.page, e.named ? e.name.c_str() : nullptr);
      }
      table.count = n;
    }
    book->showTabs = gPageCache.showTabs;
    OS_Book_RebuildPageTabs(book);
    if (switchBack) {
      // The page is looked up again because its index is only known once the table has been
      // rebuilt.
      const int32_t at = Book_GetSketchIndex(cachedActive);
      Porvane_Assert(at >= 0, 2, "Couldn't find page to revert to post-cancel!");
      if (at >= 0) {
        Book_SwitchToPage(book, at, 0);
        Sketch_activate(cachedActive, nullptr);
      }
    }
    // Comes last, since the steps above may themselves mark the book modified.
    Book_MarkModified(book, gPageCache.modified);
  }
  gPageCache = PageCache{};
  GMem_ValidateAllBlocks();
}

void Doc_DoDocumentOptionsDialog(int32_t fromCommand) {
  constexpr int32_t kHelpTopic = 48;
  if (!gFrontmostBook || Book_NumSketches(gFrontmostBook) <= 0) return;
  if (!PageCacheAllocAndInit()) return;
  if (!ToolCacheAllocAndInit()) {
    // The page cache is open by now, so it has to be closed as a cancel before leaving.
    PageCacheFinished(0);
    return;
  }
  ScriptView_StopSteppingIfStepping();
  DialogControl list{};
  list.type = kDlgControl_RadioGroup;
  // The Document Options command passes its command id; the tool menu and the platform pass
  // 0 and open it on the tools.
  list.value.index = fromCommand != 0 ? 0 : 1;
  list.maximum = 1;
  const int confirmed = OS_InvokeDialog(kDialogKind_DocOptions, &list, nullptr, kHelpTopic, 0);
  PageCacheFinished(confirmed);
  ToolCacheFinished(confirmed);
}

namespace {

void ForEachLinkButton(Sketch* page, void (*apply)(ActionKindData* d)) {
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->kind == ActionKind && Action_Data(g)->buttonType == kButton_LinkToPage) apply(Action_Data(g));
}

// A step that fails ends the copy; its position goes to the log.
bool Step(int32_t* result, int32_t code, int line) {
  File_AccumulateError(result, code);
  if (code == 0) return true;
  Porvane_AssertFormatted(0, 0, line, "FYI: AbortIfErr(): document_options.cpp:%ld");
  return false;
}

}  // namespace

// Copies a page by saving it to a memory stream and loading it back as a new sketch, which is then
// added to the book. Returns the accumulated error code, 0 when there was none.
int32_t Doc_DuplicatePage(Book* book, Sketch* page, int32_t, void* context) {
  if (!book || !page) return 0;
  const ActiveSketch active(page);
  int32_t result = 0;
  StreamID stream = 0;
  Sketch* copy = nullptr;
  // The steps are nested so that a failure skips the ones inside it and still reaches the clean-up
  // at the end.
  if (Step(&result, StreamCreateMemInternal(0, 0, 0, 1, &stream), __LINE__)) {
    // The stored form carries the target page id through the copy.
    ForEachLinkButton(page, [](ActionKindData* d) { d->flags = static_cast<uint16_t>(d->target); });
    if (Step(&result, SaveSketchPage(stream, page, 0, kNullMemRef, kDocFormat_Current), __LINE__)) {
      // Saving leaves the stream at its end, and loading has to start from the first byte.
      StreamSeekByte(stream, 0, 0);
      ArchiveVersionInfo info{};
      // The loader is told the format by hand, so this must match the one given to SaveSketchPage
      // above.
      Component_GetArchiveVersionFromDocumentFormat(&info, kDocFormat_Current);
      info.componentType = kBookComponent_Page;
      info.componentVersion = Component_GetComponentVersionForDocumentFormat(kDocFormat_Current, kBookComponent_Page, 1);
      if (Step(&result, LoadSketchOrScript(stream, &copy, book, context, 0, &info, kNullMemRef, 0), __LINE__) && copy) {
        // Puts the page id back where it belongs in the copy. A target of -1 travels as 65535 and
        // becomes -1 again in the 16-bit cast.
        ForEachLinkButton(copy, [](ActionKindData* d) { d->target = static_cast<int16_t>(d->flags); });
        if (Step(&result, Book_AddComponent(book, copy, kBookComponent_Page, context), __LINE__)) {
          copy->book = book;
          Book_MarkModified(book, 1);
          // The book owns the copy now; clearing the pointer keeps the clean-up below from
          // disposing it.
          copy = nullptr;
        }
      }
    }
  }
  if (copy && File_ErrorIsFatal(result)) Sketch_Dispose(copy);
  if (stream) StreamDispose(stream);
  OS_Book_RebuildPageTabs(book);
  return result;
}
