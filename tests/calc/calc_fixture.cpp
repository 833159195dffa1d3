/*
 * Converts spelled-out expressions into token arrays, compiles and evaluates them, and turns token
 * arrays back into text that tests can compare. CalcWords feeds Infix, whose record goes through
 * Compile or CompileOK, and Evaluate passes the program and its parent list on to evaluateUtil.
 * SetUp prepares the web, the object double and the units that these helpers rely on. Token
 * handles from Infix and expressions from Compile are remembered in the fixture, and TearDown
 * frees them before the web goes away.
 */
#include "calc_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "calc/calc_evaluate.h"
#include "porvane/web.h"
#include "sketch/sketch.h"

namespace {

// The position is the function's number: CalcWords adds it to function_Token and both text
// functions index by it. "sqrt" at 7 therefore stands for 0x2007, and a name put in the wrong
// place would spell another function.
const char* const kFunctionNames[] = {"sin",    "cos", "tan",  "Arcsin", "Arccos", "Arctan", "abs",
                                      "sqrt",   "ln",  "log",  "sgn",    "round",  "trunc"};
// Three angle units come first, then three distance units, because CalcWords picks the family with
// k < 3 and the unit with k % 3. "cm" at 4 becomes distanceUnit_Token + 1.
const char* const kUnitNames[] = {"rad", "deg", "ddeg", "px", "cm", "in"};
// Indexed by the member number of an operator token, so "neg" at 5 belongs to 0x1005.
// CalcInfixText uses the first five, from plus to power.
const char* const kOperatorNames[] = {"+", "-", "*", "/", "^", "neg", "group", "end", "open", "close"};

// Gives the same form CalcWords accepts, so 0x9000 becomes "#9000" and can be pasted back into an
// infix string.
std::string Hex(CalcToken token) {
  char text[16];
  std::snprintf(text, sizeof text, "#%x", token);
  return text;
}

// The two constants are matched exactly, so a double that is merely close to kCalcPi prints as
// digits. Fifteen significant digits hide rounding in the last place: 0.1 + 0.2 prints as 0.3.
std::string Number(double value) {
  if (value == kCalcPi) return "pi";
  if (value == kCalcE) return "e";
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

}  // namespace

// Splits at white space and tries the spellings in turn, each match ending the work on that word.
// The token order is the word order, and no check is made that the expression makes sense, so
// tests can also spell malformed input.
std::vector<CalcToken> CalcWords(const std::string& words) {
  std::vector<CalcToken> tokens;
  std::istringstream in(words);
  std::string w;
  while (in >> w) {
    // Digit tokens are the values 0 to 9 themselves, so "12.5" gives 1, 2, decimalPoint_Token, 5.
    if (w.find_first_not_of("0123456789.") == std::string::npos) {
      for (char c : w) tokens.push_back(c == '.' ? decimalPoint_Token : static_cast<CalcToken>(c - '0'));
      continue;
    }
    if (w == "pi") { tokens.push_back(pi_Token); continue; }
    if (w == "e") { tokens.push_back(e_Token); continue; }
    if (w == "x") { tokens.push_back(independent_Token); continue; }
    if (w == "(") { tokens.push_back(leftParen_Token); continue; }
    if (w == ")") { tokens.push_back(rightParen_Token); continue; }
    if (w.size() == 1 && std::strchr("+-*/^", w[0])) {
      tokens.push_back(static_cast<CalcToken>(plus_Token + (std::strchr("+-*/^", w[0]) - "+-*/^")));
      continue;
    }
    if (w[0] == '#') { tokens.push_back(static_cast<CalcToken>(std::strtoul(w.c_str() + 1, nullptr, 16))); continue; }
    // The parent's number goes into the low bits of the family value: "m3" becomes 0x6003.
    if (w[0] == 'm' && w.size() > 1 && std::isdigit(static_cast<unsigned char>(w[1]))) {
      tokens.push_back(static_cast<CalcToken>(parentValue_Token | std::atoi(w.c_str() + 1)));
      continue;
    }
    // atoi stops at the parenthesis, so "f1(" becomes 0x7001. No name in kFunctionNames starts
    // with a small f, so this test takes none of them.
    if (w[0] == 'f' && w.back() == '(' && w.size() > 2) {
      tokens.push_back(static_cast<CalcToken>(parentFunction_Token | std::atoi(w.c_str() + 1)));
      continue;
    }
    bool found = false;
    for (int k = 0; k < 6 && !found; k++)
      if (w == kUnitNames[k]) {
        tokens.push_back(static_cast<CalcToken>((k < 3 ? angleUnit_Token : distanceUnit_Token) + k % 3));
        found = true;
      }
    // The name must carry its parenthesis, since the function token stands for both. A bare "sin"
    // matches nothing and is reported below.
    for (int k = 0; k <= kCalcLastFunction && !found; k++)
      if (w == std::string(kFunctionNames[k]) + "(") {
        tokens.push_back(static_cast<CalcToken>(function_Token + k));
        found = true;
      }
    // The failure is not fatal: the word adds no token and the words after it are still converted.
    if (!found) ADD_FAILURE() << "unknown infix word " << w;
  }
  return tokens;
}

std::string CalcPostfixText(const CompiledExpr& expr, bool isFunction) {
  const CalcToken* tokens = GMem_Ptr<CalcToken>(expr.evalTokens);
  // Stays null for an expression without a constants handle; it is read only in the three constant
  // cases below.
  const double* consts = expr.floatConsts ? GMem_Ptr<double>(expr.floatConsts) : nullptr;
  std::string text;
  for (int32_t i = 0; i < expr.numEvalTokens; i++) {
    const CalcToken t = tokens[i];
    const int32_t member = Calc_TokenMember(t);
    std::string word;
    switch (Calc_TokenFamily(t)) {
      case floatConst_Token:
        // In a function, constant 0 is the slot of the variable, so it prints as "x" whatever
        // number it holds. In a calculation the same token prints its value.
        word = isFunction && member == 0 ? "x" : Number(consts[member]);
        break;
      case angleConst_Token:
        word = Number(consts[member]) + "rad";
        break;
      case distanceConst_Token:
        word = Number(consts[member]) + "px";
        break;
      case parentValue_Token:
        word = "m" + std::to_string(member);
        break;
      case parentFunction_Token:
        word = "f" + std::to_string(member);
        break;
      case operator_Token:
        // The bound keeps the index inside the ten names; a larger member prints in hexadecimal
        // instead.
        word = member < 10 ? kOperatorNames[member] : Hex(t);
        break;
      case function_Token:
        word = member <= kCalcLastFunction ? kFunctionNames[member] : Hex(t);
        break;
      default:
        word = Hex(t);
    }
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

std::string CalcInfixText(const CalcInfixExpr& infix) {
  const CalcToken* tokens = GMem_Ptr<CalcToken>(infix.infixTokens);
  std::string text;
  for (int32_t i = 0; i < infix.numInfixTokens; i++) {
    const CalcToken t = tokens[i];
    std::string word;
    // A digit is its own token, so a number comes out spaced: "12.5" reads back as "1 2 . 5". Unit
    // tokens have no branch here and end as hexadecimal, "cm" as "#201".
    if (t <= 9) word = std::to_string(t);
    else if (Calc_TokenFamily(t) == parentValue_Token) word = "m" + std::to_string(Calc_TokenMember(t));
    else if (Calc_TokenFamily(t) == parentFunction_Token) word = "f" + std::to_string(Calc_TokenMember(t)) + "(";
    else if (Calc_TokenFamily(t) == function_Token && Calc_TokenMember(t) <= kCalcLastFunction)
      word = std::string(kFunctionNames[Calc_TokenMember(t)]) + "(";
    else if (t >= plus_Token && t <= power_Token) word = kOperatorNames[t - plus_Token];
    else if (t == decimalPoint_Token) word = ".";
    else if (t == leftParen_Token) word = "(";
    else if (t == rightParen_Token) word = ")";
    else if (t == pi_Token) word = "pi";
    else if (t == e_Token) word = "e";
    else if (t == independent_Token) word = "x";
    else word = Hex(t);
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

void CalcTest::SetUp() {
  CoreTest::SetUp();
  // If this fails, SetUp returns at once and gtest skips the test body but still runs TearDown,
  // which copes with an absent web and an empty objects_.
  ASSERT_EQ(Web_Allocate(&web_, 1024), 1);
  Web_SetActiveWeb(web_);
  objects_ = std::make_unique<FakeCalcObjects>();
  Sketch_SetAngleUnit(0);
  Sketch_SetDistanceUnit(0);
}

void CalcTest::TearDown() {
  // Set to zero before anything is freed, so that a value left by the test does not last into the
  // disposals.
  gMemStressCountdown = 0;
  for (CompiledExpr& e : exprs_) Calc_DisposeCompiledExpr(&e);
  for (MemRef h : infixHandles_) GMem_DisposeHandle(h);
  objects_.reset();
  if (ActiveWeb) Web_DisposeActiveWeb();
  Sketch_SetAngleUnit(1);
  Sketch_SetDistanceUnit(1);
  CoreTest::TearDown();
}

CalcInfixExpr CalcTest::Infix(const std::string& words, int32_t exprType) {
  const std::vector<CalcToken> tokens = CalcWords(words);
  // Room for at least one token is requested, so an empty string still gets a handle of nonzero
  // size, with a count of 0 and nothing copied.
  const MemRef handle =
      GMem_NewHandle(static_cast<uint32_t>(std::max<size_t>(tokens.size(), 1) * sizeof(CalcToken)), 0, "test infix", 0);
  if (!tokens.empty()) std::memcpy(GMem_Deref(handle), tokens.data(), tokens.size() * sizeof(CalcToken));
  infixHandles_.push_back(handle);
  return CalcInfixExpr{exprType, static_cast<int32_t>(tokens.size()), handle};
}

// The position in the list is the parent's number in the words: the first object is m0 or f0, the
// second m1 or f1. An empty list gives kEmptyThread, which the callers here never dispose.
WebThread CalcTest::Thread(std::initializer_list<MemRef> objects) {
  WebThread t = kEmptyThread;
  for (MemRef o : objects) EXPECT_EQ(Web_AddCellToThread(&t, o), 1);
  return t;
}

// Copies the cells, so the result can be used after the thread is disposed, as CompileOK does.
std::vector<MemRef> CalcTest::Contents(WebThread thread) {
  if (thread == kEmptyThread) return {};
  WebShortType length = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(thread, &length);
  return std::vector<MemRef>(cells, cells + length);
}

int32_t CalcTest::Compile(CalcInfixExpr& infix, WebThread parents, CompiledExpr* expr, WebThread* newParents,
                          int32_t* errorPos) {
  WebThread made = kEmptyThread;
  int32_t pos = -1;
  const int32_t code = CalcExpr_CompileInfixTokens(&infix, parents, kNullMemRef, expr, &made, &pos);
  // This copy shares its handles with the caller's expression. The caller must not dispose them,
  // or TearDown would free them a second time.
  if (code == kCalcCompile_OK) exprs_.push_back(*expr);
  // A caller that asks for the new thread takes over its disposal; otherwise it is freed here.
  if (newParents)
    *newParents = made;
  else if (made != kEmptyThread)
    Web_DisposeThread(&made);
  if (errorPos) *errorPos = pos;
  return code;
}

CompiledExpr CalcTest::CompileOK(const std::string& words, int32_t exprType, WebThread parents,
                                 std::vector<MemRef>* newParents) {
  CalcInfixExpr infix = Infix(words, exprType);
  CompiledExpr expr{};
  WebThread made = kEmptyThread;
  EXPECT_EQ(Compile(infix, parents, &expr, &made), kCalcCompile_OK) << words;
  if (newParents) *newParents = Contents(made);
  if (made != kEmptyThread) Web_DisposeThread(&made);
  return expr;
}

// The pointer x decides the kind: null compiles a calculation, anything else a function of x. The
// evaluator gets the parent list that compilation returned, not the one passed in.
int CalcTest::Evaluate(const std::string& words, double* result, const double* x,
                       std::initializer_list<MemRef> parents) {
  std::vector<MemRef> used;
  const WebThread in = Thread(parents);
  const CompiledExpr expr = CompileOK(words, x ? YofX_FunctionExprType : UniMeasure_ExprType, in, &used);
  WebThread toFree = in;
  if (toFree != kEmptyThread) Web_DisposeThread(&toFree);
  return evaluateUtil(&expr, used.empty() ? nullptr : used.data(), static_cast<int32_t>(used.size()), x, result);
}

void CalcTest::DefineFunction(MemRef function, const std::string& words, std::initializer_list<MemRef> parents) {
  CalcInfixExpr infix = Infix(words, YofX_FunctionExprType);
  WebThread in = Thread(parents);
  WebThread made = kEmptyThread;
  int32_t pos = 0;
  FakeCalcObject& f = (*objects_)[function];
  // Compiles straight into the double's object instead of going through Compile, so the expression
  // is not entered in exprs_ and belongs to that object.
  ASSERT_EQ(CalcExpr_CompileInfixTokens(&infix, in, kNullMemRef, &f.expr, &made, &pos), kCalcCompile_OK) << words;
  f.parents = Contents(made);
  if (made != kEmptyThread) Web_DisposeThread(&made);
  if (in != kEmptyThread) Web_DisposeThread(&in);
}
