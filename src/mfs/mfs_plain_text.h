// Notation from plain 8-bit text: the form in which older documents and plain-text pastes
// carry the text of captions and measurements.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

// The position of the first line break (CR, LF, or a CR LF or LF CR pair, which counts as
// one) in the length bytes of text, with *breakLength set to its 1 or 2 bytes; -1 without
// one.
int32_t MFS_FindLineBreakA(const char* text, int32_t length, int32_t* breakLength);
// A new tree for the length bytes of text in the 8-bit encoding: text without line breaks is
// one text node. With line breaks and asLines, a left-aligned stack holds one text node per
// line (a null node for an empty line, none after a final break); without asLines one text
// node holds the lines joined by single blanks. Null when memory is refused.
MemRef MFS_NewFromPlainText(const char* text, int32_t length, int asLines, int32_t encoding);
