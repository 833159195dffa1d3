// What the preferences sheets' platform pages answer to the core: the System page lists the
// text encodings that older documents may be read in, and the core keeps the encoding
// number while the page exchanges the list position.
#pragma once

#include <cstdint>

// The number of entries of the System page's code-page list.
int32_t PrefSystemPage_CodePageCount();
// The position of the first entry with the encoding; 0 when none has it.
int32_t PrefSystemPage_IndexOfCodePage(int32_t encoding);
// The encoding at the position; the default text encoding for a position outside the list.
int32_t PrefSystemPage_CodePageAtIndex(int32_t index);
