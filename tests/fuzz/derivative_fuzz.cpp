// libFuzzer target of exact derivatives: the bytes are decoded into a well-formed function of
// x (constants, pi and e, the five operators, the built-in functions and calls of one parent
// function g), compiled and differentiated by the rewrite rules. Whatever the function, the
// differentiation ends with 0, 100, 134, 135 or 136: never a fatal report, a leak or a hang.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "algebra/symbolic_algebra.h"
#include "calc/calc_compile.h"
#include "calc/calc_objects.h"
#include "fuzz_support.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"

namespace {
constexpr MemRef kFunction = 101;  // the function differentiated
constexpr MemRef kCalled = 102;    // g(x) = x^2 + sin(x), which the function may call
CompiledExpr gFunction = {};
CompiledExpr gCalled = {};
// The null entry is just a placeholder: the parent count of 0 given with this array says that
// there are none.
const MemRef kCalledParents[] = {kNullMemRef};
MemRef gFunctionParents[1] = {kCalled};

// Hands out the addresses of the global expressions, not copies, so gFunction has to stay compiled
// for as long as the differentiation may ask for it. Any other object answers -1.
int GetFunctionExpression(MemRef object, CompiledExpr** expr, const MemRef** parents, int32_t* numParents) {
  if (object == kFunction) {
    *expr = &gFunction;
    *parents = gFunctionParents;
    *numParents = 1;
    return 1;
  }
  if (object == kCalled) {
    *expr = &gCalled;
    *parents = kCalledParents;
    *numParents = 0;
    return 1;
  }
  return -1;
}
int32_t gStampCounter = 0;
int GetStampCounter(int32_t* counter) {
  *counter = gStampCounter;
  return 1;
}
void SetStamp(int32_t counter) { gStampCounter = counter; }
// The compiler marks the parents it meets with stamps.
std::map<MemRef, int32_t> gStamps;
// An object without a stamp reads as 0, because operator[] creates the missing entry with that
// value. Stamps and counter carry over from one input to the next.
int32_t GetObjectStamp(MemRef object) { return gStamps[object]; }
void SetObjectStamp(MemRef object, int32_t stamp) { gStamps[object] = stamp; }
void NoUnits(MemRef, CalcUnitPowers* units) { *units = CalcUnitPowers{0, 0, 0}; }
// Returns 0 and leaves the output unwritten, as does NoEvaluation: the objects here have
// expressions but no values.
int NoValue(MemRef, double*) { return 0; }
int NoEvaluation(MemRef, double, double*) { return 0; }
// The entries are matched by position, so their order must follow the fields of CalcObjectProcs.
const CalcObjectProcs kProcs = {GetStampCounter, SetStamp, GetObjectStamp, SetObjectStamp, NoUnits, NoValue,
                                GetFunctionExpression, NoEvaluation};

// Writes one operand of at most the depth's nesting from the bytes.
class Decoder {
 public:
  // Keeps the pointer without copying, so the bytes must outlive the decoder.
  Decoder(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Appends one complete operand, calling itself for nested ones. Operators get both operands and
  // parentheses are closed before returning, so the tokens are well formed whatever the bytes are.
  void Operand(std::vector<CalcToken>& out, int depth) {
    const uint8_t choice = Next();
    // At depth 0 the choice is limited to the first three cases, which do not recurse. That bounds
    // the nesting even for long inputs.
    switch (depth <= 0 ? choice % 3 : choice % 7) {
      case 0: out.push_back(independent_Token); return;
      case 1: Number(out); return;
      // Bit 3 separates the two constants: a choice of 2 gives e, while 9, which also leaves 2
      // modulo 7, gives pi.
      case 2: out.push_back(choice & 8 ? pi_Token : e_Token); return;
      case 3:
      case 4:
        out.push_back(leftParen_Token);
        Operand(out, depth - 1);
        // Relies on the five operator tokens having consecutive values from plus_Token.
        out.push_back(static_cast<CalcToken>(plus_Token + Next() % 5));
        Operand(out, depth - 1);
        out.push_back(rightParen_Token);
        return;
      case 5:
        // A function token opens its own parenthesis, so no leftParen_Token is written but a
        // closing one is needed. The same holds for parentFunction_Token below.
        out.push_back(static_cast<CalcToken>(function_Token + Next() % (kCalcLastFunction + 1)));
        Operand(out, depth - 1);
        out.push_back(rightParen_Token);
        return;
      default:
        out.push_back(parentFunction_Token);
        Operand(out, depth - 1);
        out.push_back(rightParen_Token);
        return;
    }
  }

 private:
  // Exhausted input reads as 0, which Operand turns into the independent variable, so unfinished
  // expressions are still completed.
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  // Writes one or two digits and perhaps one decimal. Byte 0x31 is 49: the first digit is 9, bit
  // 0x10 adds 49 >> 5 = 1, and bit 0x80 is clear, giving 91. Byte 0x90 followed by 7 gives 44.7.
  void Number(std::vector<CalcToken>& out) {
    const uint8_t digits = Next();
    out.push_back(static_cast<CalcToken>(digits % 10));
    if (digits & 0x10) out.push_back(static_cast<CalcToken>((digits >> 5) % 10));
    if (digits & 0x80) {
      out.push_back(decimalPoint_Token);
      out.push_back(static_cast<CalcToken>(Next() % 10));
    }
  }
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Returns whether the tokens compiled. The token handle and the thread of used parents are
// released here either way; after success the compiled expression is the caller's to dispose.
bool Compile(const std::vector<CalcToken>& tokens, WebThread parentsIn, CompiledExpr* expr) {
  CalcInfixExpr infix{YofX_FunctionExprType, static_cast<int32_t>(tokens.size()), kNullMemRef};
  infix.infixTokens = GMem_NewHandle(static_cast<uint32_t>(tokens.size() * sizeof(CalcToken)), 0, "fuzz infix", 0);
  std::memcpy(GMem_Deref(infix.infixTokens), tokens.data(), tokens.size() * sizeof(CalcToken));
  WebThread used = kEmptyThread;
  int32_t errorPos = 0;
  const int32_t result = CalcExpr_CompileInfixTokens(&infix, parentsIn, kNullMemRef, expr, &used, &errorPos);
  GMem_DisposeHandle(infix.infixTokens);
  if (used != kEmptyThread) Web_DisposeThread(&used);
  return result == kCalcCompile_OK;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  Sketch* page = Sketch_New(0, nullptr);
  Sketch_activate(page, nullptr);
  // Must precede the first compilation, which already goes through the stamp procedures.
  Calc_SetObjectProcs(&kProcs);
  const std::vector<CalcToken> g = {independent_Token, power_Token, 2, plus_Token,
                                    function_Token + kCalcFunc_Sin, independent_Token, rightParen_Token};
  // Compiled once and kept for the whole run, since gFunction can refer to it in any input.
  if (!Compile(g, kEmptyThread, &gCalled)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64) return 0;  // deeper functions only take longer
  Decoder decoder(data, size);
  std::vector<CalcToken> infix;
  decoder.Operand(infix, 5);
  WebThread parents = kEmptyThread;
  Web_AddCellToThread(&parents, kCalled);
  const int32_t blocks = GMem_GetBlockCount();
  // A function the compiler refuses is no finding, but the block count below still applies to it.
  if (Compile(infix, parents, &gFunction)) {
    CalcInfixExpr derivative{};
    WebThread derivativeParents = kEmptyThread;
    const int32_t result =
        SymbolicAlgebra_DifferentiateFunctionToInfix(&derivative, &derivativeParents, kFunction,
                                                     YofX_FunctionExprType, 1, 1, kNullMemRef);
    if (result != 0 && result != 100 && result != 134 && result != 135 && result != 136) abort();
    // The tokens and parents are released for result 0 alone, so with another code the
    // differentiation must have left no blocks behind.
    if (result == 0) {
      if (derivative.infixTokens) GMem_DisposeHandle(derivative.infixTokens);
      Web_DisposeThread(&derivativeParents);
    }
    // Comes after the differentiation, which reads gFunction through the object procedures, and
    // frees the global for the next input.
    Calc_DisposeCompiledExpr(&gFunction);
  }
  Web_DisposeThread(&parents);
  if (GMem_GetBlockCount() != blocks) abort();
  return 0;
}
