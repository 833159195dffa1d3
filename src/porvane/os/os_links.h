// Links to the outside world: opening a link, the help pages, the system's description.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct RDBCollection;

constexpr int32_t kLinkNotOpened = 403;

// Opens the link, resolved against the current book's folder and the program's folder: a
// document opens in the program (a remote one is downloaded first and named after
// documentName, or after its address when that is none), a collection index goes to the
// remote document browser, anything else to OS_OpenHelpOrFileURL. A remote index may be 1 MiB
// at most, a remote document 64 MiB; a suggested name loses its folders, control and
// direction characters and is kept short. An absolute local path is
// taken as the file address of that path. 0, the resolver's or download's error, 105 when
// the user cancelled or the document did not open (it has been reported), or 403 when the
// address must not be opened. Nothing is ever executed.
int32_t OS_OpenLink(const char16_t* url, const char16_t* documentName, int32_t unused);
// Hands a resolved address to the system: web and mail addresses, and local files that
// nothing would run ("file:" addresses lose their dot segments first). Compiled help
// ("ms-its:") is not available here. True when the system took it.
bool OS_OpenHelpOrFileURL(const char16_t* address);
// Opens the program or document with the system's opener, under the same rule as
// OS_OpenHelpOrFileURL: only web and mail addresses and inert local files (by path or by
// "file:" address) are opened, and arguments are never passed, so a non-empty one refuses.
// True when the system took it.
bool Win_RunProgram(const char16_t* program, const char16_t* arguments);
// The same with the main window disabled meanwhile; its enabled state is restored after.
bool Win_RunProgramModal(const char16_t* program, const char16_t* arguments);
// A description of the operating system and its version (a buffer of 256 units).
void OS_GetOSVersionDescription(char16_t* description);
// 1 when the help page the link names exists as a file; otherwise the link and
// ": *** INVALID FILE, NOT FOUND IN THE HELP SYSTEM ***" go to the report output, and 0.
int OS_Verify_HelpUrl(const char16_t* url);
// The help folder as a "file://" URL ending in "/", in a new block of terminated UTF-16 (the
// caller disposes of it), or none when there is no help folder.
MemRef OS_GetHelpDir();
// Shows the remote document browser over the collection, whose contents it takes over (the
// record is left empty, still the caller's to dispose of): 0 when the browser ended with
// Open, 105 when it was cancelled or a browser already up took the collection, 100 when
// memory ran out (the contents then stay the caller's).
int32_t OS_RDB_ShowBrowser(RDBCollection* collection);
// Takes the "." and ".." segments out of a "file:" address in place: 0, or 403 when a ".."
// would climb above the root (the text is then left as far as it was rewritten).
int32_t URL_RemoveDotSegments(char16_t* address);
// The local path of a "file:" address, in at most capacity units with the terminator; false
// for any other address or a path that does not fit.
bool Win_PathFromFileURL(const char16_t* address, char16_t* path, int32_t capacity);
