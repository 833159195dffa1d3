// The facts about the frontmost selection that most menu commands read: genus pools,
// conditions, style presence, the common text style and a few geometric results, gathered in
// one walk over the selection by ObjSelection_appProc_initialize (appearance_procs.h), and
// the grammar interpreter that turns them into each item's look.
#pragma once

#include <cstdint>

#include "mfs/mfs_style.h"

constexpr int32_t kSelectionPoolCount = 77;       // the single-inheritance genera 0..76
constexpr int32_t kSelectionConditionCount = 30;  // conditions 0..29 of the grammar
constexpr int32_t kSelectionPredicateCount = 25;  // predicates 0..24 of the grammar
constexpr int32_t kMotionControllerPaneCount = 8;

// The common genus and the number of selected objects at the last rebuild; either out may
// be null.
void UIC_GetSelectionCount(int32_t* commonGenus, int32_t* selectedCount);
// The common genus and number of the animatable selected objects; either out may be null.
void UIC_GetSelectionPoolCounts(int32_t* animatableGenus, int32_t* animatableCount);
// The menu context (Shift held) recorded at the last rebuild.
int32_t UIC_GetCurrentStyleCommandBase();
// The common text style of the selected objects that carry text; false when none does.
bool UIC_GetSelectionCommonTextStyle(MFS_Style* style);
// When the cache describes the current sketch's current selection and something is
// selected: its common genus and whether two or more objects are selected.
bool UIC_GetCachedSelectionGenus(int32_t* commonGenus, int32_t* plural);
// The identity of the last rebuild: (common genus << 16 | count) XOR the sketch.
int32_t UIC_GetSelectionFingerprint();
// Whether the cache was built for the current sketch at its current selection counter.
bool UIC_SelectionCacheIsCurrent();
// The motion controller's pane states as the last refresh left them (2 hidden, 0 and 1 shown).
int32_t UIC_GetMotionControllerPaneState(int32_t pane);

// Condition k (0..29) of the last rebuild.
int32_t UIC_GetSelectionCondition(int32_t k);
// The selected path markers' common cap style (5 when they differ) and the common direction
// of the directional ones (4 when they differ), and whether any is directional; computed on
// first use after a rebuild.
void UIC_SelectionPathMarkerStyle(int32_t* cap, int32_t* direction, bool* anyDirectional);
// Tests only: pool g of the last rebuild (the selected objects of genus g or below it).
int32_t UIC_Debug_SelectionPool(int32_t genus);
