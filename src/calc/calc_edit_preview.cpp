// The calculator editor's notation: each token as a small tree for the pane, and the preview
// of the whole expression as it will stand in the sketch, with the function's name and, for
// a calculation, its value. An unfinished expression previews its longest prefix that
// compiles, followed by a marker.
#include <algorithm>
#include <cstring>

#include "books/prefs.h"
#include "calc/calc_compile.h"
#include "calc/calc_edit.h"
#include "calc/calc_edit_internal.h"
#include "calc/calc_evaluate.h"
#include "calc/calc_units.h"
#include "gobjdefs/gobj.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_number_notation.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_symbol_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "porvane/os/os_text.h"
#include "sketch/sketch.h"

namespace {

// Builds display trees from the session's token list at two scales. TokenToMfsNode turns one token
// into a free tree. CalcEdit_GetPreviewNode copies the edited tokens into a scratch handle,
// compiles them through CompilePrefix and hands the compiled form to the expression builder, then
// adds a name, a value or a marker. The session holds the state in between: previewParents belongs
// to the latest preview and is replaced on each call, and CalcEdit_SumParentChangeCounters reads
// it, so the sum means something only after a preview has been built.
constexpr int32_t kCalcTable = 14;
constexpr int32_t kPiSymbol = 112;
constexpr int32_t kThetaSymbol = 113;
constexpr int32_t kPreviewRoom = 10;
constexpr int32_t kRecheckMilliseconds = 500;

CalcEditSession& S() { return gCalcEditSession; }

// Counts units up to the terminating zero; a null pointer counts as empty, so callers may pass an
// absent name.
int32_t Length(const char16_t* text) {
  int32_t n = 0;
  while (text && text[n]) n++;
  return n;
}

MemRef Text(const char16_t* text, MemRef parent = kNullMemRef) {
  return MFS_NewTextNodeW(text, Length(text), parent);
}

// Falls back to the upright node when styling gives nothing back, so a styling failure costs the
// slant and not the token.
MemRef Italic(MemRef node) {
  if (!node) return kNullMemRef;
  const MemRef styled = GObjMFS_ItalicizeIfPreferred(node);
  return styled ? styled : node;
}

// Appends the free tree to the run, or disposes both and answers 0.
bool Join(MemRef run, MemRef child) {
  if (!child) {
    MFS_DisposeSubexpression(run);
    return false;
  }
  MFS_AddNewChild(run, child);
  return true;
}

// Callback for the expression builder: it names each parent directly under the node being built,
// whereas ObjectName makes a free tree.
MemRef NameOf(GObj gobj, MemRef parent, void*) { return GObjMFS_GetNameAsMFS(gobj, parent, -1, 0); }

// Maps a token's member number to an object in the possible parents thread. A missing thread or an
// index at or past its length gives null, which ObjectName shows as question marks.
GObj ParentObject(int32_t index) {
  const CalcPossibleParents* p = S().possibleParents;
  if (!p || p->parents == kEmptyThread) return kNullMemRef;
  WebShortType count = 0;
  Web_GetThreadLength(p->parents, &count);
  return index < count ? Web_GetCellFromThread(p->parents, static_cast<WebShortType>(index)) : kNullMemRef;
}

// An object's name, or the mark of a damaged expression when the token names no object.
MemRef ObjectName(int32_t index) {
  const GObj gobj = ParentObject(index);
  return gobj ? GObjMFS_GetNameAsMFS(gobj, kNullMemRef, -1, 0) : Text(u"???");
}

// Takes ownership of the name. On failure both the name and the run are disposed before returning
// null, so a caller has nothing left to release.
MemRef WithParen(MemRef name) {
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  if (!run || !name) {
    if (run) MFS_DisposeSubexpression(run);
    if (name) MFS_DisposeSubexpression(name);
    return kNullMemRef;
  }
  MFS_AddNewChild(run, name);
  if (!Join(run, Text(u"("))) return kNullMemRef;
  MFS_MarkNeedsReintegration(run);
  return run;
}

// Covers digits, the decimal point and both unit ranges. The first test relies on the digits and
// the point being the lowest token values.
bool IsNumberToken(CalcToken t) {
  return t <= decimalPoint_Token || (t >= angleUnit_Token && t < angleUnit_Token + kCalcUnitCount) ||
         (t >= distanceUnit_Token && t < distanceUnit_Token + kCalcUnitCount);
}

// The value part of a calculation's preview: " = value units" or " = undefined".
struct ValueOptions {
  // The base must stay the first member: the stream reader passes back a pointer to it, and the
  // internalizer casts that pointer to the whole record.
  MFS_StreamInOptions base;
  double value;
  CalcUnitPowers units;
};

// Called by the stream reader for each parameter in the markup, with V giving the number and U its
// units. Unknown units, or zero powers of both angle and distance, give a null node instead of no
// node, because a null result here is reported as lack of memory and would abandon the whole value
// part.
int32_t CalcEdit_ValueParameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                            MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  const auto* o = reinterpret_cast<const ValueOptions*>(options);
  if (length < 1) return kMFSStream_SyntaxError;
  const char16_t name = static_cast<const char16_t*>(text)[0];
  MemRef made = kNullMemRef;
  if (name == u'V') {
    made = MFSMap_NewScientificNotationMFS(gSketch, o->value, -1, 0);
  } else if (name == u'U') {
    if (o->units.unitsUnknown || (o->units.anglePower == 0 && o->units.distancePower == 0))
      made = MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
    else
      made = GObjMFS_BuildUnitsMFS(o->units.anglePower, o->units.distancePower, kNullMemRef);
  } else {
    return kMFSStream_SyntaxError;
  }
  if (!made) return kMFSStream_NoMemory;
  if (parent) {
    MFS_AddNewChild(parent, made);
    MFS_MarkNeedsReintegration(parent);
  }
  *node = made;
  return kMFSStream_OK;
}

// Evaluates against previewParents, so CompilePrefix must have filled that thread for this same
// expression. The evaluator's answer picks the markup entry, 31 for a defined value and 30
// otherwise. Null means the value could not be laid out, and the caller then shows the expression
// alone.
MemRef ValuePart(const CompiledExpr* expr) {
  WebShortType count = 0;
  const WebCell* cells =
      S().previewParents ? Web_GetThreadCellsAndLength(S().previewParents, &count) : nullptr;
  ValueOptions options{{CalcEdit_ValueParameterInternalizer, nullptr, kTextEncoding_UTF16, 0, 0}, 0, {0, 0, 0}};
  const int defined = evaluateUtil(expr, cells, count, nullptr, &options.value);
  if (defined && options.value == 0) options.value = 0;  // no -0 on show
  // determineExprUnits takes a mutable expression while this one is const, so it is given a copy
  // of the struct. The copy is not disposed: its handles are still the caller's.
  CompiledExpr copy = *expr;
  options.units = determineExprUnits(&copy, cells, count, nullptr);
  char16_t markup[256] = {};
  OS_GetStringAsUTF16(kCalcTable, defined ? 31 : 30, markup, 256);
  MemRef tree = kNullMemRef;
  if (MFS_StreamIn(&tree, markup, &options.base) > kMFSStream_Warning) {
    if (tree) MFS_DisposeSubexpression(tree);
    return kNullMemRef;
  }
  return tree;
}

// name = ... for a function in either notation, or a calculation's name before a number.
MemRef NamePart(const char16_t* name, const char16_t* variable) {
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  if (!run) return kNullMemRef;
  const SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  if (!GObj_MFS_ConcatenateFunctionNameAndIndependentVariableNotation(name, variable, 1,
                                                                      prefs ? prefs->italicLabels : 0, run)) {
    MFS_DisposeSubexpression(run);
    return kNullMemRef;
  }
  MFS_MarkNeedsReintegration(run);
  return run;
}

// Takes the tree and returns it inside a run followed by the styled marker. If any node cannot be
// made, the pieces are disposed and the tree comes back unmarked, so the preview survives. The
// marker text is created as a child of the style node, so disposing the style disposes both.
MemRef WithMarker(MemRef tree) {
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  const MemRef style = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0);
  char16_t marker[64] = {};
  OS_GetStringAsUTF16(kCalcTable, 29, marker, 64);
  const MemRef text = style ? Text(marker, style) : kNullMemRef;
  if (!run || !text) {
    if (run) MFS_DisposeSubexpression(run);
    if (style) MFS_DisposeSubexpression(style);
    return tree;
  }
  StyleNode_SetSingleStyle(style, kMFSStyle_Weight, 2);
  StyleNode_SetSingleStyle(style, kMFSStyle_Red, 200);
  StyleNode_SetSingleStyle(style, kMFSStyle_Green, 1);
  StyleNode_SetSingleStyle(style, kMFSStyle_Blue, 1);
  if (tree) MFS_AddNewChild(run, tree);
  MFS_AddNewChild(run, style);
  MFS_MarkNeedsReintegration(run);
  return run;
}

// Compiles the first count tokens, closing open groups while there is room. The compiled
// expression and parents are the caller's on success.
int32_t CompilePrefix(MemRef temp, int32_t count, int32_t room, CompiledExpr* expr, WebThread* parents) {
  CalcToken* t = GMem_Ptr<CalcToken>(temp);
  const CalcEditToken* edited = CalcEdit_Tokens();
  for (int32_t i = 0; i < count; i++) t[i] = edited[i].token;
  CalcInfixExpr infix{S().exprType, count, temp};
  const WebThread in = S().possibleParents ? S().possibleParents->parents : kEmptyThread;
  int32_t at = 0;
  int32_t result = CalcExpr_CompileInfixTokens(&infix, in, kNullMemRef, expr, parents, &at);
  while (result == kCalcCompile_Unclosed && infix.numInfixTokens < room) {
    // The handle is dereferenced again after each compile instead of keeping the pointer from
    // before the call.
    t = GMem_Ptr<CalcToken>(temp);
    t[infix.numInfixTokens++] = rightParen_Token;
    result = CalcExpr_CompileInfixTokens(&infix, in, kNullMemRef, expr, parents, &at);
  }
  return result;
}

}  // namespace

// Returns a free tree that the caller owns, or null after an assertion for a token with no
// notation. The result for the independent variable depends on the session's equation form, so a
// node kept from this call is out of date once that form changes.
MemRef TokenToMfsNode(CalcToken token) {
  const CalcToken family = Calc_TokenFamily(token);
  const int32_t member = Calc_TokenMember(token);
  char16_t text[kCalcTokenTextCapacity + 2] = {};
  int isConstant = 0;
  switch (family) {
    case userInput_Token: {
      if (token == pi_Token) return Italic(MFS_NewSymbolNode(kPiSymbol, kNullMemRef));
      if (token == independent_Token) {
        if (S().exprType == RofT_FunctionExprType) return Italic(MFS_NewSymbolNode(kThetaSymbol, kNullMemRef));
        // A calculation has no independent variable, so such a token falls through to the
        // assertion at the end.
        if (S().exprType == UniMeasure_ExprType) break;
        CalcExpr_GetVariableNamesOfDefaultProjection(S().exprType, text, nullptr);
        return Italic(Text(text));
      }
      if (!IsNumberToken(token) && token != leftParen_Token && token != rightParen_Token && token != e_Token) break;
      CalcExpr_TokenToText(token, text, 0, &isConstant);
      const MemRef node = Text(text);
      return isConstant ? Italic(node) : node;
    }
    case operator_Token: {
      if (token > power_Token) break;
      // Operators get a space on either side: "+" has n = 1, so the closing space goes to index 2
      // and three units are passed on. The clamp on n keeps the copy and that space within the
      // buffer.
      char16_t spaced[kCalcTokenTextCapacity + 4] = {u' '};
      CalcExpr_TokenToText(token, text, 0, &isConstant);
      const int32_t n = std::min(Length(text), kCalcTokenTextCapacity);
      std::memcpy(spaced + 1, text, static_cast<size_t>(n) * sizeof(char16_t));
      spaced[n + 1] = u' ';
      const MemRef node = MFS_NewTextNodeW(spaced, n + 2, kNullMemRef);
      return isConstant ? Italic(node) : node;
    }
    case function_Token: {
      if (member > kCalcLastFunction) break;
      return WithParen(MFS_NewTextNodeFromOSString(kCalcTable, member));
    }
    case parentFunction_Token:
      return WithParen(ObjectName(member));
    case parentValue_Token:
      return ObjectName(member);
    case floatConst_Token:
    case angleConst_Token:
    case distanceConst_Token:
      Porvane_Assert(0, 1, "TokenToMfsNode: infix shouldn't contain float const tokens.");
      return kNullMemRef;
    default:
      break;
  }
  Porvane_Assert(0, 1, "TokenToMfsNode passed an unknown token.");
  return kNullMemRef;
}

// Decides whether showing a value would only repeat the input. A minus counts only as the first
// token: "-3 cm" is a plain number, while "3-2" is not, since its minus stands at index 1.
// Parentheses also make it not plain, and an empty expression gives 0.
int CalcEdit_IsPlainNumber(const CalcInfixExpr* expr) {
  if (!expr || expr->numInfixTokens <= 0 || !expr->infixTokens) return 0;
  const CalcToken* t = GMem_Ptr<CalcToken>(expr->infixTokens);
  for (int32_t i = 0; i < expr->numInfixTokens; i++) {
    if (IsNumberToken(t[i])) continue;
    if (i == 0 && (t[i] == infixMinus_Token || t[i] == postfixUnaryNegation_Token)) continue;
    return 0;
  }
  return 1;
}

// A cheap stamp for noticing that some parent changed since the preview was drawn. It adds in
// unsigned arithmetic so that overflow wraps with a defined result. Functions and previews without
// parents give 0.
int32_t CalcEdit_SumParentChangeCounters() {
  const CalcEditSession& s = S();
  if (s.exprType != UniMeasure_ExprType || s.previewParents == kEmptyThread) return 0;
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(s.previewParents, &count);
  uint32_t sum = 0;
  for (WebShortType i = 0; i < count; i++) sum += static_cast<uint32_t>(GObj_Deref(cells[i])->changeCount);
  return static_cast<int32_t>(sum);
}

MemRef CalcEdit_GetPreviewNode() {
  CalcEditSession& s = S();
  // The stale flag, stamp and old parents are cleared before the early returns, so an inactive
  // session or a pending typeahead leaves nothing behind from the previous preview.
  s.enabling[kCalcEnable_PreviewStale] = 0;
  s.enabling[kCalcEnable_ParentStamp] = 0;
  if (s.previewParents) Web_DisposeThread(&s.previewParents);
  if (!s.active) return kNullMemRef;
  if (s.typeaheadLength > 0) return CalcEdit_GetChoicesNode();

  const bool isFunction = s.exprType != UniMeasure_ExprType;
  char16_t independent[kCalcNameCapacity] = {};
  char16_t dependent[kCalcNameCapacity] = {};
  if (isFunction) CalcExpr_GetVariableNamesOfDefaultProjection(s.exprType, independent, dependent);
  const bool named = s.functionName && s.functionName[0];
  const auto functionNamePart = [&]() {
    return s.useFunctionNotation ? NamePart(s.functionName, independent) : NamePart(nullptr, dependent);
  };
  const int32_t whole = s.enabling[kCalcEnable_CompileResult];
  // An unclosed group earns no marker, because CompilePrefix can close it and show the expression
  // complete.
  const bool markerDue = whole == kCalcCompile_UnmatchedClose || whole == kCalcCompile_MissingOperand ||
                         whole == kCalcCompile_Unexpected;

  MemRef tree = kNullMemRef;
  if (s.tokenCount == 0) {
    if (!isFunction) return kNullMemRef;
    tree = functionNamePart();
  } else {
    // The spare tokens are for closing parentheses. With 6 tokens typed room is 16, so the full
    // expression can gain 10 and each dropped token frees one more place.
    const int32_t room = s.tokenCount + kPreviewRoom;
    const MemRef temp = GMem_NewHandle(static_cast<uint32_t>(room) * sizeof(CalcToken), 0, "CCalcDialog::DisplayPane", 0);
    if (!temp) return kNullMemRef;
    CompiledExpr expr{};
    int32_t length = s.tokenCount;
    int32_t result = CompilePrefix(temp, length, room, &expr, &s.previewParents);
    // Drops tokens from the end until a prefix compiles. If "2 * ( 3 +" is refused at five tokens,
    // four are tried and compile once closed. Results outside this range of codes stop the search
    // at once, since a shorter prefix is tried only for errors of form.
    while (result != kCalcCompile_OK && length > 1 && result >= kCalcCompile_Unclosed &&
           result <= kCalcCompile_Unexpected) {
      length--;
      result = CompilePrefix(temp, length, room, &expr, &s.previewParents);
    }
    if (result == kCalcCompile_OK) {
      if (isFunction) {
        tree = GObj_MFS_GetMathExpressionFromParts(s.useFunctionNotation ? s.functionName : nullptr,
                                                   s.useFunctionNotation ? nullptr : dependent, independent,
                                                   s.previewParents, &expr, kNullMemRef, NameOf, nullptr);
      } else {
        tree = GObj_MFS_GetMathExpressionFromParts(nullptr, nullptr, nullptr, s.previewParents, &expr, kNullMemRef,
                                                   NameOf, nullptr);
        // A value or a name is added only when the whole expression compiled; the value of a
        // shortened prefix would not belong to what was typed.
        if (tree && whole == kCalcCompile_OK) {
          CalcToken* t = GMem_Ptr<CalcToken>(temp);
          const CalcEditToken* edited = CalcEdit_Tokens();
          // Restores the tokens as typed, counted without any parentheses added for compiling, so
          // that the plain number test judges the user's input.
          for (int32_t i = 0; i < s.tokenCount; i++) t[i] = edited[i].token;
          const CalcInfixExpr tokens{s.exprType, s.tokenCount, temp};
          if (CalcEdit_IsPlainNumber(&tokens)) {
            if (named) {
              const MemRef run = NamePart(s.functionName, nullptr);
              if (run) {
                MFS_AddNewChild(run, tree);
                tree = run;
              }
            }
          } else {
            const MemRef value = ValuePart(&expr);
            if (value) {
              const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
              if (run) {
                MFS_AddNewChild(run, tree);
                MFS_AddNewChild(run, value);
                MFS_MarkNeedsReintegration(run);
                tree = run;
              } else {
                MFS_DisposeSubexpression(value);
              }
            }
            // The stamp and the deadline are set for calculations that are more than a plain
            // number, even if the value part could not be made. They let a later check compare the
            // counters with those of this preview.
            s.enabling[kCalcEnable_ParentStamp] = CalcEdit_SumParentChangeCounters();
            OS_Ticks_SetDeadline(&s.previewRecheckDeadline, kRecheckMilliseconds);
          }
        }
      }
      Calc_DisposeCompiledExpr(&expr);
    } else if (length == 1 && result == kCalcCompile_Unexpected && isFunction) {
      tree = functionNamePart();
    }
    GMem_DisposeHandle(temp);
    if (!tree) return kNullMemRef;
  }
  if (!tree) return kNullMemRef;
  // The default style goes on before the marker is attached, so the marker stays outside it and
  // keeps its own weight and colour.
  tree = GObjMFS_ApplyDefaultTextStyle(tree);
  return markerDue ? WithMarker(tree) : tree;
}
