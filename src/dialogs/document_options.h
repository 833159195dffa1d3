// The operations of the document options dialog. Pages: names (a page without one is shown
// by its one-based number) and order. Tools: the dialog works on a cache of the frontmost
// book's custom tools in the order it shows them; the script table changes only when the
// dialog is confirmed, and Cancel leaves it as it was.
#pragma once

#include <cstdint>

struct Book;
struct Sketch;

#include "gobjdefs/gobj.h"

constexpr int32_t kDocPageNameUnits = 81;  // at most 80 characters and a terminator

// The page's name (at most 80 characters) into the buffer of 81 units: 1 when the page has
// one, else 0 with its number written.
int Doc_GetPageName(Book* book, int32_t index, char16_t* name);
// Renames the page. Empty text or the page's number leaves it unnamed; longer text is cut to
// 80 characters. 0, or 100 when the name cannot be kept, and then the old name stays.
int32_t Doc_SetPageName(Book* book, int32_t index, const char16_t* name);
// Moves the page at from to to; the pages between shift by one.
void Doc_ChangeSketchOrder(Book* book, int32_t from, int32_t to);

// The tool cache: one record per tool of the frontmost book's table, in table order. The
// current custom tool is released first. 1, or 0 when the cache cannot be made.
int ToolCacheAllocAndInit();
// Confirmed: deletions, the shown order and the new names reach the table, the entries moved
// or renamed flagged changed since saved; cancelled: the table keeps its tools, less the
// ones added meanwhile. The cache is freed; 0 when a name could not be stored.
int ToolCacheFinished(int confirmed);
int32_t DocOpt_GetNumScripts();
// Copies at most size - 1 units and terminates; the copied length + 1, or without a buffer
// the name's length + 1.
int32_t DocOpt_GetIndexedScriptName(int32_t index, char16_t* buffer, int32_t size);
void DocOpt_SetIndexedScriptName(int32_t index, const char16_t* name);
void DocOpt_ChangeIndexedScriptOrder(int32_t from, int32_t to);
void DocOpt_DeleteIndexedScript(int32_t index);
// The tool the platform has just appended to the table joins the cache at the end.
int DocOpt_AppendNewScript();

// The page cache: the frontmost book's pages, names, active page, modified flag and show-tabs
// setting at the start, so that Cancel can put them back exactly. 1, or 0 without a book with
// pages.
int PageCacheAllocAndInit();
// Confirmed (after the user accepts the loss of removed pages): the removed pages are
// disposed. Cancelled or declined: the pages added meanwhile are disposed and the book is as
// it was. The cache is freed.
void PageCacheFinished(int confirmed);
// Removes the page from the book (while a cache is open). The active page hands over to the
// next page, or the previous one for the last; the last remaining page is never deleted.
void Doc_DeletePage(Book* book, int32_t index);

// The whole dialog: the caches, the platform dialog (kind 14) opening on the pages when
// fromCommand is not 0 (the command's argument) and on the tools for 0, then both caches
// finished.
void Doc_DoDocumentOptionsDialog(int32_t fromCommand);

// Whether a link-to-page button's target exists: a page of the book with the button's target
// page id and, when the button names a target button, a button of that id on that page.
bool Doc_LinkButtonTargetExists(Book* book, GObj button);
// The link-to-page buttons of the page whose target does not exist; with select they are
// shown and become the selection.
int32_t Doc_CountBrokenLinkButtons(Book* book, Sketch* page, int select);

// Appends a copy of the page to its book, written and read back as a page body; its link
// buttons keep their targets. A result code; a failed copy leaves the book unchanged.
int32_t Doc_DuplicatePage(Book* book, Sketch* page, int32_t unused, void* context);
