// The titles and paths of the documents the application has open, as the shell reports
// them; OS_DocumentNameIsFree answers from them.
#pragma once

#include <cstdint>
#include <string>

// Records an open document; returns its entry, which later calls name.
int32_t Port_NoteOpenDocument(const std::u16string& title, const std::u16string& path);
// A document took a new title or path (after a save under another name).
void Port_RenameOpenDocument(int32_t entry, const std::u16string& title, const std::u16string& path);
// The document closed.
void Port_ForgetOpenDocument(int32_t entry);

struct Book;
// The title of a book read without a document of the shell (a report's walk reads documents
// so): OS_Book_GetTitle answers it until it is forgotten.
void Port_NoteBookTitle(const Book* book, const std::u16string& title);
void Port_ForgetBookTitle(const Book* book);
