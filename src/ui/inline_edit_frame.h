// The inline edit frame around a parameter's value: an owner-drawn notation node whose one
// child is the value's notation, drawn inside an outlined box with fixed margins. Its size
// follows its content unless frozen: while the value is edited in place the session
// freezes it at the size of the text being typed, and the frame draws only its outline.
// The mouse on the frame: ui/inline_edit_tracker.h.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

constexpr int32_t kInlineEditFrameMarginX = 5;
constexpr int32_t kInlineEditFrameMarginY = 3;

// The content's size the frame holds, in pixels.
struct InlineEditFrameDimensions {
  int16_t width;
  int16_t ascent;
  int16_t descent;
};

// A new frame appended to the parent (when given), without content yet; null when memory is
// refused.
MemRef InlineEditFrame_NewNode(MemRef parent);
// What stands for the frame in markup: a copy of its content, or a null node.
MemRef InlineEditFrame_GetStreamSurrogate(MemRef frame);
// Freezes the frame; dimensions that differ from the stored ones are stored and make the
// frame measure again. Fatal for another node.
void InlineEditFrame_FreezeDimensions(MemRef node, const InlineEditFrameDimensions* dimensions);
// Lets the frame follow its content again (measured again when it was frozen).
void InlineEditFrame_UnfreezeDimensions(MemRef node);
// 1 with the stored dimensions and the frozen flag once the frame is measured, else 0.
int InlineEditFrame_GetContentDimensions(MemRef node, InlineEditFrameDimensions* dimensions, int* frozen);
