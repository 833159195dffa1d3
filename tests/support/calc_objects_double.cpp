/*
 * Routes the engine's plain function procedures to one C++ object through a file-level pointer,
 * since they carry no client data. The constructor sets that pointer before installing the table;
 * the destructor disposes the expressions, then uninstalls the table, then clears the pointer.
 * Lookups go through map::at, so an unknown id throws instead of creating an object.
 */
#include "support/calc_objects_double.h"

#include <cmath>

#include "calc/calc_evaluate.h"

namespace {

FakeCalcObjects* gFake = nullptr;

int GetStampCounter(int32_t* counter) {
  if (!gFake->hasSketch) return 0;
  *counter = gFake->stampCounter;
  return 1;
}
void SetStampCounter(int32_t counter) { gFake->stampCounter = counter; }
int32_t GetObjectStamp(MemRef object) { return (*gFake)[object].stamp; }
void SetObjectStamp(MemRef object, int32_t stamp) { (*gFake)[object].stamp = stamp; }
void GetUnitPowers(MemRef object, CalcUnitPowers* units) { *units = (*gFake)[object].units; }

int GetValue(MemRef object, double* value) {
  const FakeCalcObject& o = (*gFake)[object];
  if (o.kind != FakeCalcObject::kValue || !o.defined) return 0;
  *value = o.value;
  return 1;
}

// Returns 1 with the expression, 0 for a data function, which has none, and -1 for an object that
// is no function. The pointers lead into the stored object: adding other objects keeps them valid,
// because map nodes do not move, but growing its parents may not.
int GetFunctionExpression(MemRef object, CompiledExpr** expr, const MemRef** parents, int32_t* numParents) {
  FakeCalcObject& o = (*gFake)[object];
  if (o.kind == FakeCalcObject::kDataFunction) return 0;
  if (o.kind != FakeCalcObject::kFunction) return -1;
  *expr = &o.expr;
  *parents = o.parents.data();
  *numParents = static_cast<int32_t>(o.parents.size());
  return 1;
}

int EvaluateFunctionAt(MemRef object, double x, double* y) {
  FakeCalcObject& o = (*gFake)[object];
  // Counted before the kind is checked, so undefined and refused calls count too.
  o.evaluations++;
  if (o.kind == FakeCalcObject::kDataFunction) {
    const double value = o.data(x);
    // An undefined result leaves y untouched.
    if (std::isnan(value)) return 0;
    *y = value;
    return 1;
  }
  if (o.kind != FakeCalcObject::kFunction) return -1;
  return evaluateUtil(&o.expr, o.parents.data(), static_cast<int32_t>(o.parents.size()), &x, y);
}

const CalcObjectProcs kFakeProcs = {GetStampCounter, SetStampCounter, GetObjectStamp, SetObjectStamp,
                                    GetUnitPowers,   GetValue,        GetFunctionExpression, EvaluateFunctionAt};

}  // namespace

FakeCalcObjects::FakeCalcObjects() {
  gFake = this;
  Calc_SetObjectProcs(&kFakeProcs);
}

FakeCalcObjects::~FakeCalcObjects() {
  // Objects whose expression has no evalTokens, such as functions never compiled, are skipped.
  for (auto& [id, object] : objects_)
    if (object.expr.evalTokens != kNullMemRef) Calc_DisposeCompiledExpr(&object.expr);
  Calc_SetObjectProcs(nullptr);
  gFake = nullptr;
}

MemRef FakeCalcObjects::Add(FakeCalcObject object) {
  // Ids run 101, 102 and so on and are not reused.
  const MemRef id = nextId_++;
  objects_.emplace(id, std::move(object));
  return id;
}

MemRef FakeCalcObjects::AddValue(double value, CalcUnitPowers units) {
  FakeCalcObject o;
  o.value = value;
  o.units = units;
  return Add(std::move(o));
}

MemRef FakeCalcObjects::AddFunction() {
  FakeCalcObject o;
  o.kind = FakeCalcObject::kFunction;
  return Add(std::move(o));
}

MemRef FakeCalcObjects::AddDataFunction(std::function<double(double)> data) {
  FakeCalcObject o;
  o.kind = FakeCalcObject::kDataFunction;
  o.data = std::move(data);
  return Add(std::move(o));
}

MemRef FakeCalcObjects::AddOther() {
  FakeCalcObject o;
  o.kind = FakeCalcObject::kOther;
  return Add(std::move(o));
}
