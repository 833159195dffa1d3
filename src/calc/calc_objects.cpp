// The calculation engine's access to sketch objects: one installed table of procedures, so
// that the engine depends on no object record layout. The user-interface thread installs it
// before any compilation; worker threads only read it.
#include "calc/calc_objects.h"

namespace {

const CalcObjectProcs* gCalcObjectProcs = nullptr;

}  // namespace

void Calc_SetObjectProcs(const CalcObjectProcs* procs) { gCalcObjectProcs = procs; }

const CalcObjectProcs* Calc_GetObjectProcs() { return gCalcObjectProcs; }
