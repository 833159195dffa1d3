// Changing a coordinate system's grid form and its axes' trigonometric units, each as one
// undoable step whose single atom (types 10-13) is applied by the same procedure on undo and
// redo: every application exchanges the stored values with the live ones.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// The atom's data, little-endian words: system, form, system visibility, unit point (or
// none), unit point x and y (doubles), unit point visibility, unit point relation, select
// flag, horizontal and vertical trig flags, and a spare word.
constexpr uint32_t kGridFormUndoBytes = 56;
constexpr int32_t kGridFormUndoAtom = 10;          // + form; 13 when only trig flags change
constexpr int32_t kGridFormUndoTrigOnlyAtom = 13;

// Whether the system can take the form and trig flags; unless testing, makes the change as
// one step. 0 when refused (also for a change the undo step cannot be made for, which is
// reported as a memory error and changes nothing).
int CoordSys_ShapeShift(GObj coordSys, int32_t newForm, int32_t horizontalTrig, int32_t verticalTrig, int testOnly);
// Applies a grid-form atom (both directions): exchanges its values with the live ones.
int32_t UndoGridFormChange(int32_t undo, uint8_t* data);

// Each axis takes the flag and the flag receives its previous one; whether either changed.
bool CoordSys_SwapAxesTrigUnits(GObj horizontalAxis, GObj verticalAxis, int32_t* horizontalTrig,
                                int32_t* verticalTrig);
bool AxisKind_SwapTrigUnits(GObj axis, int32_t* trig);
// The trig flags that follow a change of form.
void CoordSys_TrigFlagsForFormChange(int32_t newForm, int32_t oldForm, int32_t* horizontalTrig, int32_t* verticalTrig);
// The trig flags the Trigonometric Axes command toggles to.
void CoordSys_ToggledTrigFlags(int32_t form, int32_t* horizontalTrig, int32_t* verticalTrig);
// Switches one axis's trig units: through a "Change Axis" step of its coordinate system, or
// directly (no undo) for an axis of none. Whether anything changed.
int CoordSys_SetAxisTrigUnits(GObj axis, int32_t trig);
