// What the core asks of the platform about the documents it has open.
#pragma once

#include <cstdint>

struct Sketch;

// (data, the document's front sketch).
using OS_OpenBookProc = void (*)(void* data, Sketch* frontSketch);
// Calls the procedure for every open document that shows a sketch.
void OS_ForEachOpenBook(OS_OpenBookProc proc, void* data);
// True when no open document has the name as its title or its path, compared without
// regard to case.
bool OS_DocumentNameIsFree(const char16_t* name);

struct Book;

// Lets the owning document's views show the book (its active page).
void OS_Book_AttachToViews(Book* book);
// Told just before a book goes away.
void OS_Book_DisposeHook(Book* book);
// 0 lets the book switch to the page (-1: no page); another value refuses with that code.
int32_t OS_Book_WillSwitchPage(Book* book, int32_t newIndex);
// The book now shows the page at newIndex (-1: none) instead of oldIndex.
void OS_Book_PageSwitched(Book* book, int32_t oldIndex, int32_t newIndex);
