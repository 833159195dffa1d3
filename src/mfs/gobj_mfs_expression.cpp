// Compiled expressions and units as notation.
//
// Compiled expressions come from documents, so the postfix walk trusts nothing: a token
// that names no parent, constant or operator, or an operand that would begin before the
// first token, is written "???" with a warning, and operands nested past kMaxNesting are
// written "???" instead of being built further, so the walk never recurses deeper.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "algebra/expression_length.h"
#include "calc/calc_compile.h"
#include "calc/calc_tokens.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "labels/label_notation.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_symbol_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/number_text.h"
#include "porvane/text/utf16char.h"
#include "sketch/sketch.h"

namespace {

// The outermost call runs at depth 0 and Operand adds one for each level, so an operand at depth
// 256 is still built and one at 257 becomes the placeholder.
constexpr int32_t kMaxNesting = 256;
constexpr int32_t kTextEncodingUTF16 = 8;

constexpr int32_t kUnitsTable = 7;
constexpr int32_t kCalculatorTable = 14;
constexpr int32_t kSqrtEntry = 7;
constexpr int32_t kFunctionNameEntry = 13;

constexpr int32_t kSymbolPi = 0x70;
constexpr int32_t kSymbolTimes = 0xD7;
constexpr int32_t kSymbolMinus = 0x103;

// Members up to 4 are handled as binary operators and 6 as explicit grouping. Member 5, which has
// no name here, takes the negation path in Subexpression.
constexpr int32_t kOpMinus = 1, kOpTimes = 2, kOpDivide = 3, kOpPower = 4, kOpGroup = 6;
constexpr int32_t kFuncAbs = 6, kFuncSqrt = 7;
constexpr int32_t kSideLeft = 0, kSideRight = 1;
// As a parent operator this means that nothing around the operand competes with it, so
// GObjMFS_NeedsParens answers 0 at once.
constexpr int32_t kNoOperator = 0;

// Parentheses written as text in linear notation carry this identifier, so that places
// that drop parentheses find them.
constexpr int32_t kLinearParensIdentifier = 0x50415245;

// Without current preferences the reference goes to a static value-initialized set, so callers can
// read fields without a null check.
const SketchPrefs& CurrentPrefs() {
  static const SketchPrefs none{};
  const SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  return prefs ? *prefs : none;
}

MemRef NewText(const char16_t* text) { return MFS_NewTextNodeW(text, UTF16char_strlen(text), kNullMemRef); }
MemRef NewTextA(const char* text) {
  return MFS_NewTextNodeA(text, static_cast<int32_t>(std::strlen(text)), kNullMemRef);
}

// Takes over the node: when styling yields nothing the original is disposed here, so the caller
// holds either the result or null.
MemRef Italic(MemRef node) {
  if (!node) return kNullMemRef;
  const MemRef styled = GObjMFS_ItalicizeIfPreferred(node);
  if (!styled) MFS_DisposeSubexpression(node);
  return styled;
}

// A new node of the kind holding the pieces in order; null (the pieces disposed) when one
// of them or the node is missing.
MemRef Holding(int32_t kind, std::initializer_list<MemRef> pieces) {
  bool complete = true;
  // The pieces were all built before the call, so some may exist although another failed. A single
  // null makes the whole group fail.
  for (MemRef p : pieces) complete = complete && p;
  const MemRef node = complete ? MFS_NewNode(kind, kNullMemRef, 0) : kNullMemRef;
  // Each piece that exists is either adopted or disposed here, so callers must not touch the
  // pieces again after the call, whatever it returns.
  for (MemRef p : pieces) {
    if (!p) continue;
    if (node)
      MFS_AddNewChild(node, p);
    else
      MFS_DisposeSubexpression(p);
  }
  return node;
}

// Parentheses take two forms, a real node or a tagged horizontal run, and both must be recognized
// or operands would be wrapped twice. The node must not be null.
bool IsParens(MemRef node) {
  const MFSNode* n = MFS_Node(node);
  return n->kind == kMFSKind_Parens || (n->kind == kMFSKind_Horizontal && n->identifier == kLinearParensIdentifier);
}

// The contents of parentheses placed directly here, in their place.
MemRef DropParens(MemRef node) {
  // Takes off one layer only. In the linear form the children are "(", the contents and ")", so
  // the contents are the second child; in the real node they are the first.
  if (!node || !IsParens(node)) return node;
  MFSNode* n = MFS_Node(node);
  MemRef inner = n->firstChild;
  if (n->kind == kMFSKind_Horizontal) inner = inner ? MFS_Node(inner)->nextSibling : kNullMemRef;  // after "("
  if (!inner) return node;
  // The contents are detached first, because disposing of the wrapper while they still hang
  // beneath it would take them along.
  MFS_RemoveOrReplaceChild(node, inner, kNullMemRef);
  MFS_DisposeSubexpression(node);
  return inner;
}

// Takes over the node. AddParens leaves it alone when it fails, so it is disposed here and the
// caller sees only null.
MemRef Parenthesized(MemRef node) {
  if (!node) return kNullMemRef;
  MemRef in = node;
  if (!AddParens(&in)) {
    MFS_DisposeSubexpression(node);
    return kNullMemRef;
  }
  return in;
}

// The placeholder is an ordinary text node, so the expression around it is still completed. Null
// is kept for failures, which make the whole expression null.
MemRef Unknown() {
  Porvane_Assert(0, 1, "StreamPostfixSubexpressionToMFS() found a token it cannot write.");
  return NewText(u"???");
}

// What a postfix walk reads.
struct Parts {
  // The token and constant pointers point into handles that GObj_MFS_GetMathExpressionFromParts
  // keeps locked, so a Parts value must not outlive that call.
  const CalcToken* tokens;
  int32_t count;
  const double* constants;
  int32_t constantCount;
  const WebCell* parents;
  WebShortType parentCount;
  // When set, this name stands for constant 0; when null, constant 0 is an ordinary number.
  const char16_t* independentName;
  GObjMFS_NameProc name;
  void* data;
};

// The token at last is the root of the subexpression, since postfix puts an operator after its
// operands. *negative reports whether the result starts with a minus sign, so that the caller can
// put parentheses around a right operand.
MemRef Subexpression(const Parts& parts, int32_t last, int32_t parentOp, int32_t side, bool* negative,
                     int32_t depth);

// The operand that ends at the token: its first token in *start; -1 when it begins before
// the expression.
MemRef Operand(const Parts& parts, int32_t last, int32_t parentOp, int32_t side, bool* negative, int32_t depth,
               int32_t* start) {
  *negative = false;
  // The length locates the first token, which tells Binary where the other operand ends. For a b +
  // c * the right operand of * ends at index 3 with length 1 and starts at 3; the left one ends at
  // 2 with length 3 and starts at 0.
  const int32_t length = last >= 0 ? CAS_exprLengthWithin(parts.tokens, parts.tokens + last) : -1;
  if (length <= 0) {
    *start = -1;
    return Unknown();
  }
  *start = last - length + 1;
  return Subexpression(parts, last, parentOp, side, negative, depth + 1);
}

MemRef ParentName(const Parts& parts, int32_t index) {
  // The index comes from the token, so it is checked before the parent cells are read. A missing
  // naming callback is answered with the same placeholder.
  if (index < 0 || index >= parts.parentCount || !parts.name) return Unknown();
  return parts.name(static_cast<GObj>(parts.parents[index]), kNullMemRef, parts.data);
}

MemRef NumberNode(double value) {
  char text[64];
  FormatUserReal_UTIL(text, sizeof text, "%g", value);
  return NewTextA(text);
}

MemRef Binary(const Parts& parts, int32_t last, int32_t op, int32_t parentOp, int32_t side, bool* negative,
              int32_t depth) {
  const CalcToken token = static_cast<CalcToken>(operator_Token | op);
  // A built-up fraction is used only outside linear notation, while superscripts are allowed down
  // to level 2. Everything else becomes a horizontal run with a visible operator.
  const bool fraction = op == kOpDivide && gLinearMfsNestLevel == 0;
  const bool superscript = op == kOpPower && gLinearMfsNestLevel <= 2;
  const bool run = !fraction && !superscript;
  // Operands of a run know their operator; those of fractions and superscripts need none.
  const int32_t operandOp = run ? token : kNoOperator;
  bool rightNegative = false, leftNegative = false;
  int32_t rightStart = -1, leftStart = -1;
  // A superscript's contents are built one level deeper.
  const bool raise = superscript && gLinearMfsNestLevel > 0;
  // Base and exponent are both built at the raised level. From level 1, a power builds its
  // operands at 2, a power inside them builds at 3, and there a further power is written as a run.
  // At level 0 the counter stays put.
  if (raise) ++gLinearMfsNestLevel;
  // The right operand has to come first, because only its start index shows where the left one
  // ends.
  MemRef right = Operand(parts, last - 1, operandOp, kSideRight, &rightNegative, depth, &rightStart);
  // A start of 0 leaves no token for a left operand and -1 means the right one was not found; both
  // give the placeholder.
  MemRef left = rightStart > 0 ? Operand(parts, rightStart - 1, operandOp, kSideLeft, &leftNegative, depth, &leftStart)
                               : Unknown();
  // The level is a global, so it is restored before the first return below; otherwise later
  // notation would be built too deep.
  if (raise) --gLinearMfsNestLevel;
  if (!left || !right) {
    if (left) MFS_DisposeSubexpression(left);
    if (right) MFS_DisposeSubexpression(right);
    return kNullMemRef;
  }
  MemRef container = kNullMemRef;
  if (fraction) {
    // The fraction bar already separates the two operands, so an outer pair of parentheses on
    // either is dropped.
    container = Holding(kMFSKind_Fraction, {DropParens(left), DropParens(right)});
  } else {
    if (op == kOpPower) {
      const int32_t kind = MFS_Node(left)->kind;
      // The operands of a superscript were built without a parent operator, so precedence added no
      // parentheses to the base. A fraction or superscript as base gets them here, so that (a/b)
      // squared does not read as a over b squared; IsParens prevents a second pair.
      if (!IsParens(left) && (MFS_RequiresMathParenthesization(left) || kind == kMFSKind_Fraction ||
                              kind == kMFSKind_Superscript))
        left = Parenthesized(left);
    }
    if (superscript) {
      container = Holding(kMFSKind_Superscript, {left, DropParens(right)});
    } else {
      // Keeps two signs from meeting: 5 plus the constant -3 is written 5 + (-3).
      if (rightNegative) right = Parenthesized(right);
      MemRef sign = kNullMemRef;
      if (op == kOpTimes) {
        sign = MFS_NewSymbolNode(kSymbolTimes, kNullMemRef);
      } else if (op == kOpMinus) {
        sign = Holding(kMFSKind_Horizontal, {NewText(u" "), MFS_NewSymbolNode(kSymbolMinus, kNullMemRef), NewText(u" ")});
      } else {
        // The operator text is written from the second unit on, after the leading space, and the
        // two extra units leave room for both spaces. Division and powers come here too when the
        // layout is linear.
        char16_t text[kCalcTokenTextCapacity + 2] = u" ";
        int constant = 0;
        CalcExpr_TokenToText(static_cast<CalcToken>(operator_Token | op), text + 1, 0, &constant);
        UTF16char_strlcat(text, u" ", kCalcTokenTextCapacity + 2);
        sign = NewText(text);
      }
      container = Holding(kMFSKind_Horizontal, {left, sign, right});
    }
  }
  if (!container) return kNullMemRef;
  // A run starts with its left operand and takes over that operand's sign. For a - (-2 × b)
  // precedence asks for no parentheses around the product, but its left operand -2 makes it
  // negative, so the outer call wraps it. A run wrapped here is reported as not negative, so it
  // gets no second pair.
  if (GObjMFS_NeedsParens(token, parentOp, side)) return Parenthesized(container);
  *negative = leftNegative;
  return container;
}

MemRef Function(const Parts& parts, int32_t last, int32_t member, bool* negative, int32_t depth) {
  bool argNegative = false;
  int32_t start = -1;
  // Down to level 2 a square root is drawn as a radical; deeper in it is written as a name
  // followed by its argument in parentheses.
  const bool radical = member == kFuncSqrt && gLinearMfsNestLevel <= 2;
  const bool raise = radical && gLinearMfsNestLevel > 0;
  if (raise) ++gLinearMfsNestLevel;
  // The argument loses its own outer parentheses because the radical, the bars or the pair added
  // below already enclose it. Its sign stays in argNegative and does not reach the caller.
  const MemRef argument = DropParens(Operand(parts, last - 1, kNoOperator, kSideLeft, &argNegative, depth, &start));
  if (raise) --gLinearMfsNestLevel;
  if (!argument) return kNullMemRef;
  *negative = false;
  if (radical) return Holding(kMFSKind_Radical, {argument});
  if (member == kFuncAbs) return Holding(kMFSKind_AbsBars, {argument});
  MemRef name = kNullMemRef;
  if (member == kFuncSqrt) {
    name = MFS_NewTextNodeFromOSString(kCalculatorTable, kSqrtEntry);
  } else if (member >= 0 && member <= kCalcLastFunction) {
    // Names are stored in member order from entry 13 on, so member 2 reads entry 15.
    name = GObjMFS_StreamInOSString(kCalculatorTable, kFunctionNameEntry + member);
  } else {
    name = Unknown();
  }
  // If the name is missing, Holding disposes of the argument, and the other way round, so neither
  // needs a check here.
  return Holding(kMFSKind_Horizontal, {name, Parenthesized(argument)});
}

MemRef Constant(const Parts& parts, int32_t index, bool* negative) {
  // This comes before the range check, so the variable is written even when the expression has no
  // constants at all.
  if (index == 0 && parts.independentName) return Italic(NewText(parts.independentName));
  if (index < 0 || index >= parts.constantCount) return Unknown();
  const double value = parts.constants[index];
  *negative = value < 0;
  // The comparison is exact: a rounded value such as 3.14 stays a number, and so does the negative
  // of pi.
  if (value == kCalcPi) return Italic(MFS_NewSymbolNode(kSymbolPi, kNullMemRef));
  if (value == kCalcE) return Italic(NewText(u"e"));
  return NumberNode(value);
}

MemRef Measured(const Parts& parts, int32_t index, bool angle, bool* negative) {
  if (index < 0 || index >= parts.constantCount) return Unknown();
  const double raw = parts.constants[index];
  // The stored value is converted to the sketch's units first, so both the digits and the sign
  // reported to the caller belong to the displayed value.
  const double value = angle ? RadiansToAngle_UTIL(&raw, 0) : PixelsToSketchDistance_UTIL(&raw);
  *negative = value < 0;
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  const MemRef number = run ? NumberNode(value) : kNullMemRef;
  if (!number) {
    if (run) MFS_DisposeSubexpression(run);
    return kNullMemRef;
  }
  MFS_AddNewChild(run, number);
  // The unit is appended to the run after the number: powers (1, 0) for an angle and (0, 1) for a
  // distance. On failure, disposing of the run disposes of the number as well.
  if (!GObjMFS_BuildUnitsMFS(angle ? 1 : 0, angle ? 0 : 1, run)) {
    MFS_DisposeSubexpression(run);
    return kNullMemRef;
  }
  return run;
}

// Measurements named by their own templates read as one quantity.
bool NamedQuantity(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->kind != MeasureKind && rec->kind != ExpressionKind) return false;
  const int32_t r = rec->relation;
  return nameOrigin(gobj) == kNameOrigin_Template &&
         (r == LengthM_C || r == DistanceM_C || r == Angle3PointsMeasure_C || r == ArcAngle3PointsMeasure_C ||
          r == RatioM_C);
}

MemRef Subexpression(const Parts& parts, int32_t last, int32_t parentOp, int32_t side, bool* negative,
                     int32_t depth) {
  *negative = false;
  // Checked before the token is read, since last has to index an existing token.
  if (depth > kMaxNesting || last < 0 || last >= parts.count) return Unknown();
  const CalcToken token = parts.tokens[last];
  const int32_t member = Calc_TokenMember(token);
  switch (Calc_TokenFamily(token)) {
    case operator_Token: {
      if (member > kOpGroup) return Unknown();
      if (member <= kOpPower) return Binary(parts, last, member, parentOp, side, negative, depth);
      bool operandNegative = false;
      int32_t start = -1;
      // Explicit grouping is written whatever the precedence. The operand is built without a
      // parent operator, so precedence adds no second pair.
      if (member == kOpGroup)
        return Parenthesized(Operand(parts, last - 1, kNoOperator, kSideLeft, &operandNegative, depth, &start));
      const CalcToken negate = postfixUnaryNegation_Token;
      MemRef operand = Operand(parts, last - 1, negate, kSideRight, &operandNegative, depth, &start);
      if (operand && !IsParens(operand) && (GObjMFS_NeedsParens(negate, parentOp, side) || operandNegative))
        operand = Parenthesized(operand);
      *negative = true;
      // A negation reports itself as negative, so a run that holds it as right operand wraps it,
      // giving a - (-x).
      return Holding(kMFSKind_Horizontal, {MFS_NewSymbolNode(kSymbolMinus, kNullMemRef), operand});
    }
    case function_Token:
      return Function(parts, last, member, negative, depth);
    case parentFunction_Token: {
      bool argNegative = false;
      int32_t start = -1;
      const MemRef argument = DropParens(Operand(parts, last - 1, kNoOperator, kSideLeft, &argNegative, depth, &start));
      // The argument's own outer parentheses were dropped above and one pair is added back, so a
      // grouped argument does not end up with two.
      return Holding(kMFSKind_Horizontal, {ParentName(parts, member), Parenthesized(argument)});
    }
    case parentValue_Token: {
      const MemRef name = ParentName(parts, member);
      // Past the last parent the name is already the placeholder, and returning here keeps the
      // parent cells from being read out of range.
      if (!name || member >= parts.parentCount) return name;
      const GObj object = static_cast<GObj>(parts.parents[member]);
      // The surrounding operator is not consulted: a name that needs parentheses in mathematics
      // gets them everywhere, unless it already has them or reads as one quantity.
      if (!IsParens(name) && MFS_RequiresMathParenthesization(name) && !NamedQuantity(object)) return Parenthesized(name);
      return name;
    }
    case floatConst_Token:
      return Constant(parts, member, negative);
    // Angles and distances index the same constant array as plain numbers; the token family alone
    // decides about conversion and unit.
    case angleConst_Token:
      return Measured(parts, member, true, negative);
    case distanceConst_Token:
      return Measured(parts, member, false, negative);
    default:
      return Unknown();
  }
}

// The unit texts of the sketch's units.
struct UnitsOptions {
  // Must stay the first member, because UnitsParameter receives a pointer to it and casts that
  // back to the whole structure.
  MFS_StreamInOptions base;
  int32_t anglePower;
  int32_t lengthPower;
};

// Called by the markup reader for the one-letter parameters in the templates of
// GObjMFS_BuildUnitsMFS. Upper and lower case select different groups of unit texts; any other
// letter or a longer name is a syntax error.
int32_t UnitsParameter(MemRef* node, const void* nameUnits, int32_t length, MemRef parent, MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  const char16_t* name = static_cast<const char16_t*>(nameUnits);
  const UnitsOptions* o = reinterpret_cast<const UnitsOptions*>(options);
  if (length != 1) return kMFSStream_SyntaxError;
  const SketchPrefs& prefs = CurrentPrefs();
  // Each group has three entries, so clamping keeps an odd preference inside its own group: a
  // distance unit of 5 becomes 2 and reads entry 12 or 18, not an angle text.
  const int32_t u = std::clamp(prefs.distanceUnit, 0, 2), v = std::clamp(prefs.angleUnit, 0, 2);
  int32_t entry = 0, power = 1;
  switch (name[0]) {
    case u'L':
      entry = 10 + u;
      power = o->lengthPower;
      break;
    case u'l':
      entry = 16 + u;
      power = o->lengthPower;
      break;
    case u'A':
      entry = 13 + v;
      power = o->anglePower;
      break;
    case u'a':
      entry = 19 + v;
      power = o->anglePower;
      break;
    default:
      return kMFSStream_SyntaxError;
  }
  MemRef unit = MFS_NewTextNodeFromOSString(kUnitsTable, entry);
  // A power of 1 is left unwritten; any other is set as a superscript, so 2 and -1 both show. If
  // that fails, Holding has already disposed of the unit.
  if (unit && power != 1) {
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "%i", static_cast<int>(power));
    unit = Holding(kMFSKind_Superscript, {unit, NewTextA(exponent)});
  }
  if (!unit) return kMFSStream_NoMemory;
  MFS_AddNewChild(parent, unit);
  *node = unit;
  return kMFSStream_OK;
}

}  // namespace

// Tells whether an operand whose root operator is op needs parentheses on the given side of
// parentOp. A tighter operand never does.
int GObjMFS_NeedsParens(int32_t op, int32_t parentOp, int32_t side) {
  if (parentOp == kNoOperator) return 0;
  const int32_t compared = Calc_CompareOperatorPrecedence(static_cast<CalcToken>(op), static_cast<CalcToken>(parentOp));
  if (compared > 0) return 0;
  // At equal precedence the side decides. With a left-associative minus, a - b on the left stays
  // bare, while b - c on the right gives 1 != 0 and becomes a - (b - c). The side constants must
  // therefore match the values of Calc_OperatorAssociativity.
  if (compared == 0) return side != Calc_OperatorAssociativity(static_cast<CalcToken>(parentOp));
  // A looser operand is wrapped, except a negation on the right: that one is reported as negative
  // and wrapped by the caller, so answering 1 here would ask for the same pair twice.
  return !(op == postfixUnaryNegation_Token && side == kSideRight);
}

// On success *node becomes the new parentheses; on failure null is returned and *node and its tree
// are as before.
MemRef AddParens(MemRef* node) {
  const MemRef inner = *node;
  Porvane_Assert(MFS_Node(inner)->nextSibling == kNullMemRef, 1, "gobj_mfs:AddParens called with a node which has a sibling.");
  MemRef parens = kNullMemRef;
  if (gLinearMfsNestLevel == 0) {
    parens = MFS_NewNode(kMFSKind_Parens, kNullMemRef, 0);
    if (!parens) return kNullMemRef;
    MFS_DemoteNodeBeneathNewParent(inner, parens);
  } else {
    parens = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, kLinearParensIdentifier);
    // Each allocation depends on the one before, so a null close covers all three failures, and
    // nothing has been moved yet at that point.
    const MemRef open = parens ? NewText(u"(") : kNullMemRef;
    const MemRef close = open ? NewText(u")") : kNullMemRef;
    if (!close) {
      if (open) MFS_DisposeSubexpression(open);
      if (parens) MFS_DisposeSubexpression(parens);
      return kNullMemRef;
    }
    MFS_DemoteNodeBeneathNewParent(inner, parens);
    // After the demotion the node is the only child. Putting "(" in its place and appending the
    // node and ")" gives the order that DropParens relies on.
    MFS_RemoveOrReplaceChild(parens, inner, open);
    MFS_AddNewChild(parens, inner);
    MFS_AddNewChild(parens, close);
  }
  *node = parens;
  return parens;
}

int32_t FunctionIndependentVariableName(int32_t projection, int italic, MemRef* node) {
  *node = kNullMemRef;
  static const char16_t* const kMarkup[] = {u"<T1xx>", u"<T1xy>", u"<!71>", u"<T1xr>"};
  // The projection indexes kMarkup directly, so it has to be 0 to 3.
  if (projection < 0 || projection > 3) {
    Porvane_Assert(0, 1, "FunctionIndependentVariableName() called with projection out of range.");
    return kMFSStream_SyntaxError;
  }
  MemRef root = kNullMemRef;
  MFS_StreamInOptions options = {nullptr, nullptr, kTextEncodingUTF16, 0, 0};
  const int32_t result = MFS_StreamIn(&root, kMarkup[projection], &options);
  // A mere warning still counts as success; only results above it are errors, and then a partly
  // built tree is disposed.
  if (result > kMFSStream_Warning) {
    if (root) MFS_DisposeSubexpression(root);
    return result;
  }
  if (italic) {
    const MemRef styled = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0);
    if (!styled) {
      MFS_DisposeSubexpression(root);
      return kMFSStream_NoMemory;
    }
    StyleNode_SetSingleStyle(styled, kMFSStyle_Slant, 2);
    MFS_AddNewChild(styled, root);
    root = styled;
  }
  *node = root;
  return kMFSStream_OK;
}

// Appends to the run in reading order: a name and variable give f(x) = , a variable alone gives y
// = . On 0 the pieces already added stay in the run, so the caller has to dispose of it.
int GObj_MFS_ConcatenateFunctionNameAndIndependentVariableNotation(const char16_t* name, const char16_t* variable,
                                                                   int equals, int italic, MemRef run) {
  Porvane_Assert(run && MFS_Node(run)->kind == kMFSKind_Horizontal, 2,
                 "GObj_MFS_ConcatenateFunctionNameAndIndependentVariableNotation() called with no join.");
  const auto build = [italic](const char16_t* text) {
    const int32_t n = UTF16char_strlen(text);
    // The label builder takes pointers to the first and the last unit, and an empty text has no
    // last unit, so it goes to the other builder with length 0.
    return n > 0 ? Label_BuildSubscriptedLabelMFS(text, text + n - 1, kNullMemRef, nullptr, italic)
                 : BuildTextWithPossibleSymbols(text, 0, kNullMemRef, nullptr, italic);
  };
  const bool named = name && name[0];
  if (named) {
    const MemRef n = build(name);
    if (!n) return 0;
    MFS_AddNewChild(run, n);
  }
  if (variable) {
    MemRef v = build(variable);
    // Parentheses are added only after a name. If they cannot be made, the variable is disposed
    // here because the run does not own it yet.
    if (v && named) {
      const MemRef parens = MFS_NewNode(kMFSKind_Parens, kNullMemRef, 0);
      if (parens) {
        MFS_AddNewChild(parens, v);
        v = parens;
      } else {
        MFS_DisposeSubexpression(v);
        v = kNullMemRef;
      }
    }
    if (!v) return 0;
    MFS_AddNewChild(run, v);
  }
  if (equals) {
    const MemRef e = NewText(u" = ");
    if (!e) return 0;
    MFS_AddNewChild(run, e);
  }
  MFS_MarkNeedsReintegration(run);
  return 1;
}

// Builds the tree from the last token backwards, puts the optional left-hand side before it and
// hands it to the parent if there is one. Null means failure, with nothing added to the parent;
// without a parent the caller owns the result.
MemRef GObj_MFS_GetMathExpressionFromParts(const char16_t* functionName, const char16_t* dependentName,
                                           const char16_t* independentName, WebThread parents,
                                           const CompiledExpr* expr, MemRef parent, GObjMFS_NameProc name,
                                           void* data) {
  Porvane_Assert(!(functionName && dependentName), 2,
                 "GObj_MFS_GetMathExpressionFromParts(): caller can't request both notations at once for functions");
  Porvane_Assert(!functionName || independentName, 2,
                 "GObj_MFS_GetMathExpressionFromParts(): caller can't request functionNotation with no independent "
                 "variable!");
  Parts parts = {};
  parts.independentName = independentName;
  parts.name = name;
  parts.data = data;
  parts.parents = Web_GetThreadCellsAndLength(parents, &parts.parentCount);
  MemRef result = kNullMemRef;
  {
    // The tokens and constants stay put while names are built.
    const bool hasTokens = expr && expr->evalTokens && expr->numEvalTokens > 0;
    const bool hasConstants = expr && expr->floatConsts;
    int32_t tokensWere = 0, constantsWere = 0;
    // The earlier lock states are kept and put back in reverse order below, so handles the caller
    // had already locked stay locked.
    if (hasTokens) GMem_Lock(expr->evalTokens, &tokensWere);
    if (hasConstants) GMem_Lock(expr->floatConsts, &constantsWere);
    if (hasTokens) {
      parts.tokens = GMem_Ptr<CalcToken>(expr->evalTokens);
      // The recorded count is limited to what the handle holds: 10 recorded tokens in room for 6
      // give 6. The constants below are limited the same way, so index checks against these counts
      // stay within the memory.
      parts.count = std::min<int32_t>(expr->numEvalTokens,
                                      static_cast<int32_t>(GMem_GetHandleSize(expr->evalTokens) / sizeof(CalcToken)));
    }
    if (hasConstants) {
      parts.constants = GMem_Ptr<double>(expr->floatConsts);
      parts.constantCount = std::min<int32_t>(expr->numFloatConsts,
                                              static_cast<int32_t>(GMem_GetHandleSize(expr->floatConsts) / sizeof(double)));
    }
    bool negative = false;
    // The last token is the root of the whole expression. An expression with no tokens is written
    // as the placeholder.
    result = parts.count > 0 ? Subexpression(parts, parts.count - 1, kNoOperator, kSideLeft, &negative, 0) : Unknown();
    if (hasConstants) GMem_Unlock(expr->floatConsts, constantsWere);
    if (hasTokens) GMem_Unlock(expr->evalTokens, tokensWere);
  }
  if (!result) return kNullMemRef;
  if (functionName || dependentName) {
    const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
    const int italic = CurrentPrefs().italicLabels;
    // For a function the independent variable follows the name in parentheses; otherwise the
    // function name is null and the dependent name stands alone before the equals sign.
    const bool joined = run && GObj_MFS_ConcatenateFunctionNameAndIndependentVariableNotation(
                                   functionName, functionName ? independentName : dependentName, 1, italic, run);
    // The result is not yet a child of the run, so the two are disposed separately.
    if (!joined) {
      if (run) MFS_DisposeSubexpression(run);
      MFS_DisposeSubexpression(result);
      return kNullMemRef;
    }
    MFS_AddNewChild(run, result);
    result = run;
  }
  // Reintegration may hand back another node, so only its return value is used from here on.
  result = MFS_ReintegrateNode(result, nullptr);
  if (parent) {
    MFS_AddNewChild(parent, result);
    MFS_MarkNeedsReintegration(parent);
  }
  return result;
}

// Chooses a template by the signs of the two powers and lets UnitsParameter fill in the unit
// texts. The result goes to the parent if one is given, otherwise to the caller; null means
// failure.
MemRef GObjMFS_BuildUnitsMFS(int32_t anglePower, int32_t lengthPower, MemRef parent) {
  const int32_t a = anglePower, l = lengthPower;
  const char16_t* templateText = nullptr;
  UnitsOptions options = {};
  options.base = {UnitsParameter, nullptr, kTextEncodingUTF16, 0, 0};
  options.anglePower = a;
  options.lengthPower = l;
  const bool degrees = CurrentPrefs().angleUnit != 0;
  if (a != 0 && l != 0) {
    // Powers of the same sign make a product and keep their exponents, negative ones included.
    if ((a > 0 && l > 0) || (l <= 0 && a < 0)) {
      templateText = u"<H<T' '><%l><!d7><%a>>";
    } else if (l <= 0 && a > 0) {
      // The length goes below the bar, so its exponent changes sign: angle 1 and length -2 give
      // the angle over length squared. The next branch does the same with the roles exchanged.
      templateText = u"<H<T' '><S+2</<%a><%l>>>>";
      options.lengthPower = -l;
    } else {
      templateText = u"<H<T' '><S+2</<%l><%a>>>>";
      options.anglePower = -a;
    }
  } else if (a == 0 && l == 1) {
    templateText = u"<%L>";
  } else if (a == 0 && l != 0) {
    templateText = u"<H<T' '><%l>>";
  } else if (l == 0 && a == 1) {
    // A single angle power in degrees needs only the symbol, so UnitsParameter is not called for
    // it.
    templateText = degrees ? u"<!b0>" : u"<%A>";
  } else if (l == 0 && a != 0) {
    templateText = u"<H<T' '><%a>>";
  }
  MemRef units = kNullMemRef;
  if (!templateText) {
    // Without units there is still a node, because Measured takes null for a failure and would
    // drop the number.
    units = MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
  } else {
    const int32_t result = MFS_StreamIn(&units, templateText, &options.base);
    if (result > kMFSStream_Warning) {
      if (units) MFS_DisposeSubexpression(units);
      return kNullMemRef;
    }
    if (units) units = MFS_ReintegrateNode(units, nullptr);
  }
  if (units && parent) {
    MFS_AddNewChild(parent, units);
    MFS_MarkNeedsReintegration(parent);
  }
  return units;
}
