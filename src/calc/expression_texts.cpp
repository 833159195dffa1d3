// Texts of expression objects. Every text is built by one appender that writes while it has
// room and always counts, so that counting and writing give the same length.
#include "calc/expression_texts.h"

#include <string>

#include "books/json_writer.h"
#include "calc/calc_tokens.h"
#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"

namespace {

constexpr int32_t kCalculatorTable = 14;
constexpr uint16_t kDerivativeEntry = 40;  // "= d/dx "
constexpr int32_t kGridPolar = 0;
constexpr int32_t kGridSquare = 1;
constexpr int32_t kGridRectangular = 2;

// Appends to a terminated buffer of capacity units, cutting at the capacity; counts all.
class Appender {
 public:
  // The buffer must already hold terminated text when it isn't null: the scan starts writing at
  // the existing terminator, so several appenders can extend one buffer in turn. What was there
  // before is not part of counted(). A null buffer gets capacity 0, which turns the object into a
  // pure counter.
  Appender(char16_t* text, int32_t capacity) : text_(text), capacity_(text ? capacity : 0) {
    if (text_ && capacity_ > 0)
      while (used_ < capacity_ - 1 && text_[used_]) ++used_;
  }
  // Units past the capacity are dropped but still counted. With an empty buffer of capacity 4,
  // adding "f(x)" stores "f(x" and the terminator, while counted() returns 4; a caller can compare
  // the two to notice the cut.
  void Add(const char16_t* units, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      if (text_ && used_ < capacity_ - 1) text_[used_++] = units[i];
    }
    // The terminator is put back after every append, including one of zero units, so the buffer is
    // valid text between calls.
    if (text_ && capacity_ > 0) text_[used_] = 0;
    counted_ += count;
  }
  void Add(const char16_t* units) {
    int32_t n = 0;
    while (units[n]) ++n;
    Add(units, n);
  }
  void Add(const std::u16string& units) { Add(units.data(), static_cast<int32_t>(units.size())); }
  int32_t counted() const { return counted_; }

 private:
  char16_t* text_;
  int32_t capacity_;
  int32_t used_ = 0;
  int32_t counted_ = 0;
};

// The first call passes no buffer and only asks for the length, the second fills a string of that
// size. A length of zero or less gives an empty string, so callers can append the result without a
// test.
std::u16string LabelOf(GObj gobj) {
  const int32_t length = Label_GetLabelString(gobj, 0, nullptr, 0, 0);
  std::u16string label(static_cast<size_t>(length > 0 ? length : 0), u'\0');
  if (length > 0) Label_GetLabelString(gobj, 0, label.data(), length, 0);
  return label;
}

// A range test, so the function types must stay consecutive between these two enumerators;
// Function_DefaultCoordSysFromExprType indexes a table by the same order.
bool IsFunctionType(int32_t exprType) { return exprType >= YofX_FunctionExprType && exprType <= TofR_FunctionExprType; }

// Anything that is not one of the function types, a plain calculation for instance, falls back to
// "x", so a caller always gets a printable variable name.
std::u16string IndependentName(GObj gobj) {
  const int32_t type = Expression_Data(gobj)->exprType;
  if (!IsFunctionType(type)) return u"x";
  char16_t name[kCalcNameCapacity] = {};
  CalcExpr_GetVariableNamesOfDefaultProjection(type, name, nullptr);
  return name;
}

std::u16string TokenText(CalcToken token) {
  // Zeroed and one unit longer than the token capacity, so that the conversion to a string below
  // finds an end even when the text fills the capacity.
  char16_t text[kCalcTokenTextCapacity + 1] = {};
  int isConstant = 0;
  CalcExpr_TokenToText(token, text, 1, &isConstant);
  return text;
}

// The parent of a parent token, or none when the token names no parent of the object.
GObj ParentOf(GObj gobj, CalcToken token) {
  // The count bounds the index a token carries: with two parents, a token for member 2 or higher
  // yields null instead of a read past the thread. Callers have to test for null.
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->parents, &count);
  const int32_t member = Calc_TokenMember(token);
  return member < count ? GObj_GetParent(gobj, member) : kNullMemRef;
}

// Form 0 adds the label alone, form 1 also the opening parenthesis, form 2 the whole "f(x)". Form
// 1 suits a function call inside an expression, where the argument and whatever closes it come
// from the tokens that follow.
void AppendName(Appender* out, GObj gobj, int32_t form) {
  out->Add(LabelOf(gobj));
  if (form == 1 || form == 2) out->Add(u"(");
  if (form == 2) {
    out->Add(GObj_Deref(gobj)->kind == ExpressionKind ? IndependentName(gobj) : std::u16string(u"x"));
    out->Add(u")");
  }
}

// The pointer leads straight into the handle's memory, so it must not be kept across anything that
// can move memory. A missing block or a count of zero gives null with *count 0, which makes the
// callers' loops run zero times.
const CalcToken* TokensOf(GObj gobj, int32_t* count) {
  const ExpressionKindData* e = Expression_Data(gobj);
  *count = 0;
  if (!e->infixTokens || e->numInfixTokens <= 0) return nullptr;
  // A token takes two bytes, and the recorded count is cut to what the block holds: a record
  // claiming 5 tokens over a 6-byte block yields 3.
  const auto held = static_cast<int32_t>(GMem_GetHandleSize(e->infixTokens) / 2);
  *count = e->numInfixTokens < held ? e->numInfixTokens : held;
  return GMem_Ptr<CalcToken>(e->infixTokens);
}

}  // namespace

int32_t Expression_AppendNameText(GObj gobj, int32_t form, char16_t* text, int32_t capacity) {
  Appender out(text, capacity);
  AppendName(&out, gobj, form);
  return out.counted();
}

void Expression_GetFunctionNameAndArgs(GObj gobj, char16_t* name, char16_t* dependent, char16_t* independent) {
  Porvane_Assert(GObj_Deref(gobj)->kind == ExpressionKind, 2,
                 "Expression_GetFunctionNameAndArgs() called on a non-ExpressionKind.");
  if (name) {
    // The name is appended to existing text, so the buffer is emptied first; otherwise the label
    // would land behind old contents.
    name[0] = 0;
    Expression_AppendNameText(gobj, 0, name, kCalcNameCapacity);
  }
  const int32_t type = Expression_Data(gobj)->exprType;
  char16_t in[kCalcNameCapacity] = {}, dep[kCalcNameCapacity] = {};
  if (IsFunctionType(type)) CalcExpr_GetVariableNamesOfDefaultProjection(type, in, dep);
  // The full kCalcNameCapacity units are copied, not just the name, so a shorter buffer would be
  // overrun. For a calculation both local names stay zeroed and the caller receives empty strings.
  if (dependent) std::char_traits<char16_t>::copy(dependent, dep, kCalcNameCapacity);
  if (independent) std::char_traits<char16_t>::copy(independent, in, kCalcNameCapacity);
}

int32_t Expression_DetermineExpressionString(GObj gobj, int32_t capacity, char16_t* text, int32_t tokensOnly) {
  Porvane_Assert(GObj_Deref(gobj)->kind == ExpressionKind, 2,
                 "Expression_DetermineExpressionString() called on a non-ExpressionKind.");
  const bool writing = text && capacity > 0;
  // The appender looks for a terminator to continue from, so the buffer has to be made an empty
  // text before it is constructed.
  if (writing) text[0] = 0;
  Appender out(writing ? text : nullptr, capacity);
  const bool function = IsFunctionType(Expression_Data(gobj)->exprType);
  if (function && !tokensOnly) {
    AppendName(&out, gobj, 2);
    // A derivative returns from inside this branch: its own name, the notation string and the name
    // of the function it derives from (parent 0) make up the whole text. With tokensOnly set the
    // branch is skipped and the derivative's tokens are written like any others.
    if (GObj_Deref(gobj)->relation == Derivative_C) {
      char16_t derivative[32] = {};
      OS_GetStringAsUTF16(kCalculatorTable, kDerivativeEntry, derivative, 32);
      out.Add(derivative);
      if (const GObj differentiated = GObj_GetParent(gobj, 0)) AppendName(&out, differentiated, 2);
      return out.counted() + 1;
    }
    out.Add(u"=");
  }
  int32_t count = 0;
  const CalcToken* tokens = TokensOf(gobj, &count);
  for (int32_t i = 0; i < count; ++i) {
    const CalcToken token = tokens[i];
    if (Calc_TokenFamily(token) == parentFunction_Token) {
      // Only the opening parenthesis is added here. A token whose index names no parent adds
      // nothing, and the rest of the expression is still written.
      if (const GObj parent = ParentOf(gobj, token)) AppendName(&out, parent, 1);
    } else if (Calc_TokenFamily(token) == parentValue_Token) {
      const GObj parent = ParentOf(gobj, token);
      const std::u16string label = parent ? LabelOf(parent) : std::u16string();
      // The label is bracketed when the calculator says it could be misread next to operators. For
      // a token without a parent the label is empty and is passed with length 0.
      const bool parens = CalcExpr_VariableTokenLabelNeedsParentheses_UTIL(label.data(), static_cast<int32_t>(label.size()));
      if (parens) out.Add(u"(");
      out.Add(label);
      if (parens) out.Add(u")");
    } else if (token == independent_Token) {
      out.Add(IndependentName(gobj));
    } else {
      out.Add(TokenText(token));
    }
  }
  // The extra 1 is room for the terminator, so the result of a counting call can be used directly
  // as the capacity of the writing call.
  return out.counted() + 1;
}

namespace {

// The web text of one token: parents as "@" and their index (a function's with its "("),
// the independent variable by name, the decimal point always a full stop.
std::u16string WebTokenText(GObj gobj, CalcToken token) {
  const int32_t family = Calc_TokenFamily(token);
  if (family == parentFunction_Token || family == parentValue_Token) {
    // Parents are named by position, so the text does not change when one is renamed. Member 3
    // gives "@3" as a value and "@3(" as a function.
    std::u16string text = u"@";
    for (char c : std::to_string(Calc_TokenMember(token))) text += static_cast<char16_t>(c);
    if (family == parentFunction_Token) text += u"(";
    return text;
  }
  if (token == independent_Token) return IndependentName(gobj);
  if (token == decimalPoint_Token) return u".";  // whatever the user's separator
  return TokenText(token);
}

}  // namespace

int32_t Expression_WebFGXExpressionText(GObj gobj, char16_t* text, int32_t capacity) {
  Porvane_Assert(GObj_Deref(gobj)->kind == ExpressionKind, 2,
                 "Expression_StreamWebFGXExpressionString() called on a non-ExpressionKind.");
  if (text && capacity > 0) text[0] = 0;
  Appender out(text, capacity);
  int32_t count = 0;
  const CalcToken* tokens = TokensOf(gobj, &count);
  for (int32_t i = 0; i < count; ++i) out.Add(WebTokenText(gobj, tokens[i]));
  // Unlike Expression_DetermineExpressionString, the result leaves out the terminator; a caller
  // sizing a buffer from it has to add 1.
  return out.counted();
}

int32_t Expression_StreamWebFGXExpressionString(JSONWriter* writer, GObj gobj) {
  Porvane_Assert(GObj_Deref(gobj)->kind == ExpressionKind, 2,
                 "Expression_StreamWebFGXExpressionString() called on a non-ExpressionKind.");
  int32_t count = 0;
  // Called only for the count here; the token pointer is fetched anew in the loop.
  TokensOf(gobj, &count);
  for (int32_t i = 0; i < count; ++i) {
    // Tokens are read again each time: a write may move memory.
    const CalcToken token = TokensOf(gobj, &count)[i];
    const std::u16string text = WebTokenText(gobj, token);
    // Any nonzero code ends the loop, and the tokens written before it stay in the stream.
    if (const int32_t result = JSON_WriteEscapedUTF16String(static_cast<StreamID>(writer->streamID), text.c_str()))
      return result;
  }
  return 0;
}

// Digits are their own token values, so the trailing 0 is the typed digit: "-0" and "--0" match, a
// plain "0" does not. When there are no tokens the pointer is null, but the count is then 0 and
// neither test reads it.
int Expression_IsBlank(GObj gobj) {
  int32_t count = 0;
  const CalcToken* t = TokensOf(gobj, &count);
  if (count == 2) return t[0] == infixMinus_Token && t[1] == 0;
  if (count == 3) return t[0] == infixMinus_Token && t[1] == infixMinus_Token && t[2] == 0;
  return 0;
}

int32_t Function_DefaultCoordSysFromExprType(int32_t exprType) {
  // Indexed by function type, so the order of the entries must follow the enumeration: the first
  // two types are Cartesian, the last two polar.
  static const int32_t kShapes[4] = {kGridSquare, kGridSquare, kGridPolar, kGridPolar};
  if (exprType < 0 || exprType > TofR_FunctionExprType) {
    Porvane_Assert(0, 1, "Function_DefaultCoordSysFromExprType() called with a non-function expression type.");
    return kGridSquare;
  }
  return kShapes[exprType];
}

// Not an inverse of the function above: two types share each shape, so going from type to shape
// and back can change the type. The rectangular grid, which the other direction never returns,
// also gives y of x.
int32_t Function_DefaultExprTypeFromCoordSysShape(int32_t shape) {
  switch (shape) {
    case kGridPolar:
      return RofT_FunctionExprType;
    case kGridSquare:
    case kGridRectangular:
      return YofX_FunctionExprType;
    default:
      Porvane_Assert(0, 1, "Function_DefaultCoordSysFromExprType() called with an unrecognized coordSys shape.");
      return YofX_FunctionExprType;
  }
}
