// The calculator command. Its new-parameter path (argument 8) runs the parameter dialog and
// makes the parameter as one undoable construction; the calculator dialog itself, which
// every other argument opens, is not here yet and those arguments only report that.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "calc/expression_kind.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "dialogs/dialog_commands.h"
#include "gobjcons/measure_constraints.h"
#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "labels/label_pool.h"
#include "porvane/uicommnd/command_placeholders.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kCalculate_ArgumentBits = 0xF;
constexpr int32_t kCalculate_Parameter = 8;
constexpr int32_t kNewParameterTokens = 256;
constexpr int32_t kParameterNoun = 2 * (ScalarParameter_Genus - 1);

struct NewParameter {
  CalcInfixExpr infix;
  int32_t precision;
};

// The one object of the construction: a free calculation of the dialog's tokens, turned into
// the parameter of its constant's genus.
GObj ConstructParameter(int32_t, void* client, uint16_t* flags) {
  auto* p = static_cast<NewParameter*>(client);
  ExpressionAllocData data{};
  if (!Measure_InitAllocSpec(&data.measure, kMeasureIndex_Calculation)) return kNullMemRef;
  data.measure.precision = p->precision;
  data.exprType = p->infix.exprType;
  data.numInfixTokens = p->infix.numInfixTokens;
  data.infixTokens = p->infix.infixTokens;
  p->infix.infixTokens = kNullMemRef;  // the creation's now, whatever its outcome
  if (gSketch->header.prefs.parameterEditBoxes) data.storedFlags = kExprFlag_ContentEditable;
  GObjAllocSpec spec{};
  spec.relation = Free_C;
  spec.kind = ExpressionKind;
  spec.genus = UniMeasure_Genus;
  spec.layerOrder = kLayerOrderUnassigned;
  spec.opacity = 1.0f;
  spec.width = 1;
  spec.stroke = 2;
  spec.pointStyle = 1;
  const GObj gobj = GObj_CreateWithStyle(&spec, &data, kEmptyThread, kEmptyThread, nullptr, flags, 0);
  if (gobj && Param_IsStructurallyLegalParamExpr(gobj)) Param_MakeParameterFromCalc(gobj, 1, 0, p->precision);
  return gobj;
}

void NewParameterCommand() {
  if (!gSketch) return;
  // The name the dialog proposes is the label the parameter will get; the pool only moves
  // when the parameter is made.
  LabelPool saved{};
  Label_CopyLabelPool(&saved, &gSketch->labelPool);
  char16_t proposed[kParamDialogNameCapacity] = {};
  Label_GetNextPoolLabel(kLabelClass_Parameter, proposed);
  Label_CopyLabelPool(&gSketch->labelPool, &saved);
  char16_t name[kParamDialogNameCapacity] = {};
  std::copy(std::begin(proposed), std::end(proposed), name);

  NewParameter p{{UniMeasure_ExprType, 0, kNullMemRef}, 0};
  p.infix.infixTokens = GMem_NewHandle(2 * kNewParameterTokens, kGMemFlag_Clear, "UIC_Calculate_actionProc", 0);
  if (!p.infix.infixTokens) return;
  if (!Param_InvokeEditParamDlg(kNullMemRef, &p.infix, name, &p.precision, kNewParameterTokens) ||
      p.infix.numInfixTokens <= 0) {
    GMem_DisposeHandle(p.infix.infixTokens);
    return;
  }
  GMem_SetHandleSize(&p.infix.infixTokens, 2u * static_cast<uint32_t>(p.infix.numInfixTokens), 1);
  const GObj made = multiObjectConstructor(1, 0, 1, ConstructParameter, GObj_RevertConstructedObject, &p,
                                           kParameterNoun);
  if (p.infix.infixTokens) GMem_DisposeHandle(p.infix.infixTokens);
  if (!made) {
    Label_CopyLabelPool(&gSketch->labelPool, &saved);
    return;
  }
  char16_t label[kParamDialogNameCapacity] = {};
  Label_GetLabelString(made, 3, label, kParamDialogNameCapacity, 1);
  if (std::u16string_view(label) != std::u16string_view(name) && name[0]) {
    Label_SetUserLabelString(made, name, 1);
    Label_CopyLabelPool(&gSketch->labelPool, &saved);
  }
}

}  // namespace

void UIC_Calculate_actionProc(int32_t argument) {
  if ((argument & kCalculate_ArgumentBits) == kCalculate_Parameter) {
    NewParameterCommand();
    return;
  }
  UIC_ReportCommandNotAvailable("UIC_Calculate_actionProc");
}
