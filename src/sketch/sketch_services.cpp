// What the framework borrows from the sketch layer. The framework is built before any sketch
// exists, so it reaches sketches only through these installed procedures.
#include "calc/calc_objects.h"
#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "gobjcons/measure_constraints.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/modal_states.h"
#include "porvane/os_services.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"

namespace {

// The previously current sketch is returned as an opaque pointer, and the caller must hand it to
// RestoreCurrent to undo the switch.
void* ActivateFrontmost() {
  Sketch* previous = nullptr;
  Sketch_activate(gFrontmostSketch, &previous);
  return previous;
}
void RestoreCurrent(void* previous) { Sketch_activate(static_cast<Sketch*>(previous), nullptr); }
int FrontmostIsCurrent() { return gSketch == gFrontmostSketch ? 1 : 0; }
// The argument is 0 when the current sketch is the frontmost one and 1 otherwise.
void DrawDirtyRegion() { OS_Draw_UpdateDirtyRect(gSketchIsFrontmost ? 0 : 1); }
// Ending the modal state ends the session, keeping what was typed.
void TerminateEditSession() { SketchMFS_TerminateSession(1); }

int TemporaryRoleHeld(int32_t role) { return Role_GetCount(role) > 0 ? 1 : 0; }

// Answers 0 and leaves *counter untouched when no sketch is current. SetStampCounter has no such
// test, so it needs a current sketch.
int GetStampCounter(int32_t* counter) {
  if (!gSketch) return 0;
  *counter = static_cast<int32_t>(gSketch->stampCounter);
  return 1;
}
void SetStampCounter(int32_t counter) { gSketch->stampCounter = static_cast<uint32_t>(counter); }
int32_t GetObjectStamp(MemRef object) { return static_cast<int32_t>(GObj_Deref(object)->stamp); }
void SetObjectStamp(MemRef object, int32_t stamp) { GObj_Deref(object)->stamp = static_cast<uint32_t>(stamp); }
// The units and value of a measurement, calculation or parameter; any other object has
// unknown units and no value.
void GetUnitPowers(MemRef object, CalcUnitPowers* units) {
  *units = CalcUnitPowers{0, 0, 1};
  if (!object || !Value_IsValueKind(object)) return;
  int32_t distancePower = 0, anglePower = 0, unknown = 0;
  // Distance comes before angle here, but CalcUnitPowers takes the angle first. A distance power
  // of 2 with no angle becomes {0, 2, unknown}, so the two must not be swapped.
  Measure_GetUnitPowers(object, &distancePower, &anglePower, &unknown);
  *units = CalcUnitPowers{anglePower, distancePower, unknown};
}
// A null object answers 0 and leaves *value as it was.
int GetValue(MemRef object, double* value) { return object ? Value_GetValue(object, value) : 0; }
bool IsFunction(MemRef object) {
  return object && GObj_Deref(object)->kind == ExpressionKind && Genus_IsA(GObj_Deref(object)->genus, Function_Genus);
}
// Answers -1 for an object that is no function, 0 for a data function and 1 otherwise. The outputs
// are written only with 1, and *expr then points into the object's own expression data, which the
// caller does not own.
int GetFunctionExpression(MemRef object, CompiledExpr** expr, const MemRef** parents, int32_t* numParents) {
  if (!IsFunction(object)) return -1;
  if (Function_IsDataFunction(object)) return 0;
  *expr = &Expression_Data(object)->compiledExpr;
  WebShortType count = 0;
  *parents = Web_GetThreadCellsAndLength(GObj_Deref(object)->parents, &count);
  *numParents = count;
  return 1;
}
int EvaluateFunctionAt(MemRef object, double x, double* y) {
  if (!IsFunction(object)) return -1;
  return Function_EvaluateAt(object, x, y);
}

// The initialisers are positional, so their order must follow the fields of the struct. The
// address is handed over on installation, which is why the table has static storage.
const ModalSketchHooks kModalHooks = {ActivateFrontmost, RestoreCurrent, FrontmostIsCurrent, DrawDirtyRegion,
                                      TerminateEditSession};
const CalcObjectProcs kCalcProcs = {GetStampCounter, SetStampCounter, GetObjectStamp, SetObjectStamp,
                                    GetUnitPowers,   GetValue,        GetFunctionExpression, EvaluateFunctionAt};

}  // namespace

void Sketch_InstallServices() {
  Modal_SetSketchHooks(&kModalHooks);
  Assert_SetTempRoleProbe(TemporaryRoleHeld);
  Calc_SetObjectProcs(&kCalcProcs);
}

// Clears each of the three registrations made by Sketch_InstallServices; a procedure added there
// needs its line here too.
void Sketch_RemoveServices() {
  Modal_SetSketchHooks(nullptr);
  Assert_SetTempRoleProbe(nullptr);
  Calc_SetObjectProcs(nullptr);
}
