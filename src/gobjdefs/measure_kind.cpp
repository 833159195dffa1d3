// Measurement creation and disposal. A creation record owns its text tree and custom name
// until postAllocInit takes them; every path out of creation leaves each owned once.
#include "gobjdefs/measure_kind.h"

#include <algorithm>

#include "calc/value_kinds.h"
#include "gobjcons/measure_constraints.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "mfs/mfs_node.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kMaxPrecision = 5;
constexpr int32_t kExprType_Calculation = 4;

void DisposeName(MemRef* name) {
  if (*name) MFS_DisposeSubexpression(*name);
  *name = kNullMemRef;
}

// A custom name without origin 2, or origin 2 without one: only a damaged document holds
// one. The name is dropped, or the template names the measurement.
void MendNameDeclaration(int32_t* origin, MemRef* name, const char* message) {
  if ((*name != kNullMemRef) == (*origin == kNameOrigin_Custom)) return;
  Porvane_Assert(0, 0, message);
  if (*origin == kNameOrigin_Custom)
    *origin = kNameOrigin_Template;
  else
    DisposeName(name);
}

// The measure row of the object's relation; a free object's from its record's expression
// type (a free measurement that is no calculation has the calculation's row and no value).
int32_t RowOf(GObj gobj, const MeasureAllocData* data, bool* usable) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const uint16_t index = Constraint_Row(rec->relation).measureIndex;
  *usable = true;
  if (index == kMeasureIndex_Free) {
    if (rec->kind != ExpressionKind) {
      Porvane_Assert(0, 0, "MeasureKind_postAllocInit() doesn't know how to handle free non-calculations.");
      *usable = false;
      return kMeasureIndex_Calculation;
    }
    const int32_t* exprType = data ? reinterpret_cast<const int32_t*>(data + 1) : nullptr;
    return exprType && *exprType != kExprType_Calculation ? kMeasureIndex_Function : kMeasureIndex_Calculation;
  }
  if (index >= kMeasureRelationCount) {
    Porvane_Assert(0, 0, "MeasureKind_postAllocInit found an invalid relation.");
    *usable = false;
    return kMeasureIndex_Calculation;
  }
  return index;
}

}  // namespace

int MeasureKind_postAllocInit(GObj gobj, void* allocation) {
  auto* data = static_cast<MeasureAllocData*>(allocation);
  if (!gobj) {
    if (data) {
      TextKind_postAllocInit(kNullMemRef, &data->text);
      DisposeName(&data->customName);
    }
    return 1;
  }
  bool usable = true;
  const int32_t row = RowOf(gobj, data, &usable);
  MeasureAllocData defaults{};
  int result = 1;
  if (data) {
    if (gSketch && gSketch->newGObjSource == kGObjSource_PlayingTool) {
      INT_Point at{0, 0};
      GObject_GetNextDefaultPosition(&at, MeasureKind);
      data->text.left = at.x;
      data->text.top = at.y;
      data->text.style = GObj_Deref(gobj)->textStyle;
    }
  } else {
    result = Measure_InitAllocSpec(&defaults, row);
    if (!result) return 0;
    data = &defaults;
  }
  MendNameDeclaration(&data->nameOrigin, &data->customName,
                      "MeasureKind_postAllocInit() finds an inconsistent name declaration in ngArchive.");
  if (!TextKind_postAllocInit(gobj, &data->text)) {
    DisposeName(&data->customName);
    return 0;
  }
  ValueKindData* m = Value_Data(gobj);
  m->value = 0;
  m->valueDefined = 0;
  constexpr int16_t kNoTemplate = 35;  // names nothing: a free measurement that is no calculation
  int16_t nameTemplate = usable ? gMeasureRelations[row].nameTemplate : kNoTemplate;
  if (nameTemplate == kTemplate_ByParentCount) {
    WebShortType count = 0;
    Web_GetThreadLength(GObj_Deref(gobj)->parents, &count);
    nameTemplate = Measure_ChooseTemplate(GObj_Deref(gobj)->relation, count);
    Porvane_Assert(nameTemplate != kTemplate_ByParentCount, 0,
                   "measure: postAllocInit couldn't find a template for this constraint");
  }
  m->nameTemplate = nameTemplate;
  m->precision = std::clamp(data->precision, 0, kMaxPrecision);
  m->nameOrigin = std::clamp(data->nameOrigin, kNameOrigin_Template, kNameOrigin_Label);
  m->customName = data->customName;
  data->customName = kNullMemRef;  // the object's now
  m->piFraction = 0;
  m->distanceUnitAtBuild = Sketch_GetDistanceUnit();
  m->angleUnitAtBuild = Sketch_GetAngleUnit();
  return result;
}

void MeasureKind_preDispose(GObj gobj) {
  ValueKindData* m = Value_Data(gobj);
  if ((m->customName != kNullMemRef) != (m->nameOrigin == kNameOrigin_Custom))
    Porvane_Assert(0, 0, "MeasureKind_preDispose() finds an inconsistent name declaration in ngArchive.");
  if (!GObj_Deref(gobj)->isClone) DisposeName(&m->customName);
  TextKind_preDispose(gobj);
}

GObj MeasureKind_Clone(GObj gobj) {
  const GObj clone = TextKind_CloneForThread(gobj);
  if (!clone) return kNullMemRef;
  ValueKindData* m = Value_Data(clone);
  m->nameOrigin = kNameOrigin_None;
  m->customName = kNullMemRef;
  return clone;
}

void MeasureKind_DebugPrint(int32_t logFile, GObj gobj) {
  Log_WriteString(logFile, "Measurement ");
  if (GObj_Deref(gobj)->defined) {
    Log_WriteString(logFile, "[");
    Log_WriteString(logFile, "] ");
  }
}
