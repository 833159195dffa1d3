// A stand-in for the object layer behind the calculation engine's object procedures: value
// objects with a value, a defined flag and unit powers; function objects with a compiled
// expression and parents (evaluated by the real evaluator) or with a data procedure; and
// objects that are neither. Objects are plain ids, not real handles. The current sketch's
// stamp counter lives here too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "calc/calc_compile.h"
#include "calc/calc_objects.h"

struct FakeCalcObject {
  enum Kind { kValue, kFunction, kDataFunction, kOther };
  Kind kind = kValue;
  int32_t stamp = 0;
  int defined = 1;
  double value = 0;
  CalcUnitPowers units = {0, 0, 0};
  CompiledExpr expr = {};               // kFunction; disposed with the double
  std::vector<MemRef> parents;          // kFunction
  std::function<double(double)> data;   // kDataFunction; NaN is undefined
  int evaluations = 0;                  // calls of evaluateFunctionAt
};

// Installs itself as the engine's object procedures for its lifetime; one at a time.
class FakeCalcObjects {
 public:
  FakeCalcObjects();
  ~FakeCalcObjects();
  FakeCalcObjects(const FakeCalcObjects&) = delete;
  FakeCalcObjects& operator=(const FakeCalcObjects&) = delete;

  MemRef AddValue(double value, CalcUnitPowers units = {0, 0, 0});
  // A function object; its expression is filled in by the caller (usually by compiling).
  MemRef AddFunction();
  MemRef AddDataFunction(std::function<double(double)> data);
  MemRef AddOther();
  FakeCalcObject& operator[](MemRef id) { return objects_.at(id); }

  bool hasSketch = true;
  int32_t stampCounter = 0;

 private:
  MemRef Add(FakeCalcObject object);
  std::map<MemRef, FakeCalcObject> objects_;
  MemRef nextId_ = 101;
};
