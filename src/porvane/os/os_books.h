// What the core asks of the platform about the documents it has open.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct Sketch;

// (data, the document's front sketch).
using OS_OpenBookProc = void (*)(void* data, Sketch* frontSketch);
// Calls the procedure for every open document that shows a sketch.
void OS_ForEachOpenBook(OS_OpenBookProc proc, void* data);
// True when no open document has the name as its title or its path, compared without
// regard to case.
bool OS_DocumentNameIsFree(const char16_t* name);

struct Book;

// The full path of the book's document, or with no book the program's own path, as a new
// block (tag "OS_Book_GetPath") of terminated UTF-16 with "/" separators; with folderOnly,
// cut after its last "/". None when the path is not known (a book never saved).
MemRef OS_Book_GetPath(const Book* book, int32_t folderOnly);

// After a book was read into an open document, the document's views attach to it (they show
// its active page).
void OS_Book_AttachToViews(Book* book);
// Told just before a book goes away.
void OS_Book_DisposeHook(Book* book);

// The book's page services.

// 0 lets the book switch to the page (-1: no page); another value refuses with that code.
// The platform never vetoes: 0.
int32_t OS_Book_WillSwitchPage(Book* book, int32_t newIndex);
// At most size - 1 units of the title of the book's document, terminated, its first letter
// in upper case.
void OS_Book_GetTitle(Book* book, char16_t* buffer, int32_t size);
// The book now shows the page at newIndex instead of oldIndex: the views follow it (nothing
// for a negative index).
void OS_Book_PageSwitched(Book* book, int32_t oldIndex, int32_t newIndex);
void OS_Book_PageRenamed(Book* book, Sketch* page, const char16_t* name);
// The page tabs of every splitter of the book's document are made again.
void OS_Book_RebuildPageTabs(Book* book);
