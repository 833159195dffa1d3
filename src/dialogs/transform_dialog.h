// The transformation dialog's values kept in every sketch, in the least form a new sketch and
// the roles need until the dialog's controller exists: the fourteen control values with
// their defaults, and the hook through which the dialog follows marked roles.
#pragma once

#include <cstdint>

constexpr int32_t kTransformDialogControls = 14;

struct TransformDialogValues {
  double value[kTransformDialogControls];  // angles in radians, distances in pixels
};

// Fills a new page's values with the defaults; the default distances are one unit of the
// current preferences' distance unit (100 pixels when that unit is pixels).
void TransformDialogInit(TransformDialogValues* values, int32_t distanceUnit);
// Lets the dialog follow a role of the current sketch that now has the slot state; the
// dialog's controller, when it exists, takes a marked value as its default.
void TransformDlg_DefaultToMarkedValue(int32_t role, int32_t state);
// The translation kind of the current sketch's dialog (0 polar, 1 rectangular, 2 by a marked
// vector), which marking distances and vectors also sets.
int32_t TransformDlg_GetTranslationKind();
void TransformDlg_SetTranslationKind(int32_t kind);
