// The properties dialog, least form: nothing to show yet.
#include "dialogs/properties_dialog.h"

#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"

int32_t Dlg_InvokePropertiesDialog(GObj, int32_t, int32_t, int32_t* cancelled) {
  if (cancelled) *cancelled = 1;
  return 1;
}

namespace {
// Whether a locus or plot follows a point: its traced object (first parent) is a point.
bool SamplerTracesPoint(GObj sampler) {
  const GObj traced = GObj_GetParent(sampler, 0);
  return traced && Genus_IsA(GObj_Deref(traced)->genus, Point_Genus);
}
}  // namespace

bool DlgProp_SheetIsShown(GObj gobj, int32_t sheet) {
  if (sheet == kPropertySheet_Object) return true;
  if (sheet != kPropertySheet_Label) return false;
  switch (GObj_Deref(gobj)->kind) {
    case PointKind:
    case StraightKind:
    case CircleKind:
    case PolygonKind:
    case CircleInteriorKind:
    case ArcKind:
    case ArcInteriorKind:
    case ActionKind:
    case ExpressionKind:
    case MeasureKind:
    case AxisKind:
    case AngleMarkerKind:
      return true;
    case SamplerKind:
      return SamplerTracesPoint(gobj);
    default:
      return false;
  }
}
