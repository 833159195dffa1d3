#include "dialogs/transform_dialog.h"

#include "books/prefs.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"

void TransformDialogInit(TransformDialogValues* values, int32_t distanceUnit) {
  constexpr double kRightAngle = 3.1415926535898 / 2;
  double distance = 100.0;
  if (distanceUnit == kDistanceUnit_Centimeters || distanceUnit == kDistanceUnit_Inches)
    distance = gPrefs.pixelsPerUnit[distanceUnit];
  else
    Porvane_Assert(distanceUnit == kDistanceUnit_Pixels, 2, "TransformDialogInit found an unknown preferred distance unit.");
  *values = TransformDialogValues{};
  values->value[3] = kRightAngle;
  values->value[6] = distance;
  values->value[7] = distance;
  values->value[9] = kRightAngle;
  values->value[11] = 1.0;
  values->value[12] = 2.0;
}

void TransformDlg_DefaultToMarkedValue(int32_t, int32_t) {}

namespace {
constexpr int32_t kTranslationKindControl = 1;
}

int32_t TransformDlg_GetTranslationKind() {
  if (!gSketch) return 0;
  const double kind = gSketch->transformDialog.value[kTranslationKindControl];
  return kind == 1 || kind == 2 ? static_cast<int32_t>(kind) : 0;
}

void TransformDlg_SetTranslationKind(int32_t kind) {
  if (gSketch) gSketch->transformDialog.value[kTranslationKindControl] = kind;
}
