// The embedded-text service of functions. The equation itself belongs to the function
// (its text tree), so those appearances hand out the live tree for the caller to copy; the
// name, the definition and the variables are made fresh and owned by the caller.
#include "calc/function_embedded_text.h"

#include "calc/calc_tokens.h"
#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/meta_text.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/utf16char.h"

namespace {

constexpr int32_t kCaptionTable = 27;
constexpr int32_t kInterfaceTable = 3;
constexpr int32_t kTextEncodingUTF16 = 8;
constexpr int32_t kTemplateUnits = 512;

// The appearances offered for choice. Styled is missing from the list although
// FunctionEmbeddedText_GetCurrentAppearance answers it. A new row also needs a case there and has
// to survive FunctionEmbeddedText_SimplifyToKnownVariant, which turns unknown ids into the full
// equation.
const EmbeddedTextAppearance kFunctionAppearances[] = {
    {kFunctionAppearance_FullEquation, kCaptionTable, 5},
    {kFunctionAppearance_Label, kCaptionTable, 0},
    {kFunctionAppearance_Definition, kCaptionTable, 7},
    {kFunctionAppearance_IndependentVariable, kCaptionTable, 9},
    {kFunctionAppearance_DependentVariable, kCaptionTable, 10},
};

int32_t Function_GetAppearances(GObj, const EmbeddedTextAppearance** list) {
  *list = kFunctionAppearances;
  // Taken from the array itself, so the count follows when rows are added.
  return static_cast<int32_t>(sizeof kFunctionAppearances / sizeof kFunctionAppearances[0]);
}

// The appearance follows the function's name, not its value.
void Function_GetAppearanceDependencies(GObj, int32_t, int32_t* followsChanges, int32_t* mustRebuild,
                                        int32_t* notAvailable) {
  *followsChanges = 0;
  *mustRebuild = 1;
  *notAvailable = 0;
}

// The values come after the outputs and in the same order: filter, single line, has style, caller
// owns. The last one matters most, since it decides whether the caller may dispose of the tree it
// receives.
void SetOptions(int32_t* filter, int32_t* singleLine, int32_t* hasStyle, int32_t* callerOwns, int32_t f,
                int32_t s, int32_t h, int32_t owns) {
  *filter = f;
  *singleLine = s;
  *hasStyle = h;
  *callerOwns = owns;
}

// The function's definition, read from its template with the object's parameters.
MemRef StreamDefinition(GObj gobj) {
  char16_t markup[kTemplateUnits];
  // Emptied first so that the reader below gets terminated text even if the string lookup writes
  // nothing.
  markup[0] = 0;
  OS_GetStringAsUTF16(kInterfaceTable, Function_IsDataFunction(gobj) ? 61 : 62, markup, kTemplateUnits);
  GObjTemplateOptions options = {};
  options.base = {GObj_MFS_GenericGObjTemplateParameterInternalizer, nullptr, kTextEncodingUTF16, 0, 0};
  options.gobj = gobj;
  MemRef root = kNullMemRef;
  const int32_t result = MFS_StreamIn(&root, markup, &options.base);
  // Released before the result is looked at, so that success and failure both free what the
  // parameter reader cached along the way.
  if (options.cachedValue) MFS_DisposeSubexpression(options.cachedValue);
  // Warnings count as success. Above that level a partly built tree may exist, so it is disposed
  // of before null is returned.
  if (result > kMFSStream_Warning) {
    if (root) MFS_DisposeSubexpression(root);
    return kNullMemRef;
  }
  return root;
}

// A text node of one of the function's variables, italic when the sketch prefers.
MemRef VariableName(GObj gobj, bool independent) {
  const int32_t type = Expression_Data(gobj)->exprType;
  // An expression that is not a function has no variables to name; null tells the caller there is
  // nothing to show.
  if (type < YofX_FunctionExprType || type > TofR_FunctionExprType) return kNullMemRef;
  char16_t independentName[kCalcNameCapacity] = {};
  char16_t dependentName[kCalcNameCapacity] = {};
  CalcExpr_GetVariableNamesOfDefaultProjection(type, independentName, dependentName);
  const char16_t* name = independent ? independentName : dependentName;
  const MemRef node = MFS_NewTextNodeW(name, UTF16char_strlen(name), kNullMemRef);
  if (!node) return kNullMemRef;
  // From here on the returned styled node stands for the whole result. If styling gives null, the
  // plain node is still held here and is disposed of, so the caller gets either a finished node or
  // null.
  const MemRef styled = GObjMFS_ItalicizeIfPreferred(node);
  if (!styled) MFS_DisposeSubexpression(node);
  return styled;
}

}  // namespace

const EmbeddedTextService FunctionEmbeddedText = {
    Function_GetAppearances,
    Function_GetAppearanceDependencies,
    FunctionEmbeddedText_GetCurrentAppearance,
    FunctionEmbeddedText_SimplifyToKnownVariant,
};

// The choice depends on the expression type, not only on the kind: calculations and functions
// share a record but not a service. Null means that the object cannot be embedded through either
// one.
const EmbeddedTextService* ExpressionKind_GetEmbeddedTextProcs(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->kind != ExpressionKind) return nullptr;
  const int32_t type = GObj_RecordData<ExpressionKindData>(rec)->exprType;
  if (type == UniMeasure_ExprType) return MeasureKind_GetEmbeddedTextProcs(gobj);  // a calculation is a value
  return type >= YofX_FunctionExprType && type <= TofR_FunctionExprType ? &FunctionEmbeddedText : nullptr;
}

// The bare numbers match the constants in the header: 10 is the label, 14 the definition, 15 and
// 16 the variables, 0 the full equation. Simplifying twice gives the same as once, so an already
// simplified id may be passed again.
int32_t FunctionEmbeddedText_SimplifyToKnownVariant(GObj, int32_t appearance) {
  switch (appearance) {
    case 1:
    case 15:
    case 16:
      return appearance;
    case 2:
    case 10:
      return 10;
    case 12:
    case 13:
    case 14:
      return 14;
    default:
      return 0;
  }
}

// Read *callerOwns before doing anything with the result. The two equation cases return the
// function's live tree with 0, and disposing of it would pull the notation out from under the
// function; the others return fresh trees with 1, and these can be null.
MemRef FunctionEmbeddedText_GetCurrentAppearance(GObj gobj, int32_t appearance, int32_t* filter, int32_t* singleLine,
                                                 int32_t* hasStyle, MFS_Style* style, int32_t* callerOwns,
                                                 int32_t) {
  *style = GObj_Deref(gobj)->textStyle;
  // A function rebuilds its notation as it changes, so a stale one is a fault upstream.
  if (const MetaTextData* text = MetaText_Data(gobj); text && text->appearanceStale)
    Porvane_Assert(0, 1,
                   "FunctionEmbeddedText_GetCurrentAppearance() found an out-of-date function appearance. Not sure how "
                   "this can happen, given function updating semantics, but we should refresh here.");
  switch (FunctionEmbeddedText_SimplifyToKnownVariant(gobj, appearance)) {
    case kFunctionAppearance_Styled:
      // Hands out the same tree as the full equation; the differences are the style flag, which
      // makes *style count, and the filter being off.
      SetOptions(filter, singleLine, hasStyle, callerOwns, 0, 0, 1, 0);
      return Expression_Data(gobj)->value.text.root;
    case kFunctionAppearance_Label:
      SetOptions(filter, singleLine, hasStyle, callerOwns, 1, 0, 0, 1);
      return GObjMFS_GetNameAsMFS(gobj, kNullMemRef, -1, 0);
    case kFunctionAppearance_Definition:
      SetOptions(filter, singleLine, hasStyle, callerOwns, 1, 0, 0, 1);
      return StreamDefinition(gobj);
    case kFunctionAppearance_IndependentVariable:
      SetOptions(filter, singleLine, hasStyle, callerOwns, 1, 0, 0, 1);
      return VariableName(gobj, true);
    case kFunctionAppearance_DependentVariable:
      SetOptions(filter, singleLine, hasStyle, callerOwns, 1, 0, 0, 1);
      return VariableName(gobj, false);
    default:
      // Reached for id 0 alone, since simplification has already folded unknown ids into it.
      SetOptions(filter, singleLine, hasStyle, callerOwns, 1, 0, 0, 0);
      return Expression_Data(gobj)->value.text.root;
  }
}
