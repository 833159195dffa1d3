// Text-tool presses, clicks into a notation edit session and double clicks, in the least
// form the sketch's mouse needs until captions and edit sessions exist: a text-tool press on
// a label drags it, one on empty space may become the frame of a new caption, and a double
// click on empty space asks for a new caption.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

// A press with the text tool (or a double click handed on to it).
void HandleTextToolMousePress(uint32_t point, bool doubleClick);
// A click into the open notation edit session. No session can be open yet: nothing happens.
void SendClickToMfsSession(const uint32_t* point, MemRef session, uint16_t modifiers);
// The second press of a double click. Least form: handed on as a press marked as coming from
// a double click.
void SketchMouseDoubleClick(uint16_t modifiers, uint32_t point);
