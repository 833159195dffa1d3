// The inline edit frame around a parameter's value: an owner-drawn notation node whose one
// child is the value's notation, drawn inside an outlined box with fixed margins. Least
// form until the frame tracks the mouse: its size follows its content and it is never
// frozen.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

constexpr int32_t kInlineEditFrameMarginX = 5;
constexpr int32_t kInlineEditFrameMarginY = 3;

// A new frame appended to the parent (when given), without content yet; null when memory is
// refused.
MemRef InlineEditFrame_NewNode(MemRef parent);
// What stands for the frame in markup: a copy of its content, or a null node.
MemRef InlineEditFrame_GetStreamSurrogate(MemRef frame);
