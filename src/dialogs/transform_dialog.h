// The transformation dialog's values kept in every sketch, in the least form a new sketch
// needs until the dialog's controller exists: the fourteen control values with their
// defaults.
#pragma once

#include <cstdint>

constexpr int32_t kTransformDialogControls = 14;

struct TransformDialogValues {
  double value[kTransformDialogControls];  // angles in radians, distances in pixels
};

// Fills a new page's values with the defaults; the default distances are one unit of the
// current preferences' distance unit (100 pixels when that unit is pixels).
void TransformDialogInit(TransformDialogValues* values, int32_t distanceUnit);
