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
