// What the calculation engine reads of sketch objects and of the current sketch, as one
// table of procedures that the object layer installs. The compiler numbers parents with the
// objects' traversal stamps, the unit analysis asks for the units of parent values and the
// expressions of parent functions, and the evaluator reads parent values and calls parent
// functions. Objects are named by their handles.
//
// Until a table is installed there is no current sketch and no object can be read: the
// compiler then refuses parent tokens in a full compilation and the evaluator finds every
// parent undefined.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct CompiledExpr;

// Units of a value: the powers of the angle and distance units, and a flag for units that
// cannot be written as such powers.
struct CalcUnitPowers {
  int32_t anglePower;
  int32_t distancePower;
  int32_t unitsUnknown;  // 0 or 1
};

struct CalcObjectProcs {
  // The current sketch's traversal stamp counter: 1 with *counter set, 0 when no sketch is
  // current.
  int (*getStampCounter)(int32_t* counter);
  // Stores the current sketch's counter; only called after getStampCounter answered 1.
  void (*setStampCounter)(int32_t counter);
  int32_t (*getObjectStamp)(MemRef object);
  void (*setObjectStamp)(MemRef object, int32_t stamp);
  // The units of a value object (a measurement, calculation or parameter).
  void (*getUnitPowers)(MemRef object, CalcUnitPowers* units);
  // 1 with *value set when the object is a value object whose value is defined; 0 when it is
  // undefined or the object holds no value.
  int (*getValue)(MemRef object, double* value);
  // For a function object with an expression: 1 with its compiled expression (whose units
  // fields the unit analysis may write) and the cells of its parent list. 0 for a data
  // function, -1 for an object that is no function. The cells stay valid while the active
  // web is not changed.
  int (*getFunctionExpression)(MemRef object, CompiledExpr** expr, const MemRef** parents, int32_t* numParents);
  // The function object's value at x: 1 with *y set when defined, 0 when undefined, -1 for
  // an object that is no function.
  int (*evaluateFunctionAt)(MemRef object, double x, double* y);
};

// Installs the object layer's table (null removes it). The table must outlive its use.
void Calc_SetObjectProcs(const CalcObjectProcs* procs);
// The installed table, or null.
const CalcObjectProcs* Calc_GetObjectProcs();
