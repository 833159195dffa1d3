// The properties dialog, least form: nothing to show yet.
#include "dialogs/properties_dialog.h"

#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"

namespace {
int32_t gRequestCount = 0;
GObj gLastRequestObject = kNullMemRef;
int32_t gLastRequestPage = -1;
}  // namespace

int32_t Dlg_InvokePropertiesDialog(GObj gobj, int32_t page, int32_t, int32_t* cancelled) {
  ++gRequestCount;
  gLastRequestObject = gobj;
  gLastRequestPage = page;
  if (cancelled) *cancelled = 1;
  return 1;
}

int32_t Dlg_Debug_TakePropertiesRequests(GObj* lastObject, int32_t* lastPage) {
  const int32_t count = gRequestCount;
  if (lastObject) *lastObject = gLastRequestObject;
  if (lastPage) *lastPage = gLastRequestPage;
  gRequestCount = 0;
  gLastRequestObject = kNullMemRef;
  gLastRequestPage = -1;
  return count;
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
