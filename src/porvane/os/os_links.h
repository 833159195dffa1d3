// Links to the outside world: opening a link, the help pages, the system's description.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct RDBCollection;

constexpr int32_t kLinkNotOpened = 403;

// Opens the link (the other arguments are kept for the platform's own callers): 0, or 403
// when it is not opened. Web and mail addresses go to the system; help pages and local
// files only when they are pages that exist; nothing is ever executed.
int32_t OS_OpenLink(const char16_t* url, const char16_t* documentName, int32_t unused);
// A description of the operating system and its version (a buffer of 256 units).
void OS_GetOSVersionDescription(char16_t* description);
// 1 when the help page the link names exists as a file; otherwise the link and
// ": *** INVALID FILE, NOT FOUND IN THE HELP SYSTEM ***" go to the report output, and 0.
int OS_Verify_HelpUrl(const char16_t* url);
// The help folder as a "file://" URL ending in "/", in a new block of terminated UTF-16 (the
// caller disposes of it), or none when there is no help folder.
MemRef OS_GetHelpDir();
// Shows the remote document browser over the collection, which stays the caller's: the
// result of opening what the user chose, or 105 when nothing was opened.
int32_t OS_RDB_ShowBrowser(RDBCollection* collection);
// Takes the "." and ".." segments out of a "file:" address in place: 0, or 403 when a ".."
// would climb above the root (the text is then left as far as it was rewritten).
int32_t URL_RemoveDotSegments(char16_t* address);
// The local path of a "file:" address, in at most capacity units with the terminator; false
// for any other address or a path that does not fit.
bool Win_PathFromFileURL(const char16_t* address, char16_t* path, int32_t capacity);
