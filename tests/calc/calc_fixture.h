// Shared fixture of the calculation tests: the framework started, an active web, the object
// double installed and the sketch in radians and pixels, with helpers that spell infix
// arrays as words and postfix programs as text.
//
// Infix words: a run of digits and points gives one token per character; "pi", "e", "x",
// "(", ")", "+", "-", "*", "/", "^"; function names with their parenthesis ("sin(", ...,
// "trunc("); units "rad", "deg", "ddeg", "px", "cm", "in"; "m3" parent value 3; "f1("
// parent function 1; "#1a2b" a raw token in hexadecimal.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "calc/calc_compile.h"
#include "support/calc_objects_double.h"
#include "support/core_fixture.h"

std::vector<CalcToken> CalcWords(const std::string& words);
// The postfix program as words: constants by value ("x" for a function's variable, angle
// constants with "rad", distance constants with "px"), "m0", "f0", "+ - * / ^ neg group",
// function names, other tokens as "#hex".
std::string CalcPostfixText(const CompiledExpr& expr, bool isFunction);
// The infix tokens as words of the same kind (parents as "m0" and "f0(").
std::string CalcInfixText(const CalcInfixExpr& infix);

class CalcTest : public CoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An infix record over a new token handle that the fixture frees.
  CalcInfixExpr Infix(const std::string& words, int32_t exprType = UniMeasure_ExprType);
  WebThread Thread(std::initializer_list<MemRef> objects);
  std::vector<MemRef> Contents(WebThread thread);
  // A full compilation; the expression is freed by the fixture when it compiled.
  int32_t Compile(CalcInfixExpr& infix, WebThread parents, CompiledExpr* expr, WebThread* newParents = nullptr,
                  int32_t* errorPos = nullptr);
  // Compiles words that must compile, for evaluation.
  CompiledExpr CompileOK(const std::string& words, int32_t exprType = UniMeasure_ExprType,
                         WebThread parents = kEmptyThread, std::vector<MemRef>* newParents = nullptr);
  // Evaluates words compiled as a calculation, or as a function at x when x is given.
  int Evaluate(const std::string& words, double* result, const double* x = nullptr,
               std::initializer_list<MemRef> parents = {});
  // Makes an object of the double a function whose expression the words give.
  void DefineFunction(MemRef function, const std::string& words, std::initializer_list<MemRef> parents = {});

  std::unique_ptr<FakeCalcObjects> objects_;

 private:
  std::vector<MemRef> infixHandles_;
  std::vector<CompiledExpr> exprs_;
  MemRef web_ = kNullMemRef;
};
