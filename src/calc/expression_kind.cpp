// The expression kind. A stored expression is file input: its tokens are checked against
// its parents before it is compiled, so that a damaged document refuses the object instead
// of reaching the compiler's or the evaluator's contracts.
#include "calc/expression_kind.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "calc/bulk_expr.h"
#include "calc/calc_compile.h"
#include "calc/calc_evaluate.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjcons/measure_constraints.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/measure_kind.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "sketch/gesture_conformance.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "ui/inline_edit_tracker.h"
#include "undo/undo.h"

namespace {

// Numbers of the string table and of the three text templates that
// Function_RemanufactureAppearance chooses from. kTemplateUnits is the size of its buffer in
// UTF-16 units, not bytes.
constexpr int32_t kInterfaceTable = 3;
constexpr int32_t kFunctionTemplate = 58;
constexpr int32_t kDerivativeTemplate = 59;
constexpr int32_t kDataFunctionTemplate = 60;
constexpr int32_t kTemplateUnits = 512;
constexpr int32_t kEncodingUTF16 = 8;
// Bounds the recursion between FunctionIsLinear and ContainsVariable when functions call other
// functions: depths 0 to 64 are examined, and a deeper function counts as not linear.
constexpr int32_t kLinearityDepthLimit = 64;
// Stored in a function's first map cell once its text is built. Function_RemanufactureAppearance
// returns at once while that cell holds anything but the null reference.
constexpr WebCell kAppearanceCurrent = 0xFFFFFFFFu;

// Both parent tests check for a null reference before dereferencing, so an empty parent cell
// simply fails the test.
bool IsValueParent(GObj gobj) { return gobj && Genus_IsA(GObj_Deref(gobj)->genus, UniMeasure_Genus); }
bool IsFunctionParent(GObj gobj) {
  return gobj && GObj_Deref(gobj)->kind == ExpressionKind && Genus_IsA(GObj_Deref(gobj)->genus, Function_Genus);
}
bool IsParentToken(CalcToken token) {
  return Calc_TokenFamily(token) == parentValue_Token || Calc_TokenFamily(token) == parentFunction_Token;
}

// Whether the stored tokens may be compiled against the parents: a known expression type,
// every parent token names a
// parent of its family, every parent is named (a derivative's parent 0, its function, stays
// without), and the handle holds the tokens it says it holds.
bool InfixTokenIsValid(CalcToken t) {
  // Only user input, operators and functions are range-checked here. Other families pass, and a
  // parent token's member is checked separately in StoredInfixIsUsable, where the parent list is
  // known.
  switch (Calc_TokenFamily(t)) {
    case userInput_Token:
      return CalcInfix_IsValidUserInputToken(t) != 0;
    case operator_Token:
      // The whole token is compared, family bits included, because grouping_Token is itself a
      // complete operator token and marks the highest one accepted.
      return t <= grouping_Token;
    case function_Token:
      return Calc_TokenMember(t) <= kCalcLastFunction;
    default:
      return true;
  }
}

// More than a test: it may rewrite tokens in the handle as it goes. The later steps rely on what
// it establishes, since CompactParents indexes by a parent token's member without a bounds check
// of its own.
bool StoredInfixIsUsable(const GObjRecord* rec, ExpressionKindData* e) {
  // The range test depends on the order of the enumeration, with YofX_FunctionExprType lowest and
  // UniMeasure_ExprType highest.
  if (e->numInfixTokens < 0 || e->exprType < YofX_FunctionExprType || e->exprType > UniMeasure_ExprType) return false;
  // A calculation's type is 4, a function's one of the four forms; only data functions are
  // without tokens.
  const bool calculation = e->exprType == UniMeasure_ExprType;
  if ((rec->relation == CalculationM_C && !calculation) ||
      ((rec->relation == Function_C || rec->relation == Derivative_C) && calculation))
    return false;
  // An expression without tokens is settled here, before the handle is touched: a picture function
  // passes, a free object passes only with a data function genus, and other objects are refused.
  if (e->numInfixTokens == 0)
    return rec->relation == PictureFunction_C || (rec->relation == Free_C && Genus_IsA(rec->genus, DataFunction_Genus));
  // A token takes two bytes, so 5 tokens need a handle of at least 10. A larger handle is
  // accepted, a smaller one would let the loop below read past its end.
  if (!e->infixTokens || GMem_GetHandleSize(e->infixTokens) < 2u * static_cast<uint32_t>(e->numInfixTokens))
    return false;
  WebShortType count = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &count);
  // One mark for each parent position. With parents {A, B} and tokens that name only position 0,
  // named[1] stays false and the object is refused by the last loop.
  std::vector<bool> named(count, false);
  CalcToken* tokens = GMem_Ptr<CalcToken>(e->infixTokens);
  for (int32_t i = 0; i < e->numInfixTokens; ++i) {
    // Older documents wrote the evaluator's negation where typed input holds a minus.
    if (tokens[i] == postfixUnaryNegation_Token) tokens[i] = infixMinus_Token;
    if (!InfixTokenIsValid(tokens[i])) {
      Porvane_AssertFormatted(0, 0, tokens[i],
                              "Infix is corrupt with a value of %i.  What were you just doing?  How were you "
                              "manipulating the expression: keyboard, mouse, animation, etc?");
      return false;
    }
    if (!IsParentToken(tokens[i])) continue;
    const int32_t member = Calc_TokenMember(tokens[i]);
    // Must come before the read of parents[member], since the member comes from the stored token.
    // With two parents, members 0 and 1 are usable.
    if (member >= count) return false;
    const GObj parent = static_cast<GObj>(parents[member]);
    // The family decides what the parent has to be: a value token needs a measurement, a function
    // token needs an expression object with a function genus.
    if (Calc_TokenFamily(tokens[i]) == parentValue_Token ? !IsValueParent(parent) : !IsFunctionParent(parent))
      return false;
    named[static_cast<size_t>(member)] = true;
  }
  for (WebShortType p = 0; p < count; ++p)
    if (!named[p] && !(p == 0 && rec->relation == Derivative_C)) return false;
  return true;
}

// A copy of the parents thread with each parent once, the parent tokens rewritten to the
// positions in the copy; the number of cells dropped in *removed. 1, or 0 when memory is
// refused.
int CompactParents(GObj gobj, WebThread* compacted, int32_t* removed) {
  *compacted = kEmptyThread;
  *removed = 0;
  // An object without parents succeeds with the empty thread, which is then what the compiler
  // receives.
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->parents, &count);
  if (count == 0) return 1;
  // The cells are copied into a local vector, so no pointer into the parents thread is held across
  // the allocation below.
  std::vector<WebCell> cells(count);
  const WebCell* original = Web_GetThreadCells(GObj_Deref(gobj)->parents);
  std::copy(original, original + count, cells.begin());
  std::vector<WebCell> distinct;
  std::vector<int32_t> position(count);
  // Parents {A, B, A} give distinct {A, B}, position {0, 1, 0} and one removed cell, so a token
  // naming member 2 is rewritten to member 0.
  for (WebShortType i = 0; i < count; ++i) {
    const auto found = std::find(distinct.begin(), distinct.end(), cells[i]);
    // Taken before push_back, which may invalidate the iterator. For a parent not met before, the
    // offset equals the current size of distinct, which is the index the parent is about to get.
    position[i] = static_cast<int32_t>(found - distinct.begin());
    if (found == distinct.end()) distinct.push_back(cells[i]);
  }
  const auto length = static_cast<WebShortType>(distinct.size());
  // If this fails, the tokens still refer to the original positions, because they are rewritten
  // only after the copy exists.
  if (!Web_PreallocateThread(length, length, compacted)) return 0;
  std::copy(distinct.begin(), distinct.end(), Web_GetThreadCells(*compacted));
  *removed = count - length;
  ExpressionKindData* e = Expression_Data(gobj);
  if (*removed && e->infixTokens) {
    CalcToken* tokens = GMem_Ptr<CalcToken>(e->infixTokens);
    for (int32_t i = 0; i < e->numInfixTokens; ++i)
      if (IsParentToken(tokens[i]))
        tokens[i] = static_cast<CalcToken>(Calc_TokenFamily(tokens[i]) | position[Calc_TokenMember(tokens[i])]);
  }
  return 1;
}

// Compiles the object's expression against its parents and takes the compiler's parent
// list. 1 on success.
int CompileExpression(GObj gobj) {
  WebThread compacted = kEmptyThread;
  int32_t removed = 0;
  if (!CompactParents(gobj, &compacted, &removed)) return 0;
  const GObjRecord* rec = GObj_Deref(gobj);
  // A derivative's function need not be named by any token, so the compiler gets it as a separate
  // argument. For other relations the argument is null.
  const GObj firstParent = rec->relation == Derivative_C ? GObj_RecordParent(rec, 0) : kNullMemRef;
  ExpressionKindData* e = Expression_Data(gobj);
  CalcInfixExpr infix{e->exprType, e->numInfixTokens, e->infixTokens};
  CompiledExpr compiled{};
  WebThread parents = kEmptyThread;
  int32_t errorAt = 0;
  const int32_t code = CalcExpr_CompileInfixTokens(&infix, compacted, firstParent, &compiled, &parents, &errorAt);
  Web_DisposeThread(&compacted);
  // Whatever the compiler has put in its two outputs is released here, and the object keeps its
  // existing parents thread.
  if (code != kCalcCompile_OK) {
    Calc_DisposeCompiledExpr(&compiled);
    Web_DisposeThread(&parents);
    return 0;
  }
  WebShortType before = 0, after = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->parents, &before);
  Web_GetThreadLength(parents, &after);
  // The compiler may list the parents anew but has to keep their number. For {A, B, A} the
  // original length 3 must equal 2 compiled parents plus 1 removed duplicate.
  Porvane_Assert(before == after + removed, 2,
                 "ExpressionKind_postAllocInit() replacing an already-registered parent list with a non-equivalent "
                 "one from the calcCompiler");
  // The order matters: the object is detached while its old list still exists, then that list is
  // disposed, and only then is the compiler's list attached.
  GObj_DetachFromParents(gobj);
  Web_DisposeThread(&GObj_Deref(gobj)->parents);
  if (!GObj_AttachToParents(gobj, parents)) {
    Calc_DisposeCompiledExpr(&compiled);
    return 0;
  }
  // Stored last, so that until the attachment succeeds the local variable owns the compiled
  // expression and the failure path above can dispose it. The plain copy hands ownership to the
  // object.
  Expression_Data(gobj)->compiledExpr = compiled;
  return 1;
}

bool HasParameterGenus(GObj gobj) {
  const int32_t genus = GObj_Deref(gobj)->genus;
  return Genus_IsA(genus, ScalarParameter_Genus) || Genus_IsA(genus, AngleParameter_Genus) ||
         Genus_IsA(genus, DistanceParameter_Genus);
}

// Settings a document left without a keyboard increment, or damaged into infinities or
// NaN, are replaced by the genus's before any motion or key reads them.
bool ParameterSettingsUsable(const ParamSettings& p) {
  return p.keyboardIncrement != 0 && std::isfinite(p.keyboardIncrement) && std::isfinite(p.lowerParamBound) &&
         std::isfinite(p.upperParamBound) && std::isfinite(p.rate) && std::isfinite(p.timeInterval);
}

// The expression part of a new object from its record.
int InitExpression(GObj gobj, ExpressionAllocData* data) {
  // Every handle and pointer field is given a definite value before the first refusal below,
  // because ExpressionKind_preDispose releases whatever these fields hold.
  ExpressionKindData* e = Expression_Data(gobj);
  e->exprType = data->exprType;
  e->numInfixTokens = data->numInfixTokens;
  e->infixTokens = data->infixTokens;
  data->infixTokens = kNullMemRef;  // the object's now
  // The stored flag is negative: a function whose record leaves it clear uses function notation,
  // and a calculation gets 0 whatever the flag says.
  e->functionNotation = e->exprType != UniMeasure_ExprType && !(data->storedFlags & kExprFlag_NotFunctionNotation);
  e->cachedBulkExpr = nullptr;
  e->cachedBulkExprStamp = 0;
  e->cachedBulkExprUndefined = 0;
  e->compiledExpr = CompiledExpr{};
  DataFunction_InitRecord(&e->dataFunction);
  if (!StoredInfixIsUsable(GObj_Deref(gobj), e)) {
    Porvane_Assert(0, 0, "ExpressionKind_postAllocInit() refuses a stored expression that does not fit its parents.");
    return 0;
  }
  e = Expression_Data(gobj);
  if (e->numInfixTokens == 0) return 1;  // a data function: its samples are its own
  e->contenteditable =
      e->exprType == UniMeasure_ExprType && (data->storedFlags & kExprFlag_ContentEditable) ? 1 : 0;
  e->params = data->params;
  // Has to precede the genus update, which reads the unit powers of the compiled expression.
  if (!CompileExpression(gobj)) return 0;
  if (Expression_Data(gobj)->exprType == UniMeasure_ExprType) {
    // Saved because Calculation_UpdateGenus overwrites it. The parameter check that follows runs
    // with the computed genus in place, and the recorded one returns only while a script is
    // loading.
    const int32_t recorded = GObj_Deref(gobj)->genus;
    Calculation_UpdateGenus(gobj);
    if (IsActualParameter(gobj) && !ParameterSettingsUsable(Expression_Data(gobj)->params))
      Param_InitAnimationDefaults(gobj, -1);
    // A tool's script keeps the genus it was recorded with.
    if (gSketch && gSketch->newGObjSource == kGObjSource_LoadingScript) GObj_Deref(gobj)->genus = recorded;
  }
  return 1;
}

// A linear walk of one postfix subexpression ending at tokens[*at], moving *at before it:
// whether it contains the independent variable; *linear is cleared when it is not affine.
bool ContainsVariable(const CalcToken* tokens, int32_t* at, bool* linear, const GObj* parents, int32_t numParents,
                      int32_t depth);

// True means proved affine in the variable, false means only not proved. A data function, an
// expression without compiled tokens and too deep a nesting all give false.
bool FunctionIsLinear(GObj function, int32_t depth) {
  if (depth > kLinearityDepthLimit || Function_IsDataFunction(function)) return false;
  const CompiledExpr& expr = Expression_Data(function)->compiledExpr;
  if (expr.numEvalTokens <= 0 || !expr.evalTokens) return false;
  WebShortType n = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(function)->parents, &n);
  // Parents and tokens are copied, so no pointer into this object's memory is held while the walk
  // descends into other functions.
  std::vector<GObj> parents(cells, cells + n);
  const std::vector<CalcToken> tokens(GMem_Ptr<CalcToken>(expr.evalTokens),
                                      GMem_Ptr<CalcToken>(expr.evalTokens) + expr.numEvalTokens);
  int32_t at = expr.numEvalTokens - 1;
  bool linear = true;
  ContainsVariable(tokens.data(), &at, &linear, parents.data(), n, depth);
  // The walk has to consume the whole list. For 2*x+1, in postfix 2 x * 1 +, the index goes from 4
  // to -1. Tokens left over mean the list is not one complete expression, and the answer is no.
  return linear && at == -1;
}

// Postfix is read from the end, so an operator comes first, then its right operand, then its left.
// Once *linear is cleared the index may rest in the middle of an operand and the return value
// carries no meaning, which is why the operators test *linear between operands.
bool ContainsVariable(const CalcToken* tokens, int32_t* at, bool* linear, const GObj* parents, int32_t numParents,
                      int32_t depth) {
  // An operator lacking an operand ends here instead of reading before the first token.
  if (*at < 0) {
    *linear = false;
    return false;
  }
  const CalcToken token = tokens[(*at)--];
  const auto walk = [&] { return ContainsVariable(tokens, at, linear, parents, numParents, depth); };
  switch (Calc_TokenFamily(token)) {
    case floatConst_Token:
      // Member 0 of this family stands for the independent variable; the other members are
      // constants.
      return Calc_TokenMember(token) == 0;
    case angleConst_Token:
    case distanceConst_Token:
    // A measured parent value does not change with the variable, so it counts as a constant.
    case parentValue_Token:
      return false;
    case function_Token: {
      // A built-in function of a constant is itself constant, but one applied to the variable
      // counts as not affine, whichever function it is.
      const bool contains = walk();
      if (contains) *linear = false;
      return contains;
    }
    case parentFunction_Token: {
      const int32_t member = Calc_TokenMember(token);
      // An out-of-range member becomes a null reference, which the check after the argument walk
      // turns into not linear.
      const GObj g = member < numParents ? parents[member] : kNullMemRef;
      const bool argument = walk();
      if (!*linear) return true;
      if (!g || !IsFunctionParent(g) || Function_IsDataFunction(g)) {
        *linear = false;
        return true;
      }
      // With a constant argument the call is constant whatever the shape of g. With the variable
      // inside, g must be affine too, since an affine function of an affine argument stays affine.
      if (!argument) return false;
      if (!FunctionIsLinear(g, depth + 1)) *linear = false;
      return true;
    }
    case operator_Token:
      break;
    default:
      *linear = false;
      return false;
  }
  switch (token) {
    case plus_Token:
    case infixMinus_Token: {
      const bool right = walk();
      if (!*linear) return true;
      // The walk must stand on the left of ||. Written the other way round, a variable in the
      // right operand would skip the left one and leave *at in the wrong place.
      return walk() || right;
    }
    case times_Token: {
      const bool right = walk();
      if (!*linear) return true;
      const bool left = walk();
      // A product stays affine while at most one factor holds the variable: 3*x passes, x*x does
      // not.
      if (right && left) *linear = false;
      return right || left;
    }
    case divide_Token: {
      // The divisor is the right operand and so is met first. x/3 stays affine, 3/x does not.
      if (walk()) *linear = false;
      if (!*linear) return true;
      return walk();
    }
    case power_Token: {
      // The exponent is met first and must be free of the variable. A power of constants, such as
      // 2^3, remains a constant.
      if (walk()) *linear = false;
      if (!*linear) return true;
      const bool base = walk();
      if (base) *linear = false;  // x^1 included
      return base;
    }
    case postfixUnaryNegation_Token:
    case grouping_Token:
      return walk();
    default:
      *linear = false;
      return false;
  }
}

}  // namespace

// Has three uses: without an object it only releases what the record owns, without a record it
// sets up a placeholder, and with both it moves the record's contents into the object. Returns 1
// on success, 0 when the object is refused.
int ExpressionKind_postAllocInit(GObj gobj, void* allocation) {
  auto* data = static_cast<ExpressionAllocData*>(allocation);
  if (!gobj) {
    if (data) {
      // The tokens belong to the record until InitExpression takes them. The field is cleared
      // after the disposal, so a second release finds nothing.
      if (data->infixTokens) GMem_DisposeHandle(data->infixTokens);
      data->infixTokens = kNullMemRef;
      MeasureKind_postAllocInit(kNullMemRef, &data->measure);
    }
    return 1;
  }
  if (!data) {
    // Only objects made without any expression (placeholders) come here: they keep the
    // value their record is given and are named by their label.
    Porvane_Assert(0, 0, "ExpressionKind_postAllocInit(): Requires caller-provided ngData.");
    ExpressionKindData* e = Expression_Data(gobj);
    // With no stored type to read, the type follows from the genus, which keeps the later tests on
    // exprType and on genus in agreement.
    e->exprType = Genus_IsA(GObj_Deref(gobj)->genus, UniMeasure_Genus) ? UniMeasure_ExprType : YofX_FunctionExprType;
    const int result = MeasureKind_postAllocInit(gobj, nullptr);
    if (result && Genus_IsA(GObj_Deref(gobj)->genus, UniMeasure_Genus)) {
      Value_Data(gobj)->nameOrigin = kNameOrigin_Label;
      if (HasParameterGenus(gobj)) Param_InitAnimationDefaults(gobj, -1);
    }
    return result;
  }
  int result = 0;
  {
    GMem_LockScope lock(gobj);
    result = InitExpression(gobj, data);
  }
  // The measurement part always takes over what the record holds, so that a refused object
  // frees it with itself.
  const int measured = MeasureKind_postAllocInit(gobj, &data->measure);
  // Both parts have run by now, so a failure of the first does not skip the second.
  return result && measured ? 1 : 0;
}

void ExpressionKind_preDispose(GObj gobj) {
  MeasureKind_preDispose(gobj);
  ExpressionKindData* e = Expression_Data(gobj);
  if (e->infixTokens) GMem_DisposeHandle(e->infixTokens);
  // The data pointer is fetched again after the handle is disposed, before anything is written
  // through it.
  e = Expression_Data(gobj);
  e->infixTokens = kNullMemRef;
  // A clone shares the samples and the compiled expression with its original, so only the original
  // disposes them. Both then drop their own reference.
  if (!GObj_Deref(gobj)->isClone) {
    DataFunction_DisposeSamples(&e->dataFunction);
    Calc_DisposeCompiledExpr(&e->compiledExpr);
  }
  e->compiledExpr = CompiledExpr{};
  if (e->cachedBulkExpr) BulkExpr_Release(e->cachedBulkExpr);
  e->cachedBulkExpr = nullptr;
}

GObj ExpressionKind_CloneForThread(GObj gobj) {
  // Data functions are not cloned; callers have to handle the null result.
  if (Function_IsDataFunction(gobj)) return kNullMemRef;
  const GObj clone = MeasureKind_Clone(gobj);
  if (!clone) return kNullMemRef;
  ExpressionKindData* e = Expression_Data(clone);
  // The clone gives up the token handle and the cached bulk expression, which
  // ExpressionKind_preDispose would otherwise release for clone and original alike. The compiled
  // expression stays shared, so the original must outlive the clone.
  e->infixTokens = kNullMemRef;
  e->cachedBulkExpr = nullptr;
  return clone;
}

void ExpressionKind_copyIteratedPreImageGeometry(GObj preImage, GObj image) {
  Porvane_Assert(Genus_IsA(GObj_Deref(image)->genus, UniMeasure_Genus), 1,
                 "ExpressionKind_copyIteratedPreImageGeometry() expecting a uni-value.");
  const int32_t defined = GObj_Deref(preImage)->defined;
  GObj_Deref(image)->defined = defined;
  // With an undefined pre-image only the defined state is carried over, and the image's stored
  // value is left as it was.
  if (!defined || !Value_IsValueKind(preImage) || !Value_IsValueKind(image)) return;
  Value_Data(image)->value = Value_Data(preImage)->value;
  Value_Data(image)->valueDefined = Value_Data(preImage)->valueDefined;
}

// Compares type and tokens, not the parents that the tokens refer to by position. The match is
// literal: 2+3 and 3+2 differ.
int ExpressionKind_NGDataMatchesExistingExpression(GObj existing, void* requested) {
  if (GObj_Deref(existing)->kind != ExpressionKind) {
    Porvane_Assert(0, 1,
                   "ExpressionKind_NGDataMatchesExistingExpression: Called with non-expression. Implemented as Safe, "
                   "but unexpected at this time.");
    return 0;
  }
  const auto* data = static_cast<const ExpressionAllocData*>(requested);
  const ExpressionKindData* e = Expression_Data(existing);
  if (!data || data->exprType != e->exprType || data->numInfixTokens != e->numInfixTokens) return 0;
  if (data->numInfixTokens <= 0) {
    // Data functions are told apart by their samples, not here.
    Porvane_Assert(0, 0,
                   "ExpressionKind_NGDataMatchesExistingExpression() cannot distinguish two data-functions; see header "
                   "comment");
    return 0;
  }
  // Both handles are checked against this size first, so the comparison stays within them even
  // when a token count claims more than its handle holds.
  const uint32_t bytes = 2u * static_cast<uint32_t>(data->numInfixTokens);
  if (!data->infixTokens || !e->infixTokens || GMem_GetHandleSize(data->infixTokens) < bytes ||
      GMem_GetHandleSize(e->infixTokens) < bytes)
    return 0;
  return std::memcmp(GMem_Ptr<CalcToken>(data->infixTokens), GMem_Ptr<CalcToken>(e->infixTokens), bytes) == 0;
}

// A parameter's value is stepped, selected or typed in place through its inline edit frame.
int ExpressionKind_NeedsGestureTracking(GObj gobj, int situation, uint32_t* mouse, uint16_t modifiers, int context,
                                        int* oCursor, Gesture* oGesture) {
  DEBUG_NeedsGestureTracking_AssertCallerConformance(gobj, situation, mouse, modifiers, context, oCursor, oGesture);
  int32_t part = 0;
  // Outside an inline edit frame the answer is 0 and no tracking state is made. Inside one, part
  // receives the portion hit and is passed on to the handler.
  if (!MetaTextGObj_MouseInInlineEditFrame(gobj, MousePoint_Point(*mouse), &part)) return 0;
  return inlineEditFrame_NewTrackingHandlerState(gobj, part, situation, *mouse, context, oCursor, oGesture);
}

// The parent count comes from the object's own thread, so the caller's array must hold at least
// that many entries in the same order.
void Calculation_ComputeValue(GObj calculation, const GObj* parents) {
  ExpressionKindData* e = Expression_Data(calculation);
  // An object made without an expression keeps the value it was given.
  if (e->compiledExpr.numEvalTokens <= 0) return;
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(calculation)->parents, &count);
  double value = 0;
  e->value.valueDefined = evaluateUtil(&e->compiledExpr, parents, count, nullptr, &value);
  // Negative zero compares equal to 0.0 and is stored as plain zero, so no minus sign survives on
  // a zero result. An undefined result leaves the previous number in place, so valueDefined must
  // be read first.
  if (e->value.valueDefined) e->value.value = value == 0.0 ? 0.0 : value;
}

// Sorts free expression objects by type: a value goes to measureConstraint, a function to
// functionEvaluationConstraint. Objects of another kind are left alone.
void freeConstraint(GObj gobj, const GObj* parents) {
  if (GObj_Deref(gobj)->kind != ExpressionKind) return;
  if (Expression_Data(gobj)->exprType == UniMeasure_ExprType) {
    measureConstraint(gobj, parents);
    return;
  }
  if (!Genus_IsA(GObj_Deref(gobj)->genus, Function_Genus)) {
    Porvane_Assert(0, 0, "freeConstraint() misdiagnosing a non-function.");
    return;
  }
  functionEvaluationConstraint(gobj, parents);
}

void functionEvaluationConstraint(GObj function, const GObj*) {
  if (Function_IsDataFunction(function))
    Porvane_Assert(0, 0, "functionEvaluationConstraint() being passed what is apparently a data-analytic function");
  Function_RemanufactureAppearance(function);
}

// Data functions answer from their samples, the others from their compiled expression with x as
// the single variable. A result of 0 means there is no value at x.
int Function_EvaluateAt(GObj function, double x, double* result) {
  const ExpressionKindData* e = Expression_Data(function);
  if (Function_IsDataFunction(function)) return DataFunction_Evaluate(&e->dataFunction, x, result) ? 1 : 0;
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(function)->parents, &count);
  std::vector<MemRef> parents(cells, cells + count);
  const double variables[1] = {x};
  return evaluateUtil(&e->compiledExpr, parents.data(), count, variables, result);
}

void Function_RemanufactureAppearance(GObj function) {
  // A filled first cell means the text is current. To force a rebuild, the map must be cleared
  // beforehand, as FlipNotation does.
  if (MetaText_GetMapCell(function, 0) != kNullMemRef) return;
  // A placeholder made without an expression has nothing to show.
  if (!Function_IsDataFunction(function) && Expression_Data(function)->compiledExpr.numEvalTokens <= 0) return;
  MetaTextData* text = MetaText_Data(function);
  // The flag stops a nested call for the same function while its text is being built. Each exit
  // below this point has to clear it, or the text would not be rebuilt again.
  if (!text || text->rebuilding) return;
  text->rebuilding = 1;
  const GObjRecord* rec = GObj_Deref(function);
  // The data function test comes first, so it decides before the derivative genus is considered.
  const int32_t entry = Function_IsDataFunction(function)                             ? kDataFunctionTemplate
                        : Genus_IsA(rec->genus, ApproximateDerivative_Genus) ? kDerivativeTemplate
                                                                                      : kFunctionTemplate;
  char16_t markup[kTemplateUnits];
  // A template that cannot be loaded leaves the markup empty, which is treated below as a syntax
  // error, so the existing text stays.
  if (!OS_GetStringAsUTF16(kInterfaceTable, static_cast<uint16_t>(entry), markup, kTemplateUnits)) markup[0] = 0;
  GObjTemplateOptions options{};
  options.base = {GObj_MFS_GenericGObjTemplateParameterInternalizer, nullptr, kEncodingUTF16, 0, 0};
  options.gobj = function;
  MemRef root = kNullMemRef;
  const int32_t result = markup[0] ? MFS_StreamIn(&root, markup, &options.base) : kMFSStream_SyntaxError;
  // Fetched again because the pointer was taken before the template was streamed in.
  text = MetaText_Data(function);
  if (result <= kMFSStream_Warning && root) {
    // The old tree is released only once a new one is ready. The map cell and the flag are then
    // settled before the dimensions are updated, so a call back into this function finds the text
    // current.
    if (text->root) MFS_DisposeSubexpression(text->root);
    text->root = root;
    if (MetaText_MapCellCount(function) > 0) Web_GetThreadCells(text->map)[0] = kAppearanceCurrent;
    text->rebuilding = 0;
    GObj_UpdateTextDimensions(function, 0);
    return;
  }
  // On failure any partial tree is dropped and the map cell stays empty, so the next call tries
  // again.
  if (root) MFS_DisposeSubexpression(root);
  text->rebuilding = 0;
}

// A 0 does not prove the function is curved: x^1 also gives 0, because a variable under a power is
// rejected whatever the exponent.
int Function_isDefinitelyLinearFunction_UTIL(GObj function) {
  Porvane_Assert(Genus_IsA(GObj_Deref(function)->genus, Function_Genus), 2,
                 "Function_isDefinitelyLinearFunction_UTIL() being called on a non-function.");
  return FunctionIsLinear(function, 0) ? 1 : 0;
}

// Needs an up-to-date compiled expression and parent list. As it reads the old genus before
// replacing it, a parameter that has become a calculation does not turn back into a parameter
// here.
void Calculation_UpdateGenus(GObj calculation) {
  Porvane_Assert(!Genus_IsA(GObj_Deref(calculation)->genus, Function_Genus), 2,
                 "Calculation_UpdateGenus() being called on a function.");
  const CompiledExpr& expr = Expression_Data(calculation)->compiledExpr;
  // A parameter stays one while its expression keeps the parameter's form; an edit that
  // gives it parents or another form makes it a calculation.
  WebShortType parents = 0;
  Web_GetThreadLength(GObj_Deref(calculation)->parents, &parents);
  const bool parameter =
      HasParameterGenus(calculation) && parents == 0 && Param_IsStructurallyLegalParamExpr(calculation) != 0;
  // Scalar is the fallback, kept for unknown units and for powers without a genus of their own.
  // Distance power 2 with angle power 0 gives an area; distance 1 with angle 1, or distance 3,
  // stays scalar.
  int32_t genus = parameter ? ScalarParameter_Genus : ScalarMeasure_Genus;
  if (!expr.unitsUnknown) {
    if (expr.anglePower == 1 && expr.distancePower == 0)
      genus = parameter ? AngleParameter_Genus : AngleMeasure_Genus;
    else if (expr.distancePower == 1 && expr.anglePower == 0)
      genus = parameter ? DistanceParameter_Genus : DistanceMeasure_Genus;
    else if (expr.distancePower == 2 && expr.anglePower == 0)
      genus = AreaMeasure_Genus;  // there is no area parameter
  }
  GObj_Deref(calculation)->genus = genus;
}

void Calculation_GetUnitPowers_UTIL(GObj calculation, int32_t* distancePower, int32_t* anglePower,
                                    int32_t* unitsUnknown) {
  const int32_t relation = GObj_Deref(calculation)->relation;
  Porvane_Assert(relation == CalculationM_C || relation == Free_C, 2,
                 "Calculation_GetUnitPowers_UTIL() called on a non-calculation.");
  const CompiledExpr& expr = Expression_Data(calculation)->compiledExpr;
  *distancePower = expr.distancePower;
  *anglePower = expr.anglePower;
  *unitsUnknown = expr.unitsUnknown;
}

int CalcInfix_IsValidUserInputToken(CalcToken token) {
  if (Calc_TokenFamily(token) != userInput_Token) return 0;
  const int32_t member = Calc_TokenMember(token);
  // Three separate ranges are accepted and the gaps between them refused: 15 passes and 16 does
  // not, 258 passes and 259 does not.
  return (member <= 15 || (member >= 256 && member <= 258) || (member >= 512 && member <= 514)) ? 1 : 0;
}

// Reports bad tokens without changing or refusing anything, unlike StoredInfixIsUsable.
void CalcInfix_CheckTokens(const CalcInfixExpr* infix) {
  if (!infix || !infix->infixTokens || infix->numInfixTokens <= 0) return;
  const uint32_t held = GMem_GetHandleSize(infix->infixTokens) / 2;
  // The smaller of the claimed and the held count is used: 10 claimed tokens in a handle of 12
  // bytes means 6 are looked at.
  const int32_t count = std::min<int32_t>(infix->numInfixTokens, static_cast<int32_t>(held));
  const CalcToken* tokens = GMem_Ptr<CalcToken>(infix->infixTokens);
  for (int32_t i = 0; i < count; ++i) {
    const CalcToken t = tokens[i];
    // Stored expressions reach here from documents: logged, never in the user's way.
    Porvane_AssertFormatted(InfixTokenIsValid(t), 0, t,
                            "Infix is corrupt with a value of %i.  What were you just doing?  How were you manipulating "
                            "the expression: keyboard, mouse, animation, etc?");
  }
}

void Expression_CheckInfix(GObj gobj) {
  if (GObj_Deref(gobj)->kind != ExpressionKind) return;
  const ExpressionKindData* e = Expression_Data(gobj);
  // This only borrows the object's token handle for the check; ownership stays with the object.
  const CalcInfixExpr infix{e->exprType, e->numInfixTokens, e->infixTokens};
  CalcInfix_CheckTokens(&infix);
}

// On success the tokens pass to the record and the caller's handle is cleared. On 0 nothing has
// changed and the caller still owns them.
int ExpressionKind_ReplaceArchivedExpression(MemRef kindData, CalcInfixExpr* infix) {
  if (!kindData || GMem_GetHandleSize(kindData) < sizeof(ExpressionAllocData)) return 0;
  auto* data = GMem_Ptr<ExpressionAllocData>(kindData);
  if (data->infixTokens) GMem_DisposeHandle(data->infixTokens);
  // Fetched again after the disposal, before the record is written.
  data = GMem_Ptr<ExpressionAllocData>(kindData);
  data->exprType = infix->exprType;
  data->numInfixTokens = infix->numInfixTokens;
  data->infixTokens = infix->infixTokens;
  infix->infixTokens = kNullMemRef;  // the record's now
  return 1;
}


namespace {

constexpr int32_t kNotationToggleStep = 34;
constexpr int32_t kDerivativeDepthLimit = 64;

// Flips the notation of the function and of every derivative taken of it, rebuilding each
// text shown in the sketch.
void FlipNotation(GObj function, int32_t depth) {
  // Each visit toggles rather than sets, so a second visit to the same function would undo the
  // first.
  if (depth > kDerivativeDepthLimit) return;
  ExpressionKindData* e = Expression_Data(function);
  e->functionNotation = e->functionNotation ? 0 : 1;
  // An object belonging to a script gets only the new setting, with no text rebuilt.
  if (GObj_Deref(function)->SObjIndex == kNotAScriptObject) {
    // The map is cleared before the object is reconstrained; otherwise
    // Function_RemanufactureAppearance would take the old text as current and keep it.
    MetaTextGObj_ClearMFSMap(function);
    GObj_reconstrainAndRedraw(function);
  }
  WebShortType count = 0;
  const WebCell* children = Web_GetThreadCellsAndLength(GObj_Deref(function)->children, &count);
  // The derivatives are gathered before any of them is flipped, so the children thread is not
  // being read while objects are reconstrained and redrawn.
  std::vector<GObj> derivatives;
  for (WebShortType i = 0; i < count; ++i) {
    const GObj child = static_cast<GObj>(children[i]);
    // Parent 0 is the function a derivative is taken of, so one that uses this function only in
    // another position is passed over. The search keeps a child listed twice from being flipped
    // twice, which would cancel out.
    if (GObj_Deref(child)->relation == Derivative_C && GObj_GetParent(child, 0) == function &&
        std::find(derivatives.begin(), derivatives.end(), child) == derivatives.end())
      derivatives.push_back(child);
  }
  for (GObj d : derivatives) FlipNotation(d, depth + 1);
}

}  // namespace

void Function_NotationToggleUndoProc(void* payload, int32_t) {
  GObj function = kNullMemRef;
  // Copied out byte by byte, so the payload needs no particular alignment.
  std::memcpy(&function, payload, sizeof function);
  FlipNotation(function, 0);
}

// Only registers the step and does not flip anything. The reference to the function is payload
// enough, because flipping is its own inverse and no earlier state has to be kept.
int Function_RegisterNotationToggleUndo(GObj function) {
  return Undo_LetUndo_OwnerLightweightAction(&function, sizeof function, Function_NotationToggleUndoProc,
                                             kNotationToggleStep, 1) != 0;
}

// Builds a creation record for an expression of one zero token. On success the caller owns the
// record and the token handle inside it; on failure *archive is null.
int Calculation_CreateNewZeroConstantExpressionGObjNGArchive(MemRef* archive, int32_t exprType) {
  *archive = GMem_NewHandle(sizeof(ExpressionAllocData), kGMemFlag_Clear,
                            "Calculation_CreateNewZeroConstantExpressionGObjNGArchive", 0);
  if (!*archive) return 0;
  const MemRef tokens = GMem_NewHandle(sizeof(CalcToken), 0, "Calculation_CreateNewZeroConstantExpressionGObjNGArchive:Infix", 0);
  MeasureAllocData measure{};
  // The measurement part is prepared only if the token handle exists. Either failure releases what
  // was allocated so far.
  if (!tokens || !Measure_InitAllocSpec(&measure, exprType == UniMeasure_ExprType ? kMeasureIndex_Calculation
                                                                                   : kMeasureIndex_Function)) {
    if (tokens) GMem_DisposeHandle(tokens);
    GMem_DisposeHandle(*archive);
    *archive = kNullMemRef;
    return 0;
  }
  *GMem_Ptr<CalcToken>(tokens) = 0;
  measure.nameOrigin = kNameOrigin_Label;
  // The pointer is taken after the allocations are done, so none of them happens while it is in
  // use.
  ExpressionAllocData* data = GMem_Ptr<ExpressionAllocData>(*archive);
  *data = ExpressionAllocData{};
  data->measure = measure;
  data->exprType = exprType;
  data->numInfixTokens = 1;
  data->infixTokens = tokens;
  return 1;
}
