// What the core asks of the platform about the documents it has open.
#pragma once

struct Sketch;

// (data, the document's front sketch).
using OS_OpenBookProc = void (*)(void* data, Sketch* frontSketch);
// Calls the procedure for every open document that shows a sketch.
void OS_ForEachOpenBook(OS_OpenBookProc proc, void* data);
// True when no open document has the name as its title or its path, compared without
// regard to case.
bool OS_DocumentNameIsFree(const char16_t* name);
