// Timed fades that hide, show and crop use to make objects disappear or appear smoothly,
// and the wake-up of tracing sketches after the preferences change.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Transitions of a fade.
constexpr int32_t kFade_Out = 0;         // hide
constexpr int32_t kFade_OutFromHalf = 1;  // from level 10 upward
constexpr int32_t kFade_InFromHalf = 2;   // from level 10 downward
constexpr int32_t kFade_In = 3;          // show hidden objects
constexpr int32_t kFade_SlowOut = 4;     // a cropped picture's source, over one second

// Fades the chain of objects (through chainLink, from first) synchronously: each tick sets
// the renderers' fade level, runs the idle work (only the current sketch's idle job when
// fast), redraws the objects and waits for the tick's deadline. 0.5 s (1 s for transition
// 4, half as long when fast) in up to 20 ticks; ticks that overrun their deadline make the
// fade take bigger steps. Each object carries the mid-fade bit while it runs. No fade when
// memory is refused. The chain is intact afterwards.
void Color_FadeGObjs(GObj first, int32_t transition, int32_t fast);
// Queues the idle job of every open sketch that has a trace, so that trace fading follows
// changed preferences.
void Color_WakeTracingSketches();
