// Text-tool presses, clicks into a notation edit session and double clicks. The text tool
// shows and hides labels, drags them, frames or opens captions, edits texts and a
// parameter's value in place, and explains texts it cannot edit; a click in a running
// session places the caret, selects, resizes its wrap margin or inserts a reference; a double
// click marks a centre or mirror, opens dialogs, edits texts and table entries, or is handed
// on as a press.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

// A press with the text tool (or a double click handed on to it).
void HandleTextToolMousePress(uint32_t point, bool doubleClick);
// A click while the sketch has an open notation edit session (the button is down).
void SendClickToMfsSession(const uint32_t* point, MemRef session, uint16_t modifiers);
// The second press of a double click, delivered by the front end in place of a press.
void SketchMouseDoubleClick(uint16_t modifiers, uint32_t point);
